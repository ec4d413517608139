#include "toolkit_screen.h"

#include <cstdint>

namespace saver {

ToolkitScreen::ToolkitScreen(tk::Toolkit& ui) : ui_(ui), random_(static_cast<std::uint64_t>(ui.timer() * 1000.0)) {}

}  // namespace saver

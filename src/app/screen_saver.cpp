#include "app/screen_saver.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "saver/saver.h"
#include "saver/toolkit_screen.h"

namespace app {

bool SaverForms::isOpen(const std::string& form) {
  tk::Toolkit& ui = *sys_.ui;
  return ui.isShowing(form);  // loads nothing and builds no form that was never used
}

void SaverForms::unload(const std::string& form) {
  tk::Toolkit& ui = *sys_.ui;
  if (ui.hasForm(form)) ui.form(form).unload();
}

void runScreenSaver(System& sys, std::shared_ptr<const tk::Font> font) {
  SaverForms forms(sys);
  saver::ToolkitScreen screen(*sys.ui);
  saver::runScreenSaver(forms, screen, std::move(font));
}

int saverIdleSeconds(const char* value, std::string& problem) {
  problem.clear();
  if (value == nullptr || *value == '\0') return kDefaultIdleSeconds;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(value, &end, 10);
  if (errno == 0 && end != value && *end == '\0' && n >= 1 && n <= 32767) return static_cast<int>(n);
  problem = std::string(kIdleVariable) + "=" + value + " is not a whole number of seconds from 1 to 32767; the saver starts after " +
            std::to_string(kDefaultIdleSeconds) + " idle seconds";
  return kDefaultIdleSeconds;
}

}  // namespace app

#pragma once
#include <vector>

#include "forms/system.h"

// Builds the main menu form "Mainmenu" on the toolkit. The start-up cycle shows it modally; it
// hands back the chosen command (or the exit request) through System.
void defineMainMenu(tk::Toolkit& ui, System& sys);

namespace mainmenu {

// The form's place on the screen and its control table, in the form's control order: what the
// form is built from, and where a test finds a control's cells.
tk::FormSpec formSpec();
const std::vector<tk::ControlSpec>& controlTable();

}  // namespace mainmenu

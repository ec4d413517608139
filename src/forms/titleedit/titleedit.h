#pragma once
#include "forms/system.h"

// Builds the page title editor "Titleedit" on the toolkit. The main menu shows it modally; each
// O.K. writes one page's title to pgecnfg.dat, updates System::pageTitles and the main menu's
// "COMBO1" entry at once, and the form stays open until EXIT.
void defineTitleEditor(tk::Toolkit& ui, System& sys);

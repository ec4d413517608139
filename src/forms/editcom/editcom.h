#pragma once
#include "forms/system.h"

// Builds the command editor "Editcom" on the toolkit. The main menu shows it modally for the run
// button System::currentButton of the page System::currentPage; OK writes that button's record
// and sets the caption of "RUNBUTTON" on the main menu, CANCEL leaves everything as it was.
void defineEditor(tk::Toolkit& ui, System& sys);

#pragma once
#include "forms/system.h"

// Builds the main menu form "Mainmenu" on the toolkit. The start-up cycle shows it modally; it
// hands back the chosen command (or the exit request) through System.
void defineMainMenu(tk::Toolkit& ui, System& sys);

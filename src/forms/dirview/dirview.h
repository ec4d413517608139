#pragma once
#include "forms/system.h"

// Builds the program file browser "Dirview" on the toolkit. The command editor shows it modally;
// picking a file fills the editor's "TEXT2" (the file's directory) and "TEXT3" (its name). The
// lists see the disks through Toolkit::fileSystem.
void defineBrowser(tk::Toolkit& ui, System& sys);

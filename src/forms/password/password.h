#pragma once
#include "forms/system.h"

// Builds the password entry form "frmPassword" on the toolkit. Callers set its "LABEL1" caption,
// show it modally and read System::passwordEntry afterwards (empty: aborted).
void definePasswordForm(tk::Toolkit& ui, System& sys);

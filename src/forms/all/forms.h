#pragma once
// Every form of the menu program, defined once: the program itself, the pictures of the README
// and the whole-menu test sessions all build the same set.
#include "forms/system.h"

void defineMenuForms(tk::Toolkit& ui, System& sys);

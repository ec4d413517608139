#pragma once
// The menu's colour choices: which colour each swatch selects, and the access-key colour that
// stays readable on the chosen pair.

namespace mainmenu {

// Colour selected by background swatch / foreground swatch number 1..8; -1 outside 1..8.
int backSwatchColour(int choice);
int foreSwatchColour(int choice);

// Access letters are bright white, green on a bright white background, and light blue where
// that would equal the foreground.
int accessKeyColour(int backColour, int foreColour);

}  // namespace mainmenu

#pragma once
// The menu's colour choices: which colour each swatch selects, and the access-key colour that
// stays readable on the chosen pair.

namespace mainmenu {

// Colour selected by background swatch / foreground swatch number 1..8; -1 outside 1..8.
int backSwatchColour(int choice);
int foreSwatchColour(int choice);

// The foreground choice that stands in for a stored one that cannot be used with this background
// (equal to it, or damaged): choice 1, black, or choice 5, bright white, on a black background.
int fallbackForeChoice(int backColour);

// Access letters are bright white, green on a bright white background, and light blue where
// that would equal the foreground.
int accessKeyColour(int backColour, int foreColour);

}  // namespace mainmenu

#pragma once
// Whether the menu can be shown here at all, asked before anything on a drive is made or written:
// a run without a terminal, or with one that cannot place the cursor, is refused with one line,
// and nothing reaches the terminal but that line.
#include <string>

namespace launcher {

// Why the menu cannot run on this process's standard input and output with the terminal type in
// $TERM ("plixa: ...", one line with its line end); empty when it can. Reads the terminal
// description, writes nothing.
std::string terminalRefusal();

}  // namespace launcher

#pragma once
#include <string>
#include <vector>

#include "forms/system.h"

// Builds the help viewer "Plixahlp" on the toolkit. The main menu shows it modally; it lists the
// topics of homeDrive:\plixa\plixahlp.txt and shows the text of the one double-clicked.
void defineHelpViewer(tk::Toolkit& ui, System& sys);

namespace help {

inline constexpr const char* kFileNotFound = "HELP FILE NOT FOUND. MAKE SURE IT IS IN THE PLIXA DIRECTORY.";
inline constexpr const char* kHeading = "                       PLIXA 2.2 MENU SYSTEM HELP";

// What a line of the help file is, by its first byte: 33..127 starts a topic (the whole line is
// its name), 32 or below (or an empty line) belongs to the topic above, 128 or above ends it.
enum class LineKind { Topic, Body, Separator };
LineKind lineKind(const std::string& line);

// The topic lines of a file, in order, exactly as they stand.
std::vector<std::string> topics(const std::vector<std::string>& lines);
// The text of the first topic line that, without its trailing spaces, equals `topic` without its
// leading and trailing spaces: that line and the body lines after it, joined by code 13. False
// when no line matches.
bool topicText(const std::vector<std::string>& lines, const std::string& topic, std::string& text);

}  // namespace help

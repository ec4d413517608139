#pragma once
// Finding a run button by a few typed letters, over all 375 buttons: titles first, then programs
// and directories, case-insensitive (letters A..Z), best matches first.
#include <cstddef>
#include <string>
#include <vector>

#include "data/records.h"
#include "menu/pages.h"

namespace menu {

// How well a button matches, best first. A button with no title never matches.
enum class MatchRank {
  TitleStart,     // the title starts with the text
  TitleWord,      // a word of the title starts with it
  TitleHolds,     // the title holds it
  TitleLetters,   // the text's letters appear in the title in order (as fzf does)
  ProgramHolds,   // the program holds it
  DirectoryHolds, // the directory holds it
};

struct Match {
  Address address;
  MatchRank rank = MatchRank::TitleStart;
  std::string title;    // the caption, without surrounding spaces
  std::string program;  // without surrounding spaces
};

// The buttons made ready for finding, once per find: each keystroke then searches memory only.
class ButtonFinder {
 public:
  // The records in page and slot order, as readAllButtons gives them (a short list is the buttons
  // that could be read).
  explicit ButtonFinder(const std::vector<data::MenuRecord>& buttons);
  // The best `limit` matches for `text`, ranked, ties in page and slot order. Empty text: none.
  std::vector<Match> find(const std::string& text, std::size_t limit) const;

 private:
  struct Entry {
    Address address;
    std::string title, program;            // as shown
    std::string lowTitle, lowProgram, lowDirectory;
  };
  std::vector<Entry> entries_;
};

// One line of the match list: "PAGE 17  BUTTON  4  <title, 19 wide>  <program>", cut at `width`.
std::string matchLine(const Match& m, std::size_t width);

}  // namespace menu

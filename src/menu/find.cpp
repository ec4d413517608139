#include "menu/find.h"

#include <algorithm>
#include <optional>

#include "menu/buttons.h"

namespace menu {

namespace {

std::string lowered(std::string text) {
  for (char& ch : text)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return text;
}

// The title as it reads on its button for matching: an access mark ("&N") is no letter of it, and
// "&&" reads as one "&".
std::string withoutAccessMarks(const std::string& title) {
  std::string out;
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (title[i] == '&' && i + 1 < title.size()) ++i;
    out += title[i];
  }
  return out;
}

bool isWordByte(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || static_cast<unsigned char>(ch) >= 128;
}

bool wordStartsWith(const std::string& title, const std::string& text) {
  for (std::size_t at = title.find(text); at != std::string::npos; at = title.find(text, at + 1))
    if (at == 0 || !isWordByte(title[at - 1])) return true;
  return false;
}

bool lettersInOrder(const std::string& title, const std::string& text) {
  std::size_t i = 0;
  for (const char ch : title)
    if (i < text.size() && ch == text[i]) ++i;
  return i == text.size();
}

std::optional<MatchRank> rankOf(const std::string& lowTitle, const std::string& lowProgram,
                                const std::string& lowDirectory, const std::string& text) {
  const std::size_t at = lowTitle.find(text);
  if (at == 0) return MatchRank::TitleStart;
  if (at != std::string::npos) return wordStartsWith(lowTitle, text) ? MatchRank::TitleWord : MatchRank::TitleHolds;
  if (lettersInOrder(lowTitle, text)) return MatchRank::TitleLetters;
  if (lowProgram.find(text) != std::string::npos) return MatchRank::ProgramHolds;
  if (lowDirectory.find(text) != std::string::npos) return MatchRank::DirectoryHolds;
  return std::nullopt;
}

// The title column of a match line: as wide as the title field.
constexpr std::size_t kTitleColumn = 20;

}  // namespace

ButtonFinder::ButtonFinder(const std::vector<data::MenuRecord>& buttons) {
  entries_.reserve(buttons.size());
  for (std::size_t i = 0; i < buttons.size() && i < static_cast<std::size_t>(kButtonCount); ++i) {
    const data::MenuRecord& r = buttons[i];
    if (!hasTitle(r)) continue;
    Entry e;
    e.address = *addressOf(static_cast<long>(i) + 1);
    e.title = caption(r);
    std::replace(e.title.begin(), e.title.end(), '\0', ' ');
    e.program = boxText(r.program);
    e.lowTitle = lowered(withoutAccessMarks(e.title));
    e.lowProgram = lowered(e.program);
    e.lowDirectory = lowered(boxText(r.directory));
    entries_.push_back(std::move(e));
  }
}

std::vector<Match> ButtonFinder::find(const std::string& text, std::size_t limit) const {
  std::vector<Match> out;
  if (text.empty() || limit == 0) return out;
  const std::string want = lowered(text);
  for (const Entry& e : entries_) {
    const auto rank = rankOf(e.lowTitle, e.lowProgram, e.lowDirectory, want);
    if (rank) out.push_back({e.address, *rank, e.title, e.program});
  }
  // The entries are in page and slot order already: a stable sort keeps it within a rank.
  std::stable_sort(out.begin(), out.end(), [](const Match& a, const Match& b) { return a.rank < b.rank; });
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::string matchLine(const Match& m, std::size_t width) {
  auto number = [](int n) { return (n < 10 ? " " : "") + std::to_string(n); };
  std::string line = "PAGE " + number(m.address.page) + "  BUTTON " + number(m.address.slot) + "  " +
                     data::fixedField(m.title, kTitleColumn) + "  " + m.program;
  return line.substr(0, width);
}

}  // namespace menu

// The help file's parser over any bytes. What must hold:
// - the topic list is exactly the lines that start a topic, in file order, as they stand;
// - every listed topic is found, and its text is the first matching topic line followed by the body
//   lines after it, joined by code 13, never running into a separator or the next topic.
// Input: the help file's bytes, cut into lines at LF with one CR before it removed, as read.
#include <cstdint>
#include <string>
#include <vector>

#include "forms/help/help.h"
#include "fuzz_support.h"

using fuzzsupport::check;

namespace {

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string trimmed(std::string s, bool leading) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (leading) s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return s;
}

// The text a topic must show, worked out from the lines alone: the first topic line that matches,
// then the body lines up to the next topic or separator, joined by code 13. (A line may hold a CR
// of its own, so the text cannot be split back into lines.)
std::string expectedText(const std::vector<std::string>& lines, const std::string& topic) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (help::lineKind(lines[i]) != help::LineKind::Topic || trimmed(lines[i], false) != trimmed(topic, true)) continue;
    std::string text = lines[i];
    for (std::size_t j = i + 1; j < lines.size() && help::lineKind(lines[j]) == help::LineKind::Body; ++j)
      text += '\r' + lines[j];
    return text;
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = linesOf(fuzzsupport::bytesOf(data, size));
  const std::vector<std::string> listed = help::topics(lines);

  std::vector<std::string> expected;
  for (const std::string& line : lines)
    if (help::lineKind(line) == help::LineKind::Topic) expected.push_back(line);
  check(listed == expected, "the topic list is the topic lines as they stand");

  // A few topics are enough: each look-up reads the whole file again.
  for (std::size_t i = 0; i < listed.size() && i < 8; ++i) {
    std::string text;
    check(help::topicText(lines, listed[i], text), "a listed topic is found", listed[i]);
    check(text == expectedText(lines, listed[i]), "a topic's text is its line and the body lines after it", text);
  }
  return 0;
}

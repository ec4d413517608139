#include "menu/titles.h"

#include <algorithm>

#include "menu/pages.h"

namespace menu {

PageTitleRecording pageTitleRecording(const std::string& typed) {
  PageTitleRecording out;
  out.cut = data::trimSpaces(typed).size() > kPageTitleWidth;
  out.record.title = data::centrePageTitle(typed);
  return out;
}

void writePageTitle(const dos::Machine& m, char drive, int page, const PageTitleRecording& recording) {
  data::writePageTitle(m, drive, page, recording.record);
}

int pageFromText(const std::string& text) {
  const std::string t = data::trimSpaces(text);
  std::size_t i = 0;
  int value = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) value = std::min(value * 10 + (t[i] - '0'), 1000);
  if (i == 0) return 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] == '0') ++i;  // "3.0" is whole
  }
  if (i != t.size() || !isPage(value)) return 0;
  return value;
}

std::vector<data::PageTitleRecord> readPageTitles(const dos::Machine& m, char drive) {
  return data::readPageTitles(m, drive, 1, kPageCount);
}

std::string pageListEntry(int page, const std::string& storedTitle) { return data::pageListEntry(page, storedTitle); }

}  // namespace menu

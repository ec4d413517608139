#pragma once
// Page titles: what recording a typed title stores (and when it says the title was cut), which
// page a typed page number names, and the page list's entries.
#include <string>
#include <vector>

#include "data/records.h"
#include "dos/dos.h"

namespace menu {

inline constexpr std::size_t kPageTitleWidth = data::PageTitleRecord::kSize;  // 19
// Shown (OK only, title "PLIXA") before a title longer than 19 characters is recorded cut.
inline constexpr const char* kTitleCutMessage = " TITLE OVERLENGTH, TRIMMED TO 19 CHRS.";

// A typed title as recording stores it: trimmed, cut to 19, centred with halves to even; `cut`
// when the trimmed text was longer than 19 (the cut message is due before it is stored).
struct PageTitleRecording {
  data::PageTitleRecord record;
  bool cut = false;
};
PageTitleRecording pageTitleRecording(const std::string& typed);
// Writes the recording as the title of `page` (1..25); DOS errors pass through.
void writePageTitle(const dos::Machine& m, char drive, int page, const PageTitleRecording& recording);

// The page a typed page number names: a whole number 1..25 (spaces around it, and a fraction of
// zeros as in "3.0", allowed); 0 for anything else (empty, 0, negative, a fraction, letters).
int pageFromText(const std::string& text);

// The 25 stored titles, page order, the file read once.
std::vector<data::PageTitleRecord> readPageTitles(const dos::Machine& m, char drive);
// Page n's entry in the main menu's page list: "PAGE " + n + " " + the 19 bytes as stored.
std::string pageListEntry(int page, const std::string& storedTitle);

}  // namespace menu

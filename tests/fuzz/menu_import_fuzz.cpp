// plixa menu import over any document. What must hold:
// - reading never crashes, and a document that is refused names at least one problem, each with a
//   message;
// - a document that is taken gives a whole menu (376 records, 25 page titles) whose own document
//   is taken again to exactly the same bytes, and whose JSON can be written.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "menu/buttons.h"
#include "menu/document.h"
#include "menu/pages.h"
#include "menu/titles.h"

using fuzzsupport::check;

namespace {

const menu::Snapshot& base() {
  static const menu::Snapshot snapshot = [] {
    menu::Snapshot m;
    m.records.assign(static_cast<std::size_t>(menu::kAdminRecord), menu::editorRecord({}));
    m.config = data::ConfigRecord::fromBytes(" 3 1yC\x01\x00");
    for (int p = 1; p <= menu::kPageCount; ++p) m.pageTitles.push_back(menu::pageTitleRecording("P").record);
    return m;
  }();
  return snapshot;
}

std::string filesOf(const menu::Snapshot& m) {
  std::string all;
  for (const auto& file : menu::snapshotFiles(m, 'C')) all += file.second;
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzzsupport::bytesOf(data, size);
  for (const bool withAdministrator : {false, true}) {
    const menu::ImportResult r = menu::fromToml(text, base(), withAdministrator);
    for (const menu::Problem& p : r.problems) check(!p.message.empty(), "every problem has a message");
    if (!r.problems.empty()) continue;
    check(r.menu.records.size() == static_cast<std::size_t>(menu::kAdminRecord), "376 records", text);
    check(r.menu.pageTitles.size() == static_cast<std::size_t>(menu::kPageCount), "25 page titles", text);
    const std::string again = menu::toToml(r.menu, "fuzz");
    const menu::ImportResult back = menu::fromToml(again, base(), true);
    check(back.problems.empty(), "an exported document is taken", again);
    check(filesOf(back.menu) == filesOf(r.menu), "export and import give the same bytes", again);
    check(!menu::toJson(r.menu).empty(), "JSON is written");
  }
  return 0;
}

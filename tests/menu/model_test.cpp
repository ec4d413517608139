// The menu model: addresses and page moves, what the record's fields mean, and what the command
// editor's OK and a page title's recording store.
#include <gtest/gtest.h>

#include "menu/buttons.h"
#include "menu/find.h"
#include "menu/pages.h"
#include "menu/titles.h"
#include "support/temp_drive.h"

using namespace std::string_literals;

namespace {

TEST(MenuAddress, RecordsAndAddressesMeetBothWays) {
  const struct {
    menu::Address a;
    long record;
  } cases[] = {{{1, 1}, 1}, {{1, 15}, 15}, {{2, 4}, 19}, {{7, 1}, 91}, {{25, 15}, 375}};
  for (const auto& c : cases) {
    EXPECT_EQ(menu::recordOf(c.a), c.record);
    EXPECT_EQ(menu::addressOf(c.record), c.a) << c.record;
  }
  for (long outside : {0L, 376L, -1L}) EXPECT_FALSE(menu::addressOf(outside)) << outside;
  EXPECT_EQ(menu::kAdminRecord, 376);
  EXPECT_FALSE(menu::isAddress({0, 1}));
  EXPECT_FALSE(menu::isAddress({1, 16}));
  EXPECT_FALSE(menu::isAddress({26, 1}));
}

TEST(MenuPages, StepsStopAtTheEndsAndLastPageIsClamped) {
  EXPECT_EQ(menu::pageStep(1, true), 2);
  EXPECT_EQ(menu::pageStep(25, false), 24);
  EXPECT_FALSE(menu::pageStep(1, false));
  EXPECT_FALSE(menu::pageStep(25, true));
  for (int page = 1; page <= 25; ++page) EXPECT_EQ(menu::pageOfBase(menu::pageBase(page)), page);
  EXPECT_EQ(menu::pageBase(25), 360);
  const struct {
    int stored, shown;
  } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {7, 7}, {25, 25}, {26, 25}, {32767, 25}};
  for (const auto& c : cases) EXPECT_EQ(menu::pageToShow(c.stored), c.shown) << c.stored;
}

TEST(MenuGrid, ArrowsMoveWithinTheColumnsAndStopAtTheEdges) {
  const struct {
    int from, rowStep, columnStep, to;
  } cases[] = {
      {1, 1, 0, 2},   {5, 1, 0, 5},    {1, -1, 0, 1},  {6, -1, 0, 6},  {3, 0, 1, 8},
      {8, 0, 1, 13},  {13, 0, 1, 13},  {13, 0, -1, 8}, {2, 0, -1, 2},  {15, 1, 0, 15},
  };
  for (const auto& c : cases) EXPECT_EQ(menu::gridMove(c.from, c.rowStep, c.columnStep), c.to) << c.from;
}

TEST(MenuFields, TableReadsAndWritesEachFieldInPlace) {
  data::MenuRecord r = data::MenuRecord::fromBytes(std::string(255, 'z'));
  const data::MenuField* program = data::menuField("program");
  ASSERT_NE(program, nullptr);
  data::setFieldBytes(r, *program, "ls -l");
  const data::MenuField* pause = data::menuField("pauseAfterRun");
  ASSERT_NE(pause, nullptr);
  data::setFieldBytes(r, *pause, "\xFF\xFF"s);
  const std::string b = r.toBytes();
  EXPECT_EQ(b.substr(100, 128), data::fixedField("ls -l", 128));
  EXPECT_EQ(b.substr(233, 2), "\xFF\xFF"s);
  EXPECT_EQ(b.substr(0, 100), std::string(100, 'z'));
  EXPECT_EQ(b.substr(235), std::string(20, 'z'));
  EXPECT_EQ(data::fieldBytes(r, *data::menuField("directory")), std::string(80, 'z'));
  EXPECT_EQ(data::menuField("Title"), nullptr);
}

TEST(MenuMeaning, PasswordStates) {
  const struct {
    std::string field;
    menu::PasswordState state;
  } cases[] = {
      {std::string(20, 'x'), menu::PasswordState::Marker},
      {std::string(19, 'x') + " ", menu::PasswordState::Digest},
      {"Ab3$" + std::string(16, ' '), menu::PasswordState::Digest},
      {std::string(20, ' '), menu::PasswordState::None},
      {std::string(20, '\0'), menu::PasswordState::None},
  };
  for (const auto& c : cases) EXPECT_EQ(menu::passwordState(c.field), c.state) << c.field;
}

TEST(MenuMeaning, AskParametersAndPauseReadTheWayEachReaderDoes) {
  // The editor ticks only the exact field; the launch batch asks for a field whose trim is "yes".
  const struct {
    std::string field;
    bool editorTicks, launchAsks;
  } cases[] = {{"yes  ", true, true}, {" yes ", false, true}, {"YES  ", false, false}, {"     ", false, false},
               {"yes\0\0"s, false, false}};
  for (const auto& c : cases) {
    data::MenuRecord r;
    r.askParameters = c.field;
    r.directory = data::fixedField("C:\\", 80);
    EXPECT_EQ(menu::editorAsksForParameters(r), c.editorTicks) << c.field;
    EXPECT_EQ(menu::asksForParameters(menu::commandOf(r).prompt), c.launchAsks) << c.field;
  }
  data::MenuRecord r;
  for (std::int16_t v : {std::int16_t{0}, std::int16_t{1}, std::int16_t{-2}}) {
    r.pauseAfterRun = v;
    EXPECT_FALSE(menu::pausesAfterRun(r)) << v;
  }
  r.pauseAfterRun = -1;
  EXPECT_TRUE(menu::pausesAfterRun(r));
}

TEST(MenuMeaning, NeverWrittenRecordIsProtectedNamesNoCommandAndShowsEmptyBoxes) {
  const data::MenuRecord r = data::MenuRecord::fromBytes("");
  EXPECT_TRUE(menu::isProtected(r));
  EXPECT_FALSE(menu::hasTitle(r));
  EXPECT_TRUE(menu::isNoCommand(menu::commandOf(r).directory));
  EXPECT_EQ(menu::boxText(r.program), "");
  EXPECT_EQ(menu::caption(r), std::string(20, '\0'));  // NUL bytes stay: they show blank
  EXPECT_FALSE(menu::isNoCommand(" "));                 // the exit button's hand-back
  EXPECT_FALSE(menu::hasTitle(data::MenuRecord::fromBytes(std::string(255, '\xFF'))));
}

TEST(MenuEditorOk, StoresWhatTheEditorsOkStores) {
  const data::MenuRecord r = menu::editorRecord({.titleBox = "   " + std::string(21, 'a'),
                                                 .directoryBox = "  C:\\GAMES ",
                                                 .programBox = " doom.exe",
                                                 .askParameters = true,
                                                 .pause = true,
                                                 .passwordField = std::string(20, 'x')});
  const std::string b = r.toBytes();
  // Three spaces and 21 letters: the box is cut to its first 19 (three spaces, 16 letters).
  EXPECT_EQ(b.substr(0, 20), " " + std::string(16, 'a') + "   ");
  EXPECT_EQ(b.substr(20, 80), data::fixedField("C:\\GAMES", 80));
  EXPECT_EQ(b.substr(100, 128), data::fixedField("doom.exe", 128));
  EXPECT_EQ(b.substr(228, 7), "yes  \xFF\xFF"s);
  EXPECT_EQ(b.substr(235), std::string(20, 'x'));
  EXPECT_EQ(menu::editorCaption("abcd"), std::string(7, ' ') + "abcd" + std::string(8, ' '));
  EXPECT_EQ(menu::editorCaption("   "), std::string(19, '\0'));
  EXPECT_EQ(menu::editorTitleBox(std::string(19, 'b') + "  "), std::string(19, 'b') + "  ");
}

TEST(MenuPageTitles, RecordingCentresCutsAndSaysSo) {
  const struct {
    std::string typed;
    std::string stored;
    bool cut;
  } cases[] = {
      {"ab", std::string(8, ' ') + "ab" + std::string(9, ' '), false},
      {"", std::string(19, ' '), false},
      {std::string(19, 'c'), std::string(19, 'c'), false},
      {"  " + std::string(20, 'd') + " ", std::string(19, 'd'), true},
  };
  for (const auto& c : cases) {
    const menu::PageTitleRecording rec = menu::pageTitleRecording(c.typed);
    EXPECT_EQ(rec.record.title, c.stored) << c.typed;
    EXPECT_EQ(rec.cut, c.cut) << c.typed;
  }
  EXPECT_STREQ(menu::kTitleCutMessage, " TITLE OVERLENGTH, TRIMMED TO 19 CHRS.");
}

TEST(MenuPageTitles, TypedPageNumbers) {
  const struct {
    std::string text;
    int page;
  } cases[] = {{" 7", 7}, {"25", 25}, {"3.0", 3}, {"", 0}, {"0", 0}, {"-2", 0}, {"2.5", 0}, {"26", 0}, {"x", 0}};
  for (const auto& c : cases) EXPECT_EQ(menu::pageFromText(c.text), c.page) << c.text;
}

TEST(MenuFind, RanksTitlesFirstThenProgramsAndDirectoriesTiesInPageOrder) {
  std::vector<data::MenuRecord> all(375, data::emptyButtonRecord());
  auto put = [&](int page, int slot, const char* title, const char* dir, const char* program) {
    all[static_cast<std::size_t>(menu::recordOf({page, slot}) - 1)] = data::buttonRecord(title, dir, program, false, false);
  };
  put(1, 1, "NO TEXT EDITOR", "C:\\", "vi");      // the letters in order
  put(1, 2, "KEYNOTES", "C:\\", "keynote");      // holds it
  put(2, 1, "EDIT", "C:\\", "notepad.exe");      // the program holds it
  put(3, 1, "FILES", "C:\\NOTES", "mc");         // the directory holds it
  put(4, 7, "MY NOTES", "C:\\", "nano");         // a word starts with it
  put(9, 9, "notepad", "C:\\", "np");            // starts with it, in another case
  put(2, 2, "Notes Two", "C:\\", "np");          // starts with it, an earlier page
  all[static_cast<std::size_t>(menu::recordOf({5, 5}) - 1)] = data::buttonRecord("", "C:\\NOTE", "note", false, false);
  const menu::ButtonFinder finder(all);
  const auto found = finder.find("NOTE", 20);
  const struct {
    menu::Address at;
    menu::MatchRank rank;
  } want[] = {{{2, 2}, menu::MatchRank::TitleStart},   {{9, 9}, menu::MatchRank::TitleStart},
              {{4, 7}, menu::MatchRank::TitleWord},    {{1, 2}, menu::MatchRank::TitleHolds},
              {{1, 1}, menu::MatchRank::TitleLetters}, {{2, 1}, menu::MatchRank::ProgramHolds},
              {{3, 1}, menu::MatchRank::DirectoryHolds}};
  ASSERT_EQ(found.size(), std::size(want));  // the untitled button on page 5 never matches
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].address, want[i].at) << i;
    EXPECT_EQ(found[i].rank, want[i].rank) << i;
  }
  EXPECT_EQ(finder.find("NOTE", 2).size(), 2u);
  EXPECT_TRUE(finder.find("", 20).empty());
  EXPECT_TRUE(finder.find("zzz", 20).empty());
  EXPECT_EQ(menu::matchLine(found[0], 70), "PAGE  2  BUTTON  2  Notes Two             np");
  EXPECT_EQ(menu::matchLine(found[0], 10), "PAGE  2  B");
}

TEST(MenuStore, ButtonsByAddressOnDisk) {
  testsupport::TempDrive drive;
  const data::MenuRecord games = testsupport::button("GAMES", "C:\\GAMES", "doom.exe");
  menu::writeButton(drive.machine(), 'C', {2, 4}, games);
  EXPECT_EQ(drive.menuRecord(19).toBytes(), games.toBytes());
  EXPECT_EQ(menu::readButton(drive.machine(), 'C', {2, 4}).toBytes(), games.toBytes());
  EXPECT_EQ(menu::readPage(drive.machine(), 'C', 2)[3].toBytes(), games.toBytes());
  const auto all = menu::readAllButtons(drive.machine(), 'C');
  ASSERT_EQ(all.size(), 375u);
  EXPECT_EQ(all[18].toBytes(), games.toBytes());
}

}  // namespace

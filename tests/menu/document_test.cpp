// The menu as a TOML document: written the way a user would type it where that gives the same
// bytes, exact bytes elsewhere, and read back to exactly the bytes it came from.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "menu/buttons.h"
#include "menu/document.h"
#include "menu/pages.h"
#include "menu/titles.h"

using namespace std::string_literals;

namespace {

// A fresh drive's kind of menu: every button empty, page titles "PAGE n", no administrator yet.
menu::Snapshot plainMenu() {
  menu::Snapshot m;
  m.records.assign(static_cast<std::size_t>(menu::kAdminRecord), menu::editorRecord({}));
  m.config.backChoice = " 3";
  m.config.foreChoice = " 1";
  m.config.saverSwitch = 'y';
  m.config.driveLetter = 'C';
  m.config.lastPage = 1;
  for (int p = 1; p <= menu::kPageCount; ++p)
    m.pageTitles.push_back(menu::pageTitleRecording("PAGE " + std::to_string(p)).record);
  return m;
}

template <typename Snapshot>
auto& button(Snapshot& m, int page, int slot) {
  return m.records[static_cast<std::size_t>(menu::recordOf({page, slot}) - 1)];
}

std::string filesOf(const menu::Snapshot& m) {
  std::string all;
  for (const auto& [path, bytes] : menu::snapshotFiles(m, 'C')) all += path + "=" + bytes + "|";
  return all;
}

menu::ImportResult imported(const std::string& text, const menu::Snapshot& base = plainMenu(), bool admin = true) {
  return menu::fromToml(text, base, admin);
}

std::string problemsOf(const menu::ImportResult& r) {
  std::string out;
  for (const auto& p : r.problems) out += std::to_string(p.line) + ":" + std::to_string(p.column) + " " + p.message + "\n";
  return out;
}

// Random records of every kind the files can hold: what the editor stores (CP437 text of any
// bytes), never written (zero bytes), and bytes of no kind at all.
class RandomMenu {
 public:
  explicit RandomMenu(unsigned seed) : rng_(seed) {}

  std::string bytes(std::size_t n) {
    std::string s(n, '\0');
    const int kind = pick(4);
    for (char& c : s) {
      switch (kind) {
        case 0: c = static_cast<char>(pick(256)); break;
        case 1: c = "\0\xFF \x01\x7F\"\\'x"[pick(9)]; break;
        case 2: c = static_cast<char>(32 + pick(95)); break;
        default: c = pick(3) == 0 ? ' ' : static_cast<char>(pick(256)); break;
      }
    }
    return s;
  }

  data::MenuRecord record() {
    switch (pick(4)) {
      case 0: return data::MenuRecord::fromBytes(std::string(255, '\0'));
      case 1: return data::MenuRecord::fromBytes(bytes(255));
      case 2: return menu::editorRecord({});
      default: {
        menu::EditorInput in;
        in.titleBox = bytes(static_cast<std::size_t>(pick(22)));
        in.directoryBox = bytes(static_cast<std::size_t>(pick(82)));
        in.programBox = bytes(static_cast<std::size_t>(pick(130)));
        in.askParameters = pick(2) == 0;
        in.pause = pick(2) == 0;
        if (pick(2) == 0) in.passwordField = digests()[static_cast<std::size_t>(pick(3))];
        return menu::editorRecord(in);
      }
    }
  }

  menu::Snapshot snapshot() {
    menu::Snapshot m = plainMenu();
    for (auto& r : m.records) r = record();
    for (auto& t : m.pageTitles)
      t = pick(2) == 0 ? menu::pageTitleRecording(bytes(static_cast<std::size_t>(pick(24)))).record
                       : data::PageTitleRecord::fromBytes(bytes(19));
    m.config = data::ConfigRecord::fromBytes(pick(2) == 0 ? bytes(8) : " " + std::to_string(1 + pick(8)) + " 2yCxx");
    m.config.driveLetter = 'C';  // the drive's own; import keeps the target's
    if (pick(2) == 0) m.passwordSalt = pick(2) == 0 ? "0123456789abcdef0123456789ABCDEF" : std::string(32, 'f');
    return m;
  }

 private:
  // A digest takes its time: a few, made once.
  static const std::vector<std::string>& digests() {
    static const std::vector<std::string> made{data::codePassword(1, "a"), data::codePassword(1, "b c"),
                                               data::codePassword(1, "\x82t\xE9")};
    return made;
  }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::mt19937 rng_;
};

TEST(MenuDocument, RandomMenusReadBackToTheSameBytes) {
  RandomMenu random(19);
  for (int round = 0; round < 60; ++round) {
    const menu::Snapshot m = random.snapshot();
    const std::string text = menu::toToml(m, "a test");
    menu::Snapshot drive = random.snapshot();
    if (m.passwordSalt.empty()) drive.passwordSalt.clear();  // a document without a salt keeps the drive's
    const menu::ImportResult back = imported(text, drive);
    ASSERT_EQ(problemsOf(back), "") << text;
    ASSERT_TRUE(filesOf(back.menu) == filesOf(m)) << "round " << round << " differs; its document:\n" << text;
    // And the document of what was read back is the same document.
    ASSERT_EQ(menu::toToml(back.menu, "a test"), text);
  }
}

TEST(MenuDocument, WritesWhatAUserWouldTypeAndEscapesWhatShowsNoLetter) {
  menu::Snapshot m = plainMenu();
  menu::EditorInput list;
  list.titleBox = "LIST";
  list.directoryBox = "C:\\";
  list.programBox = "ls -la";
  list.pause = true;
  button(m, 3, 12) = menu::editorRecord(list);
  menu::EditorInput odd;
  odd.titleBox = "caf\x82 \"\x01\" \xFF";  // é, quotes, a control byte and the no-break space
  odd.programBox = "say \"hi\" \\ bye";
  odd.askParameters = true;
  odd.passwordField = data::codePassword(1, "secret");
  button(m, 1, 1) = menu::editorRecord(odd);
  button(m, 1, 2) = data::MenuRecord::fromBytes(std::string(255, '\0'));  // never written
  button(m, 1, 3).title = std::string(19, '\0') + " ";  // what OK stores for an empty title
  button(m, 1, 3).program = data::fixedField("x", 128);
  m.pageTitles[3] = menu::pageTitleRecording("GAMES").record;
  m.config.lastPage = 4;

  const std::string text = menu::toToml(m, "drive C:");
  const auto has = [&](const std::string& part) { EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text; };
  has("format = 1\n");
  has("[settings]\nbackground = 3\nforeground = 1\nsaver = true\nlast_page = 4\n");
  has("[page.4]\ntitle = \"GAMES\"\n");
  has("[page.3.button.12]\ntitle = \"LIST\"\ndirectory = 'C:\\'\nprogram = \"ls -la\"\nask = false\npause = true\n");
  has("[page.1.button.1]\ntitle = \"caf\xC3\xA9 \\\"\\u0001\\\" \\u00A0\"\n");
  has("program = 'say \"hi\" \\ bye'\nask = true\npause = false\npassword = ");
  has("[page.1.button.3]\ntitle = \"\"\n");
  has("[page.1.button.2]\nunwritten = true\n\n");
  // An empty button is left out; an empty title's NUL bytes are no text.
  EXPECT_EQ(text.find("[page.1.button.4]"), std::string::npos);
  EXPECT_EQ(text.find("[administrator]\n# no password yet"), text.find("[administrator]"));
  EXPECT_EQ(filesOf(imported(text).menu), filesOf(m));
}

TEST(MenuDocument, AHandWrittenDocumentStoresWhatTheEditorWould) {
  menu::Snapshot base = plainMenu();
  base.config.backChoice = " 5";
  button(base, 9, 9) = menu::editorRecord(menu::EditorInput{"OLD", "C:\\", "old", false, false, data::kNoPasswordMarker});
  const menu::ImportResult r = imported(
      "format = 1\n"
      "[settings]\n"
      "saver = false\n"
      "[page.3]\n"
      "title = 'TOOLS'\n"
      "[page.3.button.12]\n"
      "title = \"LIST\"\n"
      "directory = '  C:\\TOOLS  '\n"
      "program = \"ls -la\"\n"
      "ask = true\n",
      base, false);
  ASSERT_EQ(problemsOf(r), "");
  EXPECT_EQ(button(r.menu, 3, 12).toBytes(),
            menu::editorRecord(menu::EditorInput{"LIST", "C:\\TOOLS", "ls -la", true, false, data::kNoPasswordMarker})
                .toBytes());
  EXPECT_EQ(button(r.menu, 9, 9).toBytes(), menu::editorRecord({}).toBytes());  // left out: empty
  EXPECT_EQ(r.menu.pageTitles[2].title, menu::pageTitleRecording("TOOLS").record.title);
  EXPECT_EQ(r.menu.pageTitles[0].title, std::string(19, ' '));  // left out: no title
  EXPECT_EQ(r.menu.config.backChoice, " 5");                       // left out: as it was
  EXPECT_EQ(r.menu.config.saverSwitch, 'n');
  EXPECT_FALSE(r.administrator.has_value());
}

TEST(MenuDocument, TheAdministratorsRecordIsTakenOnlyWhenAskedFor) {
  menu::Snapshot base = plainMenu();
  base.records.back().password = data::fixedField(data::codePassword(1, "drive"), 20);
  menu::Snapshot other = plainMenu();
  other.records.back().password = data::fixedField(data::codePassword(1, "document"), 20);
  const std::string text = menu::toToml(other, "x");
  EXPECT_EQ(imported(text, base, false).menu.records.back().password, base.records.back().password);
  const menu::ImportResult taken = imported(text, base, true);
  EXPECT_TRUE(taken.administrator.has_value());
  EXPECT_EQ(taken.menu.records.back().password, other.records.back().password);
  // A restored button asks for the same password as before.
  EXPECT_TRUE(data::passwordMatches("document", taken.menu.records.back().password));
}

TEST(MenuDocument, ThePasswordSaltGoesWithTheAdministratorsPassword) {
  menu::Snapshot drive = plainMenu();
  drive.passwordSalt = std::string(32, 'd');
  menu::Snapshot other = plainMenu();
  other.passwordSalt = std::string(32, 'e');
  button(other, 2, 3).password = data::codePassword(1, "pw");  // made with some salt: a digest all the same
  const std::string text = menu::toToml(other, "x");
  EXPECT_NE(text.find("password_salt = \"" + std::string(32, 'e') + "\"\n"), std::string::npos) << text;
  // Taken with the administrator's password; refused without it, as the buttons would not open.
  const menu::ImportResult taken = imported(text, drive, true);
  ASSERT_EQ(problemsOf(taken), "");
  EXPECT_EQ(taken.menu.passwordSalt, other.passwordSalt);
  EXPECT_NE(problemsOf(imported(text, drive, false)).find("password_salt: the document's passwords were made with "
                                                          "another drive's salt"),
            std::string::npos);
  // Without protected buttons the drive's salt stays, and nothing is refused.
  button(other, 2, 3) = menu::editorRecord({});
  const menu::ImportResult open = imported(menu::toToml(other, "x"), drive, false);
  ASSERT_EQ(problemsOf(open), "");
  EXPECT_EQ(open.menu.passwordSalt, drive.passwordSalt);
  EXPECT_NE(problemsOf(imported("format = 1\npassword_salt = 'xyz'\n", drive, true)).find("wants the 32 hexadecimal"),
            std::string::npos);
}

TEST(MenuDocument, EveryProblemIsNamedWithItsPlaceAndNothingElseIsTaken) {
  const struct {
    std::string document;
    std::string problem;  // "line:column message"
  } cases[] = {
      {"format = 1\n[page.1\n", "2:8 syntax error"},
      {"format = 1\ntitle = \"x\n", "2:11 syntax error"},
      {"[page.1]\ntitle = 'A'\n", "1:1 no 'format = 1' line"},
      {"format = 2\n", "1:10 format: this plixa reads menus of format 1 only"},
      {"format = 1\n[page.3.button.12]\ntitle = \"ABCDEFGHIJKLMNOPQRSTU\"\n",
       "3:9 button 3.12, title: 21 characters, at most 19 fit"},
      {"format = 1\n[page.3.button.12]\nprogram = \"" + std::string(129, 'p') + "\"\n",
       "3:11 button 3.12, program: 129 characters, at most 128 fit"},
      {"format = 1\n[page.26]\ntitle = 'X'\n", "no such page (pages are 1 to 25)"},
      {"format = 1\n[page.2.button.16]\n", "button 2.16: no such button (a page has buttons 1 to 15)"},
      {"format = 1\n[page.02]\n", "page 02: no such page"},
      {"format = 1\n[page.1.button.1]\ntitle = \"\xE2\x82\xAC\"\n",
       "3:9 button 1.1, title: '\xE2\x82\xAC' (U+20AC) is not a code page 437 character"},
      // Characters toml++ 3.3.0 cannot be given safely, and bytes that are no UTF-8.
      {"format = 1\n[page.1.button.1]\ntitle = \"\xE3\x81\x82\"\n",
       "3:10 '\xE3\x81\x82' (U+3042) is not a code page 437 character"},
      {"format = 1\n[page.1.button.1]\ntitl\xC3\xA9 = 'A'\n", "3:5 syntax error: Error while parsing key-value pair: expected '=', saw '\xC3\xA9'"},
      {"format = 1\ns = \"\"\"\\\n\xC2\xA7\"\"\"\n", "the document: unknown key 's'"},
      {"format = 1\n# \xC3(\n", "2:3 syntax error: the document is not UTF-8 here"},
      {"format = 1\n[page.1.button.1]\nunwritten = true\ntitle = 'A'\n", "button 1.1: an unwritten record has no other keys"},
      {"format = 1\n[page.1.button.1]\ntitel = 'A'\n", "button 1.1: unknown key 'titel'"},
      {"format = 1\n[page.1.button.1]\ntitle = 'A'\ntitle_bytes = 'A'\n",
       "button 1.1: give title or title_bytes, not both"},
      {"format = 1\n[page.1.button.1]\nask = 'yes'\n", "button 1.1, ask: wants true or false"},
      {"format = 1\n[page.1.button.1]\npassword = 'secret'\n", "button 1.1, password: not a stored password"},
      {"format = 1\n[settings]\nbackground = 9\n", "settings, background: 9 is out of range (1 to 8)"},
      {"format = 1\n[settings]\nlast_page = 40000\n", "settings, last_page: 40000 is out of range"},
      {"format = 1\n[page.4]\ntitle = '" + std::string(20, 'T') + "'\n", "page 4, title: 20 characters, at most 19 fit"},
  };
  menu::Snapshot base = plainMenu();
  button(base, 1, 1) = menu::editorRecord(menu::EditorInput{"KEEP", "", "", false, false, data::kNoPasswordMarker});
  for (const auto& c : cases) {
    const menu::ImportResult r = imported(c.document, base);
    EXPECT_NE(problemsOf(r).find(c.problem), std::string::npos) << c.document << "\ngave:\n" << problemsOf(r);
  }
  // Several problems are all named, in the document's order.
  const menu::ImportResult many = imported("format = 1\n[page.9.button.1]\nask = 1\n[page.1.button.99]\n", base);
  ASSERT_EQ(many.problems.size(), 2u) << problemsOf(many);
  EXPECT_LT(many.problems[0].line, many.problems[1].line);
}

}  // namespace

// The menu as a TOML document. The document is written here key by key, so that its layout and
// its escapes are ours; it is read back, and turned into JSON, by toml++. toml++ is used in this
// file only: its header is large.
#include "menu/document.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>

#include "cp437/cp437.h"
#include "menu/buttons.h"
#include "menu/titles.h"

namespace menu {

namespace {

constexpr std::int64_t kFormat = 1;
constexpr std::size_t kTitleWidth = 19;  // of a button's title text and of a page title

// A byte that shows no letter: written as a \u escape of its own code (255 as U+00A0, the code
// page's no-break space).
bool showsNoLetter(unsigned char b) { return b < 32 || b == 127 || b == 255; }

char32_t codePointOf(unsigned char b) {
  if (b < 32 || b == 127) return b;
  if (b == 255) return 0xA0;
  return cp437::glyph(b);
}

std::string hex4(char32_t cp) {
  char text[9];  // room for any unsigned value (-Wformat-truncation)
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(cp));
  return text;
}

// A TOML string of CP437 text: a literal string for a path with backslashes that needs no
// escape, else a basic string with escapes.
std::string tomlString(const std::string& text) {
  bool plain = text.find('\'') == std::string::npos;
  for (const unsigned char b : text) plain = plain && !showsNoLetter(b);
  if (plain && text.find('\\') != std::string::npos) return "'" + unicodeOf(text) + "'";
  std::string out = "\"";
  for (const unsigned char b : text) {
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (showsNoLetter(b)) {
      out += "\\u" + hex4(codePointOf(b));
    } else {
      cp437::appendUtf8(out, codePointOf(b));
    }
  }
  return out + "\"";
}

// The bytes of a space-padded field without the padding.
std::string withoutPadding(const std::string& field) {
  const auto end = field.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : field.substr(0, end + 1);
}

// What the command editor's OK stores for a button whose boxes are all empty, made once.
const data::MenuRecord& editorEmpty() {
  static const data::MenuRecord empty = editorRecord({});
  return empty;
}

// The title box text whose OK gives back this title field, if there is one.
std::optional<std::string> titleBoxOf(const std::string& field) {
  if (field == editorEmpty().title) return std::string();
  const std::string text = data::trimSpaces(field);
  EditorInput box;
  box.titleBox = text;
  if (field == editorRecord(box).title) return text;
  return std::nullopt;
}

// A directory or program field is what OK stores for its box text when it has no spaces before it.
bool isBoxField(const std::string& field) { return field == data::fixedField(data::trimSpaces(field), field.size()); }

const std::string kAskField = [] {
  EditorInput box;
  box.askParameters = true;
  return editorRecord(box).askParameters;
}();
const std::string kNoAskField = editorEmpty().askParameters;

// A record never written (past the end of a short file, or zeroed): all its bytes zero.
const std::string kUnwritten(data::MenuRecord::kSize, '\0');

// A stored digest: twenty printable characters above the space.
bool isDigest(const std::string& field) {
  if (field.size() != 20) return false;
  for (const unsigned char b : field)
    if (b < 33 || b > 126) return false;
  return true;
}

std::optional<int> colourChoice(const std::string& field) {
  const int n = data::numberFromText(field);
  if (n >= 1 && n <= 8 && field == data::fixedField(data::numberAsText(n), 2)) return n;
  return std::nullopt;
}

struct Writer {
  std::string out;
  void key(const char* name, const std::string& value) { out += std::string(name) + " = " + value + "\n"; }
  void text(const char* name, const std::string& cp437) { key(name, tomlString(cp437)); }
  void flag(const char* name, bool on) { key(name, on ? "true" : "false"); }
  void number(const char* name, long n) { key(name, std::to_string(n)); }
};

// A record's keys. A button that holds something gets its title, texts and flags always; the
// other keys (and every key of the administrator's record) only where they differ from an empty
// button's.
void writeRecord(Writer& w, const data::MenuRecord& r, bool always) {
  if (r.toBytes() == kUnwritten) {
    w.flag("unwritten", true);
    return;
  }
  const data::MenuRecord& empty = editorEmpty();
  if (const auto title = titleBoxOf(r.title)) {
    if (always || r.title != empty.title) w.text("title", *title);
  } else {
    w.text("title_bytes", withoutPadding(r.title));
  }
  const struct {
    const char* name;
    const char* bytesName;
    const std::string& field;
  } texts[] = {{"directory", "directory_bytes", r.directory}, {"program", "program_bytes", r.program}};
  for (const auto& t : texts) {
    if (!isBoxField(t.field))
      w.text(t.bytesName, withoutPadding(t.field));
    else if (always || t.field != data::fixedField("", t.field.size()))
      w.text(t.name, withoutPadding(t.field));
  }
  if (r.askParameters == kAskField || r.askParameters == kNoAskField) {
    if (always || r.askParameters != empty.askParameters) w.flag("ask", r.askParameters == kAskField);
  } else {
    w.text("ask_bytes", withoutPadding(r.askParameters));
  }
  if (r.pauseAfterRun == pauseFlagOf(true) || r.pauseAfterRun == pauseFlagOf(false)) {
    if (always || r.pauseAfterRun != empty.pauseAfterRun) w.flag("pause", pausesAfterRun(r));
  } else {
    w.number("pause_value", r.pauseAfterRun);
  }
  if (r.password == noPasswordMarker()) return;
  if (isDigest(r.password))
    w.text("password", r.password);
  else
    w.text("password_bytes", withoutPadding(r.password));
}

// ---- reading ----

// toml++ 3.3.0 (Debian 12's) reaches __builtin_unreachable, undefined behaviour, when it asks
// whether some non-ASCII characters are white space (marzer/tomlplusplus issues 190 and 295):
// those of U+00A1..U+0499, which holds most of code page 437's letters, of U+2C6E..U+3067 and of
// U+FB46..U+FEFE. So the document's UTF-8 is checked here first; the first range is moved into the
// private use area, where toml++'s answer is sound, and back in every text and key read; and a
// character of the other two ranges, which code page 437 lacks, is refused before toml++ sees it.
constexpr char32_t kShieldFirst = 0xA1, kShieldLast = 0x499, kShieldBase = 0xE000;
constexpr char32_t kShieldBaseLast = kShieldBase + (kShieldLast - kShieldFirst);

struct Shielded {
  std::string text;
  std::optional<Problem> problem;
};

Shielded shielded(const std::string& utf8) {
  Shielded out;
  out.text.reserve(utf8.size() + utf8.size() / 2);
  long line = 1, column = 1;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    const char32_t cp = cp437::decodeUtf8(utf8, i);
    if (cp == cp437::kMalformed) {
      out.problem = Problem{line, column, "syntax error: the document is not UTF-8 here"};
      return out;
    }
    const bool foreign = (cp >= 0x2C6E && cp <= 0x3067 && cp != 0x3000) || (cp >= 0xFB46 && cp <= 0xFEFE) ||
                         (cp >= kShieldBase && cp <= kShieldBaseLast);
    if (foreign) {
      std::string shown;
      cp437::appendUtf8(shown, cp);
      out.problem = Problem{line, column, "'" + shown + "' (U+" + hex4(cp) + ") is not a code page 437 character"};
      return out;
    }
    if (cp >= kShieldFirst && cp <= kShieldLast)
      cp437::appendUtf8(out.text, kShieldBase + (cp - kShieldFirst));
    else
      out.text.append(utf8, at, i - at);
    if (cp == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return out;
}

// A text or key as the document wrote it.
std::string unshielded(std::string_view view) {
  const std::string text(view);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t cp = cp437::decodeUtf8(text, i);  // bytes that are no UTF-8 are kept as they are
    if (cp >= kShieldBase && cp <= kShieldBaseLast)
      cp437::appendUtf8(out, kShieldFirst + (cp - kShieldBase));
    else
      out.append(text, at, i - at);
  }
  return out;
}

class Reader {
 public:
  explicit Reader(std::vector<Problem>& problems) : problems_(problems) {}

  void fail(const toml::node& at, const std::string& place, const std::string& message) {
    const toml::source_position p = at.source().begin;
    problems_.push_back({static_cast<long>(p.line), static_cast<long>(p.column), place + ": " + message});
  }

  // The CP437 bytes of a string value of at most `width` bytes.
  std::optional<std::string> text(const toml::node& node, const std::string& place, std::size_t width) {
    const auto* value = node.as_string();
    if (!value) {
      fail(node, place, "wants a text in quotes");
      return std::nullopt;
    }
    std::string bytes;
    char32_t bad = 0;
    if (!cp437Of(unshielded(value->get()), bytes, bad)) {
      std::string shown;
      cp437::appendUtf8(shown, bad);
      fail(node, place, "'" + shown + "' (U+" + hex4(bad) + ") is not a code page 437 character");
      return std::nullopt;
    }
    if (bytes.size() > width) {
      fail(node, place, std::to_string(bytes.size()) + " characters, at most " + std::to_string(width) + " fit");
      return std::nullopt;
    }
    return bytes;
  }

  // A "title" value: a text whose trimmed length fits the 19 characters of a title.
  std::optional<std::string> title(const toml::node& node, const std::string& place) {
    auto v = text(node, place, 255);
    if (v && data::trimSpaces(*v).size() > kTitleWidth) {
      fail(node, place, std::to_string(data::trimSpaces(*v).size()) + " characters, at most 19 fit");
      return std::nullopt;
    }
    return v;
  }

  std::optional<bool> flag(const toml::node& node, const std::string& place) {
    if (const auto* b = node.as_boolean()) return b->get();
    fail(node, place, "wants true or false");
    return std::nullopt;
  }

  std::optional<std::int64_t> integer(const toml::node& node, const std::string& place, std::int64_t low,
                                      std::int64_t high) {
    const auto* i = node.as_integer();
    if (!i) {
      fail(node, place, "wants a whole number");
      return std::nullopt;
    }
    if (i->get() < low || i->get() > high) {
      fail(node, place, std::to_string(i->get()) + " is out of range (" + std::to_string(low) + " to " +
                            std::to_string(high) + ")");
      return std::nullopt;
    }
    return i->get();
  }

  const toml::table* table(const toml::node& node, const std::string& place) {
    if (const auto* t = node.as_table()) return t;
    fail(node, place, "wants a table");
    return nullptr;
  }

  // Both spellings of one field ("title" and "title_bytes") given.
  bool twice(const toml::table& t, const char* a, const char* b, const std::string& place) {
    if (!t.contains(a) || !t.contains(b)) return false;
    fail(*t.get(b), place, std::string("give ") + a + " or " + b + ", not both");
    return true;
  }

 private:
  std::vector<Problem>& problems_;
};

// A record from its table: what the command editor's OK stores for the table's texts and flags,
// with the exact bytes of its "_bytes" keys in place.
data::MenuRecord readRecord(Reader& in, const toml::table& t, const std::string& place) {
  for (const auto& [a, b] : {std::pair{"title", "title_bytes"}, {"directory", "directory_bytes"},
                             {"program", "program_bytes"}, {"ask", "ask_bytes"}, {"pause", "pause_value"},
                             {"password", "password_bytes"}})
    in.twice(t, a, b, place);
  EditorInput box;
  struct Exact {
    std::optional<std::string> title, directory, program, ask, password;
    std::optional<std::int16_t> pause;
  } exact;
  for (const auto& [key, node] : t) {
    const std::string name = unshielded(key.str());
    const std::string where = place + ", " + name;
    if (name == "title") {
      if (auto v = in.title(node, where)) box.titleBox = *v;
    } else if (name == "directory") {
      if (auto v = in.text(node, where, 80)) box.directoryBox = *v;
    } else if (name == "program") {
      if (auto v = in.text(node, where, 128)) box.programBox = *v;
    } else if (name == "ask") {
      if (auto v = in.flag(node, where)) box.askParameters = *v;
    } else if (name == "pause") {
      if (auto v = in.flag(node, where)) box.pause = *v;
    } else if (name == "password") {
      if (auto v = in.text(node, where, 20)) {
        if (isDigest(*v))
          box.passwordField = *v;
        else
          in.fail(node, where,
                  "not a stored password (20 characters from '!' to '~'); plixa menu set --protect sets one");
      }
    } else if (name == "title_bytes") {
      exact.title = in.text(node, where, 20);
    } else if (name == "directory_bytes") {
      exact.directory = in.text(node, where, 80);
    } else if (name == "program_bytes") {
      exact.program = in.text(node, where, 128);
    } else if (name == "ask_bytes") {
      exact.ask = in.text(node, where, 5);
    } else if (name == "password_bytes") {
      exact.password = in.text(node, where, 20);
    } else if (name == "pause_value") {
      if (auto v = in.integer(node, where, -32768, 32767)) exact.pause = static_cast<std::int16_t>(*v);
    } else if (name == "unwritten") {
      if (auto v = in.flag(node, where); v && *v) {
        if (t.size() > 1) in.fail(node, place, "an unwritten record has no other keys");
        return data::MenuRecord::fromBytes(kUnwritten);
      }
    } else {
      in.fail(node, place, "unknown key '" + name + "'");
    }
  }
  data::MenuRecord r = editorRecord(box);
  if (exact.title) r.title = data::fixedField(*exact.title, r.title.size());
  if (exact.directory) r.directory = data::fixedField(*exact.directory, r.directory.size());
  if (exact.program) r.program = data::fixedField(*exact.program, r.program.size());
  if (exact.ask) r.askParameters = data::fixedField(*exact.ask, r.askParameters.size());
  if (exact.password) r.password = data::fixedField(*exact.password, r.password.size());
  if (exact.pause) r.pauseAfterRun = *exact.pause;
  return r;
}

// The record index of a button in Snapshot::records.
std::size_t indexOf(int page, int slot) { return static_cast<std::size_t>(recordOf({page, slot}) - 1); }
constexpr std::size_t kAdminIndex = static_cast<std::size_t>(kAdminRecord - 1);

// The page title field that recording this text stores.
std::string recordedPageTitle(const std::string& text) { return pageTitleRecording(text).record.title; }

// "1".."count" as written by export; anything else is no number.
int numberKey(std::string_view key, int count) {
  if (key.empty() || key.size() > 2 || key[0] == '0') return 0;
  int n = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= count ? n : 0;
}

void readButtons(Reader& in, const toml::table& buttons, int page, Snapshot& menu) {
  for (const auto& [key, node] : buttons) {
    const std::string place = "button " + std::to_string(page) + "." + unshielded(key.str());
    const int slot = numberKey(key.str(), kButtonsPerPage);
    if (slot == 0) {
      in.fail(node, place, "no such button (a page has buttons 1 to 15)");
      continue;
    }
    if (const toml::table* t = in.table(node, place))
      menu.records[indexOf(page, slot)] = readRecord(in, *t, place);
  }
}

void readPages(Reader& in, const toml::table& pages, Snapshot& menu) {
  for (const auto& [key, node] : pages) {
    const std::string place = "page " + unshielded(key.str());
    const int page = numberKey(key.str(), kPageCount);
    if (page == 0) {
      in.fail(node, place, "no such page (pages are 1 to 25)");
      continue;
    }
    const toml::table* t = in.table(node, place);
    if (!t) continue;
    in.twice(*t, "title", "title_bytes", place);
    data::PageTitleRecord& title = menu.pageTitles[static_cast<std::size_t>(page - 1)];
    for (const auto& [field, value] : *t) {
      const std::string name = unshielded(field.str());
      if (name == "title") {
        if (auto v = in.title(value, place + ", title")) title.title = recordedPageTitle(*v);
      } else if (name == "title_bytes") {
        if (auto v = in.text(value, place + ", title_bytes", kTitleWidth)) title.title = data::fixedField(*v, kTitleWidth);
      } else if (name == "button") {
        if (const toml::table* buttons = in.table(value, place + ", button")) readButtons(in, *buttons, page, menu);
      } else {
        in.fail(value, place, "unknown key '" + name + "'");
      }
    }
  }
}

void readSettings(Reader& in, const toml::table& t, data::ConfigRecord& config) {
  in.twice(t, "background", "background_bytes", "settings");
  in.twice(t, "foreground", "foreground_bytes", "settings");
  in.twice(t, "saver", "saver_byte", "settings");
  for (const auto& [key, node] : t) {
    const std::string name = unshielded(key.str());
    const std::string where = "settings, " + name;
    if (name == "background" || name == "foreground") {
      std::string& field = name == "background" ? config.backChoice : config.foreChoice;
      if (auto v = in.integer(node, where, 1, 8)) field = data::fixedField(data::numberAsText(static_cast<int>(*v)), 2);
    } else if (name == "background_bytes" || name == "foreground_bytes") {
      std::string& field = name == "background_bytes" ? config.backChoice : config.foreChoice;
      if (auto v = in.text(node, where, 2)) field = data::fixedField(*v, 2);
    } else if (name == "saver") {
      if (auto v = in.flag(node, where)) config.saverSwitch = *v ? 'y' : 'n';
    } else if (name == "saver_byte") {
      if (auto v = in.text(node, where, 1)) {
        if (v->size() == 1)
          config.saverSwitch = (*v)[0];
        else
          in.fail(node, where, "wants one character");
      }
    } else if (name == "last_page") {
      if (auto v = in.integer(node, where, -32768, 32767)) config.lastPage = static_cast<std::int16_t>(*v);
    } else {
      in.fail(node, "settings", "unknown key '" + name + "'");
    }
  }
}

toml::table buttonTable(const ButtonView& b) {
  const data::MenuRecord& r = *b.record;
  return toml::table{{"button", std::to_string(b.page) + "." + std::to_string(b.slot)},
                     {"title", unicodeOf(boxText(r.title))},
                     {"directory", unicodeOf(boxText(r.directory))},
                     {"program", unicodeOf(boxText(r.program))},
                     {"ask", editorAsksForParameters(r)},
                     {"pause", pausesAfterRun(r)},
                     {"protected", isProtected(r)}};
}

template <typename Node>
std::string json(const Node& node) {
  std::ostringstream out;
  out << toml::json_formatter{node} << "\n";
  return out.str();
}

}  // namespace

std::string unicodeOf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const unsigned char b : text) cp437::appendUtf8(out, codePointOf(b));
  return out;
}

bool cp437Of(const std::string& utf8, std::string& out, char32_t& badCode) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = cp437::decodeUtf8(utf8, i);
    // A byte that is no UTF-8 stands for the replacement character, which code page 437 lacks.
    if (cp == cp437::kMalformed) cp = 0xFFFD;
    const int byte = cp437::fromUnicode(cp);
    if (byte < 0) {
      badCode = cp;
      return false;
    }
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

Snapshot readSnapshot(const dos::Machine& machine, char drive) {
  Snapshot menu;
  menu.records = data::readMenuRecords(machine, drive, 1, kAdminRecord);  // every button, then the administrator's
  menu.config = data::readConfigRecord(machine, drive);
  menu.pageTitles = readPageTitles(machine, drive);
  menu.passwordSalt = data::readPasswordSalt(machine, drive);
  return menu;
}

std::vector<std::pair<std::string, std::string>> snapshotFiles(const Snapshot& menu, char drive) {
  std::vector<std::pair<std::string, std::string>> files{
      {data::menuStorePath(drive), data::recordFileBytes(menu.records)},
      {data::menuConfigPath(drive), menu.config.toBytes()},
      {data::pageConfigPath(drive), data::recordFileBytes(menu.pageTitles)}};
  // As installation writes it: the digits and CR LF.
  if (!menu.passwordSalt.empty()) files.emplace_back(data::passwordSaltPath(drive), menu.passwordSalt + "\r\n");
  return files;
}

std::string toToml(const Snapshot& menu, const std::string& origin) {
  Writer w;
  w.out += "# The PLIXA menu of " + origin + ".\n";
  w.out += "# Read back with `plixa menu import FILE`; `man plixa` describes every key.\n";
  w.number("format", kFormat);
  if (!menu.passwordSalt.empty()) w.text("password_salt", menu.passwordSalt);

  const data::ConfigRecord& c = menu.config;
  w.out += "\n[settings]\n";
  if (const auto n = colourChoice(c.backChoice)) w.number("background", *n);
  else w.text("background_bytes", withoutPadding(c.backChoice));
  if (const auto n = colourChoice(c.foreChoice)) w.number("foreground", *n);
  else w.text("foreground_bytes", withoutPadding(c.foreChoice));
  if (c.saverSwitch == 'y' || c.saverSwitch == 'n') w.flag("saver", c.saverSwitch == 'y');
  else w.text("saver_byte", std::string(1, c.saverSwitch));
  w.number("last_page", c.lastPage);

  w.out += "\n[administrator]\n";
  const std::size_t before = w.out.size();
  writeRecord(w, menu.records[kAdminIndex], false);
  if (w.out.size() == before) w.out += "# no password yet: the menu asks for one at its next start\n";

  const std::string empty = editorEmpty().toBytes();
  for (int page = 1; page <= kPageCount; ++page) {
    const std::string p = std::to_string(page);
    w.out += "\n[page." + p + "]\n";
    const std::string& title = menu.pageTitles[static_cast<std::size_t>(page - 1)].title;
    if (title == recordedPageTitle(data::trimSpaces(title))) w.text("title", data::trimSpaces(title));
    else w.text("title_bytes", withoutPadding(title));
    for (int slot = 1; slot <= kButtonsPerPage; ++slot) {
      const data::MenuRecord& r = menu.records[indexOf(page, slot)];
      if (r.toBytes() == empty) continue;
      w.out += "\n[page." + p + ".button." + std::to_string(slot) + "]\n";
      writeRecord(w, r, true);
    }
  }
  return w.out;
}

std::string toJson(const Snapshot& menu) { return json(toml::parse(toToml(menu, ""))); }

ImportResult fromToml(const std::string& text, const Snapshot& base, bool withAdministrator) {
  ImportResult result;
  result.menu = base;
  Snapshot& menu = result.menu;
  menu.records.resize(kAdminIndex + 1);
  menu.pageTitles.resize(static_cast<std::size_t>(kPageCount));
  for (std::size_t i = 0; i < kAdminIndex; ++i) menu.records[i] = editorEmpty();
  for (auto& title : menu.pageTitles) title.title = recordedPageTitle("");

  const Shielded shield = shielded(text);
  if (shield.problem) {
    result.problems.push_back(*shield.problem);
    return result;
  }
  toml::table doc;
  try {
    doc = toml::parse(shield.text);
  } catch (const toml::parse_error& e) {
    result.problems.push_back({static_cast<long>(e.source().begin.line), static_cast<long>(e.source().begin.column),
                               "syntax error: " + unshielded(e.description())});
    return result;
  }
  Reader in(result.problems);
  std::pair<std::string, const toml::node*> documentSalt;
  if (!doc.contains("format")) result.problems.push_back({1, 1, "no 'format = 1' line: is this a PLIXA menu?"});
  for (const auto& [key, node] : doc) {
    const std::string name = unshielded(key.str());
    if (name == "format") {
      const auto* n = node.as_integer();
      if (!n || n->get() != kFormat)
        in.fail(node, "format", "this plixa reads menus of format " + std::to_string(kFormat) + " only");
    } else if (name == "password_salt") {
      if (auto v = in.text(node, "password_salt", 32)) {
        if (!data::isPasswordSalt(*v))
          in.fail(node, "password_salt", "wants the 32 hexadecimal digits of a drive's menusalt.dat");
        else
          documentSalt = {*v, &node};
      }
    } else if (name == "settings") {
      if (const toml::table* t = in.table(node, "settings")) readSettings(in, *t, menu.config);
    } else if (name == "administrator") {
      if (const toml::table* t = in.table(node, "administrator")) {
        result.administrator = readRecord(in, *t, "administrator");
        if (withAdministrator) menu.records[kAdminIndex] = *result.administrator;
      }
    } else if (name == "page") {
      if (const toml::table* t = in.table(node, "page")) readPages(in, *t, menu);
    } else {
      in.fail(node, "the document", "unknown key '" + name + "'");
    }
  }
  // The salt goes with the administrator's password; the buttons' digests must be the drive's.
  if (documentSalt.second && documentSalt.first != base.passwordSalt) {
    bool digests = false;
    for (std::size_t i = 0; i < kAdminIndex; ++i)
      digests = digests || passwordState(menu.records[i].password) == PasswordState::Digest;
    if (withAdministrator)
      menu.passwordSalt = documentSalt.first;
    else if (digests)
      in.fail(*documentSalt.second, "password_salt",
              "the document's passwords were made with another drive's salt, and would not open their buttons "
              "here; --with-admin takes the salt and the administrator's password with them");
  }
  // In the document's order, not toml++'s (which sorts keys).
  std::stable_sort(result.problems.begin(), result.problems.end(), [](const Problem& a, const Problem& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return result;
}

std::string buttonsJson(const std::vector<ButtonView>& buttons, bool asArray) {
  if (!asArray) return json(buttonTable(buttons.front()));
  toml::array list;
  for (const ButtonView& b : buttons) list.push_back(buttonTable(b));
  return json(list);
}

}  // namespace menu

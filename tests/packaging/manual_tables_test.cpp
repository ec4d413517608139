// The manual page and the README hold to what the code itself has: its options (the parser and
// --help), the environment variables it reads, the built-in command table, the files a home drive
// gets, the console font and the exit statuses. A failure names what the page lacks and where the
// code has it. PLIXA_SOURCE_DIR is the source tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dos/builtins.h"
#include "dos/dos.h"
#include "dos/scratch.h"
#include "launcher/install.h"
#include "launcher/launcher_main.h"
#include "launcher/menu_commands.h"
#include "launcher/options.h"
#include "saver/font_file.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const fs::path kSource = PLIXA_SOURCE_DIR;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// Roff source as text: font changes, escapes and macro names gone, quotes taken off.
std::string plain(std::string line) {
  static const std::vector<std::pair<std::string, std::string>> escapes = {
      {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""}, {"\\fP", ""}, {"\\-", "-"}, {"\\e", "\\"}, {"\\(ti", "~"},
      {"\\&", ""},  {"\\ ", " "}, {"\\|", ""},  {"\\~", " "}, {"\\(mu", "x"}, {"\\(dq", "\""}, {"\\(en", "-"}};
  for (const auto& [from, to] : escapes)
    for (std::size_t at; (at = line.find(from)) != std::string::npos;) line.replace(at, from.size(), to);
  if (!line.empty() && line[0] == '.') {
    const std::size_t space = line.find(' ');
    line = space == std::string::npos ? "" : line.substr(space + 1);
  }
  line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
  return line;
}

// The manual page by its headings (.SH and .SS): each heading's lines, and the tags of its
// .TP/.TQ paragraphs, as plain text.
struct Manual {
  std::vector<std::string> sections;  // the .SH headings in order
  std::map<std::string, std::vector<std::string>> lines, tags;
};

Manual readManual() {
  Manual m;
  std::istringstream in(readFile(kSource / "docs/plixa.1"));
  std::string heading, line;
  bool tagNext = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH ", 0) == 0 || line.rfind(".SS ", 0) == 0) {
      heading = plain(line);
      if (line[2] == 'H') m.sections.push_back(heading);
      continue;
    }
    if (line == ".TP" || line == ".TQ") {
      tagNext = true;
      continue;
    }
    m.lines[heading].push_back(plain(line));
    if (tagNext) m.tags[heading].push_back(plain(line));
    tagNext = false;
  }
  return m;
}

// Whether `word` stands in `text` as a word of its own: not inside a longer name or option.
bool namesWord(const std::string& text, const std::string& word) {
  auto isNamePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at > 0 && isNamePart(text[at - 1]);
    const bool after = at + word.size() < text.size() && isNamePart(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

bool anyNames(const std::vector<std::string>& texts, const std::string& word) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return namesWord(t, word); });
}

// Every C++ source file under src/.
std::vector<fs::path> sourceFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src"))
    if (entry.is_regular_file() && (entry.path().extension() == ".cpp" || entry.path().extension() == ".h"))
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The sources of `plixa menu ...`, whose options are its commands' own.
bool isMenuCommandSource(const fs::path& file) { return file.filename().string().rfind("menu_", 0) == 0; }

// The options the launcher compares its arguments with (every string literal of src/launcher/
// that is an option word alone, "--drive" or "--drive="), and those --help names; or, with
// menuCommands, those of the plixa menu commands.
std::set<std::string> optionsOfTheCode(bool menuCommands = false) {
  std::set<std::string> options;
  const std::regex literal("\"(--?[a-z][a-z0-9-]*)=?\"");
  for (const fs::path& file : sourceFiles()) {
    if (file.parent_path() != kSource / "src/launcher" || isMenuCommandSource(file) != menuCommands) continue;
    const std::string text = readFile(file);
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
      options.insert((*it)[1]);
  }
  if (menuCommands) return options;
  const std::string usage = launcher::kUsage;
  const std::regex inUsage("(^|[ \\[|,])(--?[a-z][a-z0-9-]*)");
  for (std::sregex_iterator it(usage.begin(), usage.end(), inUsage), end; it != end; ++it)
    options.insert((*it)[2]);
  return options;
}

TEST(ManualTablesTest, EveryOptionOfTheCodeIsInTheManualPageAndTheReadme) {
  Manual manual = readManual();
  const std::string readme = readFile(kSource / "README.md");
  const std::string usage = launcher::kUsage;
  const std::set<std::string> options = optionsOfTheCode();
  ASSERT_TRUE(options.count("--drive") && options.count("-c")) << "the option scan found no options";
  for (const std::string& option : options) {
    EXPECT_TRUE(anyNames(manual.tags["OPTIONS"], option))
        << "the manual page's OPTIONS has no entry for " << option << " (src/launcher/)";
    EXPECT_TRUE(namesWord(usage, option)) << "plixa --help does not name " << option << " (launcher::kUsage)";
    if (option != "-h") {
      EXPECT_TRUE(namesWord(readme, option)) << "the README does not name " << option;
    }
  }
  // The other way: what the page lists, the parser takes.
  const std::regex optionWord("(^|[ ,])(--?[a-z][a-z0-9-]*)");
  for (const std::string& tag : manual.tags["OPTIONS"])
    for (std::sregex_iterator it(tag.begin(), tag.end(), optionWord), end; it != end; ++it) {
      const std::string option = (*it)[2];
      EXPECT_TRUE(options.count(option)) << "the manual page lists " << option << ", which the parser does not know";
    }
  // Each form of the command line in --help ("plixa menu ...", say) is in the SYNOPSIS.
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("plixa ");
    if (line.rfind("Usage: ", 0) != 0 && line.rfind("       plixa", 0) != 0) continue;
    std::istringstream words(line.substr(at + 6));
    std::string first;
    words >> first;
    if (!first.empty() && first[0] != '[' && first[0] != '-') {
      EXPECT_TRUE(anyNames(manual.lines["SYNOPSIS"], first)) << "the SYNOPSIS lacks 'plixa " << first << "'";
    }
  }
}

TEST(ManualTablesTest, EveryOptionOfThePlixaMenuCommandsIsInTheirSectionTheirHelpAndTheReadme) {
  Manual manual = readManual();
  const std::string readme = readFile(kSource / "README.md");
  std::string help = launcher::kMenuUsage;
  for (const launcher::MenuCommand::Verb verb : launcher::kMenuVerbs) help += launcher::menuVerbUsage(verb);
  std::string section;
  for (const std::string& line : manual.lines["The menu as text"]) section += line + "\n";
  const std::set<std::string> options = optionsOfTheCode(true);
  ASSERT_TRUE(options.count("--protect") && options.count("--dry-run")) << "the option scan found no options";
  for (const std::string& option : options) {
    if (option == "-h" || option == "--") continue;
    EXPECT_TRUE(namesWord(section, option)) << "the manual page's 'The menu as text' does not name " << option;
    EXPECT_TRUE(namesWord(help, option)) << "no plixa menu --help names " << option;
    EXPECT_TRUE(namesWord(readme, option)) << "the README does not name " << option;
  }
}

// The environment variables the code reads: getenv() of a name or of a constant that holds one,
// and the DOS variables the interpreter's commands read (Call::variable).
std::map<std::string, std::string> variablesOfTheCode() {
  std::map<std::string, std::string> constants;  // kDrivesVariable -> PLIXA_DRIVES
  std::vector<std::pair<std::string, std::string>> reads;  // what, where
  const std::regex constant("\\b(k[A-Za-z0-9]+)(\\[\\])?\\s*=\\s*\"([A-Z][A-Z0-9_]*)\"");
  const std::regex getenv("getenv\\(\\s*(?:\"([A-Z][A-Z0-9_]*)\"|(?:[A-Za-z_]+::)*([A-Za-z0-9_]+))\\s*\\)");
  const std::regex dosVariable("\\bvariable\\(\\s*\"([A-Z][A-Z0-9_]*)\"\\s*\\)");
  for (const fs::path& file : sourceFiles()) {
    const std::string text = readFile(file);
    const std::string where = fs::relative(file, kSource).string();
    for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it)
      constants[(*it)[1]] = (*it)[3];
    for (std::sregex_iterator it(text.begin(), text.end(), getenv), end; it != end; ++it)
      reads.emplace_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str(), where);
    for (std::sregex_iterator it(text.begin(), text.end(), dosVariable), end; it != end; ++it)
      reads.emplace_back((*it)[1], where);
  }
  std::map<std::string, std::string> variables;
  for (const auto& [what, where] : reads) {
    const auto named = constants.find(what);
    const std::string name = named != constants.end() ? named->second : what;
    // A getenv() of a parameter (a name handed in) names no variable of its own.
    if (std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9'); }))
      variables.emplace(name, where);
  }
  return variables;
}

TEST(ManualTablesTest, EveryEnvironmentVariableTheCodeReadsIsInTheManualPageAndTheReadme) {
  Manual manual = readManual();
  const std::string readme = readFile(kSource / "README.md");
  const std::map<std::string, std::string> variables = variablesOfTheCode();
  ASSERT_TRUE(variables.count("PLIXA_DRIVES") && variables.count("HOME")) << "the variable scan found too little";
  for (const auto& [name, where] : variables) {
    EXPECT_TRUE(anyNames(manual.tags["ENVIRONMENT"], name))
        << "the manual page's ENVIRONMENT has no entry for " << name << " (read in " << where << ")";
    EXPECT_TRUE(namesWord(readme, name)) << "the README does not name " << name << " (read in " << where << ")";
  }
}

TEST(ManualTablesTest, EveryBuiltInCommandIsInTheManualPageAndTheReadme) {
  Manual manual = readManual();
  const std::string readme = readFile(kSource / "README.md");
  const auto& tags = manual.tags["Commands"];
  ASSERT_FALSE(dos::builtinTable().empty());
  for (const dos::Builtin& command : dos::builtinTable())
    for (std::string_view upper : command.names) {
      if (upper.empty()) continue;
      const std::string name = lower(std::string(upper));
      EXPECT_TRUE(anyNames(tags, name)) << "the manual page's Commands has no entry for " << name
                                        << " (kBuiltins in src/dos/builtins.cpp)";
      EXPECT_TRUE(std::regex_search(readme, std::regex("`" + name + "[^a-z]")))
          << "the README does not name `" << name << "`";
    }
  // The other way: each entry's command word is a built-in command.
  for (const std::string& tag : tags) {
    std::string word = tag.substr(0, tag.find_first_of(" ,[:\\"));
    if (word.empty() || !std::isalpha(static_cast<unsigned char>(word[0])) || word.size() == 1) continue;
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(dos::findBuiltin(word), nullptr) << "the manual page lists " << tag << ", which is no built-in command";
  }
}

TEST(ManualTablesTest, EveryExitStatusIsInTheManualPage) {
  Manual manual = readManual();
  std::set<std::string> statuses;
  for (int status : launcher::kExitStatuses) {
    statuses.insert(std::to_string(status));
    EXPECT_TRUE(anyNames(manual.tags["EXIT STATUS"], std::to_string(status)))
        << "the manual page's EXIT STATUS has no entry for " << status << " (launcher::kExitStatuses)";
  }
  for (const std::string& tag : manual.tags["EXIT STATUS"])
    if (!tag.empty() && std::isdigit(static_cast<unsigned char>(tag[0]))) {
      EXPECT_TRUE(statuses.count(tag)) << "the manual page lists the exit status " << tag << ", which plixa has not";
    }
}

TEST(ManualTablesTest, EveryFileOfAHomeDriveAndTheConsoleFontIsInTheManualPage) {
  Manual manual = readManual();
  const std::string readme = readFile(kSource / "README.md");
  std::vector<std::string> text;
  for (const auto& [heading, lines] : manual.lines) text.insert(text.end(), lines.begin(), lines.end());
  dostest::Scratch scratch;
  const dos::Machine machine = dostest::machineOver(scratch);
  const std::vector<std::string> created = launcher::installHomeDrive(machine, 'C');
  ASSERT_FALSE(created.empty());
  for (const std::string& path : created) {
    // "C:\PLIXA\MENUSTOR.DAT" as the page writes it: plixa\menustor.dat, or plixa.bat in the root.
    const std::string name = lower(path.substr(3));
    EXPECT_TRUE(anyNames(text, name)) << "the manual page does not name the home drive's " << name;
    const std::string base = name.substr(name.find_last_of('\\') + 1);
    EXPECT_TRUE(namesWord(readme, base)) << "the README does not name the home drive's " << base;
  }
  EXPECT_TRUE(anyNames(manual.tags["FILES"], saver::kConsoleFonts.front()))
      << "the manual page's FILES does not name " << saver::kConsoleFonts.front();
}

// man-pages(7): the headings it knows, in its order; a page's own topics are subsections.
TEST(ManualTablesTest, TheSectionsStandInTheOrderOfManPages) {
  const std::vector<std::string> order = {
      "NAME",     "SYNOPSIS", "CONFIGURATION", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "RETURN VALUE",
      "ERRORS",   "ENVIRONMENT", "FILES",      "ATTRIBUTES",  "VERSIONS", "STANDARDS",  "HISTORY",
      "NOTES",    "CAVEATS",  "BUGS",          "EXAMPLES",    "AUTHORS", "REPORTING BUGS", "COPYRIGHT",
      "SEE ALSO"};
  Manual manual = readManual();
  std::size_t last = 0;
  for (const std::string& section : manual.sections) {
    const auto at = std::find(order.begin(), order.end(), section);
    ASSERT_NE(at, order.end()) << section << " is no heading of man-pages(7): make it a subsection (.SS)";
    EXPECT_GE(static_cast<std::size_t>(at - order.begin()), last) << section << " stands out of order";
    last = static_cast<std::size_t>(at - order.begin());
  }
  for (const char* needed : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
                             "SEE ALSO"})
    EXPECT_NE(std::find(manual.sections.begin(), manual.sections.end(), needed), manual.sections.end())
        << "the manual page has no " << needed;
}

}  // namespace

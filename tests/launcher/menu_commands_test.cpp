// The command line of `plixa menu ...` and its help texts.
#include <gtest/gtest.h>

#include <sstream>

#include "launcher/menu_commands.h"
#include "launcher/options.h"

namespace {

using Verb = launcher::MenuCommand::Verb;

TEST(MenuCommandsTest, TheWordMenuHandsTheRestOfTheArgumentsOver) {
  const launcher::Arguments a = launcher::parseArguments({"--drive", "D=/d", "menu", "set", "1.2", "--help"}, "");
  ASSERT_EQ(a.action, launcher::Arguments::Action::Menu);
  EXPECT_EQ(a.options.drives.size(), 1u);
  EXPECT_EQ(a.menuArguments, (std::vector<std::string>{"set", "1.2", "--help"}));
  EXPECT_EQ(launcher::parseArguments({"-c", "menu"}, "").action, launcher::Arguments::Action::Run);  // a line
  EXPECT_EQ(launcher::parseArguments({"--saver", "menu", "list"}, "").action, launcher::Arguments::Action::UsageError);
}

TEST(MenuCommandsTest, ReadsEachCommandWithItsArgumentsAndOptions) {
  auto parse = [](std::vector<std::string> args) { return launcher::parseMenuArguments(args); };
  {
    const auto r = parse({"set", "3.12", "--title", "LIST", "--dir=C:\\", "--program", "ls -la", "--ask", "--no-pause",
                          "--protect", "--password-stdin", "--drive", "E=/e"});
    ASSERT_EQ(r.error, "");
    const launcher::MenuCommand& c = r.command;
    EXPECT_EQ(c.verb, Verb::Set);
    EXPECT_EQ(c.button, (menu::Address{3, 12}));
    EXPECT_EQ(c.change.title, "LIST");
    EXPECT_EQ(c.change.directory, "C:\\");
    EXPECT_EQ(c.change.program, "ls -la");
    EXPECT_EQ(c.change.ask, true);
    EXPECT_EQ(c.change.pause, false);
    EXPECT_TRUE(c.change.protect && c.change.passwordFromStdin);
    EXPECT_EQ(c.driveArguments, (std::vector<std::string>{"--drive=E=/e"}));
  }
  {
    const auto r = parse({"title", "4", "--", "-- GAMES --"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.command.page, 4);
    EXPECT_EQ(r.command.text, "-- GAMES --");
  }
  EXPECT_EQ(parse({"list", "--page", "25", "--format=json"}).command.page, 25);
  EXPECT_TRUE(parse({"list", "--format", "json"}).command.json);
  EXPECT_TRUE(parse({"export", "--format", "json", "-"}).command.json);
  EXPECT_EQ(parse({"export"}).command.file, std::nullopt);
  EXPECT_EQ(parse({"import", "m.toml", "--dry-run", "--with-admin"}).command.file, "m.toml");
  EXPECT_TRUE(parse({"import", "-", "--dry-run"}).command.dryRun);
  EXPECT_TRUE(parse({"--help"}).generalHelp);
  EXPECT_TRUE(parse({"clear", "--help"}).command.help);
  EXPECT_TRUE(parse({"set", "--help", "--bogus"}).command.help);
}

TEST(MenuCommandsTest, EveryUsageErrorSaysWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{}, "a command is missing"},
      {{"lsit"}, "unknown command 'lsit'"},
      {{"show"}, "show wants one button, like 3.12"},
      {{"show", "3"}, "'3' is no button"},
      {{"show", "26.1"}, "there is no button 26.1"},
      {{"clear", "1.16"}, "there is no button 1.16"},
      {{"show", "1.1", "1.2"}, "show wants one button"},
      {{"title", "3"}, "title wants a page number and a title"},
      {{"title", "0", "X"}, "'0' is no page"},
      {{"list", "--page", "26"}, "--page wants a page number from 1 to 25"},
      {{"list", "--format", "xml"}, "--format wants json or text"},
      {{"export", "--format", "text"}, "--format wants json or toml"},
      {{"import"}, "import wants one file"},
      {{"set", "1.1", "--title"}, "--title wants a value"},
      {{"set", "1.1", "--ask", "--no-ask"}, "--ask and --no-ask cannot be used together"},
      {{"set", "1.1", "--protect", "--unprotect"}, "--protect and --unprotect cannot be used together"},
      {{"set", "1.1", "--password-stdin"}, "--password-stdin goes with --protect"},
      {{"set", "1.1", "--password", "hunter2"}, "a password is never taken from the command line"},
      {{"set", "1.1", "--password=hunter2"}, "a password is never taken from the command line"},
      {{"add", "--unprotect"}, "add makes a button that has no password"},
      {{"show", "1.1", "--title", "X"}, "unknown option '--title' for show"},
      {{"import", "f", "--format", "json"}, "unknown option '--format' for import"},
  };
  for (const auto& c : cases) {
    const auto r = launcher::parseMenuArguments(c.args);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error;
  }
}

TEST(MenuCommandsTest, EveryHelpTextFitsIn80Columns) {
  std::vector<const char*> texts{launcher::kMenuUsage};
  for (const Verb v : launcher::kMenuVerbs) texts.push_back(launcher::menuVerbUsage(v));
  for (const char* text : texts) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
  // Each verb's help is its own.
  EXPECT_NE(std::string(launcher::menuVerbUsage(Verb::Set)).find("Usage: plixa menu set P.S"), std::string::npos);
  EXPECT_NE(std::string(launcher::menuVerbUsage(Verb::Import)).find("--with-admin"), std::string::npos);
}

}  // namespace

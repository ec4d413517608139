// The launcher's command line and the drive map it asks for.
#include <gtest/gtest.h>

#include "launcher/options.h"

namespace {

using Action = launcher::Arguments::Action;
using Drives = std::vector<std::pair<char, std::string>>;

TEST(OptionsTest, ReadsEachOptionInBothFormsAndStopsAtTheFirstErrorOrHelp) {
  const struct {
    std::vector<std::string> args;
    Action action;
    Drives drives;
    std::optional<char> home;
    std::optional<std::string> line;
    const char* error;
  } cases[] = {
      {{}, Action::Run, {}, {}, {}, ""},
      {{"--drive", "c=/dos", "--drive=D=/mnt/data"}, Action::Run, {{'C', "/dos"}, {'D', "/mnt/data"}}, {}, {}, ""},
      {{"--drive", "C=~/dos", "--drive", "D=~", "--drive", "E=~other"},
       Action::Run, {{'C', "/home/me/dos"}, {'D', "/home/me"}, {'E', "~other"}}, {}, {}, ""},
      {{"--drive", "C=a b;c"}, Action::Run, {{'C', "a b;c"}}, {}, {}, ""},
      {{"--home", "d", "--home=E:"}, Action::Run, {}, 'E', {}, ""},
      {{"-c", "dir /w", "-c", "ver"}, Action::Run, {}, {}, "ver", ""},
      {{"--help", "--frobnicate"}, Action::ShowHelp, {}, {}, {}, ""},
      {{"-h"}, Action::ShowHelp, {}, {}, {}, ""},
      {{"--version"}, Action::ShowVersion, {}, {}, {}, ""},
      {{"--drive", "C=/dos", "--version"}, Action::ShowVersion, {}, {}, {}, ""},
      {{"--version", "x"}, Action::UsageError, {}, {}, {}, "--version takes no argument"},
      {{"--version=x"}, Action::UsageError, {}, {}, {}, "--version takes no argument"},
      {{"--"}, Action::Run, {}, {}, {}, ""},
      {{"--drive", "C=/dos", "--"}, Action::Run, {{'C', "/dos"}}, {}, {}, ""},
      {{"-c", "--"}, Action::Run, {}, {}, "--", ""},  // an option's value is taken as it stands
      {{"--", "--help"}, Action::UsageError, {}, {}, {}, "unexpected argument '--help' after --"},
      {{"--frobnicate", "--help"}, Action::UsageError, {}, {}, {}, "unknown argument '--frobnicate'"},
      {{"C:"}, Action::UsageError, {}, {}, {}, "unknown argument 'C:'"},
      {{"--drive"}, Action::UsageError, {}, {}, {}, "--drive wants X=FOLDER, for example --drive D=/mnt/data"},
      {{"--drive", "C"}, Action::UsageError, {}, {}, {}, "--drive wants X=FOLDER, for example --drive D=/mnt/data"},
      {{"--drive", "C="}, Action::UsageError, {}, {}, {}, "--drive wants X=FOLDER, for example --drive D=/mnt/data"},
      {{"--drive", "1=/x"}, Action::UsageError, {}, {}, {}, "--drive wants X=FOLDER, for example --drive D=/mnt/data"},
      {{"--drive", "C=/a", "--drive=c=/b"}, Action::UsageError, {}, {}, {}, "--drive names C: twice"},
      {{"--drive", "D=/d", "--drive", "C=/c", "--drive", "D=/d"}, Action::UsageError, {}, {}, {},
       "--drive names D: twice"},
      {{"--home", "DD"}, Action::UsageError, {}, {}, {}, "--home wants a drive letter"},
      {{"--home"}, Action::UsageError, {}, {}, {}, "--home wants a drive letter"},
      {{"-c"}, Action::UsageError, {}, {}, {}, "-c wants a command line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const launcher::Arguments a = launcher::parseArguments(c.args, "/home/me");
    EXPECT_EQ(a.action, c.action);
    EXPECT_EQ(a.error, c.error);
    if (c.action != Action::Run) continue;
    EXPECT_EQ(a.options.drives, c.drives);
    EXPECT_EQ(a.options.home, c.home);
    EXPECT_EQ(a.options.line, c.line);
  }
  // Without a home directory a '~' stays as written.
  EXPECT_EQ(launcher::parseArguments({"--drive", "C=~/dos"}, "").options.drives, (Drives{{'C', "~/dos"}}));
}

TEST(OptionsTest, HelpFitsAnEightyColumnTerminal) {
  const std::string usage = launcher::kUsage;
  std::size_t start = 0;
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
  EXPECT_EQ(start, usage.size()) << "the help does not end in a newline";
}

TEST(OptionsTest, SaverAsksForTheScreenSaverAloneAndGoesWithNoCommandLine) {
  const launcher::Arguments a = launcher::parseArguments({"--drive", "C=/dos", "--saver"}, "");
  EXPECT_EQ(a.action, Action::Run);
  EXPECT_TRUE(a.options.saver);
  EXPECT_FALSE(launcher::parseArguments({}, "").options.saver);
  const launcher::Arguments both = launcher::parseArguments({"--saver", "-c", "dir"}, "");
  EXPECT_EQ(both.action, Action::UsageError);
  EXPECT_EQ(both.error, "--saver and -c cannot be used together");
}

TEST(OptionsTest, TheFirstDriveNamedIsHomeUnlessHomeNamesAnother) {
  dos::DriveMap inherited;
  inherited.map('C', "/inherited/C");
  inherited.map('F', "/inherited/F");
  inherited.setHome('F');
  const struct {
    Drives drives;
    std::optional<char> home;
    const char* letters;
    char homeDrive;
    const char* error;
  } cases[] = {
      {{}, {}, "CF", 'F', ""},  // the map of an enclosing plixa
      {{}, 'C', "CF", 'C', ""},
      {{{'D', "/d"}, {'C', "/c"}}, {}, "CD", 'D', ""},
      {{{'D', "/d"}, {'C', "/c"}}, 'C', "CD", 'C', ""},
      {{{'C', "/c"}}, 'D', "C", 'C', "the home drive D: is not mapped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    launcher::Options options;
    options.drives = c.drives;
    options.home = c.home;
    const launcher::DriveChoice choice = launcher::chooseDrives(options, inherited);
    EXPECT_EQ(choice.drives.letters(), c.letters);
    EXPECT_EQ(choice.drives.home(), c.homeDrive);
    EXPECT_EQ(choice.error, c.error);
  }
}

TEST(OptionsTest, TheNameStartedUnderPicksTheMenuProgramOrTheLauncher) {
  const struct {
    const char* argv0;
    bool menu;
  } cases[] = {
      {"plixaobj", true},
      {"/home/u/.local/share/plixa/C/plixa/plixaobj", true},  // the drive's link
      {"../libexec/plixa/PLIXAOBJ.EXE", true},                // any case, with .exe
      {"plixaobj.exe", true},
      {"plixa", false},
      {"/usr/bin/plixa", false},
      {"plixaobj2", false},
      {"plixaobj.exe.old", false},
      {"/opt/plixaobj/plixa", false},  // a folder of that name says nothing
      {".exe", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(launcher::isMenuProgramName(c.argv0), c.menu) << c.argv0;
}

}  // namespace

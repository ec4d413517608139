// The main menu's command shell through the headless backend, with the menu program's own
// interpreter on a temporary drive: the first command, the prompt loop, EXIT, the refused lines,
// the desktop while and after, the current directory, and a run-time error.
#include "forms/mainmenu/shell.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "forms/help/help.h"
#include "forms/mainmenu/mainmenu.h"
#include "forms/password/password.h"
#include "support/temp_drive.h"

namespace {

const std::string kPrompt = "COMMAND \xC4>";  // as a console row shows it, its last space trimmed

struct Shell {
  testsupport::TempDrive drive;
  std::unique_ptr<testsupport::HeadlessUi> hui = testsupport::makeHeadlessUi();
  tk::HeadlessBackend& script = hui->backend;
  tk::Toolkit& ui = hui->ui;
  System sys = testsupport::startedSystem(drive, *hui);
  app::CommandRunner commands{ui, drive.machine()};
  std::vector<std::string> log;  // the menu's loads, so a fresh load shows

  Shell() {
    std::filesystem::create_directories(drive.hostPath("GAMES/DOOM"));
    ui.runCommand = [this](const std::string& line) { return commands.run(line); };
    definePasswordForm(ui, sys);
    defineMainMenu(ui, sys);
    defineHelpViewer(ui, sys);
    auto load = menu().onLoad;
    menu().onLoad = [this, load] {
      log.push_back("load");
      load();
    };
  }
  tk::Form& menu() { return ui.form("Mainmenu"); }
  Shell& check(std::function<void()> fn) {
    script.checkpoint(std::move(fn));
    return *this;
  }
  // Alt+C, then the first command typed into the input box and Enter.
  Shell& open(const std::string& first) {
    script.alt('c').type(first).key(tk::KeyEnter);
    return *this;
  }
  Shell& line(const std::string& typed) {
    script.consoleLine(typed);
    return *this;
  }
  // Runs the menu cycle as the start-up does, until the script ends with the menu up.
  void run() {
    try {
      for (;;) menu().show();
    } catch (const tk::ScriptExhausted&) {
    }
    EXPECT_TRUE(script.scriptDone()) << "steps left unrun";
  }
  std::vector<std::string> console() const { return script.consoleOutput(); }
  int count(const std::string& text) const {
    int n = 0;
    for (const std::string& l : console()) n += l == text;
    return n;
  }
};

TEST(CommandShell, DirListsTheHomeRootThenTheLoopAndExitBringsTheSameMenuBack) {
  Shell s;
  int beepsAtPrompt = 0;
  s.check([&] {
    s.menu().control("pagebuttn", 2).setFocus();
  });
  s.script.key(tk::KeyEnter);  // page 2
  s.open("dir").check([&] {
    const auto out = s.console();
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out[1], " Volume in drive C has no label");
    EXPECT_EQ(out[2].substr(0, 25), " Volume Serial Number is ");
    EXPECT_EQ(out[3], " Directory of C:\\");
    bool listed = false;
    for (const auto& l : out) listed = listed || l.rfind("PLIXA        <DIR>", 0) == 0 || l.rfind("GAMES        <DIR>", 0) == 0;
    EXPECT_TRUE(listed);
    // The listing, the return line, the beep, the directory line and the prompt, in this order.
    const std::size_t n = out.size();
    EXPECT_EQ(out[n - 3], mainmenu::kShellReturnLine);
    EXPECT_EQ(out[n - 2], "PATH =  C:\\");
    EXPECT_EQ(out[n - 1], kPrompt);
    beepsAtPrompt = s.script.beeps();
    EXPECT_TRUE(s.ui.displayHidden());
    EXPECT_FALSE(s.menu().isVisible());
    EXPECT_EQ(s.ui.desktopFill, 255);
    EXPECT_EQ(s.ui.desktopBack, 0);
    EXPECT_EQ(s.ui.desktopFore, 7);
  });
  s.line("Exit").check([&] {
    EXPECT_FALSE(s.ui.displayHidden());
    EXPECT_TRUE(s.menu().isVisible());
    EXPECT_EQ(s.sys.currentPage, 2);
    EXPECT_EQ(s.menu().control("Combo1").listIndex(), 1);
    EXPECT_EQ(s.ui.desktopFill, 176);
    EXPECT_EQ(s.ui.desktopBack, 7);
    EXPECT_EQ(s.ui.desktopFore, 0);
    EXPECT_EQ(s.script.cell(24, 0).ch, 176);
    EXPECT_TRUE(s.script.find("Command Shell"));
  });
  s.run();
  EXPECT_EQ(beepsAtPrompt, 1);
  EXPECT_EQ(s.log, std::vector<std::string>{"load"});  // shown again, not loaded again
}

TEST(CommandShell, OnlyExitInAnyCaseEndsItAndALineStartingTheMenuIsExit) {
  struct Case {
    std::vector<std::string> lines;  // typed at the prompt; the last one ends the shell
    int prompts;                     // prompts shown in all
    bool startsTheMenu;              // the last line would start the menu: a line says so, then a key
    const char* lastPath = "PATH =  C:\\";
  };
  const std::vector<Case> cases = {
      {{"EXIT"}, 1, false},
      {{"exit"}, 1, false},
      {{" exit", "exiT"}, 2, false},  // with a space it is a command, and the loop goes on
      {{"exit ", "EXIT"}, 2, false},
      {{"c:\\plixa\\plixaobj"}, 1, true},
      {{"PLIXA"}, 1, true},  // the launcher, or the launch batch file in the root
      {{"call plixa.bat"}, 1, true},
      {{"@C:\\PliXa\\PLIXAOBJ.EXE /x"}, 1, true},
      {{"plixa>out.txt"}, 1, true},
      // Other lines that name PLIXA run.
      {{"echo hello", "run PliXa now", "dir plixa", "type plixa\\plixahlp.txt", "cd\\plixa", "exit"}, 6, false,
       "PATH =  C:\\PLIXA"},
  };
  for (const Case& c : cases) {
    Shell s;
    s.open("ver");
    for (const std::string& l : c.lines) s.line(l);
    if (c.startsTheMenu) {
      s.check([&] {
        EXPECT_TRUE(s.ui.displayHidden()) << c.lines.back();
        EXPECT_EQ(s.console().back(),
                  std::string(mainmenu::kShellMenuRunning) + " " + mainmenu::kShellMenuRunningKey);
      });
      s.script.key('x');
    }
    s.check([&] { EXPECT_FALSE(s.ui.displayHidden()) << c.lines.back(); });
    s.run();
    int prompts = 0;
    std::string lastPath;
    for (const auto& l : s.console()) {
      prompts += l.rfind(kPrompt, 0) == 0;
      if (l.rfind("PATH =  ", 0) == 0) lastPath = l;
    }
    EXPECT_EQ(prompts, c.prompts) << c.lines.back();
    EXPECT_EQ(s.script.beeps(), c.prompts) << c.lines.back();
    for (char& ch : lastPath) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(lastPath, c.lastPath) << c.lines.back();
    EXPECT_EQ(s.count(mainmenu::kShellMenuRunning + std::string(" ") + mainmenu::kShellMenuRunningKey),
              c.startsTheMenu ? 1 : 0) << c.lines.back();
  }
}

TEST(CommandShell, RefusedOrCancelledFirstCommandChangesNothing) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // after Alt+C
    bool refused = false;   // a message says why, and Enter closes it
  };
  const std::vector<Case> cases = {
      {"escape", {'d', 'i', 'r', tk::KeyEscape}},
      {"empty", {tk::KeyEnter}},
      {"starts the launcher", {'p', 'l', 'i', 'x', 'a', tk::KeyEnter}, true},
      {"starts it in mixed case by its path", {'c', ':', '\\', 'P', 'l', 'i', 'X', 'a', tk::KeyEnter}, true},
      {"starts the menu program", {'p', 'l', 'i', 'x', 'a', 'o', 'b', 'j', tk::KeyEnter}, true},
  };
  for (const Case& c : cases) {
    Shell s;
    tk::ScreenBuffer before;
    s.check([&] {
      s.menu().control("shellbuttn").setFocus();  // where Alt+C puts the focus
      before = s.ui.screen();
    });
    s.script.alt('c');
    for (int k : c.keys) s.script.key(k);
    if (c.refused) {
      s.check([&] {
        EXPECT_TRUE(s.script.find(mainmenu::kShellMenuRunning)) << c.name;
        EXPECT_FALSE(s.ui.displayHidden()) << c.name;
      });
      s.script.key(tk::KeyEnter);
    }
    s.check([&] {
      EXPECT_TRUE(s.menu().isVisible()) << c.name;
      EXPECT_FALSE(s.ui.displayHidden()) << c.name;
      EXPECT_EQ(s.ui.desktopFill, 176) << c.name;
      EXPECT_TRUE(s.ui.screen() == before) << c.name;
    });
    s.run();
    EXPECT_TRUE(s.console().empty()) << c.name;
    EXPECT_EQ(s.script.beeps(), 0) << c.name;
  }
}

TEST(CommandShell, DirectoryChangesLastAcrossLinesAndAfterExitAndEachShellStartsAtTheRoot) {
  Shell s;
  s.sys.machine->changeDirectory("C:\\PLIXA");
  s.open("cd games").line("cd doom").line("cd").line("exit").check([&] {
    EXPECT_EQ(s.sys.machine->currentDirectory(), "C:\\GAMES\\DOOM");
    const auto out = s.console();
    EXPECT_EQ(s.count("PATH =  C:\\GAMES"), 1);
    EXPECT_EQ(s.count("PATH =  C:\\GAMES\\DOOM"), 2);
    EXPECT_EQ(s.count("C:\\GAMES\\DOOM"), 1);  // what cd printed
  });
  s.open("cd").line("exit");
  s.run();
  EXPECT_EQ(s.count("C:\\"), 1);  // the second shell began at the root again
  EXPECT_EQ(s.count("C:\\GAMES\\DOOM"), 0);  // its screen began blank
}

TEST(CommandShell, ClsClearsTheScreenBeforeTheLoop) {
  Shell s;
  s.open("echo first").line("cls").check([&] {
    EXPECT_EQ(s.script.consoleRow(0), "PATH =  C:\\");
    EXPECT_EQ(s.script.consoleRow(1), kPrompt);
  });
  s.line("exit").run();
}

TEST(CommandShell, RunTimeErrorShowsItsTextInCapitalsTitledPlixaAndTheMenuComesBack) {
  Shell s;
  s.ui.runCommand = nullptr;  // the interpreter cannot be started
  s.open("dir").check([&] {
    EXPECT_TRUE(s.script.find("CANNOT START THE COMMAND INTERPRETER"));
    EXPECT_TRUE(s.script.find(" PLIXA "));
    EXPECT_FALSE(s.ui.displayHidden());  // the message is on the forms display
    EXPECT_EQ(s.script.cell(0, 0).ch, 255);
    EXPECT_EQ(s.script.cell(0, 0).back, 0);
  });
  s.script.key(tk::KeyEnter);
  s.check([&] {
    EXPECT_TRUE(s.menu().isVisible());
    EXPECT_FALSE(s.ui.displayHidden());
    EXPECT_EQ(s.ui.desktopFill, 176);
    EXPECT_EQ(s.ui.desktopBack, 7);
    EXPECT_EQ(s.ui.desktopFore, 0);
  });
  s.run();
  EXPECT_EQ(s.log, std::vector<std::string>{"load"});
}

TEST(CommandShell, ErrorsOfTheCommandsThemselvesStayOnTheScreenAndTheLoopGoesOn) {
  Shell s;
  s.open("nosuchprogram").line("cd \\nowhere").check([&] {
    const auto out = s.console();
    EXPECT_EQ(s.count("Bad command or file name"), 1);
    EXPECT_EQ(s.count("Invalid directory"), 1);
    EXPECT_EQ(out.back(), kPrompt);
  });
  s.line("exit").run();
}

TEST(MainMenuHelp, HelpOpensTheViewerAndCloseHelpBringsTheMenuBack) {
  Shell s;
  s.drive.writeFile("plixa/plixahlp.txt", "FIRST TOPIC\r\n text\r\n");
  s.script.alt('h');
  s.check([&] {
    EXPECT_TRUE(s.ui.form("Plixahlp").isVisible());
    EXPECT_TRUE(s.script.find("PLIXA 2.2 MENU SYSTEM HELP"));
    EXPECT_TRUE(s.script.find("FIRST TOPIC"));
  });
  s.script.click(4, 62);
  s.check([&] {
    EXPECT_FALSE(s.ui.form("Plixahlp").isLoaded());
    EXPECT_TRUE(s.menu().isVisible());
  });
  s.run();
  EXPECT_EQ(s.sys.idleTicks, 0);
}

}  // namespace

// The program file browser "Dirview": walk the drives and directories, narrow the file list to one
// kind of program, and copy a file's directory and name into the command editor's boxes. It
// writes nothing to disk; the editor's OK decides what is stored.
#include "forms/dirview/dirview.h"

#include <memory>
#include <string>
#include <vector>

#include "dos/commandline.h"
#include "forms/messages.h"
#include "forms/names.h"

namespace {

using tk::Kind;

const std::string kInstructions =
    "Use the Drive, Directory, and File list boxes to the left to select the run file of the desired program. "
    "To automatically fill the Edit Command Form's fields, double click on that filename or press enter while it "
    "has the focus.";

// The pattern each option sets on the file list, as written: the list matches in any letter case.
const struct {
  const char* option;
  const char* pattern;
} kPatterns[] = {
    {"exeoption", "*.exe"},
    {"comoption", "*.COM"},
    {"batoption", "*.bat"},
    {"alloption", "*.*"},
};

// Control table, in the form's control order: name, kind, row, col, height, width, tab index,
// then the named columns (tk::ControlSpec).
const std::vector<tk::ControlSpec>& controlTable() {
  static const std::vector<tk::ControlSpec> table = {
      {"Drive1", Kind::DriveList, 0, 2, 1, 22, 0, {.back = 3, .fore = 0}},
      {"File1", Kind::FileList, 1, 25, 15, 20, 2, {.back = 8, .fore = 11, .pattern = "*.*"}},
      {"Dir1", Kind::DirList, 1, 2, 15, 22, 1, {.back = 8, .fore = 11}},
      {"Command1", Kind::CommandButton, 0, 47, 3, 16, 7, {.caption = "&EXIT", .back = 8, .fore = 0, .cancel = true}},
      {"exeoption", Kind::OptionButton, 3, 50, 1, 11, 3, {.caption = "*.EXE", .back = 8, .fore = 0, .tabStop = false, .value = 0}},
      {"comoption", Kind::OptionButton, 4, 50, 1, 11, 4, {.caption = "*.COM", .back = 8, .fore = 0, .tabStop = false, .value = 0}},
      {"batoption", Kind::OptionButton, 5, 50, 1, 12, 5, {.caption = "*.BAT", .back = 8, .fore = 0, .tabStop = false, .value = 0}},
      {"alloption", Kind::OptionButton, 6, 50, 1, 11, 6, {.caption = "*.*", .back = 8, .fore = 0, .value = 1}},
      {"dirtext", Kind::TextBox, 8, 46, 8, 19, 8,
       {.back = 8, .fore = 0, .text = kInstructions, .multiLine = true, .scrollBar = true}},
  };
  return table;
}

// ---------------------------------------------------------------------------------------------
// Form state and handlers.

struct Browser {
  tk::Toolkit& ui;
  System& sys;
  tk::Form* form = nullptr;
  // The drive list is being put back after a failed change: its change event must not move the
  // directory list.
  bool restoringDrive = false;

  tk::Control& c(const char* name) const { return form->control(name); }
};

void FormLoad(Browser& b) {
  System& s = b.sys;
  b.restoringDrive = false;
  b.form->controlAt(0).setBack(s.backColour);
  for (const char* name : {"Drive1", "Dir1", "File1", "exeoption", "comoption", "batoption", "alloption", "dirtext"}) {
    b.c(name).setBack(s.backColour);
    b.c(name).setFore(s.foreColour);
  }
  b.c("Command1").setBack(s.backColour);
}

// The directory list opens the chosen drive at its current directory; its change event brings
// the file list along. A drive that fails is reported, and the drive list goes back to the drive
// the directory list still shows, so the three lists agree again and nothing moved.
void Drive1Change(Browser& b) {
  if (b.restoringDrive) return;
  tk::Control& drive = b.c("Drive1");
  tk::Control& dir = b.c("Dir1");
  try {
    dir.setPath(drive.drive());
  } catch (const tk::RuntimeError& failure) {
    b.ui.msgBox(formtext::capitals(failure.text()), tk::MsgButtons::Ok, "");
    b.restoringDrive = true;
    try {
      drive.setDrive(dir.drive());
    } catch (const tk::RuntimeError&) {
      // That drive has gone too: the list keeps the failed choice until the user picks again.
    }
    b.restoringDrive = false;
  }
}

// The folder above a DOS directory ("C:\A\B" -> "C:\A", "C:\A" -> "C:\"); the root has none.
std::string parentOf(const std::string& dosDirectory) {
  const auto sep = dosDirectory.rfind('\\');
  if (sep == std::string::npos || dosDirectory.size() <= 3) return "";
  return dosDirectory.substr(0, sep < 3 ? 3 : sep);
}

// Opens a directory in the directory list and the file list, reading it again when it is open
// already. A folder that has gone since it was listed, or that cannot be read, is reported, and
// its parent (or the nearest folder above that still opens) is listed again.
void openDirectory(Browser& b, const std::string& path) {
  tk::Control& dir = b.c("Dir1");
  tk::Control& file = b.c("File1");
  std::string at = path;
  bool reported = false;
  while (!at.empty()) {
    try {
      const std::string before = dir.path();
      dir.setPath(at);  // when it moves, its change event brings the file list along
      if (dir.path() == before) file.setPath(before);
      return;
    } catch (const tk::RuntimeError& failure) {
      if (!reported) b.ui.msgBox(formtext::fileFailure(failure.text(), at), tk::MsgButtons::Ok, "PLIXA");
      reported = true;
      at = parentOf(at);
    }
  }
}

void Dir1Change(Browser& b) {
  tk::Control& dir = b.c("Dir1");
  const std::string entry = dir.list(dir.listIndex());
  // The list has just opened that entry when it is its path: opening it again would only read
  // the folder once more, so only the file list follows (unless that fails: then as below).
  if (entry == dir.path()) {
    try {
      b.c("File1").setPath(entry);
      return;
    } catch (const tk::RuntimeError&) {
    }
  }
  openDirectory(b, entry);
}

// Enter, or a double click, opens the highlighted directory.
void Dir1KeyPress(Browser& b, int key) {
  if (key != tk::KeyEnter) return;
  tk::Control& dir = b.c("Dir1");
  openDirectory(b, dir.list(dir.listIndex()));
}

void Dir1DblClick(Browser& b) {
  tk::Control& dir = b.c("Dir1");
  openDirectory(b, dir.list(dir.listIndex()));
}

// The chosen file's directory (with its drive) and name go to the editor; the browser stays open.
void fillEditor(Browser& b) {
  tk::Control& file = b.c("File1");
  if (file.listIndex() < 0) return;  // nothing chosen (an empty list, say)
  tk::Form& editor = b.ui.form(formname::kEditor);
  // As the launch batch file will read them: "my tool.bat" in quotes, a '%' doubled.
  editor.control("TEXT2").setText(dos::batchLiteral(file.path()));
  editor.control("TEXT3").setText(dos::batchLiteral(dos::commandWordOf(file.text())));
}

void File1DblClick(Browser& b) {
  fillEditor(b);
}

void File1KeyPress(Browser& b, int key) {
  if (key == tk::KeyEnter) fillEditor(b);
}

void optionClick(Browser& b, const char* pattern) {
  b.c("File1").setPattern(pattern);
}

void Command1Click(Browser& b) {
  b.form->unload();
}

void buildBrowser(tk::Form& f, tk::Toolkit& ui, System& sys) {
  auto b = std::make_shared<Browser>(Browser{ui, sys});
  f.addTable(controlTable());
  b->form = &f;

  f.onLoad = [b] { FormLoad(*b); };
  f.on("Drive1").change = [b](int) { Drive1Change(*b); };
  f.on("Dir1").change = [b](int) { Dir1Change(*b); };
  f.on("Dir1").keyPress = [b](int, int& key) { Dir1KeyPress(*b, key); };
  f.on("Dir1").dblClick = [b](int) { Dir1DblClick(*b); };
  f.on("File1").dblClick = [b](int) { File1DblClick(*b); };
  f.on("File1").keyPress = [b](int, int& key) { File1KeyPress(*b, key); };
  for (const auto& p : kPatterns) {
    const char* pattern = p.pattern;
    f.on(p.option).click = [b, pattern](int) { optionClick(*b, pattern); };
  }
  f.on("Command1").click = [b](int) { Command1Click(*b); };
}

}  // namespace

// Built when first needed: the first frame shows only the main menu.
void defineBrowser(tk::Toolkit& ui, System& sys) {
  ui.addFormLater({formname::kBrowser, 8, 7, 16, 65, 8, 0}, [&ui, &sys](tk::Form& f) { buildBrowser(f, ui, sys); });
}

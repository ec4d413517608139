// The main menu form "Mainmenu": one page of 15 run buttons out of 25, the page list and page
// buttons, edit mode, EXIT, the colour swatches, the screen saver switch, the clock line and the
// idle counter. It never starts a program itself: it hands the chosen command back through System
// and unloads, and the start-up cycle writes the launch batch file.
#include "forms/mainmenu/mainmenu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "dos/folders.h"
#include "forms/mainmenu/clock.h"
#include "forms/mainmenu/colours.h"
#include "forms/mainmenu/shell.h"
#include "forms/messages.h"
#include "forms/names.h"
#include "menu/buttons.h"
#include "menu/find.h"
#include "menu/pages.h"
#include "menu/titles.h"

namespace {

constexpr int kTimerInterval = 1000;

// Plain character arrays: the table may be built during another file's static initialisation.
constexpr char kHLine5[] = "\xC4\xC4\xC4\xC4\xC4";  // five horizontal lines of code page 437

constexpr char kBanner[] = " PLIXA MENU SYSTEM  VERSION 2.2          25 PAGES OF 15 PROGRAMS AT HAND";

constexpr char kEditHint[] = " Click command button to initiate edit, or tab to it and press enter.";

}  // namespace

namespace mainmenu {

using tk::Kind;

tk::FormSpec formSpec() {
  return {.name = formname::kMainmenu, .row = 0, .col = 3, .height = 24, .width = 72, .back = 8, .fore = 0};
}

// Control table, in the form's control order: name, kind, row, col, height, width, tab index,
// then the named columns (tk::ControlSpec). Rows and columns are 0-based cells relative to the
// inside of the container; "&" marks the access key. A run button's title is the user's: its
// access key never takes one of the menu's own (Alt+H stays help whatever a title says).
const std::vector<tk::ControlSpec>& controlTable() {
  static const std::vector<tk::ControlSpec> table = {
      {"runbutton", Kind::CommandButton, 8, 1, 3, 22, 2, {.index = 1, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 11, 1, 3, 22, 3, {.index = 2, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 14, 1, 3, 22, 4, {.index = 3, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 17, 1, 3, 22, 5, {.index = 4, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 20, 1, 3, 22, 6, {.index = 5, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 8, 25, 3, 22, 7, {.index = 6, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 11, 25, 3, 22, 8, {.index = 7, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 14, 25, 3, 22, 9, {.index = 8, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 17, 25, 3, 22, 10, {.index = 9, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 20, 25, 3, 22, 11, {.index = 10, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 8, 49, 3, 22, 12, {.index = 11, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 11, 49, 3, 22, 22, {.index = 12, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 14, 49, 3, 22, 21, {.index = 13, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 17, 49, 3, 22, 13, {.index = 14, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"runbutton", Kind::CommandButton, 20, 49, 3, 22, 23, {.index = 15, .back = 8, .fore = 0, .accessKeyYields = true}},
      {"Frame1", Kind::Frame, 2, 0, 5, 72, 14, {.back = 8, .fore = 15}},
      {"Command13", Kind::CommandButton, 0, 0, 3, 16, 15,
       {.container = "Frame1", .caption = "&Edit Command", .back = 8, .fore = 0}},
      {"timelabel", Kind::Label, 1, 0, 1, 72, 18, {.back = 0, .fore = 15}},
      {"Timer1", Kind::Timer, 0, 0, 0, 0, 0, {.back = 0, .fore = 0, .interval = kTimerInterval}},
      {"Command14", Kind::CommandButton, 0, 54, 3, 16, 16,
       {.container = "Frame1", .caption = "E&XIT", .back = 8, .fore = 0}},
      {"colorbuttn", Kind::PictureBox, 0, 5, 1, 1, 36, {.index = 1, .container = "Picture2", .back = 1, .fore = 15}},
      {"colorbuttn", Kind::PictureBox, 0, 4, 1, 1, 37, {.index = 2, .container = "Picture2", .back = 3, .fore = 15}},
      {"colorbuttn", Kind::PictureBox, 0, 2, 1, 1, 39, {.index = 3, .container = "Picture2", .back = 8, .fore = 15}},
      {"colorbuttn", Kind::PictureBox, 0, 1, 1, 1, 40, {.index = 4, .container = "Picture2", .back = 7, .fore = 15}},
      {"colorbuttn", Kind::PictureBox, 0, 3, 1, 1, 38, {.index = 5, .container = "Picture2", .back = 11, .fore = 15}},
      {"colorbuttn", Kind::PictureBox, 0, 6, 1, 1, 35, {.index = 6, .container = "Picture2", .back = 4, .fore = 15}},
      {"colorbuttn", Kind::PictureBox, 0, 0, 1, 1, 41, {.index = 7, .container = "Picture2", .back = 15, .fore = 0}},
      {"colorbuttn", Kind::PictureBox, 0, 7, 1, 1, 34, {.index = 8, .container = "Picture2", .back = 0, .fore = 15}},
      {"pagebuttn", Kind::CommandButton, 0, 18, 3, 16, 1,
       {.index = 1, .container = "Frame1", .caption = std::string("&<") + kHLine5, .back = 8, .fore = 0}},
      {"pagebuttn", Kind::CommandButton, 0, 36, 3, 16, 0,
       {.index = 2, .container = "Frame1", .caption = std::string(kHLine5) + "&>", .back = 8, .fore = 0}},
      {"Combo1", Kind::ComboBox, 7, 20, 1, 32, 20, {.back = 8, .fore = 0}},
      {"Label2", Kind::Label, 0, 0, 1, 72, 17, {.caption = kBanner, .back = 0, .fore = 15}},
      {"Helpbuttn", Kind::CommandButton, 23, 59, 1, 13, 45, {.caption = "&Help", .back = 8, .fore = 0}},
      {"saverbuttn", Kind::CommandButton, 23, 18, 1, 20, 43, {.caption = "&Screen Saver  ON", .back = 8, .fore = 0}},
      {"editlabel", Kind::Label, 1, 0, 1, 72, 19, {.caption = kEditHint, .back = 1, .fore = 14, .visible = false}},
      {"fcolbuttn", Kind::PictureBox, 0, 0, 1, 1, 25, {.index = 1, .container = "Picture1", .back = 0, .fore = 15}},
      {"fcolbuttn", Kind::PictureBox, 0, 2, 1, 1, 27, {.index = 2, .container = "Picture1", .back = 12, .fore = 15}},
      {"fcolbuttn", Kind::PictureBox, 0, 6, 1, 1, 31, {.index = 3, .container = "Picture1", .back = 14, .fore = 15}},
      {"fcolbuttn", Kind::PictureBox, 0, 1, 1, 1, 26, {.index = 4, .container = "Picture1", .back = 4, .fore = 15}},
      {"fcolbuttn", Kind::PictureBox, 0, 7, 1, 1, 32, {.index = 5, .container = "Picture1", .back = 15, .fore = 0}},
      {"fcolbuttn", Kind::PictureBox, 0, 4, 1, 1, 29, {.index = 6, .container = "Picture1", .back = 9, .fore = 15}},
      {"fcolbuttn", Kind::PictureBox, 0, 3, 1, 1, 28, {.index = 7, .container = "Picture1", .back = 1, .fore = 15}},
      {"fcolbuttn", Kind::PictureBox, 0, 5, 1, 1, 30, {.index = 8, .container = "Picture1", .back = 2, .fore = 15}},
      {"titleeditbuttn", Kind::CommandButton, 23, 0, 1, 17, 42, {.caption = "Edit &Title", .back = 8, .fore = 0}},
      {"shellbuttn", Kind::CommandButton, 23, 39, 1, 19, 44, {.caption = "&Command Shell", .back = 8, .fore = 0}},
      {"Picture1", Kind::PictureBox, 7, 1, 1, 8, 24, {.back = 7, .fore = 0}},
      {"Picture2", Kind::PictureBox, 7, 63, 1, 8, 33, {.back = 7, .fore = 0}},
      // The find line over the clock row and its list of matches in a frame below it, shown while
      // the user types a find; none of them is in the Tab order.
      {"findlabel", Kind::Label, 1, 0, 1, 72, 46, {.back = 1, .fore = 14, .visible = false}},
      {"findframe", Kind::Frame, 2, 0, 3, 72, 47, {.back = 8, .fore = 0, .visible = false}},
      {"findlist", Kind::ListBox, 0, 0, 1, 70, 48, {.container = "findframe", .back = 8, .fore = 0, .tabStop = false}},
  };
  return table;
}

}  // namespace mainmenu

namespace {

constexpr int kDesignBack = 8;  // the form's own background, kept when a stored choice is damaged
constexpr int kDesignFore = 0;  // the run buttons' caption colour, likewise

const char* const kPasswordPrompt = "Input password to activate this button.";

// ---------------------------------------------------------------------------------------------
// Form state and handlers.

// The find line: what was typed, the buttons as read when it opened, the best matches and the
// one chosen among them.
struct Find {
  std::string text;
  std::unique_ptr<menu::ButtonFinder> finder;  // while the find line is open
  bool open() const { return finder != nullptr; }
  std::vector<menu::Match> matches;
  int chosen = 0;
  bool listing = false;  // the list's selection is being set from here, not by the user
};

struct Mainmenu {
  tk::Toolkit& ui;
  System& sys;
  tk::Form* form = nullptr;
  int editMode = 1;  // 1 off, -1 on
  bool saverEnabled = false;
  Find find{};

  tk::Control& c(const char* name, int index = -1) { return form->control(name, index); }
  const dos::Machine& machine() const { return *sys.machine; }
  void writeConfig() { data::writeConfigRecord(machine(), sys.drive(), sys.configRecord); }
};

// currentPage and pageBase name the page together.
void setPage(System& s, int page) {
  s.currentPage = static_cast<std::int16_t>(page);
  s.pageBase = static_cast<std::int16_t>(menu::pageBase(page));
}

void showPage(Mainmenu& m) {
  const auto records = menu::readPage(m.machine(), m.sys.drive(), m.sys.currentPage);
  for (int i = 1; i <= menu::kButtonsPerPage; ++i) {
    m.sys.menuRecord = records[static_cast<std::size_t>(i - 1)];
    m.c("runbutton", i).setCaption(menu::caption(m.sys.menuRecord));
  }
}

void fillPageList(Mainmenu& m) {
  auto& list = m.c("Combo1");
  list.clear();
  for (int i = 1; i <= menu::kPageCount; ++i) list.addItem(" ");
  const auto titles = menu::readPageTitles(m.machine(), m.sys.drive());
  for (int i = 1; i <= menu::kPageCount; ++i) {
    m.sys.pageTitleRecord = titles[static_cast<std::size_t>(i - 1)];
    const std::string& title = m.sys.pageTitleRecord.title;
    m.sys.pageTitles[i] = data::trimSpaces(title);
    list.setList(i - 1, menu::pageListEntry(i, title));
  }
}

// What both colour selections share: `colour` (backColour or foreColour) takes the swatch's
// colour, unless the two would then be equal (beep, nothing changes); the choice is stored in
// `choiceField` and the record written. False when refused.
bool takeColour(Mainmenu& m, std::int16_t& colour, int swatchColour, std::string& choiceField, int choice) {
  System& s = m.sys;
  const std::int16_t previous = colour;
  if (swatchColour >= 0) colour = static_cast<std::int16_t>(swatchColour);
  if (s.backColour == s.foreColour) {
    colour = previous;
    m.ui.beep();
    return false;
  }
  choiceField = data::numberAsText(choice);
  m.writeConfig();
  return true;
}

void backgroundSelection(Mainmenu& m, int choice) {
  System& s = m.sys;
  if (!takeColour(m, s.backColour, mainmenu::backSwatchColour(choice), s.configRecord.backChoice, choice)) return;
  const int back = s.backColour;
  m.form->controlAt(0).setBack(back);
  for (const char* name : {"saverbuttn", "Helpbuttn", "Frame1", "shellbuttn", "Command13", "Command14",
                           "titleeditbuttn", "Picture1"}) {
    m.c(name).setBack(back);
  }
  for (int i = 1; i <= menu::kButtonsPerPage; ++i) m.c("runbutton", i).setBack(back);
  m.c("pagebuttn", 1).setBack(back);
  m.c("pagebuttn", 2).setBack(back);
  m.c("Combo1").setFore(back);
  m.ui.setAccessKeyColour(mainmenu::accessKeyColour(s.backColour, s.foreColour));
}

void foregroundSelection(Mainmenu& m, int choice) {
  System& s = m.sys;
  if (!takeColour(m, s.foreColour, mainmenu::foreSwatchColour(choice), s.configRecord.foreChoice, choice)) return;
  m.ui.setButtonCaptionColour(s.foreColour);
  m.c("Combo1").setBack(s.foreColour);
  m.ui.setAccessKeyColour(mainmenu::accessKeyColour(s.backColour, s.foreColour));
}

void setSaverCaption(Mainmenu& m) {
  m.c("saverbuttn").setCaption(m.saverEnabled ? "&Screen Saver  ON" : "&Screen Saver OFF");
}

void FormLoad(Mainmenu& m) {
  // The page, its titles and the colours come from three files: each looked up once.
  const dos::Machine::KeptResolutions round(m.machine());
  System& s = m.sys;
  s.pageTitles.fill("");
  s.idleTicks = 0;
  m.editMode = 1;
  m.ui.setDesktop(m.ui.desktopFill, 7, 8);
  m.saverEnabled = s.configRecord.saverSwitch == 'y';
  setSaverCaption(m);
  s.backColour = -1;
  s.foreColour = -1;
  if (data::numberFromText(s.configRecord.backChoice) == 0) s.configRecord.backChoice = "3";
  if (data::numberFromText(s.configRecord.foreChoice) == 0) s.configRecord.foreChoice = "1";
  s.homeDrive = std::string(1, s.configRecord.driveLetter);

  backgroundSelection(m, data::numberFromText(s.configRecord.backChoice));
  // A damaged choice has beeped and kept the design background; the other forms still need a
  // real colour to paint with.
  if (s.backColour < 0) s.backColour = kDesignBack;
  const int foreChoice = data::numberFromText(s.configRecord.foreChoice);
  const bool foreDamaged = mainmenu::foreSwatchColour(foreChoice) < 0;
  if (!foreDamaged) foregroundSelection(m, foreChoice);  // beeps when it equals the background
  if (s.foreColour < 0) {
    // A damaged choice keeps the design colours while they differ; a refused or unreadable one
    // gives way to a choice that can be read on this background, stored like any other, so that
    // the colours in force are always a pair the swatches could have chosen.
    if (foreDamaged && kDesignFore != s.backColour) s.foreColour = kDesignFore;
    else foregroundSelection(m, mainmenu::fallbackForeChoice(s.backColour));
  }

  m.find = Find{};
  setPage(s, menu::pageToShow(s.configRecord.lastPage));
  showPage(m);
  fillPageList(m);
  m.c("Combo1").setListIndex(s.currentPage - 1);
}

// From pageBase, as the page list's click sets it up: one page on or back, or a beep at the ends.
void pageStep(Mainmenu& m, bool forward) {
  System& s = m.sys;
  const auto to = menu::pageStep(menu::pageOfBase(s.pageBase), forward);
  if (!to) {
    m.ui.beep();
    return;
  }
  setPage(s, *to);
  m.c("Combo1").setListIndex(s.currentPage - 1);
  showPage(m);
  s.configRecord.lastPage = s.currentPage;
  m.writeConfig();
}

void pagebuttnClick(Mainmenu& m, int index) { pageStep(m, index == 2); }

void Combo1Click(Mainmenu& m) {
  System& s = m.sys;
  const int selected = m.c("Combo1").listIndex();
  if (selected < 0) return;
  const int wanted = selected + 1;
  // pageBase is set one page past the wanted page, on the side the step comes from, so that
  // pageStep does the rest: it steps onto the page, shows it, selects it in the list and stores
  // it. Starting one page away, the step never meets the first or last page's beep. Its list
  // selection raises this click again, which then finds the wanted page current and does nothing.
  if (wanted < s.currentPage) {
    s.pageBase = static_cast<std::int16_t>(menu::pageBase(wanted + 1));
    pageStep(m, false);
  } else if (wanted > s.currentPage) {
    s.pageBase = static_cast<std::int16_t>(menu::pageBase(wanted - 1));
    pageStep(m, true);
  }
}

void Command14Click(Mainmenu& m) {
  System& s = m.sys;
  s.exitFlag = 1;
  s.runDirectory = " ";
  s.runProgram = "";
  s.runPrompt = "";
  s.pauseFlag = 0;
  m.form->unload();
}

void runbuttonGotFocus(Mainmenu& m, int index) {
  m.sys.currentButton = static_cast<std::int16_t>(index);
}

enum class PasswordAnswer { Accepted, Refused, Aborted };

// Asks for the password of the button in menuRecord; accepted when the typed text matches the
// button's own password or the administrator password. Only digests are stored, so the typed
// text is digested once for both (twice when neither matches: the fixed salt of old digests).
PasswordAnswer askPassword(Mainmenu& m) {
  System& s = m.sys;
  m.ui.form(formname::kPassword).control("LABEL1").setCaption(kPasswordPrompt);
  m.ui.form(formname::kPassword).show();
  const std::string typed = data::trimSpaces(s.passwordEntry);
  if (typed.empty()) return PasswordAnswer::Aborted;
  return data::passwordMatchesEither(typed, s.menuRecord.password, s.adminPassword) ? PasswordAnswer::Accepted
                                                                                    : PasswordAnswer::Refused;
}

void runbuttonClick(Mainmenu& m, int index) {
  System& s = m.sys;
  s.menuRecord = menu::readButton(m.machine(), s.drive(), {s.currentPage, index});
  if (menu::isProtected(s.menuRecord)) {
    const PasswordAnswer answer = askPassword(m);
    // A refusal says nothing, but beeps once: without it a refused password and a missed key
    // look the same. ABORT is the user's own choice and stays quiet.
    if (answer == PasswordAnswer::Refused) m.ui.beep();
    if (answer != PasswordAnswer::Accepted) return;
    // The screen saver may have closed the menu while the password form was up: the user was
    // away, so the click is dropped rather than acted on behind the saver's back.
    if (!m.form->isLoaded()) return;
  }
  if (m.editMode == -1) {
    m.ui.form(formname::kEditor).show();
    if (!m.form->isLoaded()) return;  // the screen saver closed the menu and the editor
    m.editMode = 1;
    m.c("Command13").setCaption("&Edit Command");
    m.c("editlabel").setVisible(false);
    return;
  }
  menu::Command command = menu::commandOf(s.menuRecord);
  // A directory the program cannot be run in is said here, where it can be read, and nothing runs.
  if (const auto failure = dos::directoryFailure(m.machine(), command.directory)) {
    m.ui.msgBox(formtext::directoryFailure(command.directory, failure->what()), tk::MsgButtons::Ok, "PLIXA");
    return;
  }
  s.runDirectory = std::move(command.directory);
  s.runProgram = std::move(command.program);
  s.runPrompt = std::move(command.prompt);
  s.pauseFlag = command.pauseFlag;
  m.form->unload();
}

void Command13Click(Mainmenu& m) {
  m.editMode = -m.editMode;
  m.c("runbutton", 1).setFocus();
  const bool on = m.editMode == -1;
  m.c("Command13").setCaption(on ? "CANCEL &EDIT" : "&EDIT COMMAND");
  m.c("editlabel").setVisible(on);
}

void editlabelClick(Mainmenu& m) { m.ui.form(formname::kTitleEditor).show(); }

void titleeditbuttnClick(Mainmenu& m) {
  m.ui.form(formname::kTitleEditor).show();
}

void HelpbuttnClick(Mainmenu& m) {
  m.ui.form(formname::kHelp).show();
}

void shellbuttnClick(Mainmenu& m) { mainmenu::commandShell(m.sys, *m.form); }

void swatchGotFocus(Mainmenu& m, const char* name, int index) {
  auto& swatch = m.c(name, index);
  swatch.cls();
  swatch.print("X");
}

void swatchLostFocus(Mainmenu& m, const char* name, int index) { m.c(name, index).cls(); }

// Enter and Space press a focused swatch, as they press a command button.
bool swatchPressKey(int key) { return key == tk::KeyEnter || key == ' '; }

void saverbuttnClick(Mainmenu& m) {
  m.saverEnabled = !m.saverEnabled;
  m.sys.configRecord.saverSwitch = m.saverEnabled ? 'y' : 'n';
  setSaverCaption(m);
  m.writeConfig();
}

void Timer1Timer(Mainmenu& m) {
  System& s = m.sys;
  s.idleTicks = static_cast<std::int16_t>(s.idleTicks + 1);
  if (s.idleTicks == s.saverTicks) {
    s.idleTicks = 1;
    if (m.saverEnabled && s.runScreenSaver) s.runScreenSaver();
  }
  // The saver unloads the menu; writing the clock now would load it again behind the start-up
  // cycle's back. The next tick of the fresh menu writes it.
  if (!m.form->isLoaded()) return;
  int hours = 0, minutes = 0, seconds = 0;
  m.ui.timeOfDay(hours, minutes, seconds);
  m.c("timelabel").setCaption(mainmenu::clockLine(hours, minutes, seconds, m.ui.longDate()));
}

// ---------------------------------------------------------------------------------------------
// Finding a button by typing, and the arrow keys in the grid of run buttons.

constexpr int kFindRows = 12;  // matches listed at most: the frame ends on row 15, above the lower buttons
constexpr std::size_t kMatchWidth = 68;  // the list's width but its pointer and a cell of margin
constexpr int kCtrlF = 6;
constexpr char kNoMatch[] = "no match";

// The slot of the run button that has the focus, or 0.
int focusedSlot(Mainmenu& m) {
  const tk::Control* c = m.form->focused();
  return c && c->lowerName() == "runbutton" ? c->index() : 0;
}

void showFind(Mainmenu& m) {
  Find& f = m.find;
  f.matches = f.finder->find(f.text, kFindRows);
  f.chosen = 0;
  m.c("findlabel").setCaption(" Find: " + f.text);
  tk::Control& list = m.c("findlist");
  f.listing = true;
  list.clear();
  // Each title reads as its button shows it (an access mark that works is not shown).
  for (menu::Match match : f.matches) {
    match.title = m.c("runbutton", 1).readsAs(match.title);
    list.addItem(menu::matchLine(match, kMatchWidth));
  }
  // Nothing typed yet: no list. Typed text that matches nothing says so, with nothing to choose.
  if (f.matches.empty() && !f.text.empty()) list.addItem(kNoMatch);
  const int rows = list.listCount();
  if (rows > 0) {
    list.setHeight(rows);
    m.c("findframe").setHeight(rows + 2);
    if (!f.matches.empty()) list.setListIndex(0);
  }
  f.listing = false;
  m.c("findframe").setVisible(rows > 0);
}

void closeFind(Mainmenu& m) {
  m.find = Find{};
  m.c("findlabel").setVisible(false);
  m.c("findframe").setVisible(false);
}

// The buttons are read once, as the find opens; a drive that is not ready says so once, and the
// find line does not open.
void openFind(Mainmenu& m, const std::string& text) {
  System& s = m.sys;
  std::vector<data::MenuRecord> buttons;
  try {
    buttons = menu::readAllButtons(m.machine(), s.drive());
  } catch (const dos::DosError& failure) {
    m.ui.msgBox(formtext::fileFailure(failure.what(), data::menuStorePath(s.drive())), tk::MsgButtons::Ok, "PLIXA");
    return;
  }
  m.find.text = text;
  m.find.finder = std::make_unique<menu::ButtonFinder>(buttons);
  m.c("findlabel").setVisible(true);
  for (const char* name : {"findframe", "findlist"}) {
    m.c(name).setBack(s.backColour >= 0 ? s.backColour : kDesignBack);
    m.c(name).setFore(s.foreColour >= 0 ? s.foreColour : kDesignFore);
  }
  showFind(m);
}

void chooseMatch(Mainmenu& m, int index) {
  Find& f = m.find;
  if (f.matches.empty()) return;
  f.chosen = std::clamp(index, 0, static_cast<int>(f.matches.size()) - 1);
  f.listing = true;
  m.c("findlist").setListIndex(f.chosen);
  f.listing = false;
}

// The match's page comes up as if chosen from the page list, and its button takes the focus; in
// edit mode the button then opens in the editor, through its password check.
void goToMatch(Mainmenu& m) {
  if (m.find.matches.empty()) {
    m.ui.beep();
    return;
  }
  const menu::Address to = m.find.matches[static_cast<std::size_t>(m.find.chosen)].address;
  closeFind(m);
  if (to.page != m.sys.currentPage) m.c("Combo1").setListIndex(to.page - 1);
  m.c("runbutton", to.slot).setFocus();
  if (m.editMode == -1) runbuttonClick(m, to.slot);
}

void findlistClick(Mainmenu& m) {
  if (m.find.listing || !m.find.open() || m.find.matches.empty()) return;
  m.find.chosen = m.c("findlist").listIndex();
  if (m.find.chosen < 0) return;
  goToMatch(m);
}

bool printable(const tk::InputEvent& e) { return !e.alt && e.key >= ' ' && e.key < 256; }

// Keys while the find line is open: true when taken. Keys it has no use for close it and go on.
bool findKey(Mainmenu& m, const tk::InputEvent& e) {
  Find& f = m.find;
  if (!e.alt && e.key == tk::KeyEscape) {
    closeFind(m);
  } else if (!e.alt && e.key == tk::KeyEnter) {
    goToMatch(m);
  } else if (!e.alt && (e.key == tk::KeyUp || e.key == tk::KeyDown)) {
    chooseMatch(m, f.chosen + (e.key == tk::KeyUp ? -1 : 1));
  } else if (!e.alt && e.key == tk::KeyBackspace) {
    if (!f.text.empty()) f.text.pop_back();
    showFind(m);
  } else if (printable(e)) {
    f.text.push_back(static_cast<char>(e.key));
    showFind(m);
  } else if (!e.alt && e.key == kCtrlF) {
    // already open
  } else {
    closeFind(m);
    return false;
  }
  return true;
}

// Up and Down within a column of run buttons, Left and Right across the columns, stopping at the
// edges; PgUp and PgDn as the page buttons; Home and End to the first and last button.
bool gridKey(Mainmenu& m, int slot, int key) {
  int to = 0;
  switch (key) {
    case tk::KeyUp: to = menu::gridMove(slot, -1, 0); break;
    case tk::KeyDown: to = menu::gridMove(slot, 1, 0); break;
    case tk::KeyLeft: to = menu::gridMove(slot, 0, -1); break;
    case tk::KeyRight: to = menu::gridMove(slot, 0, 1); break;
    case tk::KeyHome: to = 1; break;
    case tk::KeyEnd: to = menu::kButtonsPerPage; break;
    case tk::KeyPageUp:
    case tk::KeyPageDown:
      pageStep(m, key == tk::KeyPageDown);
      return true;
    default: return false;
  }
  m.c("runbutton", to).setFocus();
  return true;
}

bool FormPreview(Mainmenu& m, const tk::InputEvent& e) {
  if (e.type != tk::InputEvent::Type::Key) {
    // A click anywhere but on the matches closes the find line and goes on as before; one on the
    // find line itself keeps it, and reaches nothing hidden beneath it (the edit hint).
    if (m.find.open() && e.type == tk::InputEvent::Type::Click) {
      const tk::Control* hit = m.form->controlUnder(e.row, e.col);
      if (hit == &m.c("findlabel")) return true;
      if (hit != &m.c("findframe") && hit != &m.c("findlist")) closeFind(m);
    }
    return false;
  }
  // A key the find line has no use for closes it, then does what it does with the find line shut.
  if (m.find.open() && findKey(m, e)) return true;
  const int slot = focusedSlot(m);
  if (!e.alt && e.key == kCtrlF) {
    openFind(m, "");
    return true;
  }
  if (slot == 0 || e.alt) return false;
  if (printable(e) && e.key != ' ') {
    openFind(m, std::string(1, static_cast<char>(e.key)));
    return true;
  }
  return gridKey(m, slot, e.key);
}

}  // namespace

void defineMainMenu(tk::Toolkit& ui, System& sys) {
  auto m = std::make_shared<Mainmenu>(Mainmenu{ui, sys});
  tk::Form& form = ui.addForm(mainmenu::formSpec(), mainmenu::controlTable());
  m->form = &form;

  // Any key or click in any form is activity: the idle count starts again (the screen saver
  // comes after saverTicks seconds without one).
  ui.onUserInput = [&sys] { sys.idleTicks = 0; };
  form.onLoad = [m] { FormLoad(*m); };
  form.onPreview = [m](const tk::InputEvent& e) { return FormPreview(*m, e); };
  form.on("findlist").click = [m](int) { findlistClick(*m); };
  form.onGotFocus = [m] { m->sys.idleTicks = 0; };

  auto& run = form.on("runbutton");
  run.click = [m](int i) { runbuttonClick(*m, i); };
  run.gotFocus = [m](int i) { runbuttonGotFocus(*m, i); };
  form.on("Command13").click = [m](int) { Command13Click(*m); };
  form.on("Command14").click = [m](int) { Command14Click(*m); };
  form.on("editlabel").click = [m](int) { editlabelClick(*m); };
  form.on("Timer1").timer = [m](int) { Timer1Timer(*m); };
  form.on("pagebuttn").click = [m](int i) { pagebuttnClick(*m, i); };
  form.on("Combo1").click = [m](int) { Combo1Click(*m); };
  form.on("saverbuttn").click = [m](int) { saverbuttnClick(*m); };
  form.on("titleeditbuttn").click = [m](int) { titleeditbuttnClick(*m); };
  form.on("Helpbuttn").click = [m](int) { HelpbuttnClick(*m); };
  form.on("shellbuttn").click = [m](int) { shellbuttnClick(*m); };

  auto& back = form.on("colorbuttn");
  back.click = [m](int i) { backgroundSelection(*m, i); };
  back.keyPress = [m](int i, int& key) {
    if (swatchPressKey(key)) backgroundSelection(*m, i);
  };
  back.gotFocus = [m](int i) { swatchGotFocus(*m, "colorbuttn", i); };
  back.lostFocus = [m](int i) { swatchLostFocus(*m, "colorbuttn", i); };

  auto& fore = form.on("fcolbuttn");
  fore.click = [m](int i) { foregroundSelection(*m, i); };
  fore.keyPress = [m](int i, int& key) {
    if (swatchPressKey(key)) foregroundSelection(*m, i);
  };
  fore.gotFocus = [m](int i) { swatchGotFocus(*m, "fcolbuttn", i); };
  fore.lostFocus = [m](int i) { swatchLostFocus(*m, "fcolbuttn", i); };
}

// The command editor "Editcom": the stored command of one run button -- its title, working
// directory, executable, the two options and the password -- changed in a form and written back
// whole at OK. Nothing reaches the file before OK; CANCEL drops every change.
#include "forms/editcom/editcom.h"

#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "menu/buttons.h"
#include "dos/folders.h"
#include "forms/messages.h"
#include "forms/names.h"

namespace {

using tk::Kind;

// The labels' arrow: two horizontal lines and the right-arrow glyph of code page 437.
const std::string kArrow = "\xC4\xC4\x1A";

const char* const kProtect = "PRO&TECT";      // unprotected: a click protects
const char* const kUnprotect = "UNPRO&TECT";  // protected: a click removes the password
const char* const kProtectPrompt = "Input password to protect this button.";

// Control table, in the form's control order: name, kind, row, col, height, width, tab index,
// then the named columns (tk::ControlSpec).
const std::vector<tk::ControlSpec>& controlTable() {
  static const std::vector<tk::ControlSpec> table = {
      {"Text1", Kind::TextBox, 1, 23, 1, 40, 0, {.back = 15, .fore = 0}},
      {"Text2", Kind::TextBox, 3, 23, 1, 40, 1, {.back = 15, .fore = 0}},
      {"Text3", Kind::TextBox, 5, 23, 1, 40, 2, {.back = 15, .fore = 4}},
      {"Label1", Kind::Label, 1, 1, 1, 19, 7, {.caption = "TITLE" + std::string(9, ' ') + kArrow, .back = 8, .fore = 10}},
      {"Label2", Kind::Label, 3, 1, 1, 19, 8, {.caption = "DIRECTORY" + std::string(5, ' ') + kArrow, .back = 8, .fore = 10}},
      {"Label3", Kind::Label, 5, 1, 1, 19, 9, {.caption = "EXECUTABLE" + std::string(4, ' ') + kArrow, .back = 8, .fore = 10}},
      {"Label4", Kind::Label, 0, 0, 1, 65, 10, {.back = 0, .fore = 15}},
      {"Command1", Kind::CommandButton, 8, 1, 3, 10, 4, {.caption = "&OK", .back = 8, .fore = 0}},
      {"Command2", Kind::CommandButton, 8, 11, 3, 10, 6, {.caption = "&CANCEL", .back = 8, .fore = 0, .cancel = true}},
      {"Command3", Kind::CommandButton, 8, 45, 3, 20, 5, {.caption = "&VIEW DIRECTORIES", .back = 8, .fore = 0}},
      {"paramcheck", Kind::CheckBox, 6, 15, 1, 40, 3,
       {.caption = "&Prompt user for parameters when run.", .back = 8, .fore = 10, .value = 0}},
      {"protectbuttn", Kind::CommandButton, 8, 34, 3, 11, 11, {.caption = kProtect, .back = 8, .fore = 0}},
      {"clearbuttn", Kind::CommandButton, 8, 21, 3, 11, 12, {.caption = "C&LEAR", .back = 8, .fore = 0}},
      {"pausecheck", Kind::CheckBox, 7, 15, 1, 24, 13, {.caption = "Pause after &running.", .back = 8, .fore = 10, .value = 0}},
  };
  return table;
}

// ---------------------------------------------------------------------------------------------
// Form state and handlers.

struct Editor {
  tk::Toolkit& ui;
  System& sys;
  tk::Form* form = nullptr;
  std::int16_t promptFlag = 0;  // -1: ask for parameters when run

  tk::Control& c(const char* name) const { return form->control(name); }
  // The button's record, when currentButton names one of the page's fifteen.
  bool buttonInRange() const { return menu::isSlot(sys.currentButton); }
  menu::Address address() const { return {sys.currentPage, sys.currentButton}; }
  void fileFailed(const dos::DosError& e) const {
    ui.msgBox(formtext::fileFailure(e.what(), data::menuStorePath(sys.drive())), tk::MsgButtons::Ok, "PLIXA");
  }
};

void FormLoad(Editor& e) {
  System& s = e.sys;
  s.idleTicks = 0;
  e.promptFlag = 0;
  e.c("Label4").setCaption(" TYPE NEW INSTRUCTIONS FOR COMMAND " + data::numberAsText(s.currentButton) + " PAGE " +
                           data::numberAsText(s.currentPage));
  if (e.buttonInRange()) {
    // A record that cannot be read leaves menuRecord as the run button's click read it.
    try {
      s.menuRecord = menu::readButton(*s.machine, s.drive(), e.address());
    } catch (const dos::DosError& failure) {
      e.fileFailed(failure);
    }
  }
  // What the boxes and ticks hold is the model's, as for `plixa menu set`, so an OK stores it again.
  const menu::EditorInput in = menu::editorInputOf(s.menuRecord);
  e.c("Text1").setText(in.titleBox);
  e.c("Text2").setText(in.directoryBox);
  e.c("Text3").setText(in.programBox);
  e.c("paramcheck").setValue(in.askParameters ? 1 : 0);
  e.promptFlag = in.askParameters ? -1 : 0;
  e.c("pausecheck").setValue(in.pause ? 1 : 0);
  s.pauseFlag = menu::pauseFlagOf(in.pause);
  s.passwordEntry = in.passwordField;
  e.c("protectbuttn").setCaption(menu::isProtected(s.menuRecord) ? kUnprotect : kProtect);

  e.form->controlAt(0).setBack(s.backColour);
  for (const char* name : {"Label1", "Label2", "Label3", "paramcheck", "pausecheck"}) {
    e.c(name).setBack(s.backColour);
    e.c(name).setFore(s.foreColour);
  }
  for (const char* name : {"Command1", "Command2", "Command3", "protectbuttn", "clearbuttn"}) e.c(name).setBack(s.backColour);
}

// Enter moves on to the next field (the key itself goes on to the box, which ignores it).
void TextKeyPress(Editor& e, const char* next, int key) {
  if (key == tk::KeyEnter) e.c(next).setFocus();
}

// A host folder typed as the directory ("/tmp", "~/src") becomes its DOS form through the drive
// map, and the box shows it; one the map cannot reach is named in a message and refused.
bool directoryTakenAsDos(Editor& e) {
  tk::Control& box = e.c("Text2");
  const std::string typed = data::trimSpaces(box.text());
  const dos::TypedDirectory directory = dos::directoryOfTyped(*e.sys.machine, typed);
  if (directory.problem != dos::TypedDirectory::Problem::None) {
    e.ui.msgBox(formtext::hostFolderRefused(directory.problem, typed), tk::MsgButtons::Ok, "PLIXA");
    return false;
  }
  if (directory.dos != typed) box.setText(directory.dos);
  return true;
}

// OK: the record rebuilt whole from the form and written; the run button takes the new title.
void Command1Click(Editor& e) {
  System& s = e.sys;
  if (!directoryTakenAsDos(e)) return;  // the form stays open with everything typed
  tk::Control& title = e.c("Text1");
  const std::string box = menu::editorTitleBox(title.text());
  if (box != title.text()) title.setText(box);
  const std::string centred = menu::editorCaption(box);
  s.menuRecord = menu::editorRecord({.titleBox = box,
                                     .directoryBox = e.c("Text2").text(),
                                     .programBox = e.c("Text3").text(),
                                     .askParameters = e.promptFlag == -1,
                                     .pause = menu::pauses(s.pauseFlag),
                                     .passwordField = s.passwordEntry});
  if (e.buttonInRange()) {
    try {
      menu::writeButton(*s.machine, s.drive(), e.address(), s.menuRecord);
    } catch (const dos::DosError& failure) {
      e.fileFailed(failure);
      return;  // the form stays open with everything typed
    }
    e.ui.form(formname::kMainmenu).control("RUNBUTTON", s.currentButton).setCaption(centred);
  }
  e.form->unload();
}

void Command2Click(Editor& e) {
  e.form->unload();
}

void Command3Click(Editor& e) {
  e.ui.form(formname::kBrowser).show();
}

void paramcheckClick(Editor& e) {
  e.promptFlag = e.c("paramcheck").value() == 1 ? -1 : 0;
}

void pausecheckClick(Editor& e) {
  e.sys.pauseFlag = menu::pauseFlagOf(e.c("pausecheck").value() == 1);
}

// CLEAR empties the form; the pause option stays. The protect button then reads PRO&TECT, as
// what OK would store is no password.
void clearbuttnClick(Editor& e) {
  for (const char* name : {"Text1", "Text2", "Text3"}) e.c(name).setText("");
  e.c("paramcheck").setValue(0);
  e.promptFlag = 0;
  e.sys.passwordEntry = menu::noPasswordMarker();
  e.c("protectbuttn").setCaption(kProtect);
}

void protectbuttnClick(Editor& e) {
  System& s = e.sys;
  tk::Control& button = e.c("protectbuttn");
  if (button.caption() == kUnprotect) {
    s.passwordEntry = menu::noPasswordMarker();
    button.setCaption(kProtect);
    return;
  }
  tk::Form& password = e.ui.form(formname::kPassword);
  password.control("LABEL1").setCaption(kProtectPrompt);
  password.show();
  std::string& typed = s.passwordEntry;
  // Cancelled, only spaces, or the screen saver closed the editor meanwhile: no password.
  if (data::trimSpaces(typed).empty() || !e.form->isLoaded()) {
    typed.assign(typed.size(), '\0');
    typed = menu::noPasswordMarker();
    return;
  }
  const std::string digest = data::codePassword(1, typed);
  typed.assign(typed.size(), '\0');
  typed = digest;
  button.setCaption(kUnprotect);
}

void buildEditor(tk::Form& f, tk::Toolkit& ui, System& sys) {
  auto e = std::make_shared<Editor>(Editor{ui, sys});
  f.addTable(controlTable());
  e->form = &f;

  f.onLoad = [e] { FormLoad(*e); };
  f.on("Text1").keyPress = [e](int, int& key) { TextKeyPress(*e, "Text2", key); };
  f.on("Text2").keyPress = [e](int, int& key) { TextKeyPress(*e, "Text3", key); };
  f.on("Text3").keyPress = [e](int, int& key) { TextKeyPress(*e, "Command1", key); };
  f.on("Command1").click = [e](int) { Command1Click(*e); };
  f.on("Command2").click = [e](int) { Command2Click(*e); };
  f.on("Command3").click = [e](int) { Command3Click(*e); };
  f.on("paramcheck").click = [e](int) { paramcheckClick(*e); };
  f.on("pausecheck").click = [e](int) { pausecheckClick(*e); };
  f.on("clearbuttn").click = [e](int) { clearbuttnClick(*e); };
  f.on("protectbuttn").click = [e](int) { protectbuttnClick(*e); };
}

}  // namespace

// Built when first needed: the first frame shows only the main menu.
void defineEditor(tk::Toolkit& ui, System& sys) {
  ui.addFormLater({formname::kEditor, 1, 7, 11, 65, 8, 0}, [&ui, &sys](tk::Form& f) { buildEditor(f, ui, sys); });
}

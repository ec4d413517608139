// The password entry form "frmPassword": the one place where a password is typed, shown or
// masked (a masked password is typed twice and must match), at most 20 characters.
#include "forms/password/password.h"

#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "forms/names.h"

namespace {

using tk::Kind;

constexpr char kMask = static_cast<char>(237);
constexpr std::size_t kMaxLength = 20;

const char* const kTooLong = "PASSWORD TOO LONG *** RE-ENTER";
const char* const kReenter = "PLEASE RE-ENTER PASSWORD FOR VERIFICATION";
const char* const kValidated = "CHECK VALIDATED";
const char* const kFailure = "CHECK FAILURE RE-ENTER";

struct PasswordForm {
  PasswordForm(tk::Toolkit& toolkit, System& shared) : ui(toolkit), sys(shared) {}
  tk::Toolkit& ui;
  System& sys;
  tk::Form* form = nullptr;

  // Not reset by the load: maskMode is set again as soon as Option2 takes the focus.
  int maskMode = 0;
  std::string maskedDisplay;
  std::string firstEntry;
  // Reset by the load.
  int verifyStage = -1;
  int blinkPhase = 1;
  // The form itself is changing the text box: setText raises change, and the change handler
  // must not take the form's own writes (messages, masks) for the user's edits.
  bool settingText = false;

  tk::Control& text() const { return form->control("paswordtext"); }
  void setText(const std::string& t) {
    settingText = true;
    text().setText(t);
    settingText = false;
  }
};

// Control table, in the form's control order: name, kind, row, col, height, width, tab index,
// then the named columns (tk::ControlSpec).
const std::vector<tk::ControlSpec>& controlTable() {
  static const std::vector<tk::ControlSpec> table = {
      {"Option1", Kind::OptionButton, 1, 1, 1, 20, 0,
       {.caption = "MASK CHARACTERS", .back = 7, .fore = 0, .tabStop = false, .value = 0}},
      {"Option2", Kind::OptionButton, 1, 22, 1, 23, 1,
       {.caption = "DISPLAY CHARACTERS", .back = 7, .fore = 0, .value = 1}},
      {"paswordtext", Kind::TextBox, 3, 1, 1, 43, 2, {.back = 15, .fore = 1}},
      {"Label1", Kind::Label, 2, 1, 1, 43, 3, {.back = 7, .fore = 4}},
      {"Command1", Kind::CommandButton, 4, 0, 3, 22, 4, {.caption = "ENTER PASSWORD", .back = 7, .fore = 0}},
      {"Command2", Kind::CommandButton, 4, 25, 3, 20, 5, {.caption = "ABORT", .back = 7, .fore = 0, .cancel = true}},
      {"Label2", Kind::Label, 0, 0, 1, 45, 6,
       {.caption = "  PLIXA MENU SYSTEM     PASSWORD ENTRY FORM", .back = 0, .fore = 7}},
      {"Timer1", Kind::Timer, 0, 0, 0, 0, 7, {.back = 0, .fore = 0, .interval = 500}},
  };
  return table;
}

void formLoad(PasswordForm& p) {
  System& s = p.sys;
  // Shown at the first run before the main menu has chosen any colours.
  const bool unset = s.backColour < 0 || s.backColour > 15 || s.foreColour < 0 || s.foreColour > 15;
  if (unset || (s.backColour == 0 && s.foreColour == 0)) {
    s.backColour = 8;
    s.foreColour = 0;
  }
  tk::Form& f = *p.form;
  for (const char* name : {"Option1", "Option2", "Label1", "Command1", "Command2"}) f.control(name).setBack(s.backColour);
  f.controlAt(0).setBack(s.backColour);
  for (const char* name : {"Option1", "Option2", "Label1"}) f.control(name).setFore(s.foreColour);
  s.passwordEntry.clear();
  p.verifyStage = -1;
  p.blinkPhase = 1;
}

void chooseMode(PasswordForm& p, int mode) {
  p.maskMode = mode;
  p.sys.passwordEntry.clear();
  p.setText("");
  p.text().setFocus();
}

// Shows a message in the text box for a while; the form takes no input meanwhile.
void showMessage(PasswordForm& p, const char* message, double seconds) {
  p.setText(message);
  p.ui.pause(seconds);
  p.setText("");
}

void confirm(PasswordForm& p) {
  System& s = p.sys;
  if (p.text().text().size() > kMaxLength) {
    p.ui.beep();
    s.passwordEntry.clear();
    showMessage(p, kTooLong, 2);
    s.passwordEntry.clear();
    p.text().setFocus();
    return;
  }
  if (p.maskMode == 0) {
    p.form->unload();
    return;
  }
  if (p.verifyStage == -1) {
    p.verifyStage = 1;
    p.firstEntry = data::trimSpaces(s.passwordEntry);
    s.passwordEntry.clear();
    showMessage(p, kReenter, 2);
    p.text().setFocus();
    return;
  }
  p.verifyStage = -1;
  const bool same = data::trimSpaces(s.passwordEntry) == p.firstEntry;
  p.firstEntry.assign(p.firstEntry.size(), '\0');
  p.firstEntry.clear();
  if (same) {
    showMessage(p, kValidated, 1.5);
    p.form->unload();
    return;
  }
  s.passwordEntry.clear();
  showMessage(p, kFailure, 2);
  p.text().setFocus();
}

void paswordtextKeyPress(PasswordForm& p, int& key) {
  System& s = p.sys;
  if (key == tk::KeyEnter) {
    key = 0;
    confirm(p);
    return;
  }
  if (key > 255) return;  // caret movement and function keys: not characters
  if (p.maskMode == 0) {
    s.passwordEntry = p.text().text();
    return;
  }
  tk::Control& box = p.text();
  if (key == tk::KeyBackspace) {
    if (!s.passwordEntry.empty()) s.passwordEntry.pop_back();
    if (!p.maskedDisplay.empty()) p.maskedDisplay.pop_back();
    box.setSelStart(static_cast<int>(box.text().size()));
    return;
  }
  if (key >= 32 && key <= 127) {
    s.passwordEntry.push_back(static_cast<char>(key));
    p.maskedDisplay = box.text();
    key = static_cast<unsigned char>(kMask);
    return;
  }
  // Refused: one mask per accepted character stays on show, and the key itself is dropped so
  // that nothing typed ever appears in clear text.
  p.ui.beep();
  p.setText(std::string(s.passwordEntry.size(), kMask));
  box.setSelStart(static_cast<int>(s.passwordEntry.size()));
  key = 0;
}

void paswordtextChange(PasswordForm& p) {
  System& s = p.sys;
  if (p.maskMode == 0) {
    s.passwordEntry = p.text().text();
    return;
  }
  // Masked: an edit that is no key press of ours (Delete inside the masks) cannot be followed,
  // so the entry starts over rather than differ from what the box shows.
  if (!p.settingText && p.text().text().size() != s.passwordEntry.size()) {
    s.passwordEntry.clear();
    p.maskedDisplay.clear();
    p.setText("");
  }
}

void Timer1Timer(PasswordForm& p) {
  p.blinkPhase = -p.blinkPhase;
  p.form->control("Label1").setFore(p.blinkPhase == 1 ? p.sys.foreColour : 14);
}

void buildPasswordForm(tk::Form& f, tk::Toolkit& ui, System& sys) {
  auto p = std::make_shared<PasswordForm>(ui, sys);
  f.addTable(controlTable());
  p->form = &f;

  f.onLoad = [p] { formLoad(*p); };
  f.on("Option1").click = [p](int) { chooseMode(*p, 1); };
  f.on("Option1").gotFocus = [p](int) { chooseMode(*p, 1); };
  f.on("Option2").click = [p](int) { chooseMode(*p, 0); };
  f.on("Option2").gotFocus = [p](int) { chooseMode(*p, 0); };
  f.on("paswordtext").keyPress = [p](int, int& key) { paswordtextKeyPress(*p, key); };
  f.on("paswordtext").change = [p](int) { paswordtextChange(*p); };
  f.on("Command1").click = [p](int) { confirm(*p); };
  f.on("Command2").click = [p](int) {
    p->sys.passwordEntry.clear();
    p->form->unload();
  };
  f.on("Timer1").timer = [p](int) { Timer1Timer(*p); };
}

}  // namespace

// Built when first needed: the first frame shows only the main menu.
void definePasswordForm(tk::Toolkit& ui, System& sys) {
  ui.addFormLater({formname::kPassword, 9, 16, 7, 45, 7, 1}, [&ui, &sys](tk::Form& f) { buildPasswordForm(f, ui, sys); });
}

// toolkit-demo: every kind of control on one form, over the real terminal. A status line says what
// happened last, so the drawing and the input handling can be looked at (and tested) by hand.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "demo_filesystem.h"
#include "toolkit/terminal/terminal_backend.h"
#include "toolkit/toolkit.h"

namespace {

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

using tk::Kind;

const char* const kTextLines =
    "A text box of\rseveral lines.\rEnter breaks a line;\rthe scroll bar\rmoves through\rall of them.\rSeventh line.";

const std::vector<tk::ControlSpec>& controlTable() {
  static const std::vector<tk::ControlSpec> table = {
      {"Label1", Kind::Label, 0, 0, 1, 80, 0,
       {.caption = std::string(31, ' ') + "PLIXA toolkit demo", .back = 1, .fore = 15}},
      {"Frame1", Kind::Frame, 2, 1, 7, 24, 0, {.caption = "Choices"}},
      {"Check1", Kind::CheckBox, 0, 1, 1, 20, 2, {.container = "Frame1", .caption = "&Check me"}},
      {"Option1", Kind::OptionButton, 2, 1, 1, 20, 3,
       {.index = 0, .container = "Frame1", .caption = "Option &1", .value = 1}},
      {"Option1", Kind::OptionButton, 3, 1, 1, 20, 4, {.index = 1, .container = "Frame1", .caption = "Option &2"}},
      {"Option1", Kind::OptionButton, 4, 1, 1, 20, 5, {.index = 2, .container = "Frame1", .caption = "Option &3"}},
      {"Label2", Kind::Label, 10, 1, 1, 6, 0, {.caption = "Name:"}},
      {"Text1", Kind::TextBox, 10, 8, 1, 17},
      {"Text2", Kind::TextBox, 12, 1, 6, 24, 1,
       {.text = kTextLines, .multiLine = true, .scrollBar = true, .border = true}},
      {"Combo1", Kind::ComboBox, 19, 1, 1, 24, 6},
      {"List1", Kind::ListBox, 2, 27, 8, 22, 7},
      {"VScroll1", Kind::VScrollBar, 2, 50, 8, 1, 8, {.min = 0, .max = 100, .smallChange = 1, .largeChange = 10}},
      {"Picture1", Kind::PictureBox, 11, 27, 5, 24, 0, {.back = 0, .fore = 10, .tabStop = false}},
      {"Label3", Kind::Label, 17, 27, 1, 24, 0, {.caption = "Time: --:--:--"}},
      {"Timer1", Kind::Timer, 0, 0, 1, 1, 0, {.interval = 1000}},
      {"Drive1", Kind::DriveList, 2, 53, 1, 26, 9},
      {"Dir1", Kind::DirList, 4, 53, 7, 26, 10},
      {"File1", Kind::FileList, 12, 53, 7, 26, 11},
      {"Label4", Kind::Label, 21, 1, 1, 78, 0, {.caption = "Ready", .back = 0, .fore = 14}},
      {"Command1", Kind::CommandButton, 23, 2, 1, 10, 12, {.caption = "&OK"}},
      {"Command2", Kind::CommandButton, 23, 14, 1, 10, 13, {.caption = "&Beep"}},
      {"Command3", Kind::CommandButton, 23, 26, 1, 12, 14, {.caption = "&Message"}},
      {"Command4", Kind::CommandButton, 23, 40, 1, 10, 15, {.caption = "&Input"}},
      {"Command5", Kind::CommandButton, 23, 66, 1, 10, 16, {.caption = "E&xit"}},
  };
  return table;
}

void build(tk::Toolkit& ui) {
  tk::Form& f = ui.addForm({"Demo", 0, 0, 25, 80, 7, 0}, controlTable());

  // What happened last; a click on OK shows in red so a colour change can be seen.
  auto status = [&f](const std::string& text, int back = 0, int fore = 14) {
    tk::Control& l = f("Label4");
    l.setCaption(text);
    l.setBack(back);
    l.setFore(fore);
  };

  auto showTime = [&f, &ui] {
    int h, m, sec;
    ui.timeOfDay(h, m, sec);
    f("Label3").setCaption("Time: " + twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(sec));
  };
  f.onLoad = [&f, showTime] {
    const char* fruit[] = {"Apple", "Banana", "Cherry", "Damson", "Elderberry", "Fig", "Grape",
                           "Hazelnut", "Kiwi", "Lemon", "Mango", "Nectarine", "Orange", "Plum"};
    for (const char* name : fruit) f("List1").addItem(name);
    for (const char* colour : {"Black", "Blue", "Green", "Cyan", "Red", "Magenta", "Brown", "White"})
      f("Combo1").addItem(colour);
    f("Picture1").print("A picture box:");
    f("Picture1").print("text printed");
    f("Picture1").print("line by line.");
    showTime();
  };
  f.on("Timer1").timer = [showTime](int) { showTime(); };
  f.on("Command1").click = [status](int) { status("Clicked OK", 4, 15); };
  f.on("Command2").click = [status, &ui](int) {
    ui.beep();
    status("Beep");
  };
  f.on("Command3").click = [status, &ui](int) {
    int r = ui.msgBox("Do you like this demo?", tk::MsgButtons::YesNo, "PLIXA");
    status(r == tk::MsgYes ? "Message box: Yes" : "Message box: No");
  };
  f.on("Command4").click = [status, &ui](int) {
    std::string text = ui.inputBox("Type something:", "PLIXA", "default");
    status("Input box: \"" + text + "\"");
  };
  f.on("Command5").click = [&f](int) { f.unload(); };
  f.on("Check1").click = [status, &f](int) { status("Check1 = " + std::to_string(f("Check1").value())); };
  f.on("Option1").click = [status](int index) { status("Option1(" + std::to_string(index) + ") chosen"); };
  f.on("Text1").change = [status, &f](int) { status("Text1 = \"" + f("Text1").text() + "\""); };
  f.on("Text2").change = [status, &f](int) {
    status("Text2 has " + std::to_string(f("Text2").text().size()) + " characters");
  };
  f.on("Combo1").click = [status, &f](int) { status("Combo1 = " + f("Combo1").text()); };
  f.on("List1").click = [status, &f](int) { status("List1 = " + f("List1").text()); };
  f.on("List1").dblClick = [status, &f](int) { status("List1 double click on " + f("List1").text()); };
  f.on("VScroll1").change = [status, &f](int) { status("VScroll1 = " + std::to_string(f("VScroll1").value())); };
  f.on("Drive1").change = [status, &f](int) {
    try {
      f("Dir1").setPath(f("Drive1").drive());
      status("Drive1 = " + f("Drive1").drive());
    } catch (const tk::RuntimeError& e) {
      std::string message = "Drive " + f("Drive1").drive() + " " + e.text();
      f("Drive1").setDrive(f("Dir1").path().substr(0, 2));  // back to the drive that works
      status(message, 4, 15);
    }
  };
  f.on("Dir1").change = [status, &f](int) {
    f("File1").setPath(f("Dir1").path());
    status("Dir1 = " + f("Dir1").path());
  };
  f.on("File1").click = [status, &f](int) { status("File1 = " + f("File1").text()); };
  f.on("File1").dblClick = [status, &f](int) { status("File1 double click on " + f("File1").text()); };
}

}  // namespace

int main() {
  try {
    demo::DemoFileSystem disk;
    tk::TerminalBackend terminal;
    tk::Toolkit ui(terminal);
    ui.fileSystem = &disk;
    build(ui);
    ui.form("Demo").show();
  } catch (const tk::RuntimeError& e) {
    std::fprintf(stderr, "toolkit-demo: %s\n", e.text().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toolkit-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}

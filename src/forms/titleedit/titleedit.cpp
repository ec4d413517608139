// The page title editor "Titleedit": choose a page with the scroll bar (or type its number), type
// its title and record it with O.K.; any number of pages in one showing, until EXIT.
#include "forms/titleedit/titleedit.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "menu/pages.h"
#include "menu/titles.h"
#include "forms/messages.h"
#include "forms/names.h"

namespace {

using tk::Kind;

constexpr int kLastPage = menu::kPageCount;

const std::string kInstructions =
    "Use the scroll bar to select page, then type the desired title in the title text box. Select O.K to record. "
    "Exit when complete.";

// Control table, in the form's control order: name, kind, row, col, height, width, tab index,
// then the named columns (tk::ControlSpec). Controls in a frame are placed inside its border.
const std::vector<tk::ControlSpec>& controlTable() {
  static const std::vector<tk::ControlSpec> table = {
      {"pagenumbertext", Kind::TextBox, 1, 2, 3, 6, 3,
       {.container = "pageframe", .back = 7, .fore = 0, .text = " 1", .border = true}},
      {"Titletext", Kind::TextBox, 1, 3, 3, 22, 6, {.container = "titleframe", .back = 7, .fore = 0, .border = true}},
      {"pagescroll", Kind::VScrollBar, 0, 10, 5, 1, 4,
       {.container = "pageframe", .value = 1, .min = 1, .max = kLastPage, .smallChange = 1, .largeChange = 5}},
      {"Command1", Kind::CommandButton, 12, 1, 3, 22, 0, {.caption = "&O.K.", .back = 7, .fore = 0}},
      {"Command2", Kind::CommandButton, 12, 26, 3, 21, 1, {.caption = "&EXIT", .back = 7, .fore = 0, .cancel = true}},
      {"pageframe", Kind::Frame, 5, 1, 7, 15, 2, {.caption = "PAGE NUMBER", .back = 7, .fore = 0}},
      {"titleframe", Kind::Frame, 5, 17, 7, 30, 5, {.caption = "TITLE, UNDER 19 CHARACTERS", .back = 7, .fore = 0}},
      {"Label2", Kind::Label, 0, 1, 5, 46, 7, {.caption = kInstructions, .back = 7, .fore = 0, .doubleBorder = true}},
  };
  return table;
}

// The number a text starts with, read as a DOS BASIC reads one: leading spaces, a sign, digits
// with an optional decimal point; 0 when there is none. "30" -> 30, "2x" -> 2, "abc" -> 0.
double leadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
  double value = 0, scale = 0;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '.' && scale == 0) {
      scale = 1;
    } else if (ch >= '0' && ch <= '9') {
      if (scale > 0) {
        scale /= 10;
        value += (ch - '0') * scale;
      } else if (value < 1e6) {
        value = value * 10 + (ch - '0');
      }
    } else {
      break;
    }
  }
  return sign * value;
}

// ---------------------------------------------------------------------------------------------
// Form state and handlers.

struct TitleEditor {
  tk::Toolkit& ui;
  System& sys;
  tk::Form* form = nullptr;

  tk::Control& c(const char* name) const { return form->control(name); }
};

void FormLoad(TitleEditor& t) {
  System& s = t.sys;
  t.c("pagenumbertext").setText(data::numberAsText(s.currentPage));
  // Any page but 1 moves the bar, and its change event shows that page as the table holds it.
  t.c("pagescroll").setValue(s.currentPage);
  t.c("Titletext").setText(data::trimSpaces(s.pageTitles[static_cast<std::size_t>(s.currentPage)]));
  t.form->controlAt(0).setBack(s.backColour);
  t.form->controlAt(0).setFore(s.foreColour);
  for (const char* name : {"Label2", "pageframe", "titleframe", "Titletext", "pagenumbertext"}) {
    t.c(name).setBack(s.backColour);
    t.c(name).setFore(s.foreColour);
  }
  t.c("Command1").setBack(s.backColour);
  t.c("Command2").setBack(s.backColour);
}

void pagescrollChange(TitleEditor& t) {
  const int page = t.c("pagescroll").value();
  t.c("pagenumbertext").setText(std::to_string(page));
  // As the table holds it: a title recorded in this showing keeps its centring spaces.
  t.c("Titletext").setText(t.sys.pageTitles[static_cast<std::size_t>(page)]);
}

// A typed number past the last page becomes the last page at once; nothing else follows.
void pagenumbertextChange(TitleEditor& t) {
  tk::Control& box = t.c("pagenumbertext");
  if (leadingNumber(box.text()) > kLastPage) box.setText(std::to_string(kLastPage));
}

// O.K. or Enter in the title box: the title goes to the page named in the page number box.
void recordTitle(TitleEditor& t) {
  System& s = t.sys;
  const int page = menu::pageFromText(t.c("pagenumbertext").text());
  if (page == 0) {
    t.ui.beep();
    return;
  }
  const menu::PageTitleRecording recording = menu::pageTitleRecording(t.c("Titletext").text());
  if (recording.cut) t.ui.msgBox(menu::kTitleCutMessage, tk::MsgButtons::Ok, "PLIXA");
  const data::PageTitleRecord& record = recording.record;
  try {
    menu::writePageTitle(*s.machine, s.drive(), page, recording);
  } catch (const dos::DosError& failure) {
    t.ui.msgBox(formtext::fileFailure(failure.what(), data::pageConfigPath(s.drive())), tk::MsgButtons::Ok, "PLIXA");
    return;
  }
  s.pageTitleRecord = record;
  s.pageTitles[static_cast<std::size_t>(page)] = record.title;
  // The main menu fills its list from the file at its next load; setting the entry of a menu the
  // screen saver has closed would load it behind the start-up cycle's back.
  tk::Form& mainForm = t.ui.form(formname::kMainmenu);
  if (mainForm.isLoaded()) mainForm.control("COMBO1").setList(page - 1, menu::pageListEntry(page, record.title));
}

void TitletextKeyPress(TitleEditor& t, int key) {
  if (key == tk::KeyEnter) recordTitle(t);
}

void Command2Click(TitleEditor& t) {
  t.form->unload();
}

void buildTitleEditor(tk::Form& f, tk::Toolkit& ui, System& sys) {
  auto t = std::make_shared<TitleEditor>(TitleEditor{ui, sys});
  f.addTable(controlTable());
  t->form = &f;

  f.onLoad = [t] { FormLoad(*t); };
  f.on("pagenumbertext").change = [t](int) { pagenumbertextChange(*t); };
  f.on("Titletext").keyPress = [t](int, int& key) { TitletextKeyPress(*t, key); };
  f.on("pagescroll").change = [t](int) { pagescrollChange(*t); };
  f.on("Command1").click = [t](int) { recordTitle(*t); };
  f.on("Command2").click = [t](int) { Command2Click(*t); };
}

}  // namespace

// Built when first needed: the first frame shows only the main menu.
void defineTitleEditor(tk::Toolkit& ui, System& sys) {
  ui.addFormLater({formname::kTitleEditor, 10, 15, 15, 48, 7, 0}, [&ui, &sys](tk::Form& f) { buildTitleEditor(f, ui, sys); });
}

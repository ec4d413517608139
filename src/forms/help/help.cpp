// The help viewer "Plixahlp": the topics of the help file in a list laid over a read-only text box
// that shows the topic double-clicked. The file is read again at every showing and every topic,
// so an edited file takes effect at once; it is never written.
#include "forms/help/help.h"

#include <memory>

#include "data/records.h"
#include "forms/names.h"

namespace help {

LineKind lineKind(const std::string& line) {
  if (line.empty()) return LineKind::Body;
  const auto first = static_cast<unsigned char>(line[0]);
  if (first >= 128) return LineKind::Separator;
  return first > 32 ? LineKind::Topic : LineKind::Body;
}

std::vector<std::string> topics(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (lineKind(line) == LineKind::Topic) out.push_back(line);
  return out;
}

namespace {
std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

bool topicText(const std::vector<std::string>& lines, const std::string& topic, std::string& text) {
  const std::string wanted = data::trimSpaces(topic);
  std::size_t i = 0;
  while (i < lines.size() && trimRight(lines[i]) != wanted) ++i;
  if (i == lines.size()) return false;
  text = lines[i];
  for (++i; i < lines.size() && lineKind(lines[i]) == LineKind::Body; ++i) text += '\r' + lines[i];
  return true;
}

}  // namespace help

namespace {

using tk::Kind;

// Control table, in the form's control order: name, kind, row, col, height, width, tab index,
// then the named columns (tk::ControlSpec). The topic list lies over the middle of the text box.
const std::vector<tk::ControlSpec>& controlTable() {
  static const std::vector<tk::ControlSpec> table = {
      {"helptext", Kind::TextBox, 4, 0, 18, 72, 0,
       {.back = 7, .fore = 0, .multiLine = true, .scrollBar = true, .border = true}},
      {"Label1", Kind::Label, 0, 0, 1, 72, 1, {.caption = help::kHeading, .back = 0, .fore = 15}},
      {"CloseHelpbuttn", Kind::CommandButton, 1, 52, 3, 20, 2, {.caption = "CLOSE HELP", .back = 7, .fore = 0, .cancel = true}},
      {"Topicbuttn", Kind::CommandButton, 1, 0, 3, 20, 3, {.caption = "TOPICS", .back = 7, .fore = 0}},
      {"HelpList", Kind::ListBox, 5, 14, 13, 43, 4, {.back = 7, .fore = 0}},
  };
  return table;
}

struct HelpViewer {
  HelpViewer(tk::Toolkit& toolkit, System& shared) : ui(toolkit), sys(shared) {}
  tk::Toolkit& ui;
  System& sys;
  tk::Form* form = nullptr;

  // Kept from one showing to the next.
  std::string helpTopic;
  std::string helpBody;
  std::int16_t helpFailed = 0;
  int caretBeforeKey = -1;  // where the caret was when the key now being handled came

  tk::Control& c(const char* name) { return form->control(name); }
  std::string helpPath() const { return sys.homeDrive + ":\\plixa\\plixahlp.txt"; }
  std::vector<std::string> readHelpFile() const { return dos::readTextLines(*sys.machine, helpPath()); }

  // The text box shows helpBody; its change handler then finds the two equal.
  void showBody(const std::string& text) {
    helpBody = text;
    c("helptext").setText(helpBody);
  }
};

void readTopicList(HelpViewer& h) {
  std::vector<std::string> lines;
  try {
    lines = h.readHelpFile();
  } catch (const dos::DosError&) {
    h.helpFailed = 1;
    h.showBody(help::kFileNotFound);
    return;
  }
  tk::Control& list = h.c("HelpList");
  for (const std::string& line : help::topics(lines)) {
    h.helpTopic = line;
    list.addItem(line);
  }
}

void TopicbuttnClick(HelpViewer& h) {
  h.sys.idleTicks = 1;
  h.c("HelpList").setVisible(true);
  h.c("helptext").setVisible(false);
  h.c("HelpList").setFocus();
}

void FormLoad(HelpViewer& h) {
  h.helpFailed = 0;
  readTopicList(h);
  if (h.helpFailed == 1) {
    // The error view: the list would hide the middle of the message.
    h.c("HelpList").setVisible(false);
    return;
  }
  const int back = h.sys.backColour, fore = h.sys.foreColour;
  h.form->controlAt(0).setBack(back);
  h.c("Topicbuttn").setBack(back);
  h.c("CloseHelpbuttn").setBack(back);
  for (const char* name : {"HelpList", "helptext"}) {
    h.c(name).setBack(back);
    h.c(name).setFore(fore);
  }
  TopicbuttnClick(h);
}

void HelpListDblClick(HelpViewer& h) {
  tk::Control& list = h.c("HelpList");
  if (list.listIndex() < 0) return;
  h.helpTopic = list.list(list.listIndex());
  list.setVisible(false);
  std::string text;
  bool found = false;
  try {
    found = help::topicText(h.readHelpFile(), h.helpTopic, text);
  } catch (const dos::DosError&) {
  }
  // The file has lost the topic (or gone) since the list was read.
  h.showBody(found ? text : help::kFileNotFound);
  h.c("helptext").setVisible(true);
  h.c("helptext").setFocus();
}

// The text can be read, scrolled and moved through, but every edit is undone at once.
void helptextChange(HelpViewer& h) {
  tk::Control& box = h.c("helptext");
  if (box.text() == h.helpBody) return;
  h.ui.beep();
  // The caret goes back to where the undone key found it (Delete does not move it).
  const int caret = h.caretBeforeKey >= 0 ? h.caretBeforeKey : box.selStart();
  box.setText(h.helpBody);
  box.setSelStart(std::min(caret, static_cast<int>(h.helpBody.size())));
}

void CloseHelpbuttnClick(HelpViewer& h) {
  h.form->unload();
}

void buildHelpViewer(tk::Form& f, tk::Toolkit& ui, System& sys) {
  auto h = std::make_shared<HelpViewer>(ui, sys);
  f.addTable(controlTable());
  h->form = &f;

  f.onLoad = [h] { FormLoad(*h); };
  f.on("helptext").change = [h](int) {
    helptextChange(*h);
    h->caretBeforeKey = -1;
  };
  f.on("helptext").keyPress = [h](int, int&) { h->caretBeforeKey = h->c("helptext").selStart(); };
  f.on("CloseHelpbuttn").click = [h](int) { CloseHelpbuttnClick(*h); };
  f.on("Topicbuttn").click = [h](int) { TopicbuttnClick(*h); };
  f.on("HelpList").dblClick = [h](int) { HelpListDblClick(*h); };
  // Enter opens the topic, as a double click does, for a keyboard user. Before anything is chosen
  // the list shows its focus on the top entry, so that is the one Enter opens.
  f.on("HelpList").keyPress = [h](int, int& key) {
    if (key != tk::KeyEnter) return;
    key = 0;
    tk::Control& list = h->c("HelpList");
    if (list.listIndex() < 0 && list.listCount() > 0) list.setListIndex(0);
    HelpListDblClick(*h);
  };
}

}  // namespace

// Built when first needed: the first frame shows only the main menu.
void defineHelpViewer(tk::Toolkit& ui, System& sys) {
  ui.addFormLater({.name = formname::kHelp, .row = 2, .col = 3, .height = 22, .width = 72, .back = 7, .fore = 0},
                  [&ui, &sys](tk::Form& f) { buildHelpViewer(f, ui, sys); });
}

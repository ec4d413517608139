// Message box and input box: modal forms of the toolkit's own, centred over everything.
#include <algorithm>

#include "toolkit_internal.h"

namespace tk {

using namespace detail;

namespace {

constexpr int kDialogBack = 7, kDialogFore = 0;

int longest(const std::vector<std::string>& lines) {
  int n = 0;
  for (const auto& l : lines) n = std::max(n, static_cast<int>(l.size()));
  return n;
}

// Runs a dialog form modally and forgets it afterwards; the display comes back for it if hidden.
// wire registers the handlers of the form built from the control table.
template <typename Wire>
void runDialog(Toolkit& tk, FormSpec spec, const std::vector<ControlSpec>& controls, Wire wire) {
  auto& ts = tk.state();
  spec.name += "#" + std::to_string(++ts.dialogCount);
  ts.dialogs.push_back(std::make_unique<Form>(tk, spec));
  Form* f = ts.dialogs.back().get();
  f->state().dialog = true;
  for (const ControlSpec& c : controls) f->add(c);
  wire(*f);
  bool wasHidden = tk.displayHidden();
  if (wasHidden) tk.showDisplay();
  struct Cleanup {
    Toolkit& tk;
    Form* f;
    bool wasHidden;
    ~Cleanup() {
      f->unload();
      auto& d = tk.state().dialogs;
      d.erase(std::remove_if(d.begin(), d.end(), [&](const std::unique_ptr<Form>& p) { return p.get() == f; }), d.end());
      if (wasHidden) tk.hideDisplay();
    }
  } cleanup{tk, f, wasHidden};
  f->show();
}

// The rows every dialog starts with: its double frame and, when it has one, the title in the frame.
std::vector<ControlSpec> frameAndTitle(int height, int width, const std::string& title) {
  std::vector<ControlSpec> rows = {
      {"Frame", Kind::Label, 0, 0, height, width, 0, {.back = kDialogBack, .fore = kDialogFore, .doubleBorder = true}},
  };
  if (!title.empty()) {
    std::string t = " " + title.substr(0, static_cast<std::size_t>(std::max(0, width - 4))) + " ";
    int w = static_cast<int>(t.size());
    rows.push_back({"Title", Kind::Label, 0, (width - w) / 2, 1, w, 0,
                    {.caption = literalCaption(t), .back = kDialogBack, .fore = kDialogFore}});
  }
  return rows;
}

// A dialog's button: its caption keeps the dialog's colour whatever the screen-wide setting is.
ControlSpec button(const std::string& name, int row, int col, int width, int tab, const std::string& caption) {
  return {name, Kind::CommandButton, row, col, 1, width, tab,
          {.caption = caption, .back = kDialogBack, .fore = kDialogFore, .captionColour = kDialogFore}};
}

}  // namespace

int Toolkit::msgBox(const std::string& text, MsgButtons buttons, const std::string& title) {
  const bool yesNo = buttons == MsgButtons::YesNo;
  const int buttonsWidth = yesNo ? 2 * 9 + 2 : 8;
  auto lines = wrapWords(text, 60);
  int inner = std::clamp(std::max({longest(lines), static_cast<int>(title.size()) + 2, buttonsWidth}), 20, 72);
  lines = wrapWords(text, inner);
  int n = std::max(1, static_cast<int>(lines.size()));
  int width = inner + 4, height = n + 5;
  FormSpec spec{"MsgBox", (kRows - height) / 2, (kCols - width) / 2, height, width, kDialogBack, kDialogFore};
  int result = yesNo ? MsgNo : MsgOk;
  const int row = n + 3;
  const int col = (width - buttonsWidth) / 2;
  std::vector<ControlSpec> controls = frameAndTitle(height, width, title);
  controls.push_back({"Text", Kind::Label, 2, 2, n, inner, 0,
                      {.caption = literalCaption(text), .back = kDialogBack, .fore = kDialogFore}});
  if (yesNo) {
    controls.push_back(button("Yes", row, col, 9, 0, "&Yes"));
    controls.push_back(button("No", row, col + 11, 9, 1, "&No"));
  } else {
    controls.push_back(button("OK", row, (width - 8) / 2, 8, 0, "OK"));
  }
  runDialog(*this, spec, controls, [&](Form& f) {
    auto answer = [&f, &result](int r) {
      result = r;
      f.unload();
    };
    auto keys = [answer, yesNo](int, int& key) {
      if (key == KeyEscape) {
        key = 0;
        answer(yesNo ? MsgNo : MsgOk);
      } else if (yesNo && (key == 'y' || key == 'Y')) {
        key = 0;
        answer(MsgYes);
      } else if (yesNo && (key == 'n' || key == 'N')) {
        key = 0;
        answer(MsgNo);
      }
    };
    if (yesNo) {
      f.on("Yes").click = [answer](int) { answer(MsgYes); };
      f.on("No").click = [answer](int) { answer(MsgNo); };
      f.on("Yes").keyPress = keys;
      f.on("No").keyPress = keys;
    } else {
      f.on("OK").click = [answer](int) { answer(MsgOk); };
      f.on("OK").keyPress = keys;
    }
  });
  return result;
}

std::string Toolkit::inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                              InputClose* closedBy) {
  const int inner = 60;
  auto lines = wrapWords(prompt, inner);
  int n = std::max(1, static_cast<int>(lines.size()));
  int width = inner + 4, height = n + 7;
  FormSpec spec{"InputBox", (kRows - height) / 2, (kCols - width) / 2, height, width, kDialogBack, kDialogFore};
  std::string result;
  InputClose how = InputClose::Escape;  // also when the box goes without a choice
  const int row = n + 5;
  const int col = (width - 22) / 2;
  std::vector<ControlSpec> controls = frameAndTitle(height, width, title);
  controls.push_back({"Prompt", Kind::Label, 2, 2, n, inner, 0,
                      {.caption = literalCaption(prompt), .back = kDialogBack, .fore = kDialogFore}});
  controls.push_back({"Text1", Kind::TextBox, n + 3, 2, 1, inner, 0, {.back = 0, .fore = 15, .text = defaultText}});
  controls.push_back(button("OK", row, col, 10, 1, "OK"));
  controls.push_back(button("Cancel", row, col + 12, 10, 2, "Cancel"));
  runDialog(*this, spec, controls, [&](Form& f) {
    Form* fp = &f;
    auto finish = [fp, &result, &how](InputClose by) {
      how = by;
      result = by == InputClose::Ok ? fp->control("Text1").text() : std::string();
      fp->unload();
    };
    f.on("OK").click = [finish](int) { finish(InputClose::Ok); };
    f.on("Cancel").click = [finish](int) { finish(InputClose::Cancel); };
    f.on("Text1").keyPress = [finish](int, int& key) {
      if (key == KeyEnter) {
        key = 0;
        finish(InputClose::Ok);
      } else if (key == KeyEscape) {
        key = 0;
        finish(InputClose::Escape);
      }
    };
    auto escape = [finish](int, int& key) {
      if (key == KeyEscape) {
        key = 0;
        finish(InputClose::Escape);
      }
    };
    f.on("OK").keyPress = escape;
    f.on("Cancel").keyPress = escape;
  });
  if (closedBy) *closedBy = how;
  return result;
}

}  // namespace tk

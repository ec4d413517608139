// Message box and input box: modal forms of the toolkit's own, centred over everything.
#include <algorithm>

#include "toolkit_internal.h"

namespace tk {

using namespace detail;

namespace {

constexpr int kDialogBack = 7, kDialogFore = 0;

// Texts shown as captions must not turn their "&" into access marks.
std::string literal(const std::string& s) {
  std::string out;
  for (char ch : s) {
    out += ch;
    if (ch == '&') out += '&';
  }
  return out;
}

int longest(const std::vector<std::string>& lines) {
  int n = 0;
  for (const auto& l : lines) n = std::max(n, static_cast<int>(l.size()));
  return n;
}

// Runs a dialog form modally and forgets it afterwards; the display comes back for it if hidden.
template <typename Build>
void runDialog(Toolkit& tk, FormSpec spec, Build build) {
  auto& ts = tk.state();
  spec.name += "#" + std::to_string(++ts.dialogCount);
  ts.dialogs.push_back(std::make_unique<Form>(tk, spec));
  Form* f = ts.dialogs.back().get();
  f->state().dialog = true;
  build(*f);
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

ControlSpec label(const std::string& name, int row, int col, int height, int width, const std::string& caption) {
  return controlSpec(name, Kind::Label, row, col, height, width, 0, caption, kDialogBack, kDialogFore);
}

ControlSpec button(const std::string& name, int row, int col, int width, int tab, const std::string& caption) {
  return controlSpec(name, Kind::CommandButton, row, col, 1, width, tab, caption, kDialogBack, kDialogFore);
}

void frameAndTitle(Form& f, int height, int width, const std::string& title) {
  ControlSpec frame = label("Frame", 0, 0, height, width, "");
  frame.doubleBorder = true;
  f.add(frame);
  if (!title.empty()) {
    std::string t = " " + title.substr(0, static_cast<std::size_t>(std::max(0, width - 4))) + " ";
    int w = static_cast<int>(t.size());
    f.add(label("Title", 0, (width - w) / 2, 1, w, literal(t)));
  }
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
  runDialog(*this, spec, [&](Form& f) {
    frameAndTitle(f, height, width, title);
    f.add(label("Text", 2, 2, n, inner, literal(text)));
    int row = n + 3;
    auto answer = [&f, &result](int r) {
      result = r;
      f.unload();
    };
    if (yesNo) {
      int col = (width - buttonsWidth) / 2;
      f.add(button("Yes", row, col, 9, 0, "&Yes")).state().kept.captionColour = kDialogFore;
      f.add(button("No", row, col + 11, 9, 1, "&No")).state().kept.captionColour = kDialogFore;
      f.on("Yes").click = [answer](int) { answer(MsgYes); };
      f.on("No").click = [answer](int) { answer(MsgNo); };
    } else {
      f.add(button("OK", row, (width - 8) / 2, 8, 0, "OK")).state().kept.captionColour = kDialogFore;
      f.on("OK").click = [answer](int) { answer(MsgOk); };
    }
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
    for (const char* b : {"Yes", "No", "OK"}) f.on(b).keyPress = keys;
  });
  return result;
}

std::string Toolkit::inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  const int inner = 60;
  auto lines = wrapWords(prompt, inner);
  int n = std::max(1, static_cast<int>(lines.size()));
  int width = inner + 4, height = n + 7;
  FormSpec spec{"InputBox", (kRows - height) / 2, (kCols - width) / 2, height, width, kDialogBack, kDialogFore};
  std::string result;
  runDialog(*this, spec, [&](Form& f) {
    frameAndTitle(f, height, width, title);
    f.add(label("Prompt", 2, 2, n, inner, literal(prompt)));
    ControlSpec box;
    box.name = "Text1";
    box.kind = Kind::TextBox;
    box.row = n + 3;
    box.col = 2;
    box.width = inner;
    box.back = 0;
    box.fore = 15;
    box.text = defaultText;
    f.add(box);
    int row = n + 5;
    int col = (width - 22) / 2;
    f.add(button("OK", row, col, 10, 1, "OK")).state().kept.captionColour = kDialogFore;
    f.add(button("Cancel", row, col + 12, 10, 2, "Cancel")).state().kept.captionColour = kDialogFore;
    Form* fp = &f;
    auto finish = [fp, &result](bool ok) {
      result = ok ? fp->control("Text1").text() : std::string();
      fp->unload();
    };
    f.on("OK").click = [finish](int) { finish(true); };
    f.on("Cancel").click = [finish](int) { finish(false); };
    f.on("Text1").keyPress = [finish](int, int& key) {
      if (key == KeyEnter) {
        key = 0;
        finish(true);
      } else if (key == KeyEscape) {
        key = 0;
        finish(false);
      }
    };
    auto escape = [finish](int, int& key) {
      if (key == KeyEscape) {
        key = 0;
        finish(false);
      }
    };
    f.on("OK").keyPress = escape;
    f.on("Cancel").keyPress = escape;
  });
  return result;
}

}  // namespace tk

// The plain console: output, keys, and the line editor of a DOS prompt.
#include <algorithm>

#include "toolkit_internal.h"

namespace tk {

namespace {

// The line being typed and where it shows. Its text starts at column `start_` of the row the
// prompt ended on and wraps every `width_` cells; the cursor is moved by rows and columns relative
// to where it is, so the line may scroll the screen without losing its place.
class LineEditor {
 public:
  LineEditor(Toolkit& ui, Console& console, const std::string& last, const std::vector<std::string>& history)
      : ui_(ui), console_(console), template_(last), history_(history), historyPos_(history.size()) {}

  // Takes one key; false when the line is finished.
  bool key(int k);
  const std::string& text() const { return text_; }
  bool cancelled() const { return cancelled_; }

 private:
  void change(std::string next, int caret);
  void put(int ch, std::string& next, int& caret);
  void write(const std::string& s) { console_.consoleWrite(s); }
  void moveTo(int index);
  void settle();

  Toolkit& ui_;
  Console& console_;
  const std::string& template_;
  const std::vector<std::string>& history_;
  std::size_t historyPos_;
  std::string text_;
  int caret_ = 0;   // where the next character goes, in text_
  int at_ = 0;      // where the cursor is, as an index into the line
  int start_ = -1;  // column of the line's first character; asked at the first key
  int width_ = 80;
  bool overtype_ = false;
  bool cancelled_ = false;
};

int length(const std::string& s) { return static_cast<int>(s.size()); }

bool LineEditor::key(int k) {
  if (start_ < 0) {
    start_ = std::max(0, console_.consoleCursorColumn());
    width_ = std::max(1, console_.consoleColumns());
    start_ %= width_;
  }
  std::string next = text_;
  int caret = caret_;
  const int len = length(text_);
  switch (k) {
    case KeyEnter:
      moveTo(len);
      write("\r\n");
      return false;
    case 3:  // Ctrl+C: the line is dropped
      moveTo(len);
      write("^C\r\n");
      text_.clear();
      cancelled_ = true;
      return false;
    case KeyBackspace:
      if (caret == 0) return true;
      next.erase(static_cast<std::size_t>(caret - 1), 1);
      --caret;
      break;
    case KeyDelete:
      if (caret == len) return true;
      next.erase(static_cast<std::size_t>(caret), 1);
      break;
    case KeyLeft:
      caret = std::max(0, caret - 1);
      break;
    case KeyRight:
      // At the end of the line, Right brings in the next character of the last line, as F1 does.
      if (caret < len) ++caret;
      else if (caret < length(template_)) put(static_cast<unsigned char>(template_[caret]), next, caret);
      break;
    case KeyHome:
      caret = 0;
      break;
    case KeyEnd:
      caret = len;
      break;
    case KeyInsert:
      overtype_ = !overtype_;
      return true;
    case KeyEscape:
      next.clear();
      caret = 0;
      historyPos_ = history_.size();
      break;
    case KeyF1:
      if (caret < length(template_)) put(static_cast<unsigned char>(template_[caret]), next, caret);
      break;
    case KeyF3:
      if (caret < length(template_)) {
        next = next.substr(0, static_cast<std::size_t>(caret)) + template_.substr(static_cast<std::size_t>(caret));
        if (length(next) > Toolkit::kConsoleLineMax) next.resize(Toolkit::kConsoleLineMax);
        caret = length(next);
      }
      break;
    case KeyUp:
    case KeyDown:
      if (history_.empty()) return true;
      if (k == KeyUp && historyPos_ > 0) --historyPos_;
      if (k == KeyDown && historyPos_ < history_.size()) ++historyPos_;
      next = historyPos_ < history_.size() ? history_[historyPos_] : "";
      caret = length(next);
      break;
    default:
      if (k < 32 || k > 255) return true;  // Tab, function keys, other control characters
      put(k, next, caret);
      break;
  }
  change(std::move(next), caret);
  return true;
}

void LineEditor::put(int ch, std::string& next, int& caret) {
  const bool over = overtype_ && caret < length(next);
  if (!over && length(next) >= Toolkit::kConsoleLineMax) {
    ui_.beep();
    return;
  }
  if (over) next[static_cast<std::size_t>(caret)] = static_cast<char>(ch);
  else next.insert(next.begin() + caret, static_cast<char>(ch));
  ++caret;
}

// Shows `next` with the cursor at `caret`: typing at the end writes just the new character; any
// other change writes the line again from its start, blanking what the old one had beyond it.
void LineEditor::change(std::string next, int caret) {
  const int oldLen = length(text_);
  const bool appended = length(next) == oldLen + 1 && caret_ == oldLen && caret == length(next) &&
                        next.compare(0, text_.size(), text_) == 0;
  if (appended) {
    write(next.substr(text_.size()));
    at_ = length(next);
    settle();
  } else if (next != text_) {
    moveTo(0);
    std::string out = next;
    if (oldLen > length(next)) out.append(static_cast<std::size_t>(oldLen - length(next)), ' ');
    write(out);
    at_ = length(out);
    settle();
    moveTo(caret);
  } else {
    moveTo(caret);
  }
  text_ = std::move(next);
  caret_ = caret;
}

void LineEditor::moveTo(int index) {
  if (index == at_) return;
  const int rows = (start_ + index) / width_ - (start_ + at_) / width_;
  console_.consoleMoveCursor(rows, (start_ + index) % width_);
  at_ = index;
}

// A character written into a row's last cell leaves the cursor waiting there to wrap; a space
// and a backspace take it to the next row, so the cursor is where its index says.
void LineEditor::settle() {
  if (at_ > 0 && (start_ + at_) % width_ == 0) write(" \b");
}

}  // namespace

void Toolkit::consoleWrite(const std::string& cp437) { state_->devices.console.consoleWrite(cp437); }

void Toolkit::consoleWriteLine(const std::string& cp437) { consoleWrite(cp437 + "\r\n"); }

int Toolkit::rowsShown() { return state_->devices.cells.rowsShown(); }

void Toolkit::consoleClear() { state_->devices.console.consoleClear(); }

void Toolkit::consoleMoveTo(int row, int col) { state_->devices.console.consoleMoveTo(row, col); }

int Toolkit::consoleCursorColumn() { return state_->devices.console.consoleCursorColumn(); }

int Toolkit::consoleReadKey() {
  int key = 0;
  state_->devices.console.consoleReadKeys([&](int k) {
    key = k;
    return false;
  });
  return key;
}

int Toolkit::consoleReadKeyWithin(int timeoutMs) { return state_->devices.console.consoleReadKeyWithin(timeoutMs); }

std::string Toolkit::consoleReadLine(const std::string& prompt) {
  auto& ts = *state_;
  Console& console = ts.devices.console;
  console.consoleWrite(prompt);
  LineEditor editor(*this, console, ts.consoleTemplate, ts.consoleHistory);
  console.consoleReadKeys([&](int k) { return editor.key(k); });
  if (editor.cancelled()) return "";
  const std::string& line = editor.text();
  ts.consoleTemplate = line;
  if (!line.empty() && (ts.consoleHistory.empty() || ts.consoleHistory.back() != line)) ts.consoleHistory.push_back(line);
  return line;
}

}  // namespace tk

// Control properties and the shared helpers of the toolkit's files.
#include <algorithm>
#include <cctype>
#include <utility>

#include "toolkit_internal.h"

namespace tk {
namespace detail {

std::string lower(const std::string& s) {
  std::string r = s;
  for (char& ch : r) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return r;
}

bool isListKind(Kind k) {
  return k == Kind::ComboBox || k == Kind::ListBox || k == Kind::DriveList || k == Kind::DirList ||
         k == Kind::FileList;
}

bool isDropDown(Kind k) { return k == Kind::ComboBox || k == Kind::DriveList; }

bool takesFocus(Kind k) {
  switch (k) {
    case Kind::CommandButton:
    case Kind::TextBox:
    case Kind::CheckBox:
    case Kind::OptionButton:
    case Kind::ComboBox:
    case Kind::ListBox:
    case Kind::PictureBox:
    case Kind::VScrollBar:
    case Kind::DriveList:
    case Kind::DirList:
    case Kind::FileList:
      return true;
    default:
      return false;
  }
}

std::string stripAccess(const std::string& caption, int* accessPos) {
  std::string out;
  int pos = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      if (caption[i + 1] == '&') {
        out += '&';
        ++i;
        continue;
      }
      if (pos < 0) pos = static_cast<int>(out.size());
      continue;
    }
    out += caption[i];
  }
  if (accessPos) *accessPos = pos;
  return out;
}

int accessLetter(const std::string& caption) {
  int pos = -1;
  std::string s = stripAccess(caption, &pos);
  if (pos < 0 || pos >= static_cast<int>(s.size())) return 0;
  return std::tolower(static_cast<unsigned char>(s[pos]));
}

std::string literalCaption(const std::string& text) {
  std::string out;
  for (char ch : text) {
    out += ch;
    if (ch == '&') out += '&';
  }
  return out;
}

std::string shownCaption(const Control& c) {
  const std::string& caption = c.state().cur.caption;
  if (!c.design().accessKeyYields) return caption;
  const int letter = accessLetter(caption);
  if (letter == 0) return caption;
  for (const auto& other : c.form().state().controls) {
    if (other.get() == &c || other->design().accessKeyYields) continue;
    if (accessLetter(other->state().cur.caption) == letter) return literalCaption(caption);
  }
  return caption;
}

Handlers* handlersOf(Control& c) {
  auto& hs = c.form().state().handlers;
  auto it = hs.find(c.lowerName());
  return it == hs.end() ? nullptr : &it->second;
}

void raiseClick(Control& c) {
  if (c.kind() == Kind::Form) {
    if (c.form().onClick) c.form().onClick();
    return;
  }
  if (auto* h = handlersOf(c); h && h->click) h->click(c.index());
}
void raiseDblClick(Control& c) {
  if (auto* h = handlersOf(c); h && h->dblClick) h->dblClick(c.index());
}
void raiseChange(Control& c) {
  if (auto* h = handlersOf(c); h && h->change) h->change(c.index());
}
void raiseGotFocus(Control& c) {
  if (auto* h = handlersOf(c); h && h->gotFocus) h->gotFocus(c.index());
}
void raiseLostFocus(Control& c) {
  if (auto* h = handlersOf(c); h && h->lostFocus) h->lostFocus(c.index());
}

namespace {

RuntimeError invalidValue() { return RuntimeError(Error::InvalidPropertyValue); }
RuntimeError deviceUnavailable() { return RuntimeError(Error::DeviceUnavailable); }

FileSystemView& fileSystemOf(Control& c) {
  FileSystemView* fs = c.form().toolkit().fileSystem;
  if (!fs) throw deviceUnavailable();
  return *fs;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '\\') return dir + name;
  return dir + "\\" + name;
}

}  // namespace

void reloadFileSystemList(Control& c) {
  auto& st = c.state();
  FileSystemView* fs = c.form().toolkit().fileSystem;
  st.items.clear();
  if (!fs) {
    st.listIndex = -1;
    return;
  }
  if (c.kind() == Kind::DriveList) {
    std::string letters = fs->drives();
    st.listIndex = -1;
    for (char d : letters) {
      if (std::toupper(static_cast<unsigned char>(d)) == st.driveLetter) st.listIndex = static_cast<int>(st.items.size());
      st.items.push_back(driveName(d));
    }
  } else if (c.kind() == Kind::DirList) {
    if (st.dirPath.size() < 3) {
      st.listIndex = -1;
      return;
    }
    // The parents, each opened, down to the path itself, then its subdirectories.
    std::string acc = st.dirPath.substr(0, 3);  // "C:\"
    st.items.push_back(acc);
    std::size_t pos = 3;
    while (pos < st.dirPath.size()) {
      std::size_t next = st.dirPath.find('\\', pos);
      std::string part = st.dirPath.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
      if (!part.empty()) {
        acc = joinPath(acc, part);
        st.items.push_back(acc);
      }
      if (next == std::string::npos) break;
      pos = next + 1;
    }
    st.dirDepth = static_cast<int>(st.items.size()) - 1;
    for (const auto& sub : fs->subdirectories(st.dirPath)) st.items.push_back(joinPath(st.dirPath, sub));
    st.listIndex = st.dirDepth;
  } else if (c.kind() == Kind::FileList) {
    if (!st.dirPath.empty()) st.items = fs->files(st.dirPath, st.cur.pattern);
    st.listIndex = -1;
  }
  st.topIndex = 0;
  ensureListVisible(c);
}

void dirOpen(Control& c, const std::string& path) {
  auto& st = c.state();
  std::string resolved = fileSystemOf(c).resolveDirectory(path);
  bool moved = resolved != st.dirPath;
  st.dirPath = resolved;
  if (c.kind() == Kind::DriveList && !resolved.empty()) st.driveLetter = resolved[0];
  reloadFileSystemList(c);
  if (moved) raiseChange(c);
}

std::string entryName(const Control& c, int i) {
  const std::string& e = c.state().items[i];
  if (c.kind() != Kind::DirList || i == 0) return e;
  auto pos = e.rfind('\\');
  return pos == std::string::npos ? e : e.substr(pos + 1);
}

std::string driveName(char letter) {
  if (!letter) return "";
  return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))) + ":";
}

std::string selectedText(const Control& c) {
  const auto& st = c.state();
  if (st.listIndex >= 0 && st.listIndex < static_cast<int>(st.items.size())) return st.items[st.listIndex];
  return c.kind() == Kind::DriveList ? driveName(st.driveLetter) : "";
}

int visibleRows(const Control& c) {
  if (isDropDown(c.kind())) return dropRect(c).height;
  return std::max(1, c.state().cur.height);
}

void ensureListVisible(Control& c) {
  auto& st = c.state();
  int rows = std::max(1, st.cur.height);
  int count = static_cast<int>(st.items.size());
  if (st.listIndex >= 0) {
    if (st.listIndex < st.topIndex) st.topIndex = st.listIndex;
    if (st.listIndex >= st.topIndex + rows) st.topIndex = st.listIndex - rows + 1;
  }
  st.topIndex = std::clamp(st.topIndex, 0, std::max(0, count - rows));
}

void selectIndex(Control& c, int index, bool fromUser) {
  auto& st = c.state();
  bool changed = index != st.listIndex;
  st.listIndex = index;
  ensureListVisible(c);
  if (c.kind() == Kind::DriveList) {
    if (!changed) return;
    if (index >= 0 && index < static_cast<int>(st.items.size()) && !st.items[index].empty()) {
      st.driveLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(st.items[index][0])));
    }
    raiseChange(c);
    return;
  }
  // A click on the entry already selected is still a click; a key that does not move is not.
  if (changed || fromUser) raiseClick(c);
}

void ensureCaretVisible(Control& c) {
  auto& st = c.state();
  if (c.kind() != Kind::TextBox) return;
  int len = static_cast<int>(st.cur.text.size());
  st.caret = std::clamp(st.caret, 0, len);
  int w = std::max(1, textAreaWidth(c));
  if (!st.cur.multiLine) {
    if (st.caret < st.scrollCol) st.scrollCol = st.caret;
    if (st.caret >= st.scrollCol + w) st.scrollCol = st.caret - w + 1;
    // No blank run past the end while text is hidden on the left: after Backspace at the end of
    // a long field the view follows, and the box stays full up to the caret cell after the text.
    st.scrollCol = std::clamp(st.scrollCol, 0, std::max(0, len + 1 - w));
    return;
  }
  auto lines = layoutText(st.cur.text, w, true);
  int h = std::max(1, textAreaHeight(c));
  int k = 0;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i)
    if (lines[i].start <= st.caret) k = i;
  if (k < st.topLine) st.topLine = k;
  if (k >= st.topLine + h) st.topLine = k - h + 1;
  st.topLine = std::clamp(st.topLine, 0, std::max(0, static_cast<int>(lines.size()) - h));
}

}  // namespace detail

using namespace detail;

Control::Control(Form& form, ControlSpec spec)
    : form_(form),
      design_(std::move(spec)),
      lowerName_(lower(design_.name)),
      state_(std::make_shared<State>(design_, 0, State::Kept{})) {}

const std::string& Control::caption() const {
  form_.load();
  return state_->cur.caption;
}

void Control::setCaption(const std::string& caption) {
  form_.load();
  state_->cur.caption = caption;
}

const std::string& Control::text() const {
  form_.load();
  auto& st = *state_;
  if (isListKind(kind())) {
    // Kept in the text slot so a reference can be handed out.
    st.cur.text = selectedText(*this);
  }
  return st.cur.text;
}

void Control::setText(const std::string& text) {
  form_.load();
  auto& st = *state_;
  if (isListKind(kind())) {
    // A list's text is one of its entries: choosing it selects that entry.
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < static_cast<int>(st.items.size()); ++i) {
        bool match = pass == 0 ? st.items[i] == text : lower(st.items[i]) == lower(text);
        if (match) {
          selectIndex(*this, i, false);
          return;
        }
      }
    }
    throw invalidValue();
  }
  if (st.cur.text == text) return;
  st.cur.text = text;
  // Single-line boxes take the caret to the end so typing goes on; multi-line ones show the top.
  st.caret = st.cur.multiLine ? 0 : static_cast<int>(text.size());
  if (st.cur.multiLine) st.topLine = 0;
  ensureCaretVisible(*this);
  if (kind() == Kind::TextBox) raiseChange(*this);
}

bool Control::visible() const {
  if (kind() == Kind::Form) return form_.isVisible();
  form_.load();
  return state_->cur.visible;
}

void Control::setVisible(bool visible) {
  if (kind() == Kind::Form) {
    if (visible)
      form_.show();
    else
      form_.hide();
    return;
  }
  form_.load();
  if (state_->cur.visible == visible) return;
  state_->cur.visible = visible;
  if (!visible) {
    auto& ts = form_.toolkit().state();
    if (ts.dropped == this) closeDropDown(form_.toolkit(), false);
  }
  ensureFocusable(form_);
}

int Control::height() const {
  form_.load();
  return state_->cur.height;
}

void Control::setHeight(int rows) {
  if (rows < 1) throw RuntimeError(Error::InvalidPropertyValue);
  form_.load();
  state_->cur.height = rows;
  if (isListKind(kind())) ensureListVisible(*this);
}

bool Control::enabled() const {
  form_.load();
  return state_->cur.enabled;
}

void Control::setEnabled(bool enabled) {
  form_.load();
  if (state_->cur.enabled == enabled) return;
  state_->cur.enabled = enabled;
  if (kind() == Kind::Timer && enabled) state_->nextDue = nowMs(form_.toolkit()) + state_->cur.interval;
  if (!enabled && form_.toolkit().state().dropped == this) closeDropDown(form_.toolkit(), false);
  ensureFocusable(form_);
}

int Control::back() const {
  form_.load();
  return state_->cur.back;
}

void Control::setBack(int colour) {
  form_.load();
  if (colour < 0 || colour > 15) throw invalidValue();
  state_->cur.back = colour;
}

int Control::fore() const {
  form_.load();
  return state_->cur.fore;
}

void Control::setFore(int colour) {
  form_.load();
  if (colour < 0 || colour > 15) throw invalidValue();
  state_->cur.fore = colour;
}

int Control::value() const {
  form_.load();
  return state_->cur.value;
}

void Control::setValue(int value) {
  form_.load();
  auto& st = *state_;
  switch (kind()) {
    case Kind::CheckBox: {
      if (value < 0 || value > 1) throw invalidValue();
      if (st.cur.value == value) return;
      st.cur.value = value;
      raiseClick(*this);
      return;
    }
    case Kind::OptionButton: {
      int v = value != 0 ? 1 : 0;
      if (st.cur.value == v) return;
      st.cur.value = v;
      if (v == 0) return;
      // One option per container is on.
      for (auto& other : form_.state().controls) {
        if (other.get() != this && other->kind() == Kind::OptionButton && other->state().container == st.container)
          other->state().cur.value = 0;
      }
      raiseClick(*this);
      return;
    }
    case Kind::VScrollBar: {
      int lo = std::min(st.cur.min, st.cur.max), hi = std::max(st.cur.min, st.cur.max);
      if (value < lo || value > hi) throw invalidValue();
      if (st.cur.value == value) return;
      st.cur.value = value;
      raiseChange(*this);
      return;
    }
    default:
      st.cur.value = value;
  }
}

int Control::selStart() const {
  form_.load();
  return state_->caret;
}

void Control::setSelStart(int pos) {
  form_.load();
  state_->caret = std::clamp(pos, 0, static_cast<int>(state_->cur.text.size()));
  ensureCaretVisible(*this);
}

void Control::setFocus() {
  form_.load();
  if (!canFocus(*this)) return;  // hidden or disabled: the focus stays where it is
  auto& fs = form_.state();
  if (!form_.isVisible()) {
    // Not on screen yet: the control is announced when the form is shown.
    fs.focus = this;
    fs.announceFocus = true;
    return;
  }
  focusControl(form_, this);
}

bool Control::hasFocus() const { return form_.state().focus == this; }

int Control::listIndex() const {
  form_.load();
  return state_->listIndex;
}

void Control::setListIndex(int index) {
  form_.load();
  if (index < -1 || index >= static_cast<int>(state_->items.size())) throw invalidValue();
  selectIndex(*this, index, false);
}

int Control::listCount() const {
  form_.load();
  return static_cast<int>(state_->items.size());
}

std::string Control::list(int index) const {
  form_.load();
  const auto& st = *state_;
  if (kind() == Kind::DirList && index == -1) return st.dirPath;
  if (index < 0 || index >= static_cast<int>(st.items.size())) return "";
  return st.items[index];
}

void Control::addItem(const std::string& entry) {
  form_.load();
  state_->items.push_back(entry);
}

void Control::setList(int index, const std::string& entry) {
  form_.load();
  if (index < 0 || index >= static_cast<int>(state_->items.size()))
    throw RuntimeError(Error::InvalidPropertyArrayIndex);
  state_->items[index] = entry;
}

void Control::clear() {
  form_.load();
  auto& st = *state_;
  if (kind() == Kind::PictureBox || kind() == Kind::Form) {
    cls();
    return;
  }
  if (kind() == Kind::TextBox) {
    setText("");
    return;
  }
  if (form_.toolkit().state().dropped == this) closeDropDown(form_.toolkit(), false);
  st.items.clear();
  st.listIndex = -1;
  st.topIndex = 0;
}

void Control::print(const std::string& text) {
  form_.load();
  auto& st = *state_;
  std::size_t start = 0;
  while (true) {
    std::size_t cr = text.find('\r', start);
    std::string part = text.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
    if (static_cast<int>(st.printed.size()) <= st.printRow) st.printed.resize(st.printRow + 1);
    std::string& row = st.printed[st.printRow];
    row = part + (row.size() > part.size() ? row.substr(part.size()) : std::string());
    ++st.printRow;
    if (cr == std::string::npos) break;
    start = cr + 1;
  }
}

void Control::cls() {
  form_.load();
  state_->printed.clear();
  state_->printRow = 0;
}

int Control::interval() const {
  form_.load();
  return state_->cur.interval;
}

void Control::setInterval(int ms) {
  form_.load();
  if (ms < 0) throw invalidValue();
  state_->cur.interval = ms;
  state_->nextDue = nowMs(form_.toolkit()) + ms;
}

int Control::min() const {
  form_.load();
  return state_->cur.min;
}

int Control::max() const {
  form_.load();
  return state_->cur.max;
}

namespace {
void clampScrollValue(Control& c) {
  auto& st = c.state();
  int lo = std::min(st.cur.min, st.cur.max), hi = std::max(st.cur.min, st.cur.max);
  int v = std::clamp(st.cur.value, lo, hi);
  if (v != st.cur.value) c.setValue(v);
}
}  // namespace

void Control::setMin(int v) {
  form_.load();
  state_->cur.min = v;
  if (kind() == Kind::VScrollBar) clampScrollValue(*this);
}

void Control::setMax(int v) {
  form_.load();
  state_->cur.max = v;
  if (kind() == Kind::VScrollBar) clampScrollValue(*this);
}

std::string Control::drive() const {
  form_.load();
  const auto& st = *state_;
  return driveName(kind() == Kind::DriveList ? st.driveLetter : (st.dirPath.empty() ? 0 : st.dirPath[0]));
}

void Control::setDrive(const std::string& drive) {
  form_.load();
  auto& st = *state_;
  if (drive.empty() || !std::isalpha(static_cast<unsigned char>(drive[0]))) throw deviceUnavailable();
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  FileSystemView& fs = fileSystemOf(*this);
  if (fs.drives().find(letter) == std::string::npos) throw deviceUnavailable();
  fs.currentDirectory(letter);  // a drive that is not ready throws here, before anything changes
  if (kind() == Kind::DriveList) {
    if (letter == st.driveLetter) return;
    st.driveLetter = letter;
    reloadFileSystemList(*this);
    raiseChange(*this);
    return;
  }
  setPath(std::string(1, letter) + ":");
}

std::string Control::path() const {
  form_.load();
  return state_->dirPath;
}

void Control::setPath(const std::string& path) {
  form_.load();
  dirOpen(*this, path);
}

std::string Control::pattern() const {
  form_.load();
  return state_->cur.pattern;
}

void Control::setPattern(const std::string& pattern) {
  form_.load();
  auto& st = *state_;
  bool changed = pattern != st.cur.pattern;
  st.cur.pattern = pattern;
  if (kind() == Kind::FileList) reloadFileSystemList(*this);
  if (changed) raiseChange(*this);
}

}  // namespace tk

// Forms: building, life cycle, focus and the routing of keys and mouse input to controls.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "toolkit_internal.h"

namespace tk {

using namespace detail;

namespace detail {

bool shownOnScreen(const Control& c) {
  for (const Control* p = &c; p; p = p->state().container)
    if (!p->state().cur.visible) return false;
  return true;
}

bool enabledChain(const Control& c) {
  for (const Control* p = &c; p; p = p->state().container)
    if (!p->state().cur.enabled) return false;
  return true;
}

bool canFocus(const Control& c) { return takesFocus(c.kind()) && shownOnScreen(c) && enabledChain(c); }

bool isTabStop(const Control& c) {
  if (!canFocus(c) || !c.state().cur.tabStop) return false;
  if (c.kind() != Kind::OptionButton || c.state().cur.value == 1) return true;
  // An option group is one stop in the Tab order: its selected option.
  for (auto& other : c.form().state().controls) {
    if (other->kind() == Kind::OptionButton && other->state().container == c.state().container &&
        other->state().cur.value == 1 && canFocus(*other))
      return false;
  }
  return true;
}

namespace {

// Tab order: by tab index, then by the order of the control table.
bool before(const Control* a, const Control* b) {
  if (a->state().cur.tabIndex != b->state().cur.tabIndex) return a->state().cur.tabIndex < b->state().cur.tabIndex;
  return a->state().kept.order < b->state().kept.order;
}

std::vector<Control*> tabOrder(Form& f) {
  std::vector<Control*> v;
  for (auto& c : f.state().controls)
    if (isTabStop(*c)) v.push_back(c.get());
  std::sort(v.begin(), v.end(), before);
  return v;
}

}  // namespace

void focusControl(Form& f, Control* c) {
  auto& st = f.state();
  st.announceFocus = false;
  if (st.focus == c) return;
  Toolkit& tk = f.toolkit();
  if (tk.state().dropped && tk.state().dropped == st.focus) closeDropDown(tk, false);
  Control* old = st.focus;
  // The new focus is set before the old control hears of its loss, so a lost-focus handler that
  // reads the focus sees where it went. That handler may close the form or move the focus on
  // itself; then the got focus of `c` is stale and is not raised.
  st.focus = c;
  auto token = st.closeCount;
  if (old) raiseLostFocus(*old);
  if (st.closeCount != token || st.focus != c || !c) return;
  raiseGotFocus(*c);
}

void focusFirst(Form& f) {
  auto order = tabOrder(f);
  if (!order.empty()) {
    focusControl(f, order.front());
    return;
  }
  f.state().focus = nullptr;
  if (f.onGotFocus) f.onGotFocus();
}

void moveFocus(Form& f, bool forward) {
  auto order = tabOrder(f);
  if (order.empty()) return;
  Control* cur = f.state().focus;
  Control* target = nullptr;
  if (!cur) {
    target = forward ? order.front() : order.back();
  } else {
    auto it = std::find(order.begin(), order.end(), cur);
    if (it != order.end()) {
      std::ptrdiff_t i = it - order.begin();
      std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
      target = order[static_cast<std::size_t>(((forward ? i + 1 : i - 1) % n + n) % n)];
    } else if (forward) {
      target = order.front();
      for (Control* c : order)
        if (before(cur, c)) {
          target = c;
          break;
        }
    } else {
      target = order.back();
      for (auto r = order.rbegin(); r != order.rend(); ++r)
        if (before(*r, cur)) {
          target = *r;
          break;
        }
    }
  }
  focusControl(f, target);
}

void ensureFocusable(Form& f) {
  auto& st = f.state();
  if (!st.focus || canFocus(*st.focus)) return;
  if (!f.isVisible()) {
    st.focus = nullptr;
    return;
  }
  auto order = tabOrder(f);
  if (order.empty()) {
    focusControl(f, nullptr);
    return;
  }
  moveFocus(f, true);
}

void openDropDown(Control& c) {
  auto& ts = c.form().toolkit().state();
  if (ts.dropped && ts.dropped != &c) closeDropDown(c.form().toolkit(), false);
  auto& st = c.state();
  if (st.items.empty()) return;
  ts.dropped = &c;
  st.dropped = true;
  st.dropHighlight = std::max(0, st.listIndex);
  int rows = dropRect(c).height;
  st.dropTop = std::clamp(st.dropHighlight - rows + 1, 0, std::max(0, static_cast<int>(st.items.size()) - rows));
  if (st.dropHighlight < st.dropTop) st.dropTop = st.dropHighlight;
}

void closeDropDown(Toolkit& tk, bool accept) {
  Control* c = tk.state().dropped;
  if (!c) return;
  tk.state().dropped = nullptr;
  auto& st = c->state();
  st.dropped = false;
  if (accept && st.dropHighlight >= 0 && st.dropHighlight < static_cast<int>(st.items.size()))
    selectIndex(*c, st.dropHighlight, false);
}

namespace {

int clampIndex(int i, int count) { return count <= 0 ? -1 : std::clamp(i, 0, count - 1); }

// Index of the next entry after `from` whose name starts with `ch` (any case), or -1.
int findByLetter(const Control& c, int from, int ch) {
  int n = static_cast<int>(c.state().items.size());
  int want = std::tolower(ch);
  for (int k = 1; k <= n; ++k) {
    int i = ((from + k) % n + n) % n;
    std::string name = entryName(c, i);
    if (!name.empty() && std::tolower(static_cast<unsigned char>(name[0])) == want) return i;
  }
  return -1;
}

// New position for a list navigation key, or -2 when the key is not one.
int navigate(int key, int cur, int count, int page) {
  if (count <= 0) return -2;
  switch (key) {
    case KeyUp:
      return clampIndex(cur < 0 ? 0 : cur - 1, count);
    case KeyDown:
      return clampIndex(cur + 1, count);
    case KeyPageUp:
      return clampIndex(cur - std::max(1, page - 1), count);
    case KeyPageDown:
      return clampIndex(cur < 0 ? page - 1 : cur + std::max(1, page - 1), count);
    case KeyHome:
      return 0;
    case KeyEnd:
      return count - 1;
    default:
      return -2;
  }
}

void textKey(Control& c, int key) {
  auto& st = c.state();
  std::string& t = st.cur.text;
  int len = static_cast<int>(t.size());
  st.caret = std::clamp(st.caret, 0, len);
  bool edited = false;
  int w = std::max(1, textAreaWidth(c));
  if (key == KeyBackspace) {
    if (st.caret > 0) {
      t.erase(static_cast<std::size_t>(st.caret - 1), 1);
      --st.caret;
      edited = true;
    }
  } else if (key == KeyDelete) {
    if (st.caret < len) {
      t.erase(static_cast<std::size_t>(st.caret), 1);
      edited = true;
    }
  } else if (key == KeyEnter) {
    if (!st.cur.multiLine) return;
    t.insert(t.begin() + st.caret, '\r');
    ++st.caret;
    edited = true;
  } else if (key == KeyForeignCharacter) {
    c.form().toolkit().beep();  // nothing of it can be stored
    return;
  } else if (key >= 32 && key < 256) {
    t.insert(t.begin() + st.caret, static_cast<char>(key));
    ++st.caret;
    edited = true;
  } else if (key == KeyLeft) {
    if (st.caret > 0) --st.caret;
  } else if (key == KeyRight) {
    if (st.caret < len) ++st.caret;
  } else if (!st.cur.multiLine && (key == KeyHome || key == KeyUp || key == KeyPageUp)) {
    if (key == KeyHome) st.caret = 0;
  } else if (!st.cur.multiLine && key == KeyEnd) {
    st.caret = len;
  } else if (st.cur.multiLine) {
    auto lines = layoutText(t, w, true);
    int k = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
      if (lines[i].start <= st.caret) k = i;
    int col = st.caret - lines[k].start;
    int page = std::max(1, textAreaHeight(c) - 1);
    int target = k;
    if (key == KeyHome) {
      st.caret = lines[k].start;
    } else if (key == KeyEnd) {
      st.caret = lines[k].start + lines[k].length;
    } else {
      if (key == KeyUp) target = k - 1;
      else if (key == KeyDown) target = k + 1;
      else if (key == KeyPageUp) target = k - page;
      else if (key == KeyPageDown) target = k + page;
      else return;
      target = std::clamp(target, 0, static_cast<int>(lines.size()) - 1);
      st.caret = lines[target].start + std::min(col, lines[target].length);
      // Page keys move the view with the caret.
      if (key == KeyPageUp) st.topLine -= k - target;
      if (key == KeyPageDown) st.topLine += target - k;
    }
  } else {
    return;
  }
  ensureCaretVisible(c);
  if (edited) raiseChange(c);
}

void scrollBy(Control& c, int delta) {
  auto& st = c.state();
  int lo = std::min(st.cur.min, st.cur.max), hi = std::max(st.cur.min, st.cur.max);
  int dir = st.cur.min <= st.cur.max ? 1 : -1;
  int v = std::clamp(st.cur.value + dir * delta, lo, hi);
  if (v != st.cur.value) c.setValue(v);
}

// Moves the selection of an option group by one, in the Tab order of the group.
void stepOption(Form& f, Control& c, int dir) {
  std::vector<Control*> group;
  for (auto& o : f.state().controls)
    if (o->kind() == Kind::OptionButton && o->state().container == c.state().container && canFocus(*o))
      group.push_back(o.get());
  std::stable_sort(group.begin(), group.end(), before);
  auto it = std::find(group.begin(), group.end(), &c);
  if (it == group.end() || group.size() < 2) return;
  std::ptrdiff_t n = static_cast<std::ptrdiff_t>(group.size());
  Control* next = group[static_cast<std::size_t>((((it - group.begin()) + dir) % n + n) % n)];
  auto token = f.state().closeCount;
  focusControl(f, next);
  if (f.state().closeCount == token) next->setValue(1);
}

void defaultKey(Form& f, Control& c, int key) {
  auto& st = c.state();
  switch (c.kind()) {
    case Kind::CommandButton:
      if (key == KeyEnter || key == ' ') raiseClick(c);
      else if (key == KeyLeft || key == KeyUp) moveFocus(f, false);
      else if (key == KeyRight || key == KeyDown) moveFocus(f, true);
      return;
    case Kind::CheckBox:
      if (key == ' ') c.setValue(st.cur.value ? 0 : 1);
      else if (key == KeyLeft || key == KeyUp) moveFocus(f, false);
      else if (key == KeyRight || key == KeyDown) moveFocus(f, true);
      return;
    case Kind::PictureBox:
      if (key == KeyLeft || key == KeyUp) moveFocus(f, false);
      else if (key == KeyRight || key == KeyDown) moveFocus(f, true);
      return;
    case Kind::OptionButton:
      if (key == ' ') c.setValue(1);
      else if (key == KeyLeft || key == KeyUp) stepOption(f, c, -1);
      else if (key == KeyRight || key == KeyDown) stepOption(f, c, 1);
      return;
    case Kind::TextBox:
      textKey(c, key);
      return;
    case Kind::VScrollBar:
      if (key == KeyUp || key == KeyLeft) scrollBy(c, -st.cur.smallChange);
      else if (key == KeyDown || key == KeyRight) scrollBy(c, st.cur.smallChange);
      else if (key == KeyPageUp) scrollBy(c, -st.cur.largeChange);
      else if (key == KeyPageDown) scrollBy(c, st.cur.largeChange);
      else if (key == KeyHome) c.setValue(st.cur.min);
      else if (key == KeyEnd) c.setValue(st.cur.max);
      return;
    case Kind::ComboBox:
    case Kind::DriveList:
      if (key == KeyF4) {
        openDropDown(c);
        return;
      }
      [[fallthrough]];
    case Kind::ListBox:
    case Kind::DirList:
    case Kind::FileList: {
      int count = static_cast<int>(st.items.size());
      int rows = isDropDown(c.kind()) ? 1 : std::max(1, st.cur.height);
      int to = navigate(key, st.listIndex, count, rows);
      if (to == -2 && key > 32 && key < 256 && count > 0) to = findByLetter(c, st.listIndex, key);
      if (to >= 0 && to != st.listIndex) selectIndex(c, to, false);
      return;
    }
    default:
      return;
  }
}

void dropKey(Form& f, Control& c, const InputEvent& e) {
  Toolkit& tk = f.toolkit();
  auto& st = c.state();
  int count = static_cast<int>(st.items.size());
  int rows = dropRect(c).height;
  if (e.key == KeyEnter) {
    closeDropDown(tk, true);
    return;
  }
  if (e.key == KeyEscape || e.key == KeyF4 || (e.alt && e.key == KeyUp)) {
    closeDropDown(tk, false);
    return;
  }
  if (e.key == KeyTab || e.key == KeyShiftTab) {
    closeDropDown(tk, true);
    moveFocus(f, e.key == KeyTab);
    return;
  }
  int to = navigate(e.key, st.dropHighlight, count, rows);
  if (to == -2 && e.key > 32 && e.key < 256) to = findByLetter(c, st.dropHighlight, e.key);
  if (to < 0) return;
  st.dropHighlight = to;
  if (to < st.dropTop) st.dropTop = to;
  if (to >= st.dropTop + rows) st.dropTop = to - rows + 1;
}

// The control an access letter belongs to, in the control order.
Control* accessTarget(Form& f, int letter) {
  for (auto& c : f.state().controls) {
    Kind k = c->kind();
    if (k != Kind::CommandButton && k != Kind::CheckBox && k != Kind::OptionButton && k != Kind::Label && k != Kind::Frame)
      continue;
    if (!shownOnScreen(*c) || !enabledChain(*c)) continue;
    if (accessLetter(shownCaption(*c)) == letter) return c.get();
  }
  return nullptr;
}

// The button the Escape key presses: the form's cancel button, when it can be pressed.
Control* cancelButton(Form& f) {
  for (auto& c : f.state().controls)
    if (c->kind() == Kind::CommandButton && c->design().cancel && shownOnScreen(*c) && enabledChain(*c)) return c.get();
  return nullptr;
}

void activateAccess(Form& f, Control& c) {
  auto token = f.state().closeCount;
  if (c.kind() == Kind::Label || c.kind() == Kind::Frame) {
    // A label or frame hands its access key on to the next control in the Tab order.
    Control* next = nullptr;
    for (Control* t : tabOrder(f))
      if (before(&c, t)) {
        next = t;
        break;
      }
    if (next) focusControl(f, next);
    return;
  }
  focusControl(f, &c);
  if (f.state().closeCount != token || !f.isLoaded()) return;
  if (c.kind() == Kind::CommandButton) raiseClick(c);
  else if (c.kind() == Kind::CheckBox) c.setValue(c.state().cur.value ? 0 : 1);
  else if (c.kind() == Kind::OptionButton) {
    if (c.state().cur.value == 1) raiseClick(c);
    else c.setValue(1);
  }
}

}  // namespace

void dispatchKey(Form& f, const InputEvent& e) {
  Toolkit& tk = f.toolkit();
  auto& st = f.state();
  // Ctrl+C stops what runs on the console; a form has nothing to stop, and no control sees it.
  if (!e.alt && e.key == KeyCtrlC) return;
  if (Control* d = tk.state().dropped) {
    if (&d->form() == &f) {
      if (e.alt && e.key != KeyUp) closeDropDown(tk, false);
      else {
        dropKey(f, *d, e);
        return;
      }
    } else {
      closeDropDown(tk, false);
    }
  }
  if (f.onPreview) {
    auto token = st.closeCount;
    if (f.onPreview(e) || st.closeCount != token || !f.isLoaded()) return;
  }
  if (e.alt) {
    Control* c = st.focus;
    if (c && isDropDown(c->kind()) && e.key == KeyDown) {
      openDropDown(*c);
      return;
    }
    // Any printable character can be an access key ("&<" on a page button).
    if (e.key > ' ' && e.key < 256) {
      if (Control* t = accessTarget(f, std::tolower(e.key))) activateAccess(f, *t);
    }
    return;
  }
  if (e.key == KeyTab || e.key == KeyShiftTab) {
    moveFocus(f, e.key == KeyTab);
    return;
  }
  if (e.key == KeyEscape) {
    if (Control* cancel = cancelButton(f)) {
      activateAccess(f, *cancel);
      return;
    }
  }
  Control* c = st.focus;
  int key = e.key;
  if (!c) {
    if (key < 256 && f.onKeyPress) f.onKeyPress(key);
    return;
  }
  if (key < 256) {
    if (auto* h = handlersOf(*c); h && h->keyPress) {
      auto token = st.closeCount;
      h->keyPress(c->index(), key);
      if (st.closeCount != token || !f.isLoaded()) return;
    }
    if (key == 0) return;
  }
  defaultKey(f, *c, key);
}

namespace {

// Controls in the order they are drawn: each container directly followed by what it holds.
void drawOrderInto(Form& f, Control* container, std::vector<Control*>& out) {
  for (auto& c : f.state().controls) {
    if (c->state().container != container) continue;
    out.push_back(c.get());
    if (c->kind() == Kind::Frame || c->kind() == Kind::PictureBox) drawOrderInto(f, c.get(), out);
  }
}

Control* hitTest(Form& f, int row, int col) {
  std::vector<Control*> order;
  drawOrderInto(f, nullptr, order);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Control* c = *it;
    if (c->kind() == Kind::Timer || !shownOnScreen(*c)) continue;
    if (controlRect(*c).intersect(clipRect(*c)).contains(row, col)) return c;
  }
  return nullptr;
}

void listMouse(Form& f, Control& c, const InputEvent& e) {
  auto& st = c.state();
  Rect r = controlRect(c);
  int count = static_cast<int>(st.items.size());
  int rows = std::max(1, st.cur.height);
  bool bar = count > rows && r.width > 1;
  if (bar && e.col == r.col + r.width - 1) {
    int maxTop = std::max(0, count - rows);
    int hit = barHit(r.row, r.height, st.topIndex, maxTop, e.row);
    if (hit == -1 || hit == 1) st.topIndex = std::clamp(st.topIndex + hit, 0, maxTop);
    else if (hit != 0 && e.type == InputEvent::Type::Click)
      st.topIndex = std::clamp(st.topIndex + hit / 2 * (rows - 1), 0, maxTop);
    return;
  }
  int i = st.topIndex + (e.row - r.row);
  if (i < 0 || i >= count) return;
  auto token = f.state().closeCount;
  if (e.type == InputEvent::Type::Click) {
    selectIndex(c, i, true);
    return;
  }
  if (i != st.listIndex) selectIndex(c, i, true);
  if (f.state().closeCount != token) return;
  // A directory list opens the entry itself, unless its form takes the double click to open it
  // in its own way (and to meet a folder that has gone).
  auto* h = handlersOf(c);
  if (c.kind() == Kind::DirList && !(h && h->dblClick)) dirOpen(c, st.items[i]);
  else raiseDblClick(c);
}

void textMouse(Control& c, const InputEvent& e) {
  auto& st = c.state();
  Rect a = textArea(c);
  if (st.cur.multiLine) {
    auto lines = layoutText(st.cur.text, std::max(1, a.width), true);
    int n = static_cast<int>(lines.size());
    int maxTop = std::max(0, n - a.height);
    if (st.cur.scrollBar && e.col == a.col + a.width) {
      int hit = barHit(a.row, a.height, st.topLine, maxTop, e.row);
      int step = hit == -1 || hit == 1 ? hit : hit / 2 * a.height;
      st.topLine = std::clamp(st.topLine + step, 0, maxTop);
      return;
    }
    if (!a.contains(e.row, e.col)) return;
    int k = std::clamp(st.topLine + e.row - a.row, 0, n - 1);
    st.caret = lines[k].start + std::min(e.col - a.col, lines[k].length);
    return;
  }
  if (!a.contains(e.row, e.col)) return;
  st.caret = std::clamp(st.scrollCol + e.col - a.col, 0, static_cast<int>(st.cur.text.size()));
  ensureCaretVisible(c);
}

void scrollBarMouse(Control& c, const InputEvent& e) {
  const auto& cur = c.state().cur;
  Rect r = controlRect(c);
  // The bar's position counts from its top end, whichever of min and max that is.
  int pos = cur.min <= cur.max ? cur.value - cur.min : cur.min - cur.value;
  int hit = barHit(r.row, r.height, pos, std::abs(cur.max - cur.min), e.row);
  if (hit == -1 || hit == 1) scrollBy(c, hit * cur.smallChange);
  else if (hit != 0) scrollBy(c, hit / 2 * cur.largeChange);
}

void wheel(Control& c, bool up) {
  auto& st = c.state();
  int step = up ? -3 : 3;
  if (isListKind(c.kind()) && !isDropDown(c.kind())) {
    int rows = std::max(1, st.cur.height);
    st.topIndex = std::clamp(st.topIndex + step, 0, std::max(0, static_cast<int>(st.items.size()) - rows));
  } else if (c.kind() == Kind::TextBox && st.cur.multiLine) {
    auto lines = layoutText(st.cur.text, std::max(1, textAreaWidth(c)), true);
    st.topLine = std::clamp(st.topLine + step, 0, std::max(0, static_cast<int>(lines.size()) - textAreaHeight(c)));
  } else if (c.kind() == Kind::VScrollBar) {
    scrollBy(c, up ? -st.cur.smallChange : st.cur.smallChange);
  }
}

}  // namespace

void dispatchMouse(Form& f, const InputEvent& e) {
  Toolkit& tk = f.toolkit();
  auto& ts = tk.state();
  if (Control* d = ts.dropped) {
    Rect r = dropRect(*d);
    auto& ds = d->state();
    if (r.contains(e.row, e.col)) {
      if (e.type == InputEvent::Type::WheelUp || e.type == InputEvent::Type::WheelDown) {
        int step = e.type == InputEvent::Type::WheelUp ? -3 : 3;
        ds.dropTop = std::clamp(ds.dropTop + step, 0, std::max(0, static_cast<int>(ds.items.size()) - r.height));
        return;
      }
      int i = ds.dropTop + (e.row - r.row);
      if (i >= 0 && i < static_cast<int>(ds.items.size())) ds.dropHighlight = i;
      // The list goes from under the pointer: a double click's second press would land on what
      // lay beneath it.
      ++ts.sceneChanges;
      closeDropDown(tk, true);
      return;
    }
    bool onSelf = controlRect(*d).contains(e.row, e.col);
    closeDropDown(tk, false);
    if (onSelf) return;  // a click on the field closes the list again
  }
  if (f.onPreview) {
    auto token = f.state().closeCount;
    if (f.onPreview(e) || f.state().closeCount != token || !f.isLoaded()) return;
  }
  if (!formRect(f).contains(e.row, e.col)) return;
  Control* c = hitTest(f, e.row, e.col);
  if (!c) {
    if (e.type == InputEvent::Type::Click && f.onClick) f.onClick();
    return;
  }
  if (!enabledChain(*c)) return;
  if (e.type == InputEvent::Type::WheelUp || e.type == InputEvent::Type::WheelDown) {
    wheel(*c, e.type == InputEvent::Type::WheelUp);
    return;
  }
  auto& st = f.state();
  auto token = st.closeCount;
  bool dbl = e.type == InputEvent::Type::DoubleClick;
  // A click that takes its control from under the pointer (a list of choices that closes with
  // the one taken): a double click's second press would land on what lay beneath it.
  struct HiddenByItsClick {
    const Control& c;
    std::uint64_t& scene;
    bool click;
    ~HiddenByItsClick() {
      if (click && !shownOnScreen(c)) ++scene;
    }
  } hidden{*c, ts.sceneChanges, e.type == InputEvent::Type::Click};
  if (takesFocus(c->kind()) && st.focus != c) {
    focusControl(f, c);
    if (st.closeCount != token || !f.isLoaded()) return;
  }
  switch (c->kind()) {
    case Kind::CommandButton:
      // Every press is a click: two quick clicks on a page arrow step two pages. Double clicks
      // belong to lists.
      raiseClick(*c);
      return;
    case Kind::Label:
    case Kind::Frame:
    case Kind::PictureBox:
      if (dbl) raiseDblClick(*c);
      else raiseClick(*c);
      return;
    case Kind::CheckBox:
      if (!dbl) c->setValue(c->state().cur.value ? 0 : 1);
      return;
    case Kind::OptionButton:
      if (dbl) raiseDblClick(*c);
      else if (c->state().cur.value == 1) raiseClick(*c);
      else c->setValue(1);
      return;
    case Kind::TextBox:
      textMouse(*c, e);
      if (dbl) raiseDblClick(*c);
      return;
    case Kind::ComboBox:
    case Kind::DriveList:
      if (!dbl) openDropDown(*c);
      return;
    case Kind::ListBox:
    case Kind::DirList:
    case Kind::FileList:
      listMouse(f, *c, e);
      return;
    case Kind::VScrollBar:
      scrollBarMouse(*c, e);
      return;
    default:
      return;
  }
}

void ensureBuilt(Form& f) {
  auto& st = f.state();
  // While its builder runs, the form is the builder's to fill in.
  if (!st.builder || st.building) return;
  // Nothing of a half-built form stays: the next use builds it again from the start.
  auto discard = [&] {
    st.building = false;
    st.controls.clear();
    st.handlers.clear();
    f.onLoad = nullptr;
    f.onUnload = nullptr;
    f.onClick = nullptr;
    f.onGotFocus = nullptr;
    f.onKeyPress = nullptr;
    f.onPreview = nullptr;
  };
  st.building = true;
  try {
    st.builder(f);
  } catch (const std::exception& e) {
    discard();
    const auto* rt = dynamic_cast<const RuntimeError*>(&e);
    throw RuntimeError(rt ? rt->code() : Error::Unknown, "Form '" + f.name() + "' could not be built: " + e.what());
  } catch (...) {
    discard();
    throw;
  }
  st.building = false;
  st.builder = nullptr;
}

}  // namespace detail

Form::Form(Toolkit& toolkit, FormSpec spec)
    : toolkit_(toolkit), spec_(std::move(spec)), lowerName_(lower(spec_.name)), state_(std::make_shared<State>()) {
  ControlSpec self;
  self.name = spec_.name;
  self.kind = Kind::Form;
  self.row = spec_.row;
  self.col = spec_.col;
  self.height = spec_.height;
  self.width = spec_.width;
  self.back = spec_.back;
  self.fore = spec_.fore;
  self.tabStop = false;
  state_->self = std::make_unique<Control>(*this, self);
}

void Form::addTable(const std::vector<ControlSpec>& controls) {
  state_->controls.reserve(state_->controls.size() + controls.size());
  for (const ControlSpec& c : controls) add(c);
}

Control& Form::add(ControlSpec spec) {
  state_->controls.push_back(std::make_unique<Control>(*this, std::move(spec)));
  Control& c = *state_->controls.back();
  c.state().kept.order = static_cast<int>(state_->controls.size());
  return c;
}

Handlers& Form::on(const std::string& controlName) {
  // A misspelt name would register handlers that never fire: it fails here, as the form is built.
  std::string want = lower(controlName);
  bool found = false;
  for (auto& c : state_->controls)
    if (c->lowerName() == want) {
      found = true;
      break;
    }
  if (!found) throw controlNotFound(controlName, spec_.name);
  return state_->handlers[want];
}

Control& Form::control(const std::string& name, int arrayIndex) {
  load();
  std::string want = lower(name);
  for (auto& c : state_->controls)
    if (c->index() == arrayIndex && c->lowerName() == want) return *c;
  if (arrayIndex >= 0) {
    throw arrayElementMissing(name, arrayIndex);
  }
  throw controlNotFound(name, spec_.name);
}

Control* Form::controlUnder(int row, int col) {
  if (!isLoaded() || !detail::formRect(*this).contains(row, col)) return nullptr;
  return detail::hitTest(*this, row, col);
}

Control& Form::controlAt(int number) {
  load();
  if (number == 0) return *state_->self;
  if (number < 0 || number > static_cast<int>(state_->controls.size()))
    throw arrayElementMissing(spec_.name, number);
  return *state_->controls[static_cast<std::size_t>(number - 1)];
}

void Form::load() {
  auto& st = *state_;
  if (st.loaded || st.loading) return;
  ensureBuilt(*this);
  // Marked loaded first: the load handler's own property accesses must not load again.
  st.loaded = true;
  st.loading = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{st.loading};

  auto& ts = toolkit_.state();
  if (ts.dropped && &ts.dropped->form() == this) closeDropDown(toolkit_, false);
  st.focus = nullptr;
  st.announceFocus = false;
  // Every control starts again from its spec, whole.
  std::int64_t now = nowMs(toolkit_);
  auto reset = [now](Control& c) { c.state() = Control::State(c.design(), now, c.state().kept); };
  reset(*st.self);
  for (auto& c : st.controls) {
    reset(*c);
    const std::string& cn = c->design().container;
    if (!cn.empty()) {
      std::string want = lower(cn);
      for (auto& o : st.controls)
        if (o->index() == -1 && o->lowerName() == want && (o->kind() == Kind::Frame || o->kind() == Kind::PictureBox))
          c->state().container = o.get();
      if (!c->state().container) throw containerNotFound(cn, spec_.name);
    }
  }
  for (auto& c : st.controls) {
    ensureCaretVisible(*c);
    Kind k = c->kind();
    if (k != Kind::DriveList && k != Kind::DirList && k != Kind::FileList) continue;
    FileSystemView* fs = toolkit_.fileSystem;
    if (!fs) continue;
    auto& cs = c->state();
    try {
      char d = fs->currentDrive();
      cs.driveLetter = d;
      if (k != Kind::DriveList) cs.dirPath = fs->currentDirectory(d);
      reloadFileSystemList(*c);
    } catch (const RuntimeError&) {
      // A current drive that is not ready leaves the list empty until a path is set.
      cs.items.clear();
    }
  }
  if (onLoad) onLoad();
}

void Form::show() {
  load();
  auto& st = *state_;
  if (!st.loaded) return;  // the load handler unloaded it again
  auto& ts = toolkit_.state();
  // The form on top takes the input: a list left open below it closes.
  if (ts.dropped && &ts.dropped->form() != this) closeDropDown(toolkit_, false);
  auto& z = ts.zorder;
  z.erase(std::remove(z.begin(), z.end(), this), z.end());
  z.push_back(this);
  st.visible = true;
  auto token = st.closeCount;
  try {
    if (!st.focus || !canFocus(*st.focus)) {
      st.focus = nullptr;
      focusFirst(*this);
    } else if (st.announceFocus) {
      st.announceFocus = false;
      raiseGotFocus(*st.focus);
    }
    if (st.closeCount != token) return;
    runModal(toolkit_, *this, token);
  } catch (...) {
    // A handler threw: this showing ends as hide() would end it, on the way to whoever traps the
    // error, so the forms below, the next show() and the message boxes find the screen in order.
    if (st.closeCount == token) hide();
    throw;
  }
}

void Form::hide() {
  auto& st = *state_;
  if (!st.visible) return;
  st.visible = false;
  auto& ts = toolkit_.state();
  ts.zorder.erase(std::remove(ts.zorder.begin(), ts.zorder.end(), this), ts.zorder.end());
  if (ts.dropped && &ts.dropped->form() == this) closeDropDown(toolkit_, false);
  ++st.closeCount;
}

void Form::unload() {
  auto& st = *state_;
  if (!st.loaded || st.unloading) return;
  st.unloading = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{st.unloading};
  if (onUnload) onUnload();
  auto& ts = toolkit_.state();
  if (ts.dropped && &ts.dropped->form() == this) closeDropDown(toolkit_, false);
  st.loaded = false;
  st.visible = false;
  st.focus = nullptr;
  st.announceFocus = false;
  ts.zorder.erase(std::remove(ts.zorder.begin(), ts.zorder.end(), this), ts.zorder.end());
  ++st.closeCount;
}

bool Form::isLoaded() const { return state_->loaded; }

bool Form::isVisible() const { return state_->loaded && state_->visible; }

Control* Form::focused() const { return state_->focus; }

}  // namespace tk

// Geometry, text layout and the composition of the screen from the desktop and the shown forms.
#include <algorithm>
#include <cstdlib>

#include "toolkit_internal.h"

namespace tk {

Rect Rect::intersect(const Rect& o) const {
  int r0 = std::max(row, o.row), c0 = std::max(col, o.col);
  int r1 = std::min(row + height, o.row + o.height), c1 = std::min(col + width, o.col + o.width);
  return Rect{r0, c0, std::max(0, r1 - r0), std::max(0, c1 - c0)};
}

namespace detail {

namespace {
// CP437 line drawing and glyphs.
constexpr std::uint8_t kSingle[6] = {218, 191, 192, 217, 196, 179};  // corners tl tr bl br, horizontal, vertical
constexpr std::uint8_t kDouble[6] = {201, 187, 200, 188, 205, 186};
constexpr std::uint8_t kArrowUp = 30, kArrowDown = 31, kTrack = 176, kThumb = 219;
constexpr std::uint8_t kPointRight = 16, kPointLeft = 17, kBullet = 7, kDropArrow = 25;
}  // namespace

Rect formRect(Form& f) {
  const auto& s = f.state().self->state().cur;
  // A form that would reach a row the terminal does not show moves up, as far as it fits.
  const int rows = f.toolkit().state().devices.cells.rowsShown();
  const int row = s.row + s.height > rows ? std::max(0, rows - s.height) : s.row;
  return Rect{row, s.col, s.height, s.width};
}

Rect controlRect(const Control& c) {
  const auto& cur = c.state().cur;
  Rect origin;
  if (const Control* p = c.state().container) origin = insideRect(*p);
  else origin = formRect(c.form());
  return Rect{origin.row + cur.row, origin.col + cur.col, cur.height, cur.width};
}

Rect insideRect(const Control& c) {
  Rect r = controlRect(c);
  if (c.kind() == Kind::Frame) return Rect{r.row + 1, r.col + 1, r.height - 2, r.width - 2};
  return r;
}

Rect clipRect(const Control& c) {
  Rect clip = formRect(c.form());
  for (const Control* p = c.state().container; p; p = p->state().container) clip = clip.intersect(insideRect(*p));
  return clip;
}

Rect textArea(const Control& c) {
  Rect r = controlRect(c);
  const auto& cur = c.state().cur;
  if (cur.border) r = Rect{r.row + 1, r.col + 1, r.height - 2, r.width - 2};
  if (cur.multiLine && cur.scrollBar) r.width -= 1;
  if (!cur.multiLine) r.height = std::min(r.height, 1);
  r.height = std::max(r.height, 0);
  r.width = std::max(r.width, 0);
  return r;
}

int textAreaWidth(const Control& c) { return textArea(c).width; }
int textAreaHeight(const Control& c) { return textArea(c).height; }

std::vector<Line> layoutText(const std::string& text, int width, bool multiLine) {
  std::vector<Line> lines;
  int n = static_cast<int>(text.size());
  if (!multiLine) {
    lines.push_back(Line{0, n});
    return lines;
  }
  width = std::max(1, width);
  int pos = 0;
  while (true) {
    // One paragraph: up to the next code 13 (a line feed right after it belongs to the break).
    int end = pos;
    while (end < n && text[end] != '\r') ++end;
    int p = pos;
    while (end - p > width) {
      int brk = -1;
      for (int i = p + width; i > p; --i)
        if (text[i] == ' ') {
          brk = i;
          break;
        }
      if (brk < 0) {
        lines.push_back(Line{p, width});
        p += width;
      } else {
        lines.push_back(Line{p, brk - p});
        p = brk + 1;
      }
    }
    lines.push_back(Line{p, end - p});
    if (end >= n) break;
    pos = end + 1;
    if (pos < n && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::vector<std::string> wrapWords(const std::string& text, int width) {
  std::vector<std::string> out;
  for (const Line& l : layoutText(text, width, true)) out.push_back(text.substr(l.start, l.length));
  return out;
}

int thumbRow(int top, int height, int pos, int range) {
  int track = height - 2;
  return top + 1 + (track > 1 && range > 0 ? std::clamp(pos, 0, range) * (track - 1) / range : 0);
}

int barHit(int top, int height, int pos, int range, int row) {
  if (row == top) return -1;
  if (row == top + height - 1) return 1;
  int thumb = thumbRow(top, height, pos, range);
  return row < thumb ? -2 : row > thumb ? 2 : 0;
}

Rect dropRect(const Control& c) {
  Rect r = controlRect(c);
  int count = static_cast<int>(c.state().items.size());
  int rows = std::clamp(count, 1, 8);
  int row = r.row + 1;
  if (row + rows > c.form().toolkit().state().devices.cells.rowsShown()) row = std::max(0, r.row - rows);
  return Rect{row, r.col, rows, r.width};
}

namespace {

int greyOn(int back) { return back == 8 ? 7 : 8; }

// A control's text colour: its own, or grey when it (or its container) is disabled.
int textColour(const ControlSpec& cur, bool enabled) { return enabled ? cur.fore : greyOn(cur.back); }

struct Painter {
  ScreenBuffer& s;
  Rect clip;
  void put(int r, int c, std::uint8_t ch, int fore, int back) {
    if (!clip.contains(r, c) || !s.contains(r, c)) return;
    s.at(r, c) = Cell{ch, static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back)};
  }
  void text(int r, int c, const std::string& t, int fore, int back, int maxWidth) {
    int n = std::min(static_cast<int>(t.size()), maxWidth);
    for (int i = 0; i < n; ++i) put(r, c + i, static_cast<std::uint8_t>(t[i]), fore, back);
  }
  void fill(const Rect& r, std::uint8_t ch, int fore, int back) {
    for (int y = r.row; y < r.row + r.height; ++y)
      for (int x = r.col; x < r.col + r.width; ++x) put(y, x, ch, fore, back);
  }
  void box(const Rect& r, bool dbl, int fore, int back) {
    if (r.height < 2 || r.width < 2) return;
    const std::uint8_t* g = dbl ? kDouble : kSingle;
    int bottom = r.row + r.height - 1, right = r.col + r.width - 1;
    for (int x = r.col + 1; x < right; ++x) {
      put(r.row, x, g[4], fore, back);
      put(bottom, x, g[4], fore, back);
    }
    for (int y = r.row + 1; y < bottom; ++y) {
      put(y, r.col, g[5], fore, back);
      put(y, right, g[5], fore, back);
    }
    put(r.row, r.col, g[0], fore, back);
    put(r.row, right, g[1], fore, back);
    put(bottom, r.col, g[2], fore, back);
    put(bottom, right, g[3], fore, back);
  }
};

// What most controls are drawn on: their rectangle cleared in their colours, and the text colour
// they are drawn in (grey when disabled).
struct Ground {
  Rect r;
  bool enabled;
  int fore;
};
Ground clearGround(Painter& p, const Control& c) {
  const auto& cur = c.state().cur;
  const bool enabled = enabledChain(c);
  const Ground g{controlRect(c), enabled, textColour(cur, enabled)};
  p.fill(g.r, ' ', g.fore, cur.back);
  return g;
}

// A caption with its access letter in the access-key colour; the letter keeps the caption's
// colour when the access colour would vanish into the background.
void caption(Painter& p, Toolkit& tk, int r, int c, const std::string& cap, int width, int fore, int back,
             bool centre, bool enabled) {
  int pos = -1;
  std::string s = stripAccess(cap, &pos);
  int n = std::min(static_cast<int>(s.size()), std::max(0, width));
  int off = centre ? std::max(0, (width - n) / 2) : 0;
  int ak = tk.accessKeyColour == back ? fore : tk.accessKeyColour;
  for (int i = 0; i < n; ++i) {
    int colour = (i == pos && enabled) ? ak : fore;
    p.put(r, c + off + i, static_cast<std::uint8_t>(s[i]), colour, back);
  }
}

void drawButton(Painter& p, Toolkit& tk, Control& c, bool focused) {
  const auto& cur = c.state().cur;
  Rect r = controlRect(c);
  bool en = enabledChain(c);
  int own = cur.captionColour;
  int fg = en ? (own >= 0 ? own : tk.buttonCaptionColour) : greyOn(cur.back);
  p.fill(r, ' ', fg, cur.back);
  const std::string shown = shownCaption(c);
  if (r.height >= 3) {
    // A box; the focused button's box is drawn with double lines.
    p.box(r, focused, fg, cur.back);
    caption(p, tk, r.row + r.height / 2, r.col + 1, shown, r.width - 2, fg, cur.back, true, en);
    return;
  }
  caption(p, tk, r.row, r.col + 1, shown, r.width - 2, fg, cur.back, true, en);
  if (focused && r.width >= 2) {
    p.put(r.row, r.col, kPointRight, fg, cur.back);
    p.put(r.row, r.col + r.width - 1, kPointLeft, fg, cur.back);
  }
}

void drawLabel(Painter& p, Toolkit& tk, Control& c) {
  const auto& cur = c.state().cur;
  Rect r = controlRect(c);
  p.fill(r, ' ', cur.fore, cur.back);
  Rect in = r;
  if (cur.border || cur.doubleBorder) {
    p.box(r, cur.doubleBorder, cur.fore, cur.back);
    in = Rect{r.row + 1, r.col + 1, r.height - 2, r.width - 2};
  }
  if (in.empty()) return;
  bool en = enabledChain(c);
  int fg = textColour(cur, en);
  if (in.height == 1 && cur.caption.find('\r') == std::string::npos) {
    caption(p, tk, in.row, in.col, cur.caption, in.width, fg, cur.back, false, en);
    return;
  }
  int pos = -1;
  std::string s = stripAccess(cur.caption, &pos);
  auto lines = layoutText(s, in.width, true);
  int ak = tk.accessKeyColour == cur.back ? fg : tk.accessKeyColour;
  for (int k = 0; k < static_cast<int>(lines.size()) && k < in.height; ++k) {
    for (int i = 0; i < lines[k].length && i < in.width; ++i) {
      int at = lines[k].start + i;
      p.put(in.row + k, in.col + i, static_cast<std::uint8_t>(s[at]), at == pos && en ? ak : fg, cur.back);
    }
  }
}

void drawVBar(Painter& p, int row, int col, int height, int pos, int range, int fore, int back, bool focused) {
  if (height <= 0) return;
  int af = focused ? back : fore, ab = focused ? fore : back;
  if (height == 1) {
    p.put(row, col, kThumb, fore, back);
    return;
  }
  p.put(row, col, kArrowUp, af, ab);
  p.put(row + height - 1, col, kArrowDown, af, ab);
  int track = height - 2;
  for (int y = 0; y < track; ++y) p.put(row + 1 + y, col, kTrack, fore, back);
  if (track > 0) p.put(thumbRow(row, height, pos, range), col, kThumb, fore, back);
}

void drawTextBox(Painter& p, Control& c, bool focused) {
  const auto& st = c.state();
  const auto& cur = st.cur;
  const auto [r, en, fg] = clearGround(p, c);
  if (cur.border) p.box(r, false, fg, cur.back);
  Rect a = textArea(c);
  if (a.empty()) return;
  const std::string& t = cur.text;
  if (!cur.multiLine) {
    for (int i = 0; i < a.width; ++i) {
      int at = st.scrollCol + i;
      std::uint8_t ch = at < static_cast<int>(t.size()) ? static_cast<std::uint8_t>(t[at]) : ' ';
      bool caret = focused && at == st.caret;
      p.put(a.row, a.col + i, ch, caret ? cur.back : fg, caret ? fg : cur.back);
    }
    return;
  }
  auto lines = layoutText(t, a.width, true);
  int n = static_cast<int>(lines.size());
  int caretLine = 0;
  for (int i = 0; i < n; ++i)
    if (lines[i].start <= st.caret) caretLine = i;
  for (int y = 0; y < a.height; ++y) {
    int k = st.topLine + y;
    if (k >= n) break;
    for (int i = 0; i < lines[k].length && i < a.width; ++i)
      p.put(a.row + y, a.col + i, static_cast<std::uint8_t>(t[lines[k].start + i]), fg, cur.back);
    if (focused && k == caretLine) {
      int col = std::min(st.caret - lines[k].start, a.width - 1);
      int at = st.caret;
      std::uint8_t ch = at < static_cast<int>(t.size()) && t[at] != '\r' && col < lines[k].length
                            ? static_cast<std::uint8_t>(t[at])
                            : ' ';
      p.put(a.row + y, a.col + col, ch, cur.back, fg);
    }
  }
  if (cur.scrollBar) drawVBar(p, a.row, a.col + a.width, a.height, st.topLine, std::max(0, n - a.height), fg, cur.back, false);
}

void drawFrame(Painter& p, Toolkit& tk, Control& c) {
  const auto& cur = c.state().cur;
  const auto [r, en, fg] = clearGround(p, c);
  p.box(r, false, fg, cur.back);
  if (cur.caption.empty() || r.width < 3) return;
  std::string s = stripAccess(cur.caption);
  int room = r.width - 2;
  bool pad = static_cast<int>(s.size()) + 2 <= room;
  std::string cap = pad ? " " + cur.caption + " " : cur.caption;
  caption(p, tk, r.row, r.col + 1, cap, room, fg, cur.back, false, en);
}

void drawCheck(Painter& p, Toolkit& tk, Control& c, bool focused) {
  const auto& cur = c.state().cur;
  const auto [r, en, fg] = clearGround(p, c);
  bool option = c.kind() == Kind::OptionButton;
  std::string mark = option ? std::string("( ) ") : std::string("[ ] ");
  if (cur.value) mark[1] = option ? static_cast<char>(kBullet) : 'X';
  p.text(r.row, r.col, mark, fg, cur.back, r.width);
  // The focused one shows its caption in reverse.
  int cf = focused ? cur.back : fg, cb = focused ? fg : cur.back;
  std::string s = stripAccess(cur.caption);
  int n = std::min(static_cast<int>(s.size()), r.width - 4);
  if (n > 0) caption(p, tk, r.row, r.col + 4, cur.caption, n, cf, cb, false, en);
}

std::string entryText(const Control& c, int i) {
  if (c.kind() != Kind::DirList) return c.state().items[i];
  // A directory list indents each level; the open path's own entries come first.
  int level = std::min(i, c.state().dirDepth + 1);
  return std::string(static_cast<std::size_t>(level), ' ') + entryName(c, i);
}

void drawList(Painter& p, Control& c, bool focused) {
  const auto& st = c.state();
  const auto& cur = st.cur;
  const auto [r, en, fg] = clearGround(p, c);
  int count = static_cast<int>(st.items.size());
  bool bar = count > r.height && r.width > 1;
  int w = r.width - (bar ? 1 : 0);
  for (int y = 0; y < r.height; ++y) {
    int i = st.topIndex + y;
    if (i >= count) break;
    bool sel = i == st.listIndex;
    int f = sel ? cur.back : fg, b = sel ? fg : cur.back;
    if (sel) p.fill(Rect{r.row + y, r.col, 1, w}, ' ', f, b);
    if (sel && focused) p.put(r.row + y, r.col, kPointRight, f, b);
    p.text(r.row + y, r.col + 1, entryText(c, i), f, b, w - 1);
  }
  // A focused list with nothing selected (or nothing in it) still shows the focus, at its top.
  if (focused && (st.listIndex < 0 || st.listIndex >= count)) p.put(r.row, r.col, kPointRight, fg, cur.back);
  if (bar) drawVBar(p, r.row, r.col + r.width - 1, r.height, st.topIndex, count - r.height, fg, cur.back, false);
}

void drawCombo(Painter& p, Control& c, bool focused) {
  const auto& st = c.state();
  const auto& cur = st.cur;
  Rect r = controlRect(c);
  bool en = enabledChain(c);
  int fg = textColour(cur, en);
  int f = focused ? cur.back : fg, b = focused ? fg : cur.back;
  p.fill(Rect{r.row, r.col, 1, r.width}, ' ', f, b);
  p.text(r.row, r.col, selectedText(c), f, b, r.width - 1);
  p.put(r.row, r.col + r.width - 1, kDropArrow, cur.back, fg);
}

void drawDropList(Painter& p, Control& c) {
  const auto& st = c.state();
  const auto& cur = st.cur;
  Rect r = dropRect(c);
  int count = static_cast<int>(st.items.size());
  bool bar = count > r.height && r.width > 1;
  int w = r.width - (bar ? 1 : 0);
  p.fill(r, ' ', cur.fore, cur.back);
  for (int y = 0; y < r.height; ++y) {
    int i = st.dropTop + y;
    if (i >= count) break;
    bool hi = i == st.dropHighlight;
    int f = hi ? cur.back : cur.fore, b = hi ? cur.fore : cur.back;
    p.fill(Rect{r.row + y, r.col, 1, w}, ' ', f, b);
    p.text(r.row + y, r.col, st.items[i], f, b, w);
  }
  if (bar) drawVBar(p, r.row, r.col + r.width - 1, r.height, st.dropTop, count - r.height, cur.fore, cur.back, false);
}

void drawPrinted(Painter& p, const Control::State& st, Rect r, int fore, int back) {
  for (int y = 0; y < static_cast<int>(st.printed.size()) && y < r.height; ++y)
    p.text(r.row + y, r.col, st.printed[y], fore, back, r.width);
}

void drawScrollBar(Painter& p, Control& c, bool focused) {
  const auto& cur = c.state().cur;
  Rect r = controlRect(c);
  int lo = std::min(cur.min, cur.max), hi = std::max(cur.min, cur.max);
  int pos = cur.min <= cur.max ? cur.value - cur.min : cur.min - cur.value;
  for (int x = 0; x < r.width; ++x)
    drawVBar(p, r.row, r.col + x, r.height, pos, hi - lo, cur.fore, cur.back, focused);
}

// The cell that shows a control's focus, where the terminal's cursor goes: the first cell of a
// button's caption, a check box's mark, a text box's caret, a list's selected entry (its top row
// when none is), a scroll bar's thumb, a drop-down list's highlighted entry while it is open.
CursorCell focusCell(const Control& c) {
  const auto& st = c.state();
  const auto& cur = st.cur;
  Rect r = controlRect(c);
  switch (c.kind()) {
    case Kind::CommandButton: {
      const int room = std::max(0, r.width - 2);
      const int n = std::min(static_cast<int>(stripAccess(shownCaption(c)).size()), room);  // as drawButton draws it
      return {r.height >= 3 ? r.row + r.height / 2 : r.row, r.col + 1 + std::max(0, (room - n) / 2)};
    }
    case Kind::CheckBox:
    case Kind::OptionButton:
      return {r.row, r.col + 1};
    case Kind::TextBox: {
      Rect a = textArea(c);
      if (a.empty()) return {r.row, r.col};
      if (!cur.multiLine) return {a.row, a.col + std::clamp(st.caret - st.scrollCol, 0, a.width - 1)};
      auto lines = layoutText(cur.text, a.width, true);
      int k = 0;
      for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].start <= st.caret) k = i;
      return {a.row + std::clamp(k - st.topLine, 0, a.height - 1),
              a.col + std::clamp(st.caret - lines[k].start, 0, a.width - 1)};
    }
    case Kind::ComboBox:
    case Kind::DriveList:
      if (st.dropped) {
        Rect d = dropRect(c);
        return {d.row + std::clamp(st.dropHighlight - st.dropTop, 0, d.height - 1), d.col};
      }
      return {r.row, r.col};
    case Kind::ListBox:
    case Kind::DirList:
    case Kind::FileList: {
      const int shown = st.listIndex - st.topIndex;
      return {r.row + (st.listIndex >= 0 && shown >= 0 && shown < r.height ? shown : 0), r.col};
    }
    case Kind::VScrollBar: {
      const int pos = cur.min <= cur.max ? cur.value - cur.min : cur.min - cur.value;
      return {thumbRow(r.row, r.height, pos, std::abs(cur.max - cur.min)), r.col};
    }
    default:
      return {r.row, r.col};
  }
}

void drawControls(Toolkit& tk, Form& f, Painter& base, Control* container) {
  auto& fs = f.state();
  for (auto& up : fs.controls) {
    Control& c = *up;
    if (c.state().container != container || !c.state().cur.visible || c.kind() == Kind::Timer) continue;
    Painter p{base.s, clipRect(c)};
    // Only the form that takes input shows its focus.
    bool focused = fs.focus == &c && !tk.state().zorder.empty() && tk.state().zorder.back() == &f;
    switch (c.kind()) {
      case Kind::CommandButton:
        drawButton(p, tk, c, focused);
        break;
      case Kind::Label:
        drawLabel(p, tk, c);
        break;
      case Kind::TextBox:
        drawTextBox(p, c, focused);
        break;
      case Kind::Frame:
        drawFrame(p, tk, c);
        break;
      case Kind::CheckBox:
      case Kind::OptionButton:
        drawCheck(p, tk, c, focused);
        break;
      case Kind::ComboBox:
      case Kind::DriveList:
        drawCombo(p, c, focused);
        break;
      case Kind::ListBox:
      case Kind::DirList:
      case Kind::FileList:
        drawList(p, c, focused);
        break;
      case Kind::PictureBox: {
        Rect r = controlRect(c);
        p.fill(r, ' ', c.state().cur.fore, c.state().cur.back);
        drawPrinted(p, c.state(), r, c.state().cur.fore, c.state().cur.back);
        break;
      }
      case Kind::VScrollBar:
        drawScrollBar(p, c, focused);
        break;
      default:
        break;
    }
    if (focused) {
      const CursorCell at = focusCell(c);
      if (p.clip.contains(at.row, at.col) && base.s.contains(at.row, at.col)) base.s.cursor = at;
    }
    if (c.kind() == Kind::Frame || c.kind() == Kind::PictureBox) drawControls(tk, f, base, &c);
  }
}

}  // namespace

void compose(Toolkit& tk, ScreenBuffer& out) {
  out.fill(0, 0, kRows, kCols, tk.desktopFill, tk.desktopFore, tk.desktopBack);
  out.cursor = {};
  for (Form* f : tk.state().zorder) {
    Rect fr = formRect(*f);
    Painter p{out, fr};
    const auto& self = f->state().self->state();
    p.fill(fr, ' ', self.cur.fore, self.cur.back);
    drawPrinted(p, self, fr, self.cur.fore, self.cur.back);
    drawControls(tk, *f, p, nullptr);
  }
  if (Control* d = tk.state().dropped) {
    Painter p{out, Rect{0, 0, kRows, kCols}};
    drawDropList(p, *d);
    if (d->form().focused() == d) out.cursor = focusCell(*d);
  }
}

}  // namespace detail
}  // namespace tk

#pragma once
// What the toolkit's own files share: the state behind Control, Form and Toolkit, and the helpers
// that compose the screen and route input. Nothing outside src/toolkit includes this.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit.h"

namespace tk {

struct Rect {
  int row = 0, col = 0, height = 0, width = 0;
  bool contains(int r, int c) const { return r >= row && r < row + height && c >= col && c < col + width; }
  bool empty() const { return height <= 0 || width <= 0; }
  Rect intersect(const Rect& o) const;
};

// A control's state at run time. A load rebuilds it whole from the control's spec (the
// constructor below), so a field added here starts from its initialiser at every load; only what
// is in Kept lives on.
struct Control::State {
  // What a load leaves alone: fixed when the form is built, or owned by a handler still running.
  struct Kept {
    int order = 0;                 // position in the form's control order (0 = the form)
    bool ticking = false;          // timer handler running: no re-entry, even if it reloaded its form
  };

  State(const ControlSpec& spec, std::int64_t now, Kept keep)
      : kept(keep),
        cur(spec),
        caret(spec.multiLine ? 0 : static_cast<int>(spec.text.size())),
        nextDue(now + spec.interval) {}

  Kept kept;
  ControlSpec cur;                 // current property values (design values after a load)
  Control* container = nullptr;   // frame or picture box holding this control; null = the form; set by the load

  // Lists.
  std::vector<std::string> items;
  int listIndex = -1;
  int topIndex = 0;                // first entry shown (scroll position)
  bool dropped = false;            // combo / drive list open
  int dropHighlight = -1;
  int dropTop = 0;

  // Text box.
  int caret = 0;
  int scrollCol = 0;               // single line: first column shown
  int topLine = 0;                 // multi-line: first visual line shown

  // Picture box: printed rows and the row the next print goes to.
  std::vector<std::string> printed;
  int printRow = 0;

  // Timer.
  std::int64_t nextDue = 0;

  // File-system lists.
  char driveLetter = 0;            // upper case
  std::string dirPath;             // "C:\PLIXA"
  int dirDepth = 0;                // entries before the subdirectories - 1 (the open path's entry)
};

struct Form::State {
  std::unique_ptr<Control> self;                   // index 0: the form's own entry
  std::vector<std::unique_ptr<Control>> controls;  // control order, from index 1
  std::map<std::string, Handlers> handlers;        // by lower-case name
  bool loaded = false;
  bool loading = false;
  bool unloading = false;
  bool visible = false;
  bool announceFocus = false;     // focus set while not shown: raise got focus at the showing
  Control* focus = nullptr;
  std::uint64_t closeCount = 0;   // bumped by hide and unload; ends the modal loops of the form
  bool dialog = false;            // one of the toolkit's own message or input boxes
  std::function<void(Form&)> builder;  // addFormLater's, until it has run whole
  bool building = false;
};

struct Toolkit::State {
  explicit State(Devices d) : devices(d) {}
  Devices devices;
  ScreenMode mode = ScreenMode::Forms;
  std::vector<std::unique_ptr<Form>> forms;
  std::vector<std::unique_ptr<Form>> dialogs;
  std::vector<Form*> zorder;      // shown forms, bottom first
  ScreenBuffer composed;
  ScreenBuffer presented;
  bool everPresented = false;
  bool forcePresent = true;
  Control* dropped = nullptr;     // the open drop-down list, if any
  std::uint64_t rngState = 0x853c49e6748fea9bULL;
  // The pixel screen: the newest picture (made when the screen is first entered: a program that
  // never shows it does not pay for it at start-up), whether it is still to be shown, when the
  // last frame went out, and a key that ended a pause, kept for the next takeKey.
  std::unique_ptr<PixelSurface> pixels;
  bool pixelsOwed = false;
  bool pixelFrameShown = false;
  std::int64_t lastPixelFrameMs = 0;
  bool keyHeld = false;
  int dialogCount = 0;
  std::vector<std::string> consoleHistory;  // lines read by consoleReadLine, oldest first
  std::string consoleTemplate;              // the line read last, for F1 and F3
  // A double click's second press belongs with its first: the form the first went to, and the
  // count of modal showings, console visits, drop-down choices and controls hidden by their own
  // click begun by then (sceneChanges).
  std::uint64_t sceneChanges = 0;
  Form* pressForm = nullptr;
  std::uint64_t pressScene = 0;
};

// Helpers shared between the toolkit's files.
namespace detail {

// The errors whose text names what was not found (errors.cpp).
RuntimeError controlNotFound(const std::string& control, const std::string& form);
RuntimeError containerNotFound(const std::string& container, const std::string& form);
RuntimeError formNotFound(const std::string& form);
RuntimeError arrayElementMissing(const std::string& name, int index);

std::string lower(const std::string& s);
bool isListKind(Kind k);
bool takesFocus(Kind k);
bool isDropDown(Kind k);

// A caption without its "&" marks; accessPos gets the position of the access letter or -1.
std::string stripAccess(const std::string& caption, int* accessPos = nullptr);
int accessLetter(const std::string& caption);  // the byte, lower case; 0 = none
// A text as a caption that shows it as it stands: every "&" doubled.
std::string literalCaption(const std::string& text);
// The caption as the control shows it: its own, or, when its access key gives way to another
// control's, with every "&" shown as typed.
std::string shownCaption(const Control& c);
std::string shownCaption(const Control& c, const std::string& caption);  // as if it were c's

// Screen rectangles of a control: its outer box, and the inside its children are placed in.
Rect controlRect(const Control& c);
Rect insideRect(const Control& c);
Rect clipRect(const Control& c);  // where the control may draw (its container's inside, the form)
Rect formRect(Form& f);
bool shownOnScreen(const Control& c);  // visible along its container chain
bool enabledChain(const Control& c);
bool canFocus(const Control& c);       // kind, visible, enabled
bool isTabStop(const Control& c);      // canFocus and in the Tab order

// Layout of a multi-line text box: visual lines as (start, length) in the text.
struct Line {
  int start = 0, length = 0;
};
std::vector<Line> layoutText(const std::string& text, int width, bool multiLine);
int textAreaWidth(const Control& c);
int textAreaHeight(const Control& c);
Rect textArea(const Control& c);
std::vector<std::string> wrapWords(const std::string& text, int width);

// A vertical scroll bar of `height` cells from screen row `top`, showing position `pos` of 0..range.
int thumbRow(int top, int height, int pos, int range);
// Where a press at `row` lands on such a bar: -1 / +1 an arrow (a line), -2 / +2 the track above / below
// the thumb (a page), 0 the thumb itself.
int barHit(int top, int height, int pos, int range, int row);

// Drop-down geometry (screen coordinates).
Rect dropRect(const Control& c);

// Events.
Handlers* handlersOf(Control& c);
void raiseClick(Control& c);
void raiseDblClick(Control& c);
void raiseChange(Control& c);
void raiseGotFocus(Control& c);
void raiseLostFocus(Control& c);

// Focus and input.
void focusControl(Form& f, Control* c);
void focusFirst(Form& f);
void moveFocus(Form& f, bool forward);
void ensureFocusable(Form& f);  // focus on a control that can no longer hold it moves on
void dispatchKey(Form& f, const InputEvent& e);
void dispatchMouse(Form& f, const InputEvent& e);
void closeDropDown(Toolkit& tk, bool accept);
void openDropDown(Control& c);

// Lists.
std::string entryName(const Control& c, int i);  // entry i as a row shows it: a directory by its name
std::string driveName(char letter);          // "c:" for 'C'; "" for 0
std::string selectedText(const Control& c);  // the selected entry; a drive list without one: its drive
void selectIndex(Control& c, int index, bool fromUser);
void ensureListVisible(Control& c);
void ensureCaretVisible(Control& c);
int visibleRows(const Control& c);
void reloadFileSystemList(Control& c);
void dirOpen(Control& c, const std::string& path);  // the path of a file-system list; change when it moved

// The clock of the timers.
inline std::int64_t nowMs(Toolkit& tk) { return tk.state().devices.clock.nowMs(); }

// Composition.
void compose(Toolkit& tk, ScreenBuffer& out);

// Runs a form's addFormLater builder if it has not run whole yet (see Toolkit::addFormLater).
void ensureBuilt(Form& f);

// The nested event loop of a modal showing; returns when the form's closeCount moves on from token.
void runModal(Toolkit& tk, Form& f, std::uint64_t token);

}  // namespace detail
}  // namespace tk

#pragma once
// The forms toolkit: forms made of controls, one event loop, timers, message and input boxes and
// a few services. Texts are CP437 bytes held in std::string.
//
// A form module builds its form once from a control table (ControlSpec rows, see there) and
// registers its handlers by control name. Loading a form resets every control to its design
// values and then runs the load handler; unloading ends any modal display of it, and the next
// showing loads it again.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backend.h"
#include "errors.h"
#include "filesystem.h"
#include "screen.h"

namespace tk {

class Toolkit;
class Form;

enum class Kind {
  Form,  // the form's own entry, index 0 in the control order
  CommandButton,
  Label,
  TextBox,
  Frame,
  CheckBox,
  OptionButton,
  ComboBox,  // drop-down list without typing
  ListBox,
  PictureBox,
  Timer,
  VScrollBar,
  DriveList,
  DirList,
  FileList,
};

// The columns of a control table row that most rows leave alone, named where a row sets them:
// {.index = 3, .container = "Frame1", .caption = "&OK", .back = 8}. Named fields must come in the
// order they are declared here.
struct ControlOptions {
  int index = -1;             // array index for a control array element; -1 when not an array
  std::string container{};    // "" = the form; else the frame or picture box the control sits in
  std::string caption{};      // "&" marks the access key
  int back = 7, fore = 0;     // 0..15
  bool visible = true;
  bool enabled = true;
  bool tabStop = true;        // ignored for kinds that never take the focus (label, frame, timer)
  int value = 0;              // check box 0/1, option button 0/1, scroll bar value
  std::string text{};         // text box contents
  int interval = 0;           // timer, ms (0 = stopped)
  bool multiLine = false;     // text box: lines broken at code 13
  bool scrollBar = false;     // text box: vertical scroll bar
  bool border = false;        // text box / label: single-line border; see doubleBorder
  bool doubleBorder = false;
  int min = 0, max = 32767, smallChange = 1, largeChange = 1;  // scroll bar
  std::string pattern = "*.*";  // file list
  int captionColour = -1;     // command button: its own caption colour; -1 = the screen-wide one
  bool cancel = false;        // command button: the Escape key anywhere in the form presses it
  // Command button: its access key gives way to the same key of any other control of the form,
  // and its "&" then shows as typed (for captions the user writes).
  bool accessKeyYields = false;
};

// This is how a form is written, and every form copies it: one table of ControlSpec rows in the
// form's control order, given to Toolkit::addForm; then the handlers by control name (Form::on)
// and the form's own events (onLoad, ...). A row's first columns are the same for every row --
// name, kind, row, col, height, width, tab index -- and the rest are named ControlOptions:
//
//   {"Command1", Kind::CommandButton, 4, 0, 3, 22, 4, {.caption = "ENTER PASSWORD", .back = 7}},
//   {"Timer1", Kind::Timer, 0, 0, 0, 0, 7, {.interval = 500}},
//
// Positions are 0-based cells relative to the inside of the container (the form, or the named
// frame or picture box; a frame's inside starts one cell in from its border). Height 1 buttons
// draw on one row, height 3 buttons as a box.
struct ControlSpec : ControlOptions {
  ControlSpec() = default;
  ControlSpec(std::string name_, Kind kind_, int row_, int col_, int height_, int width_, int tabIndex_ = 0,
              ControlOptions options = {})
      : ControlOptions(std::move(options)),
        name(std::move(name_)),
        kind(kind_),
        row(row_),
        col(col_),
        height(height_),
        width(width_),
        tabIndex(tabIndex_) {}

  std::string name;        // "runbutton", "Command13"; looked up in any letter case
  Kind kind = Kind::Label;
  int row = 0, col = 0, height = 1, width = 1;
  int tabIndex = 0;
};

// Handlers registered by control name; array elements pass their index (-1 otherwise).
struct Handlers {
  std::function<void(int index)> click;
  std::function<void(int index)> dblClick;  // on a directory list, opening the entry is then its job
  std::function<void(int index)> change;
  std::function<void(int index)> gotFocus;
  std::function<void(int index)> lostFocus;
  // Keys with a character code (0..255; Tab and Shift+Tab never); may replace the key, 0 swallows it.
  std::function<void(int index, int& key)> keyPress;
  std::function<void(int index)> timer;
};

class Control {
 public:
  Control(Form& form, ControlSpec spec);

  Form& form() const { return form_; }
  const std::string& name() const { return design_.name; }
  const std::string& lowerName() const { return lowerName_; }  // lower-cased once, for lookups
  int index() const { return design_.index; }
  Kind kind() const { return design_.kind; }
  const ControlSpec& design() const { return design_; }

  // Properties. The screen is composed afresh before every wait; setters that change a value raise
  // its event (text -> change; value of a check box or option -> click, of a scroll bar -> change;
  // list index -> click; drive/path/pattern -> change).
  const std::string& caption() const;
  void setCaption(const std::string& caption);
  // How `caption` would read on this control: its access mark gone, or shown as typed where the
  // key yields to another control's (ControlSpec::accessKeyYields).
  std::string readsAs(const std::string& caption) const;
  const std::string& text() const;  // text box; list kinds: the selected entry
  void setText(const std::string& text);
  bool visible() const;
  void setVisible(bool visible);
  bool enabled() const;
  void setEnabled(bool enabled);
  int height() const;
  void setHeight(int rows);  // 1 or more, else RuntimeError "Invalid property value"
  int back() const;
  void setBack(int colour);  // 0..15, else RuntimeError "Invalid property value"
  int fore() const;
  void setFore(int colour);
  int value() const;
  void setValue(int value);
  int selStart() const;  // caret position in a text box
  void setSelStart(int pos);
  void setFocus();  // ignored for a control that cannot hold the focus (hidden, disabled, a label)
  bool hasFocus() const;

  // Lists (combo, list box, drive/dir/file lists).
  int listIndex() const;  // -1 = none selected
  void setListIndex(int index);
  int listCount() const;
  std::string list(int index) const;
  void addItem(const std::string& entry);
  void setList(int index, const std::string& entry);
  void clear();  // list entries; picture box contents

  // Picture box.
  void print(const std::string& text);  // at the box's print position, then to the next line
  void cls();

  // Timer and scroll bar.
  int interval() const;
  void setInterval(int ms);
  int min() const;
  int max() const;
  void setMin(int v);
  void setMax(int v);

  // Drive, directory and file lists. drive() is "c:" style, path() is "C:\DIR".
  std::string drive() const;
  void setDrive(const std::string& drive);  // throws RuntimeError when the drive fails
  std::string path() const;
  void setPath(const std::string& path);    // throws RuntimeError when it does not exist
  std::string pattern() const;
  void setPattern(const std::string& pattern);

  // Implementation hook for the toolkit's own code.
  struct State;
  State& state() { return *state_; }
  const State& state() const { return *state_; }

 private:
  Form& form_;
  ControlSpec design_;
  std::string lowerName_;
  std::shared_ptr<State> state_;
};

struct FormSpec {
  std::string name;  // "Mainmenu"; looked up in any letter case
  int row = 0, col = 0, height = 25, width = 80;
  int back = 7, fore = 0;
};

class Form {
 public:
  Form(Toolkit& toolkit, FormSpec spec);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Toolkit& toolkit() const { return toolkit_; }
  const std::string& name() const { return spec_.name; }
  const std::string& lowerName() const { return lowerName_; }

  // Building (before first use).
  Control& add(ControlSpec spec);
  void addTable(const std::vector<ControlSpec>& controls);  // each row, in the form's control order
  // Handlers for a control or a whole array; a name the form does not have (yet) is a
  // RuntimeError (Error::ObjectNotFound), so controls are added first.
  Handlers& on(const std::string& controlName);
  std::function<void()> onLoad, onUnload, onClick, onGotFocus;
  std::function<void(int& key)> onKeyPress;
  // Sees every key and mouse event meant for this form before its focused control (or the control
  // under the mouse) does; returns true when it took the event, which then goes no further. An
  // open drop-down list still takes its keys first.
  std::function<bool(const InputEvent& e)> onPreview;

  // Controls. Both load the form first when it is not loaded.
  Control& control(const std::string& name, int arrayIndex = -1);
  Control& controlAt(int number);  // number in the control order; 0 = the form itself
  // The control a click at this screen cell lands on (the topmost shown there), or null.
  Control* controlUnder(int row, int col);
  Control& operator()(const std::string& name, int arrayIndex = -1) { return control(name, arrayIndex); }

  // Life cycle.
  void load();      // no-op when loaded
  void show();      // modal: loads, shows on top, runs a nested loop until hidden or unloaded
  void hide();      // ends the modal display; stays loaded
  void unload();    // ends the modal display; runs the unload handler
  bool isLoaded() const;
  bool isVisible() const;  // never loads
  Control* focused() const;

  // Implementation hook for the toolkit's own code.
  struct State;
  State& state() { return *state_; }

 private:
  Toolkit& toolkit_;
  FormSpec spec_;
  std::string lowerName_;
  std::shared_ptr<State> state_;
};

enum class MsgButtons { Ok, YesNo };
enum MsgResult : int { MsgOk = 1, MsgYes = 6, MsgNo = 7 };
// How an input box was closed: OK (or Enter), the Escape key, or its Cancel button.
enum class InputClose { Ok, Escape, Cancel };

class Toolkit {
 public:
  explicit Toolkit(Backend& backend);  // every side from one backend
  explicit Toolkit(Devices devices);
  ~Toolkit();
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  // Forms. addForm keeps the form for the life of the toolkit; the controls are its control
  // table, in the form's control order.
  Form& addForm(FormSpec spec, const std::vector<ControlSpec>& controls = {});
  // A form whose controls and handlers are made when it is first needed: the first form() of its
  // name runs the builder, which adds them as a form module does after addForm. Until then the
  // form costs no start-up. A builder that throws leaves the form without controls and handlers,
  // to be built again at the next form(); that form() throws a RuntimeError naming the form and
  // the builder's error.
  void addFormLater(FormSpec spec, std::function<void(Form&)> builder);
  Form& form(const std::string& name);  // any letter case; throws RuntimeError when unknown
  // Only for a form that may truly be missing: everywhere else form() says when it is. Never
  // builds a form added with addFormLater.
  bool hasForm(const std::string& name) const;
  // A form of that name is on screen. Never loads a form, nor builds one added with addFormLater
  // (which cannot be showing before it is built).
  bool isShowing(const std::string& name) const;

  // Screen-wide settings.
  int accessKeyColour = 15;
  int buttonCaptionColour = 0;
  int desktopBack = 7;
  int desktopFore = 8;
  std::uint8_t desktopFill = 176;
  void setAccessKeyColour(int c);  // each checks 0..15
  void setButtonCaptionColour(int c);
  void setDesktop(std::uint8_t fill, int back, int fore);

  // Dialogs (modal, drawn over the current forms).
  int msgBox(const std::string& text, MsgButtons buttons, const std::string& title);
  // The typed text; empty when closed by Escape or Cancel, which closedBy (when given) tells apart.
  std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText = "",
                       InputClose* closedBy = nullptr);
  void beep();

  // The screen's modes, switched only here: the toolkit keeps the frame last presented, so a
  // mode change and the next frame agree.
  //   Forms    the forms display, drawn from the shown forms (the start);
  //   Console  the display hidden: line output and input, and child programs, on the plain console.
  //   Pixels   the display hidden: the screen saver's 640 x 350 pixel screen (Devices::pixels).
  enum class ScreenMode { Forms, Console, Pixels };
  ScreenMode screenMode() const;
  void hideDisplay();  // Forms -> Console
  void showDisplay();  // Console or Pixels -> Forms; every cell is presented again
  bool displayHidden() const { return screenMode() != ScreenMode::Forms; }
  // The rows of the screen on show: 25, or 24 in a terminal of 24 rows (CellPresenter::rowsShown).
  int rowsShown();
  // The plain console, while the display is hidden: a DOS screen where bytes are CP437 glyphs and
  // only CR, LF (a new line), TAB, backspace and BEL act; it scrolls at the bottom.
  void consoleWrite(const std::string& cp437);
  void consoleWriteLine(const std::string& cp437);  // then a line end
  void consoleClear();
  void consoleMoveTo(int row, int col);  // 0-based cell from the top left
  int consoleReadKey();                  // one key, not echoed; Ctrl+C is 3
  int consoleReadKeyWithin(int timeoutMs);  // the same, or -1 when none comes in time
  int consoleCursorColumn();  // 0-based; asks the terminal, as a program may have moved it
  // One line typed after `prompt`, edited as at a DOS prompt: Backspace and Delete, Left/Right,
  // Home/End, Insert (overtype), Escape (clears it), F1 and F3 (the next character, or the rest, of
  // the line typed last), Up/Down (the lines typed before). Enter ends it; Ctrl+C ends it empty
  // with "^C". At most kConsoleLineMax characters; a key past that beeps.
  std::string consoleReadLine(const std::string& prompt);
  static constexpr int kConsoleLineMax = 127;

  // The pixel screen. No events reach the forms while it is up: the program reads keys itself.
  void enterPixels();  // Console (or Forms, hidden first) -> Pixels, black; RuntimeError without a presenter
  void leavePixels();  // Pixels -> Console: text mode, the display still hidden
  // Shows the picture, at most one frame every kPixelFrameMs: a picture that comes sooner is kept
  // and shown when its frame is due, by the next presentPixels or by a pauseUntilKey that lasts
  // until then.
  static constexpr std::int64_t kPixelFrameMs = 33;
  void presentPixels(const PixelSurface& surface);
  // The next key, or mouse click or wheel, taken from the input and dropped: true when there was
  // one. Other input meanwhile (mouse movement, a resize) is no key.
  bool takeKey();
  // Lets `seconds` pass, showing a picture still owed on time. A key ends it early and is kept for
  // the next takeKey: then true.
  bool pauseUntilKey(double seconds);

  // Drawing: compose and present now (before a pause, say). The event loop does it by itself.
  void refresh();
  const ScreenBuffer& screen() const;

  // Busy wait: the screen is presented, then time passes with no events and no timers.
  void pause(double seconds);

  // Services.
  double timer();  // seconds since midnight
  void timeOfDay(int& hours, int& minutes, int& seconds);
  std::string longDate();  // "dddd,  mmmm dd,  yyyy", English names
  static std::string formatLongDate(const std::tm& t);
  double rnd();            // uniform in [0, 1)
  void randomize();        // reseed from the time of day
  // Called once for every key, click and wheel turn, before it reaches a form: the one place where
  // the user's activity is counted (the menu's idle count).
  std::function<void()> onUserInput;
  // Called each time the event loop is about to wait for input: what the program has learnt of
  // the files may be out of date once the user has had time to act.
  std::function<void()> beforeWaiting;
  // Runs a command line; filled in by the program (the DOS layer). Returns its exit status.
  std::function<int(const std::string& line)> runCommand;
  // The disks as the drive, directory and file lists see them; must be set before such a list loads.
  FileSystemView* fileSystem = nullptr;

  // Event loop internals shared with Form.
  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tk

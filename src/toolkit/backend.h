#pragma once
// What the toolkit knows of the outside, in sides that can be replaced one by one: what presents
// (the forms' cells, the saver's pixels), the plain console, what reads input, and what tells time.
// Only the toolkit talks to them: it keeps the frame last presented and the screen's mode, so
// nobody else may present or step aside behind its back.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "pixels.h"
#include "screen.h"

namespace tk {

// Key codes. Bytes 0..255 are characters (CP437); Backspace 8, Tab 9, Enter 13 and Escape 27 keep
// their ASCII codes. Keys without a character code come from 0x100 up.
enum Key : int {
  KeyCtrlC = 3,  // forms ignore it; it ends the pixel screen; on the plain console it asks for a stop
  KeyBackspace = 8,
  KeyTab = 9,
  KeyEnter = 13,
  KeyEscape = 27,
  KeyUp = 0x100,
  KeyDown,
  KeyLeft,
  KeyRight,
  KeyHome,
  KeyEnd,
  KeyPageUp,
  KeyPageDown,
  KeyInsert,
  KeyDelete,
  KeyShiftTab,
  KeyF1,
  KeyF2,
  KeyF3,
  KeyF4,
  KeyF5,
  KeyF6,
  KeyF7,
  KeyF8,
  KeyF9,
  KeyF10,
  KeyF11,
  KeyF12,
  // A key with no code of its own (F13 and up, Ctrl+arrows, a character outside code page 437).
  // Only the pixel screen hears of it: there every key counts, to end the screen saver.
  KeyOther,
  // A character typed that code page 437 cannot hold (on the forms display): a text box beeps.
  KeyForeignCharacter,
};

struct InputEvent {
  enum class Type {
    None,         // the wait timed out
    Key,          // key (and alt)
    Click,        // a left-button press at (row, col)
    DoubleClick,  // the second press of a double click at (row, col); the first came as Click
    WheelUp,
    WheelDown,
    Resize,       // the terminal changed size; the toolkit repaints everything
  };
  Type type = Type::None;
  int key = 0;       // Key: a byte 0..255 or a Key value
  bool alt = false;  // Key: Alt held (Alt+letter is the access key)
  int row = 0;       // mouse: 0-based cell on the 80 x 25 screen
  int col = 0;
};

// The presenting side, text mode: shows the forms' 80 x 25 cells.
class CellPresenter {
 public:
  virtual ~CellPresenter() = default;
  // Shows the buffer; writes only what differs from the last presented frame.
  virtual void present(const ScreenBuffer& screen) = 0;
  // The rows of the screen on show, from the top: all 25, or 24 in a terminal of 24 rows, which
  // leaves the desktop's bottom row out (the toolkit moves a form that would reach it up).
  virtual int rowsShown() { return kRows; }
  virtual void beep() = 0;
};

// The presenting side, pixel mode: shows the saver's 640 x 350 surface of colours 0..15
// (pixels.h). It is entered from the plain console and left back to it.
class PixelPresenter {
 public:
  virtual ~PixelPresenter() = default;
  // Takes the screen from the plain console into the pixel screen, black until the first picture.
  virtual void enterPixels() = 0;
  // Back to the plain console, the picture cleared away.
  virtual void leavePixels() = 0;
  // Shows the picture; writes only what differs from the last one shown. While the pixel screen
  // is up, a resize shows the last picture again whole, at the new size.
  virtual void presentPixels(const PixelSurface& surface) = 0;
};

// The plain console: the screen given up for line output and input, or for a child program that
// uses the terminal itself. It behaves like a DOS screen: bytes are code page 437 glyphs, and only
// CR, LF (a new line), TAB, backspace and BEL act; the text scrolls up at the bottom.
class Console {
 public:
  virtual ~Console() = default;
  // Steps aside: the cells are no longer shown.
  virtual void suspend() = 0;
  // Takes the screen back; the next present() redraws every cell.
  virtual void resume() = 0;
  // The rest only while suspended.
  // Writes CP437 text at the cursor; no line end is added.
  virtual void consoleWrite(const std::string& cp437) = 0;
  // Hands typed keys to `take`, one at a time (Key codes as the forms get them), until it returns
  // false. Meanwhile nothing typed is echoed and Ctrl+C is the key 3, not a signal. Throws
  // std::runtime_error when the input has ended.
  virtual void consoleReadKeys(const std::function<bool(int key)>& take) = 0;
  // One key, or -1 when none comes within timeoutMs. A console that cannot time its wait waits
  // for the key.
  virtual int consoleReadKeyWithin(int timeoutMs) {
    (void)timeoutMs;
    int key = 0;
    consoleReadKeys([&](int k) {
      key = k;
      return false;
    });
    return key;
  }
  // Blank screen, cursor at the top left.
  virtual void consoleClear() = 0;
  // Cells in a row, and the cursor's column (0-based).
  virtual int consoleColumns() = 0;
  virtual int consoleCursorColumn() = 0;
  // Moves the cursor `rows` rows down (negative: up) and then to `column` (0-based) of that row,
  // over text already shown: it never scrolls.
  virtual void consoleMoveCursor(int rows, int column) = 0;
  // Puts the cursor at a cell counted from the top left (0-based).
  virtual void consoleMoveTo(int row, int column) = 0;
};

// The input side: keys, mouse and resizes.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Waits up to timeoutMs (negative: no limit) for input. Returns Type::None on timeout.
  virtual InputEvent waitEvent(std::int64_t timeoutMs) = 0;
  // The next pending input without waiting, or Type::None. Input stays queued otherwise.
  virtual InputEvent pollEvent() = 0;
  // Before each wait: the form on top, which the input goes to. A scripted source names it when
  // its script runs dry; a real one has no use for it.
  virtual void waitingFor(const std::string& formName) { (void)formName; }
};

// The clock: the time of the timers and pauses, and of the day.
class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic milliseconds, the clock of the timers and pauses.
  virtual std::int64_t nowMs() = 0;
  // Local wall-clock time, for the time of day and the date.
  virtual std::tm localTime() = 0;
  // Milliseconds since midnight of the local wall clock.
  virtual std::int64_t msSinceMidnight() = 0;
  // Lets time pass without delivering input (a busy wait); input arriving meanwhile stays queued.
  virtual void sleepMs(std::int64_t ms) = 0;
};

// The sides a toolkit runs on. Each may come from a different object. Without a pixel presenter
// the toolkit has no pixel screen: entering it is a run-time error.
struct Devices {
  CellPresenter& cells;
  Console& console;
  InputSource& input;
  Clock& clock;
  PixelPresenter* pixels = nullptr;
};

// A backend that is every side at once: the terminal (ncursesw) and the headless one for tests.
// One that can show the pixel screen is a PixelPresenter too.
class Backend : public CellPresenter, public Console, public InputSource, public Clock {
 public:
  Devices devices() { return {*this, *this, *this, *this, dynamic_cast<PixelPresenter*>(this)}; }
};

}  // namespace tk

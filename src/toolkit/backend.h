#pragma once
// A backend presents the screen buffer and delivers input and time. Two exist: the terminal
// (ncursesw) and the headless one for tests. The toolkit knows nothing else of the outside.
#include <cstdint>
#include <ctime>
#include <string>

#include "screen.h"

namespace tk {

// Key codes. Bytes 0..255 are characters (CP437); Backspace 8, Tab 9, Enter 13 and Escape 27 keep
// their ASCII codes. Keys without a character code come from 0x100 up.
enum Key : int {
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

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the buffer; writes only what differs from the last presented frame.
  virtual void present(const ScreenBuffer& screen) = 0;
  // Waits up to timeoutMs (negative: no limit) for input. Returns Type::None on timeout.
  virtual InputEvent waitEvent(std::int64_t timeoutMs) = 0;
  // The next pending input without waiting, or Type::None. Input stays queued otherwise.
  virtual InputEvent pollEvent() = 0;
  // Monotonic milliseconds, the clock of the timers and pauses.
  virtual std::int64_t nowMs() = 0;
  // Local wall-clock time, for the time of day and the date.
  virtual std::tm localTime() = 0;
  // Milliseconds since midnight of the local wall clock.
  virtual std::int64_t msSinceMidnight() = 0;
  // Lets time pass without delivering input (a busy wait); input arriving meanwhile stays queued.
  virtual void sleepMs(std::int64_t ms) = 0;
  virtual void beep() = 0;

  // Steps aside for a plain console (line output, line input) or a child program.
  virtual void suspend() = 0;
  // Takes the screen back; the next present() redraws every cell.
  virtual void resume() = 0;
  // While suspended: writes CP437 text (no line end added) and reads one line after a prompt.
  virtual void consoleWrite(const std::string& cp437) = 0;
  virtual std::string consoleReadLine(const std::string& prompt) = 0;
};

}  // namespace tk

#pragma once
// The headless backend for tests: a script of input and waits on a virtual clock, and the screen
// kept as a buffer to read back; on the pixel screen, the last picture presented. A wait of 500 seconds fires 500 one-second timer ticks and costs
// no real time. A script that runs dry while the program waits for input throws ScriptExhausted.
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/backend.h"

namespace tk {

class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HeadlessBackend : public Backend, public PixelPresenter {
 public:
  HeadlessBackend();

  // The script, consumed in order.
  HeadlessBackend& key(int code);                  // one key (a byte or a Key value)
  HeadlessBackend& alt(char letter);               // Alt+letter
  HeadlessBackend& type(const std::string& text);  // one key per byte
  HeadlessBackend& click(int row, int col);        // screen cell, 0-based
  HeadlessBackend& doubleClick(int row, int col);  // Click, then DoubleClick
  HeadlessBackend& wheel(int row, int col, bool up);
  HeadlessBackend& resize();                       // the terminal changed size
  HeadlessBackend& wait(double seconds);           // virtual time passes while the program waits
  // (sleepMs, the busy wait, uses up scripted waits too; pollEvent lets no time pass)
  HeadlessBackend& checkpoint(std::function<void()> fn);  // runs inside the event loop
  // A line typed at the plain console: its keys, then Enter. (The console takes its keys from the
  // same script as the forms; checkpoints run and waits pass while it reads.)
  HeadlessBackend& consoleLine(const std::string& line);
  bool scriptDone() const;

  // The rows a terminal of that height shows (25, or 24 without the bottom row).
  void setRowsShown(int rows) { rowsShown_ = rows; }

  // The virtual wall clock (default 1995-03-08 12:00:00).
  void setLocalTime(int year, int month, int day, int hour, int minute, int second);

  // Read back.
  const ScreenBuffer& screen() const { return screen_; }
  std::string rowText(int row) const;   // CP437 bytes of a row
  std::string text(int row, int col, int width) const;
  Cell cell(int row, int col) const;
  // Finds a text on the screen; false when absent. Sets row/col of the first cell.
  bool find(const std::string& text, int* row = nullptr, int* col = nullptr) const;
  int beeps() const { return beeps_; }
  int frames() const { return frames_; }
  // The plain console, an 80 x 25 DOS screen: every line it has shown (those scrolled off the top,
  // then the screen's rows down to the last one written), without trailing spaces; a row of the
  // screen; the cursor.
  std::vector<std::string> consoleOutput() const;
  std::string consoleRow(int row) const;
  bool consoleFind(const std::string& text) const;  // on the console's screen now
  int consoleCursorRow() const { return conRow_; }
  int consoleCursorCol() const { return conCol_; }
  bool suspended() const { return suspended_; }
  // The pixel screen: whether it is up, the last picture presented on it (kept after it is left)
  // and how many were. saver::writePng writes the picture as a PNG file.
  bool inPixels() const { return inPixels_; }
  const PixelSurface& pixels() const { return pixels_; }
  int pixelFrames() const { return pixelFrames_; }
  std::int64_t elapsedMs() const { return now_; }
  const std::string& waitingForm() const { return waitingForm_; }  // the form on top at the last wait

  // Backend.
  void present(const ScreenBuffer& screen) override;
  int rowsShown() override { return rowsShown_; }
  InputEvent waitEvent(std::int64_t timeoutMs) override;
  InputEvent pollEvent() override;
  void waitingFor(const std::string& formName) override { waitingForm_ = formName; }
  std::int64_t nowMs() override { return now_; }
  std::tm localTime() override;
  std::int64_t msSinceMidnight() override;
  void sleepMs(std::int64_t ms) override;
  void beep() override { ++beeps_; }
  void enterPixels() override;
  void leavePixels() override;
  void presentPixels(const PixelSurface& surface) override;
  void suspend() override;
  void resume() override;
  void consoleWrite(const std::string& cp437) override;
  void consoleReadKeys(const std::function<bool(int key)>& take) override;
  // The virtual clock runs on through the script's waits; past the time, -1.
  int consoleReadKeyWithin(int timeoutMs) override;
  void consoleClear() override;
  int consoleColumns() override { return kCols; }
  int consoleCursorColumn() override { return conCol_; }
  void consoleMoveCursor(int rows, int column) override;
  void consoleMoveTo(int row, int column) override;

 private:
  struct Step {
    InputEvent event;
    std::int64_t waitMs = 0;          // > 0: a wait
    std::function<void()> checkpoint;  // set: a checkpoint
  };
  HeadlessBackend& mouse(InputEvent::Type type, int row, int col);
  // When the next step is a checkpoint: takes it off the script, then runs it (it may add steps).
  bool runCheckpoint();
  void consoleNewLine();

  std::deque<Step> script_;
  ScreenBuffer conScreen_;              // the console's 80 x 25 cells
  std::vector<std::string> conScrolled_;  // rows scrolled off its top, oldest first
  int conRow_ = 0, conCol_ = 0;
  bool conWrapPending_ = false;  // a character went into the last column: the next one wraps
  ScreenBuffer screen_;
  std::int64_t now_ = 0;
  std::int64_t startOfDayMs_ = 12 * 3600 * 1000;
  std::tm startDate_{};
  int beeps_ = 0;
  int rowsShown_ = kRows;
  int frames_ = 0;
  bool suspended_ = false;
  bool inPixels_ = false;
  PixelSurface pixels_;
  int pixelFrames_ = 0;
  std::string waitingForm_;
};

}  // namespace tk

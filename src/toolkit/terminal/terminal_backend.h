#pragma once
// The terminal backend: presents the 80 x 25 screen over ncursesw, centred in the terminal (one of
// 24 rows shows it without its bottom row), and turns keys, mouse reports and resizes into input
// events. The terminal is put back as it was on every way out: destruction, exception unwinding,
// exit, std::terminate, SIGINT, SIGTERM, SIGHUP.
//
// The pixel screen is shown in half blocks over the whole terminal (halfblock.h), diffed cell by
// cell like the forms; or, on a terminal that answers the device-attributes query with sixel
// graphics, as the exact picture in one sixel image. kSixelVariable overrides the query.
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/halfblock.h"
#include "toolkit/pixels.h"
#include "toolkit/screen.h"

struct screen;  // ncurses' SCREEN

namespace tk {

// Tells a double click from two clicks: a press at the same cell as the previous press, within
// kDoubleClickMs of it, is the second half of a double click. The press after that starts over.
class DoubleClickDetector {
 public:
  static constexpr std::int64_t kDoubleClickMs = 400;
  // True when this press completes a double click.
  bool press(int row, int col, std::int64_t nowMs);
  void reset() { armed_ = false; }

 private:
  bool armed_ = false;
  int row_ = 0, col_ = 0;
  std::int64_t at_ = 0;
};

// The fewest rows a terminal may have: 24 shows the screen without its bottom row.
inline constexpr int kMinRows = kRows - 1;

// The notice a terminal too small for the screen shows instead, as lines at most cols wide:
// "PLIXA needs a terminal of at least 80 x 24; this one is 60 x 20.", wrapped with "this one is"
// on a new line and never inside a size. Down to 20 x 5 it fits whole.
std::vector<std::string> smallTerminalNotice(int cols, int lines);

// "1", "on" or "yes" shows the pixel screen as sixel images, "0", "off" or "no" in half blocks;
// anything else (or nothing) asks the terminal.
inline constexpr const char* kSixelVariable = "PLIXA_SIXEL";
// How long the terminal has to answer the device-attributes query.
inline constexpr int kDeviceAttributesTimeoutMs = 300;

// Whether a primary device-attributes reply (ESC [ ? 62 ; 4 ; 22 c) lists sixel graphics (4).
bool repliesSixel(const std::string& reply);

// The terminal type must be known and able to place the cursor; the constructors throw
// std::runtime_error, naming the type, for one that is not (an unknown name, "dumb").
class TerminalBackend : public Backend, public PixelPresenter {
 public:
  // The controlling terminal: standard output and input, the terminal type from $TERM.
  TerminalBackend();
  // Over given streams, which must have file descriptors (a pipe, a temporary file). term names the
  // terminal type (nullptr: $TERM). rows and cols, when positive, fix the terminal size, for
  // streams that cannot report one.
  TerminalBackend(std::FILE* out, std::FILE* in, const char* term, int rows = 0, int cols = 0);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(const ScreenBuffer& screen) override;
  int rowsShown() override { return rowsShown_; }
  InputEvent waitEvent(std::int64_t timeoutMs) override;
  InputEvent pollEvent() override;
  std::int64_t nowMs() override;
  std::tm localTime() override;
  std::int64_t msSinceMidnight() override;
  void sleepMs(std::int64_t ms) override;
  void beep() override;
  void enterPixels() override;
  void leavePixels() override;
  void presentPixels(const PixelSurface& surface) override;
  void suspend() override;
  void resume() override;
  void consoleWrite(const std::string& cp437) override;
  void consoleReadKeys(const std::function<bool(int key)>& take) override;
  int consoleReadKeyWithin(int timeoutMs) override;
  void consoleClear() override;
  int consoleColumns() override;
  int consoleCursorColumn() override;
  void consoleMoveCursor(int rows, int column) override;
  void consoleMoveTo(int row, int column) override;

  // Where the screen's top left cell sits in the terminal, and whether the terminal is too small
  // to hold the screen (then a notice is shown instead).
  int rowOffset() const { return rowOff_; }
  int colOffset() const { return colOff_; }
  bool tooSmall() const { return tooSmall_; }
  // Whether the pixel screen goes out as sixel images; settled when it is first entered.
  bool sixel() const { return sixel_ == 1; }
  // The size of a terminal cell in pixels, for output that cannot report it (a file); 0 asks the
  // terminal. Known, it lets a sixel frame send only the cells that changed.
  void assumeCellPixels(int width, int height);
  // Sixel output stays within this many bytes a second, whatever the frame rate.
  static constexpr long kSixelBytesPerSecond = 200'000;
  static constexpr long kSixelBurstBytes = 64'000;

 private:
  void start(std::FILE* out, std::FILE* in, const char* term, int rows, int cols);
  bool inputEnded() const;
  void select() const;
  void layout();
  void redraw();
  void placeCursor();
  void drawRun(int row, int col, const Cell* cells, int count);  // screen cells along a row
  void putCell(int y, int x, const Cell& cell);  // at a terminal cell
  void takeTerminalBack();
  void useMouse();
  bool askSixel();
  void redrawPixels();
  void showPixels();
  void writeSixel();
  bool sixelOwed() const;  // a sixel frame is held back for the byte rate
  static constexpr int kSixelRetryMs = 20;
  void drawNotice();
  void colourOf(int fore, int back, unsigned& attrs, short& pair);
  // One read from the terminal. Returns false on timeout; true with event.type None when the
  // input read was not for the program (a mouse release, a click outside the screen).
  bool readInput(int timeoutMs, InputEvent& event);
  void awaitRelease();
  bool keyCode(int code, InputEvent& event);
  void mouse();
  bool character(std::uint32_t wc, InputEvent& event);
  // The plain console's input: bytes from the terminal in raw mode, and the keys they spell.
  int consoleByte(int timeoutMs);
  // -1 for bytes that are no key of ours, -2 when the first byte does not come within firstMs.
  int consoleKey(int firstMs = -1);
  int escapeKey();
  void consoleSend(const std::string& bytes);

  ::screen* screen_ = nullptr;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  ScreenBuffer last_;
  bool haveLast_ = false;
  bool fullRedraw_ = true;
  bool suspended_ = false;
  bool tooSmall_ = false;
  int rowsShown_ = kRows;
  int rowOff_ = 0, colOff_ = 0;
  int colours_ = 0;  // 16, 8 or 0 (no colour)
  int restFore_ = 7;  // the DOS foreground of pair 0, on black (see the constructor)
  std::array<short, 256> pairs_{};  // DOS fore + 16 * back -> colour pair, 0 = not yet made
  int nextPair_ = 1;
  DoubleClickDetector clicks_;
  std::deque<InputEvent> pending_;  // mouse reports that arrived together
  bool buttonDown_ = false;          // a press was reported and its release not yet
  std::deque<unsigned char> consoleInput_;  // bytes read while waiting for a cursor report
  int consoleCol_ = 0;                       // the cursor's column as our own writes left it

  // The pixel screen.
  bool pixelMode_ = false;
  int sixel_ = -1;                   // -1 not settled yet, 0 half blocks, 1 sixel
  std::unique_ptr<PixelSurface> lastPixels_;  // the picture last presented, drawn again after a resize;
                                              // made when the pixel screen is first entered
  bool havePixels_ = false;
  CellGrid lastGrid_;                // its half blocks as the terminal shows them
  bool haveGrid_ = false;
  bool sixelShown_ = false;          // lastPixels_ is on the screen as a sixel image
  std::unique_ptr<PixelSurface> sixelOnScreen_;  // what the sixel images on the screen show, when known
  int cellWidth_ = 0, cellHeight_ = 0;           // assumed cell size in pixels; 0: ask the terminal
  double sixelBudget_ = kSixelBurstBytes;        // bytes that may go out now (negative: owed)
  std::int64_t sixelBudgetAt_ = 0;               // when the budget was last topped up
  // The frame held back for the budget, made once: the same bytes until the picture, the screen
  // or the cell size changes. Empty when none is held.
  std::string heldSixel_;
  std::array<int, 4> heldSixelFor_{};  // cell width and height, LINES, COLS
};

}  // namespace tk

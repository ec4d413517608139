// The menu comes back after every program the user runs, so its start-up is the speed users feel.
// Measured here: start-up to the first presented frame of the main menu (the data files read, the
// form loaded, the screen composed and encoded for the terminal), and the terminal bytes one clock
// tick costs once the menu is up.
//
// `bench_mainmenu --first-frame-once` starts the menu once to its first frame and prints the bytes
// sent; first_frame_instructions.py runs it under callgrind, where plixa_start_to_first_frame and
// plixa_first_frame_presented mark where the count starts and stops.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "app/fsview.h"
#include "app/startup.h"
#include "forms/all/forms.h"
#include "support/temp_drive.h"
#include "toolkit/terminal/terminal_backend.h"

namespace {

// A drive as a user has it after a while: titles on every button of the page, page titles, the
// administrator password set.
testsupport::DriveOptions usedDrive() {
  testsupport::DriveOptions o;
  o.adminPassword = "Boss";
  o.config.lastPage = 7;
  for (long n = 1; n <= 375; ++n) {
    o.records[n] = testsupport::button("PROGRAM " + std::to_string(n), "C:\\APPS", "app.exe");
  }
  for (long p = 1; p <= 25; ++p) o.pageTitles[p] = "PAGE TITLE " + std::to_string(p);
  return o;
}

// The terminal writes into a temporary file; its size is the byte count.
struct Terminal {
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::tmpfile();
  std::unique_ptr<tk::TerminalBackend> backend =
      std::make_unique<tk::TerminalBackend>(out, in, "xterm-256color", 25, 80);
  ~Terminal() {
    backend.reset();
    std::fclose(out);
    std::fclose(in);
  }
  long written() {
    std::fflush(out);
    return std::ftell(out);
  }
  void rewind() {
    std::fflush(out);
    if (ftruncate(fileno(out), 0) != 0) std::perror("ftruncate");
    std::rewind(out);
  }
};

// The terminal as the menu's event loop sees it. Every wait for input calls onWait instead of
// blocking; with a virtual clock, the wait jumps to the next timer, as an idle minute would.
class Harness : public tk::Backend {
 public:
  explicit Harness(tk::Backend& terminal, bool virtualClock) : t_(terminal), virtual_(virtualClock) {}
  std::function<void()> onWait;

  void present(const tk::ScreenBuffer& screen) override { t_.present(screen); }
  tk::InputEvent waitEvent(std::int64_t timeoutMs) override {
    if (virtual_ && timeoutMs > 0) ms_ += timeoutMs;
    if (onWait) onWait();
    return {};
  }
  tk::InputEvent pollEvent() override { return {}; }
  std::int64_t nowMs() override { return virtual_ ? ms_ : t_.nowMs(); }
  std::tm localTime() override {
    if (!virtual_) return t_.localTime();
    std::tm t{};
    t.tm_year = 95;
    t.tm_mon = 2;
    t.tm_mday = 8;
    t.tm_wday = 3;
    const std::int64_t s = msSinceMidnight() / 1000;
    t.tm_hour = static_cast<int>(s / 3600);
    t.tm_min = static_cast<int>(s / 60 % 60);
    t.tm_sec = static_cast<int>(s % 60);
    return t;
  }
  std::int64_t msSinceMidnight() override { return virtual_ ? (14 * 3600 * 1000 + ms_) % 86400000 : t_.msSinceMidnight(); }
  void sleepMs(std::int64_t ms) override {
    if (virtual_) ms_ += ms;
    else t_.sleepMs(ms);
  }
  void beep() override { t_.beep(); }
  void suspend() override { t_.suspend(); }
  void resume() override { t_.resume(); }
  void consoleWrite(const std::string& cp437) override { t_.consoleWrite(cp437); }
  void consoleReadKeys(const std::function<bool(int)>& take) override { t_.consoleReadKeys(take); }
  void consoleClear() override { t_.consoleClear(); }
  int consoleColumns() override { return t_.consoleColumns(); }
  int consoleCursorColumn() override { return t_.consoleCursorColumn(); }
  void consoleMoveCursor(int rows, int column) override { t_.consoleMoveCursor(rows, column); }
  void consoleMoveTo(int row, int column) override { t_.consoleMoveTo(row, column); }

 private:
  tk::Backend& t_;
  bool virtual_;
  std::int64_t ms_ = 0;
};

// What the menu program builds before its first frame: the toolkit, every form, the shared values.
struct Menu {
  tk::Toolkit ui;
  app::DosFileSystemView disks;
  System sys;
  Menu(tk::Backend& backend, testsupport::TempDrive& drive) : ui(backend), disks(drive.machine()) {
    ui.fileSystem = &disks;
    sys.ui = &ui;
    sys.machine = &drive.machine();
    defineMenuForms(ui, sys);
    if (app::startUp(sys) != app::StartResult::Ready) throw std::runtime_error("start-up failed");
  }
};

void BM_StartupToFirstFrame(benchmark::State& state) {
  testsupport::TempDrive drive(usedDrive());
  long bytes = 0;
  for (auto _ : state) {
    {
      Terminal term;
      Harness harness(*term.backend, false);
      Menu menu(harness, drive);
      // The first wait for input comes right after the first frame was presented.
      harness.onWait = [&] { menu.ui.form("Mainmenu").unload(); };
      menu.ui.form("Mainmenu").show();
      bytes = term.written();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["first_frame_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// One iteration is one Timer1 tick of an idle menu: the clock line written, composed and sent.
void BM_ClockTick(benchmark::State& state) {
  testsupport::TempDrive drive(usedDrive());
  Terminal term;
  Harness harness(*term.backend, true);
  Menu menu(harness, drive);
  long firstFrame = -1, bytes = 0, ticks = 0, waits = 0;
  harness.onWait = [&] {
    // Wait 1 follows the first frame, wait 2 the first tick (the whole clock line); from then on
    // each wait follows one tick.
    ++waits;
    if (waits == 1) firstFrame = term.written();
    if (waits > 2) {
      bytes += term.written();
      ++ticks;
    }
    term.rewind();
    if (waits >= 2 && !state.KeepRunning()) menu.ui.form("Mainmenu").unload();
  };
  menu.ui.form("Mainmenu").show();
  state.counters["first_frame_bytes"] = static_cast<double>(firstFrame);
  state.counters["bytes_per_tick"] = ticks ? static_cast<double>(bytes) / static_cast<double>(ticks) : 0.0;
}
BENCHMARK(BM_ClockTick)->Unit(benchmark::kMicrosecond);

}  // namespace

// Where callgrind stops counting: the first frame has been presented.
extern "C" __attribute__((noinline)) void plixa_first_frame_presented() { asm volatile(""); }

// One start, as BM_StartupToFirstFrame times it; callgrind counts from here.
extern "C" __attribute__((noinline)) long plixa_start_to_first_frame(testsupport::TempDrive* drive) {
  Terminal term;
  Harness harness(*term.backend, false);
  Menu menu(harness, *drive);
  long bytes = -1;
  harness.onWait = [&] {
    if (bytes < 0) {
      plixa_first_frame_presented();
      bytes = term.written();
    }
    menu.ui.form("Mainmenu").unload();
  };
  menu.ui.form("Mainmenu").show();
  return bytes;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--first-frame-once") == 0) {
    testsupport::TempDrive drive(usedDrive());
    std::printf("first_frame_bytes %ld\n", plixa_start_to_first_frame(&drive));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The menu comes back after every program the user runs, so its start-up is the speed users feel.
// Measured here: start-up to the first presented frame of the main menu (the data files read, the
// form loaded, the screen composed and encoded for the terminal), and the terminal bytes one clock
// tick costs once the menu is up.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/startup.h"
#include "forms/mainmenu/mainmenu.h"
#include "forms/password/password.h"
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

struct Menu {
  tk::Toolkit ui;
  System sys;
  explicit Menu(tk::Backend& backend, testsupport::TempDrive& drive) : ui(backend) {
    sys.ui = &ui;
    sys.machine = &drive.machine();
    definePasswordForm(ui, sys);
    defineMainMenu(ui, sys);
  }
  void firstFrame() {
    if (app::startUp(sys) != app::StartResult::Ready) throw std::runtime_error("start-up failed");
    ui.form("Mainmenu").load();
    ui.refresh();
  }
};

void BM_StartupToFirstFrame(benchmark::State& state) {
  testsupport::TempDrive drive(usedDrive());
  Terminal term;
  long bytes = 0;
  for (auto _ : state) {
    {
      term.rewind();
      Menu menu(*term.backend, drive);
      menu.firstFrame();
      bytes = term.written();
      state.PauseTiming();
    }
    // A fresh terminal per frame: the first frame is always drawn whole.
    term.backend.reset();
    term.backend = std::make_unique<tk::TerminalBackend>(term.out, term.in, "xterm-256color", 25, 80);
    state.ResumeTiming();
  }
  state.counters["first_frame_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// The terminal, with a wall clock that moves one second per tick, as the timer sees it.
class SteppingClock : public tk::Backend {
 public:
  explicit SteppingClock(tk::Backend& terminal) : t_(terminal) {}
  void step() { ms_ += 1000; }

  void present(const tk::ScreenBuffer& screen) override { t_.present(screen); }
  tk::InputEvent waitEvent(std::int64_t timeoutMs) override { return t_.waitEvent(timeoutMs); }
  tk::InputEvent pollEvent() override { return t_.pollEvent(); }
  std::int64_t nowMs() override { return ms_; }
  std::tm localTime() override {
    std::tm t{};
    t.tm_year = 95;
    t.tm_mon = 2;
    t.tm_mday = 8;
    t.tm_wday = 3;
    const std::int64_t s = ms_ / 1000;
    t.tm_hour = static_cast<int>(s / 3600 % 24);
    t.tm_min = static_cast<int>(s / 60 % 60);
    t.tm_sec = static_cast<int>(s % 60);
    return t;
  }
  std::int64_t msSinceMidnight() override { return ms_ % 86400000; }
  void sleepMs(std::int64_t ms) override { ms_ += ms; }
  void beep() override { t_.beep(); }
  void suspend() override { t_.suspend(); }
  void resume() override { t_.resume(); }
  void consoleWrite(const std::string& cp437) override { t_.consoleWrite(cp437); }
  std::string consoleReadLine(const std::string& prompt) override { return t_.consoleReadLine(prompt); }

 private:
  tk::Backend& t_;
  std::int64_t ms_ = (14 * 3600 + 5 * 60) * 1000;
};

void BM_BytesPerClockTick(benchmark::State& state) {
  testsupport::TempDrive drive(usedDrive());
  Terminal term;
  SteppingClock clock(*term.backend);
  Menu menu(clock, drive);
  menu.firstFrame();
  tk::Form& form = menu.ui.form("Mainmenu");
  auto tick = form.on("Timer1").timer;
  // The first tick writes the whole clock line; the steady state changes a digit or two.
  clock.step();
  tick(-1);
  menu.ui.refresh();
  long bytes = 0, ticks = 0;
  for (auto _ : state) {
    term.rewind();
    clock.step();
    tick(-1);
    menu.ui.refresh();
    bytes += term.written();
    ++ticks;
  }
  state.counters["bytes_per_tick"] = static_cast<double>(bytes) / static_cast<double>(ticks);
}
BENCHMARK(BM_BytesPerClockTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

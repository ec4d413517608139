// What the screen saver costs: computing one lap of scene 2 (576 octagons drawn and filled), and
// presenting the frames of each scene through the real terminal backend at 80 x 25, in half blocks
// (time and bytes written) and as sixel images (time and bytes).
//
// The frames are those the toolkit's pixel screen hands the terminal while the saver runs: the
// saver over the real toolkit on a virtual clock, at most one frame every 33 ms of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "saver/clock.h"
#include "saver/saver.h"
#include "saver/toolkit_screen.h"
#include "support/scratch_terminal.h"
#include "toolkit/halfblock.h"
#include "toolkit/sixel.h"
#include "toolkit/terminal/terminal_backend.h"
#include "toolkit/testing/headless.h"
#include "toolkit/toolkit.h"

namespace {

// Time that passes only when the toolkit waits, and a key once `keyNow` is set.
struct VirtualInput : tk::InputSource, tk::Clock {
  std::int64_t ms = 0;
  bool keyNow = false;
  tk::InputEvent key() {
    tk::InputEvent e;
    if (keyNow) {
      e.type = tk::InputEvent::Type::Key;
      e.key = ' ';
    }
    return e;
  }
  tk::InputEvent waitEvent(std::int64_t timeoutMs) override {
    if (!keyNow) ms += timeoutMs < 0 ? 1000 : timeoutMs;
    return key();
  }
  tk::InputEvent pollEvent() override { return key(); }
  std::int64_t nowMs() override { return ms; }
  std::tm localTime() override { return {}; }
  std::int64_t msSinceMidnight() override { return 12 * 3600 * 1000 + ms; }
  void sleepMs(std::int64_t m) override { ms += m; }
};

// Each scene's frames as the terminal gets them, the first kFramesKept of them, and how many
// frames a second the scene sends.
constexpr std::size_t kFramesKept = 200;
struct Scene {
  std::vector<tk::PixelSurface> frames;
  int presented = 0;
  double seconds = 0;
};

struct Recorder : tk::PixelPresenter {
  std::array<Scene, 3>* scenes = nullptr;
  std::size_t current = 0;
  void enterPixels() override {}
  void leavePixels() override {}
  void presentPixels(const tk::PixelSurface& s) override {
    if (current == 0) return;
    Scene& scene = (*scenes)[current - 1];
    ++scene.presented;
    if (scene.frames.size() < kFramesKept) scene.frames.push_back(s);
  }
};

const std::array<Scene, 3>& scenes() {
  static const std::array<Scene, 3> all = [] {
    std::array<Scene, 3> out;
    tk::HeadlessBackend cells;
    VirtualInput input;
    Recorder recorder;
    recorder.scenes = &out;
    tk::Toolkit ui(tk::Devices{cells, cells, input, input, &recorder});
    saver::ToolkitScreen screen(ui);
    saver::NoForms forms;
    int bars = 0;
    std::int64_t sceneStart = 0;
    saver::Watch watch;
    watch.sceneStarted = [&](int scene, const tk::PixelSurface&) {
      if (recorder.current > 0) out[recorder.current - 1].seconds = static_cast<double>(input.ms - sceneStart) / 1000.0;
      recorder.current = static_cast<std::size_t>(scene);
      sceneStart = input.ms;
    };
    watch.barDrawn = [&](const tk::PixelSurface&) {
      if (++bars == 60) {
        out[2].seconds = static_cast<double>(input.ms - sceneStart) / 1000.0;
        input.keyNow = true;
      }
    };
    saver::runScreenSaver(forms, screen, nullptr, watch);
    return out;
  }();
  return all;
}

void BM_Scene2Lap(benchmark::State& state) {
  tk::PixelSurface surface;
  saver::TickRandom random(7);
  for (auto _ : state) {
    double x = 320, y = 180, step = 20, s = 10;
    int runLength = 1, phase = 1, c = 15;
    for (int iteration = 1; iteration < 48; ++iteration) {
      phase = -phase;
      if (phase == 1) step = -step;
      for (int i = 0; i < runLength; ++i) {
        saver::drawOctagon(surface, x, y, s, c);
        if (phase == -1)
          x += step;
        else
          y += step / 1.4;
        c = static_cast<int>(random.next() * 14) + 1;
      }
      if (phase == 1) ++runLength;
    }
    benchmark::DoNotOptimize(surface.data());
  }
}
BENCHMARK(BM_Scene2Lap)->Unit(benchmark::kMillisecond);

// A scratch terminal in its pixel screen; sixel: as sixel images rather than half blocks.
struct Terminal : benchsupport::ScratchTerminal {
  explicit Terminal(bool sixel = false) {
    setenv(tk::kSixelVariable, sixel ? "1" : "0", 1);  // read as the pixel screen is entered
    backend->suspend();
    backend->enterPixels();
    take();
  }
};

// Only working out the cells of a frame, at 80 x 25 and on a 240 x 75 terminal.
void BM_HalfBlockCells(benchmark::State& state) {
  const tk::PixelSurface& picture = scenes()[1].frames.back();
  const int rows = static_cast<int>(state.range(0)), cols = rows * 80 / 25;
  for (auto _ : state) {
    tk::CellGrid grid = tk::halfBlocks(picture, rows, cols);
    benchmark::DoNotOptimize(grid.cells.data());
  }
}
BENCHMARK(BM_HalfBlockCells)->Arg(25)->Arg(75)->Unit(benchmark::kMicrosecond);

// A whole frame on a pixel screen showing nothing yet: the half blocks worked out and written.
void BM_HalfBlockFirstFrame(benchmark::State& state) {
  const tk::PixelSurface& picture = scenes()[static_cast<std::size_t>(state.range(0) - 1)].frames.back();
  long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<Terminal>();
    state.ResumeTiming();
    t->backend->presentPixels(picture);
    state.PauseTiming();
    bytes += t->take();
    t.reset();
    state.ResumeTiming();
  }
  state.counters["bytes/frame"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HalfBlockFirstFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// The counters of a scene's frames as the terminal got them, one count of bytes a frame: the
// frames a second, the median and largest frame that wrote anything (a picture that did not
// change, as at a key check between two bars, writes nothing), and bytes a second at that rate.
void frameByteCounters(benchmark::State& state, std::vector<long> bytes, std::size_t frames, double perSecond) {
  bytes.erase(bytes.begin());  // the first frame is a whole screen
  long total = 0;
  for (long b : bytes) total += b;
  std::vector<long> sorted;
  std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(sorted), [](long b) { return b > 0; });
  std::sort(sorted.begin(), sorted.end());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames));
  state.counters["frames/s"] = perSecond;
  state.counters["median bytes"] = sorted.empty() ? 0.0 : static_cast<double>(sorted[sorted.size() / 2]);
  state.counters["max bytes"] = sorted.empty() ? 0.0 : static_cast<double>(sorted.back());
  state.counters["bytes/s"] = static_cast<double>(total) * perSecond / static_cast<double>(bytes.size());
}

// The frames of a scene in turn, as the terminal gets them while the saver draws: time a frame, the
// bytes of the median and largest frame that wrote anything, and bytes a second at the scene's
// frame rate.
void sceneFrames(benchmark::State& state, bool sixel) {
  const Scene& scene = scenes()[static_cast<std::size_t>(state.range(0) - 1)];
  std::vector<long> bytes;
  for (auto _ : state) {
    state.PauseTiming();
    Terminal t(sixel);
    bytes.clear();
    state.ResumeTiming();
    for (const tk::PixelSurface& f : scene.frames) {
      t.backend->presentPixels(f);
      state.PauseTiming();
      bytes.push_back(t.take());
      state.ResumeTiming();
    }
  }
  frameByteCounters(state, std::move(bytes), scene.frames.size(), scene.presented / scene.seconds);
}
void BM_HalfBlockSceneFrames(benchmark::State& state) { sceneFrames(state, false); }
BENCHMARK(BM_HalfBlockSceneFrames)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// The terminal backend in sixel mode on a clock of the scene's own frame times, so that its byte
// rate is measured at the rate the frames come; cells: the cell size in pixels is known (8 x 14,
// as the terminal reports it), so frames can send only what changed.
struct SixelBackend : tk::TerminalBackend {
  using tk::TerminalBackend::TerminalBackend;
  std::int64_t ms = 0;
  std::int64_t nowMs() override { return ms; }
};

// The frames of a scene as sixel images at the scene's frame rate: bytes a second, the median and
// largest frame, and how many frames were held back for the byte rate (and went out later, with
// what changed meanwhile).
void BM_SixelSceneFrames(benchmark::State& state) {
  const Scene& scene = scenes()[static_cast<std::size_t>(state.range(0) - 1)];
  const bool cells = state.range(1) != 0;
  const double perSecond = scene.presented / scene.seconds;
  std::vector<long> bytes;
  int heldBack = 0;
  for (auto _ : state) {
    state.PauseTiming();
    setenv(tk::kSixelVariable, "1", 1);
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    auto backend = std::make_unique<SixelBackend>(out, in, "xterm-256color", 25, 80);
    if (cells) backend->assumeCellPixels(tk::kGlyphWidth, tk::kGlyphHeight);
    backend->suspend();
    backend->enterPixels();
    auto take = [out] {
      const off_t at = lseek(fileno(out), 0, SEEK_CUR);
      if (ftruncate(fileno(out), 0) != 0 || lseek(fileno(out), 0, SEEK_SET) != 0) std::perror("bench");
      return static_cast<long>(at);
    };
    take();
    bytes.clear();
    heldBack = 0;
    state.ResumeTiming();
    for (std::size_t i = 0; i < scene.frames.size(); ++i) {
      backend->ms = static_cast<std::int64_t>(static_cast<double>(i) * 1000.0 / perSecond);
      backend->presentPixels(scene.frames[i]);
      state.PauseTiming();
      bytes.push_back(take());
      heldBack += bytes.back() == 0 && i > 0 && !(scene.frames[i] == scene.frames[i - 1]);
      state.ResumeTiming();
    }
    state.PauseTiming();
    backend.reset();
    std::fclose(out);
    std::fclose(in);
    state.ResumeTiming();
  }
  frameByteCounters(state, std::move(bytes), scene.frames.size(), perSecond);
  state.counters["held back"] = heldBack;
}
BENCHMARK(BM_SixelSceneFrames)->ArgsProduct({{1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// A frame held back for the byte rate, tried again (as the event loop does every 20 ms) while the
// budget is still short: what one try costs.
void BM_SixelHeldFrameRetry(benchmark::State& state) {
  const Scene& scene = scenes()[static_cast<std::size_t>(state.range(0) - 1)];
  setenv(tk::kSixelVariable, "1", 1);
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::fopen("/dev/null", "r");
  auto backend = std::make_unique<SixelBackend>(out, in, "xterm-256color", 25, 80);
  backend->assumeCellPixels(tk::kGlyphWidth, tk::kGlyphHeight);
  backend->suspend();
  backend->enterPixels();
  // The scene's frames all at one moment: they go out until the budget is spent, and the next
  // that differs waits.
  const tk::PixelSurface* held = nullptr;
  const tk::PixelSurface* shown = nullptr;
  for (const tk::PixelSurface& frame : scene.frames) {
    const long before = std::ftell(out);
    backend->presentPixels(frame);
    if (shown && !(frame == *shown) && std::ftell(out) == before) {
      held = &frame;
      break;
    }
    shown = &frame;
  }
  if (!held) return state.SkipWithError("no frame was held back");
  const long sent = std::ftell(out);
  for (auto _ : state) backend->presentPixels(*held);
  if (std::ftell(out) != sent) state.SkipWithError("a retry sent the frame");
  backend.reset();
  std::fclose(out);
  std::fclose(in);
}
BENCHMARK(BM_SixelHeldFrameRetry)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);  // scene 3 fits the rate

// Encoding one picture as a sixel image, apart from writing it.
void BM_SixelImage(benchmark::State& state) {
  const tk::PixelSurface& picture = scenes()[static_cast<std::size_t>(state.range(0) - 1)].frames.back();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string image = tk::sixelImage(picture);
    bytes += image.size();
    benchmark::DoNotOptimize(image.data());
  }
  state.counters["bytes/frame"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SixelImage)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// What the screen saver costs: computing one lap of scene 2 (576 octagons drawn and filled), and
// presenting a frame of each scene, as half blocks through the real terminal backend at 80 x 25
// (time and bytes written) and as a sixel image (time and bytes).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "saver/clock.h"
#include "saver/saver.h"
#include "saver/virtual_screen.h"
#include "toolkit/halfblock.h"
#include "toolkit/sixel.h"
#include "toolkit/terminal/terminal_backend.h"

namespace {

struct NoForms : saver::Forms {
  void resetIdleTicks() override {}
  bool isOpen(const std::string&) override { return false; }
  void unload(const std::string&) override {}
  void hideDisplay() override {}
  void showDisplay() override {}
};

tk::ScreenBuffer cellsOf(const tk::PixelSurface& s) {
  tk::CellGrid grid = tk::halfBlocks(s, tk::kRows, tk::kCols);
  tk::ScreenBuffer buffer;
  for (int r = 0; r < tk::kRows; ++r)
    for (int c = 0; c < tk::kCols; ++c) buffer.at(r, c) = grid.at(r, c);
  return buffer;
}

// Each scene as the saver presents it at a fixed seed: its last picture (scene 3 at its 60th bar),
// and every frame it presented that differs from the one before, as 80 x 25 half blocks.
struct Scene {
  tk::PixelSurface last;
  std::vector<tk::ScreenBuffer> frames;
};

const std::array<Scene, 3>& scenes() {
  static const std::array<Scene, 3> all = [] {
    std::array<Scene, 3> out;
    saver::VirtualScreen screen(12 * 3600.0, 1995);
    NoForms forms;
    std::size_t current = 0;
    int bars = 0;
    saver::Watch watch;
    watch.sceneStarted = [&](int scene, const tk::PixelSurface& s) {
      if (current > 0) out[current - 1].last = s;
      current = static_cast<std::size_t>(scene);
    };
    watch.barDrawn = [&](const tk::PixelSurface&) {
      if (++bars == 60) screen.keyAfter(screen.elapsed());
    };
    screen.onPresent = [&](const tk::PixelSurface& s) {
      if (current == 0) return;
      auto& frames = out[current - 1].frames;
      tk::ScreenBuffer cells = cellsOf(s);
      if (frames.empty() || !(frames.back() == cells)) frames.push_back(cells);
      out[current - 1].last = s;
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

struct Terminal {
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::fopen("/dev/null", "r");
  std::unique_ptr<tk::TerminalBackend> backend;
  Terminal() { backend = std::make_unique<tk::TerminalBackend>(out, in, "xterm-256color", 25, 80); }
  ~Terminal() {
    backend.reset();
    std::fclose(out);
    std::fclose(in);
  }
  long take() {
    off_t at = lseek(fileno(out), 0, SEEK_CUR);
    if (ftruncate(fileno(out), 0) != 0 || lseek(fileno(out), 0, SEEK_SET) != 0) std::perror("bench");
    return static_cast<long>(at);
  }
};

// Only working out the cells of a frame, at 80 x 25 and on a 240 x 75 terminal.
void BM_HalfBlockCells(benchmark::State& state) {
  const tk::PixelSurface& picture = scenes()[1].last;
  const int rows = static_cast<int>(state.range(0)), cols = rows * 80 / 25;
  for (auto _ : state) {
    tk::CellGrid grid = tk::halfBlocks(picture, rows, cols);
    benchmark::DoNotOptimize(grid.cells.data());
  }
}
BENCHMARK(BM_HalfBlockCells)->Arg(25)->Arg(75)->Unit(benchmark::kMicrosecond);

// A whole frame on a terminal showing nothing yet: the half blocks worked out and written.
void BM_HalfBlockFirstFrame(benchmark::State& state) {
  const tk::PixelSurface& picture = scenes()[static_cast<std::size_t>(state.range(0) - 1)].last;
  long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<Terminal>();
    t->take();
    state.ResumeTiming();
    t->backend->present(cellsOf(picture));
    state.PauseTiming();
    bytes += t->take();
    t.reset();
    state.ResumeTiming();
  }
  state.counters["bytes/frame"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HalfBlockFirstFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// Every frame of a scene in turn, each written as the cells that changed since the one before:
// time a frame, and the bytes of the median, mean and largest frame.
void BM_HalfBlockSceneFrames(benchmark::State& state) {
  const auto& frames = scenes()[static_cast<std::size_t>(state.range(0) - 1)].frames;
  std::vector<long> bytes;
  for (auto _ : state) {
    state.PauseTiming();
    Terminal t;
    bytes.clear();
    state.ResumeTiming();
    for (const tk::ScreenBuffer& f : frames) {
      t.backend->present(f);
      state.PauseTiming();
      bytes.push_back(t.take());
      state.ResumeTiming();
    }
  }
  bytes.erase(bytes.begin());  // the first frame is a whole screen
  std::vector<long> sorted = bytes;
  std::sort(sorted.begin(), sorted.end());
  long total = 0;
  for (long b : bytes) total += b;
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames.size()));
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["median bytes"] = static_cast<double>(sorted[sorted.size() / 2]);
  state.counters["mean bytes"] = static_cast<double>(total) / static_cast<double>(bytes.size());
  state.counters["max bytes"] = static_cast<double>(sorted.back());
}
BENCHMARK(BM_HalfBlockSceneFrames)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_SixelFrame(benchmark::State& state) {
  const tk::PixelSurface& picture = scenes()[static_cast<std::size_t>(state.range(0) - 1)].last;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string image = tk::sixelImage(picture);
    bytes += image.size();
    benchmark::DoNotOptimize(image.data());
  }
  state.counters["bytes/frame"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SixelFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

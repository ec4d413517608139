// What the terminal costs: the first frame of a full 80 x 25 form, and a frame in which one cell
// changed (a caret, a clock digit). Time per frame and bytes written to the terminal per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "support/scratch_terminal.h"
#include "toolkit/testing/headless.h"
#include "toolkit/toolkit.h"

namespace {

// A form like the main menu, composed by the toolkit: title, two columns of run buttons, a page
// list, a clock line, on the desktop pattern.
tk::ScreenBuffer menuLikeFrame() {
  tk::HeadlessBackend headless;
  tk::Toolkit ui(headless);
  tk::Form& f = ui.addForm({"Bench", 0, 0, 25, 80, 1, 15});
  auto add = [&f](const std::string& name, tk::Kind kind, int index, int row, int col, int h, int w,
                  const std::string& caption, int back, int fore) {
    return &f.add({name, kind, row, col, h, w, index < 0 ? 0 : index,
                   {.index = index, .caption = caption, .back = back, .fore = fore}});
  };
  add("Label1", tk::Kind::Label, -1, 0, 0, 1, 80, "                              PAGE  7: TOOLS", 3, 0);
  for (int i = 0; i < 15; ++i)
    add("runbutton", tk::Kind::CommandButton, i, 2 + (i % 8) * 2, i < 8 ? 2 : 40, 1, 36,
        "&" + std::string(1, static_cast<char>('A' + i)) + " PROGRAM NUMBER " + std::to_string(i + 1), 7, 0);
  add("List1", tk::Kind::ListBox, -1, 19, 40, 4, 36, "", 0, 7);
  add("Label2", tk::Kind::Label, -1, 24, 0, 1, 80, " Wednesday,  March 08,  1995        12:00:00", 0, 14);
  f.load();
  for (int p = 1; p <= 25; ++p) f("List1").addItem("PAGE " + std::to_string(p));
  ui.refresh();
  return ui.screen();
}

using Terminal = benchsupport::ScratchTerminal;

void BM_FirstFrame(benchmark::State& state) {
  const tk::ScreenBuffer frame = menuLikeFrame();
  long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<Terminal>();
    t->take();  // the set-up sequences are not the frame
    state.ResumeTiming();
    t->backend->present(frame);
    state.PauseTiming();
    bytes += t->take();
    t.reset();
    state.ResumeTiming();
  }
  state.counters["bytes/frame"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMicrosecond);

void BM_OneCellChanged(benchmark::State& state) {
  tk::ScreenBuffer frame = menuLikeFrame();
  Terminal t;
  t.backend->present(frame);
  t.take();
  long bytes = 0;
  bool on = false;
  for (auto _ : state) {
    on = !on;
    frame.at(24, 43).ch = on ? '1' : '0';  // the last digit of the clock
    t.backend->present(frame);
    bytes += t.take();
  }
  state.counters["bytes/frame"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneCellChanged)->Unit(benchmark::kMicrosecond);

// The same frame again: nothing to write, only the comparison.
void BM_UnchangedFrame(benchmark::State& state) {
  const tk::ScreenBuffer frame = menuLikeFrame();
  Terminal t;
  t.backend->present(frame);
  t.take();
  for (auto _ : state) t.backend->present(frame);
  state.counters["bytes/frame"] = benchmark::Counter(static_cast<double>(t.take()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

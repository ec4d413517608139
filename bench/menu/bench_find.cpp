// Finding a button by typing: what one keystroke costs once the find is open (a search of all
// 375 buttons in memory), and what opening a find costs (menustor.dat read once, the buttons made
// ready). The search should stay well under a millisecond.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "menu/buttons.h"
#include "menu/find.h"
#include "support/temp_drive.h"

namespace {

// Every button titled, as a full menu has them: the titles share words, so most letters match.
std::vector<data::MenuRecord> fullMenu() {
  std::vector<data::MenuRecord> all;
  for (int n = 1; n <= menu::kButtonCount; ++n)
    all.push_back(testsupport::button("PROGRAM " + std::to_string(n) + " TOOL", "C:\\APPS\\SET" + std::to_string(n % 7),
                                      "app" + std::to_string(n) + ".exe"));
  return all;
}

// The text typed so far, one letter more each keystroke: "p", "pr", ... and a miss that scans all.
void BM_FindOneKeystroke(benchmark::State& state) {
  const menu::ButtonFinder finder(fullMenu());
  const std::string texts[] = {"p", "pr", "prog", "program 3", "tl", "set4", "zzz"};
  const std::string& text = texts[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(finder.find(text, 12));
  state.SetLabel("\"" + text + "\"");
}
BENCHMARK(BM_FindOneKeystroke)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_FindOpens(benchmark::State& state) {
  testsupport::DriveOptions o;
  const auto all = fullMenu();
  for (std::size_t i = 0; i < all.size(); ++i) o.records[static_cast<long>(i) + 1] = all[i];
  testsupport::TempDrive drive(o);
  for (auto _ : state) {
    const menu::ButtonFinder finder(menu::readAllButtons(drive.machine(), 'C'));
    benchmark::DoNotOptimize(&finder);
  }
}
BENCHMARK(BM_FindOpens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

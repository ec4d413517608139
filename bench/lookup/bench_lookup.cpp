// What finding a program costs (dos::findProgram): a full DOS path, a bare name in the current
// directory, and a bare name found only in the last folder of a long host PATH, as the launcher
// finds the commands of plixa.bat after every menu choice.
//
// The host PATH is 18 folders of 300 entries each (the size of a desktop's /usr/bin spread over
// its PATH); the DOS PATH is one folder of 25 entries that holds none of the programs. At the end
// the host PATH case is printed as a ratio to the full DOS path.
//
//   bench_lookup [benchmark flags]     time each case
//   bench_lookup --calls CASE N        N look-ups of CASE (full, current, hostpath) after one
//                                      not counted, for callgrind, which counts instructions
//                                      repeatably where timings are noisy:
//     valgrind --tool=callgrind --collect-atstart=no bench_lookup --calls hostpath 100
//   ("Collected" is then the N look-ups alone)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "dos/dos.h"
#include "dos/programs.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHostFolders = 18;
constexpr int kEntriesPerFolder = 300;

void writeFile(const fs::path& p, bool executable) {
  std::ofstream(p) << "#!/bin/sh\n";
  if (executable) ::chmod(p.c_str(), 0755);
}

// Entry names in the mix a /usr/bin has: lower case with hyphens, digits, dots and the odd
// capital letter.
std::string entryName(int folder, int i) {
  static const char* const stems[] = {"git", "python3", "x86_64-linux-gnu-gcc", "Xorg", "lib", "perl5.36", "ssh-keygen",
                                      "systemd-run", "gtk-update", "zip"};
  static const char* const tails[] = {"", "-config", ".py", "-12", "_helper", ".sh", "d", "-tool"};
  return std::string(stems[i % 10]) + tails[(i / 10) % 8] + "-" + std::to_string(folder) + "-" + std::to_string(i);
}

struct Fixture {
  std::string root;
  std::optional<dos::Machine> machine;
  std::string dosPath = "C:\\DOS";
  std::string hostPath;

  Fixture() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/plixa-bench-lookup-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    const fs::path r(root);
    fs::create_directories(r / "C" / "WORK");
    fs::create_directories(r / "C" / "APPS" / "EDITOR");
    fs::create_directories(r / "C" / "DOS");
    for (int i = 0; i < 40; ++i) writeFile(r / "C" / "WORK" / ("REPORT" + std::to_string(i) + ".TXT"), false);
    writeFile(r / "C" / "WORK" / "menu", true);
    for (int i = 0; i < 30; ++i) writeFile(r / "C" / "APPS" / "EDITOR" / ("EDIT" + std::to_string(i) + ".HLP"), false);
    writeFile(r / "C" / "APPS" / "EDITOR" / "edit", true);
    for (int i = 0; i < 25; ++i) writeFile(r / "C" / "DOS" / ("UTIL" + std::to_string(i) + ".COM"), true);
    for (int f = 0; f < kHostFolders; ++f) {
      const fs::path folder = r / "host" / ("bin" + std::to_string(f));
      fs::create_directories(folder);
      for (int i = 0; i < kEntriesPerFolder; ++i) writeFile(folder / entryName(f, i), i % 7 != 0);
      hostPath += (f ? ":" : "") + folder.string();
    }
    writeFile(r / "host" / ("bin" + std::to_string(kHostFolders - 1)) / "lasttool", true);
    dos::DriveMap map;
    map.map('C', (r / "C").string());
    map.setHome('C');
    machine.emplace(map);
    machine->changeDirectory("C:\\WORK");
    // A search-path folder just changed may change again within the same timestamp tick, so a
    // listing of one is not kept; real PATH folders are seldom that fresh. Let the new ones age.
    ::sleep(3);
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

const std::map<std::string, std::string>& words() {
  static const std::map<std::string, std::string> w = {
      {"full", "C:\\APPS\\EDITOR\\EDIT.EXE"}, {"current", "menu"}, {"hostpath", "lasttool"}};
  return w;
}

bool lookUp(const std::string& word) {
  Fixture& f = fixture();
  return dos::findProgram(*f.machine, word, f.dosPath, f.hostPath).has_value();
}

void BM_Lookup(benchmark::State& state, const std::string& which) {
  const std::string& word = words().at(which);
  if (!lookUp(word)) {
    state.SkipWithError("the program was not found");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(lookUp(word));
}

BENCHMARK_CAPTURE(BM_Lookup, FullDosPath, std::string("full"));
BENCHMARK_CAPTURE(BM_Lookup, CurrentDirectory, std::string("current"));
BENCHMARK_CAPTURE(BM_Lookup, LastHostPathFolder, std::string("hostpath"));

// The console report, and each case's time kept for the ratios: the median of repetitions when
// there are several, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median || (r.run_type == Run::RT_Iteration && r.repetitions <= 1)) ns[r.run_name.str()] = r.GetAdjustedRealTime();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--calls") == 0) {
    const std::string& word = words().at(argv[2]);
    const long n = std::atol(argv[3]);
    long found = 0;
    lookUp(word);
    CALLGRIND_TOGGLE_COLLECT;
    for (long i = 0; i < n; ++i) found += lookUp(word);
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%ld of %ld found\n", found, n);
    return found == n ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto full = reporter.ns.find("BM_Lookup/FullDosPath");
  if (full != reporter.ns.end() && full->second > 0)
    for (const auto& [name, t] : reporter.ns)
      if (name != full->first) std::printf("%-32s %7.1f x a full DOS path\n", name.c_str(), t / full->second);
  benchmark::Shutdown();
  return 0;
}

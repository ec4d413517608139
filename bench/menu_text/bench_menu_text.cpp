// What `plixa menu export` and `plixa menu import` of a full menu cost as whole processes: all 375
// buttons and 25 page titles filled, the kind of menu a backup or a repository holds. Each import
// takes the other of two documents that differ in every button and page title, so every run
// replaces menustor.dat and pgecnfg.dat (written beside them, synced and renamed). `plixa
// --version` in the same run is the floor of any plixa process; the figures at the end are the
// ratios to it.
//
//   bench_menu_text [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "menu/buttons.h"
#include "menu/document.h"
#include "menu/pages.h"
#include "menu/titles.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A full menu; `variant` changes every text.
menu::Snapshot fullMenu(int variant) {
  menu::Snapshot m;
  for (int record = 1; record < menu::kAdminRecord; ++record) {
    const menu::Address a = *menu::addressOf(record);
    menu::EditorInput in;
    in.titleBox = "PROGRAM " + std::to_string(record) + (variant ? " B" : " A");
    in.directoryBox = "C:\\TOOLS\\SET" + std::to_string(a.page);
    in.programBox = "run-" + std::to_string(record) + " --option value" + std::to_string(variant);
    in.askParameters = record % 3 == 0;
    in.pause = record % 2 == 0;
    m.records.push_back(menu::editorRecord(in));
  }
  m.records.push_back(menu::editorRecord({}));  // the administrator's, no password yet
  m.config = data::ConfigRecord::fromBytes(" 3 1yC\x01");
  m.config.lastPage = 1;
  for (int page = 1; page <= menu::kPageCount; ++page)
    m.pageTitles.push_back(menu::pageTitleRecording("TOOLS " + std::to_string(page) + (variant ? "B" : "A")).record);
  return m;
}

struct Setup {
  std::string root, drive, documents[2];
  Setup() {
    std::string pattern = fs::temp_directory_path().string() + "/plixa-bench-menu-text-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    root = pattern;
    drive = root + "/C";
    fs::create_directories(drive + "/plixa");
    for (int v = 0; v < 2; ++v) {
      documents[v] = root + "/menu" + std::to_string(v) + ".toml";
      std::ofstream(documents[v], std::ios::binary) << menu::toToml(fullMenu(v), "the benchmark");
    }
    for (const auto& [path, bytes] : menu::snapshotFiles(fullMenu(0), 'C')) {
      const std::string name = path.substr(path.rfind('\\') + 1);
      std::ofstream(drive + "/plixa/" + name, std::ios::binary) << bytes;
    }
  }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

// Runs plixa with these arguments, its output to /dev/null; fails the run unless it exits 0.
void runPlixa(benchmark::State& state, const std::vector<std::string>& args) {
  std::vector<std::string> all{PLIXA_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0 || ::waitpid(pid, &status, 0) != pid ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    state.SkipWithError("plixa failed");
  posix_spawn_file_actions_destroy(&files);
}

void BM_Version(benchmark::State& state) {
  for (auto _ : state) runPlixa(state, {"--version"});
}

void BM_Export(benchmark::State& state) {
  const Setup& s = setup();
  for (auto _ : state) runPlixa(state, {"--drive", "C=" + s.drive, "menu", "export"});
}

void BM_Import(benchmark::State& state) {
  const Setup& s = setup();
  int next = 1;
  for (auto _ : state) {
    runPlixa(state, {"--drive", "C=" + s.drive, "menu", "import", s.documents[next], "--with-admin"});
    next = 1 - next;
  }
}

// Real time: the work is in the child processes, which the parent's CPU time does not see.
BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each case's time per process, to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double floor = times_["BM_Version"];
    if (floor <= 0) return;
    for (const char* name : {"BM_Export", "BM_Import"})
      std::printf("%-10s %.1f x plixa --version\n", name, times_[name] / floor);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

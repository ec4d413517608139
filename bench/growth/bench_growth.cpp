// How the work grows with the size of folders, loops and files, side by side in one run with what
// a user would compare it to, as medians of alternating rounds and printed as ratios:
//
//   browser  Enter on a folder of 100 / 1k / 10k / 50k files to its file list (the real Dirview form
//            on a headless toolkit, in a child process of its own per round), beside `ls -1` as a
//            whole process and the least the work needs (one directory read, keys made once, one
//            sort), first visit and visit again
//   loop     a counter kept with IF and GOTO, 10k / 100k / 1M rounds, `plixa -c` beside dash running
//            the same loop written in sh
//   type     `type FILE > NUL` of 1 MB and 100 MB beside `cat`, with the peak memory of each
//   copy     `copy` of a 200 MB file beside `cp`, with the peak memory of each
//   lookup   a CALL, and an IF EXIST of a name in another letter case, in a folder of 20,000
//            entries: the cost of one, as a multiple of one read of that folder
//
//   bench_growth [--rounds N] [--quick | --smoke] [--only ROW] [--before BUILD]
//     --only    one row: browser, loop, type (TYPE and COPY) or lookup
//     --quick   smaller sizes and 3 rounds
//     --smoke   smaller sizes and one round: checks that every row runs (no figure is checked)
//     --before  a build folder of an earlier version: its plixa (and its bench/bench_growth, when
//               there is one, for the browser) run in the same rounds, in a column of their own
//   bench_growth --browse-child ROOT FOLDER   one round of the browser row, printed in ms
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/fsview.h"
#include "dos/dos.h"
#include "dos/names.h"
#include "forms/dirview/dirview.h"
#include "toolkit/testing/headless.h"
#include "toolkit/toolkit.h"

extern char** environ;

// Present in versions that keep folder listings; a first visit forgets them. Weak, so that this
// file also builds against a version without them.
namespace dos::detail {
void forgetKeptListings() __attribute__((weak));
}

namespace fs = std::filesystem;

namespace {

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Ran {
  double seconds = 0;
  long maxRssKb = 0;
  int status = 0;
  std::string output;
};

// Whole processes start through a small static starter (peak_memory.c), which also reports the
// peak memory of what it ran: a process started straight from this one would be charged this
// one's memory as its own peak.
const char* const kStarter = PLIXA_STARTER;

// A program's full path from PATH (the starter does not search).
std::string onPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  for (std::size_t from = 0; from <= all.size();) {
    const std::size_t colon = std::min(all.find(':', from), all.size());
    const std::string candidate = all.substr(from, colon - from) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = colon + 1;
  }
  throw std::runtime_error(name + " is not on the PATH");
}

// Runs a whole process, its output into a file (or /dev/null), and waits for it.
Ran runProcess(const std::vector<std::string>& argv, const std::string& cwd, const std::string& outputPath = "/dev/null",
               const std::vector<std::string>& extraEnv = {}) {
  const std::string program = onPath(argv[0]);
  char figure[] = "/tmp/plixa-bench-peak-XXXXXX";
  const int figureFd = mkstemp(figure);
  if (figureFd >= 0) ::close(figureFd);
  std::vector<char*> args{const_cast<char*>(kStarter), figure, const_cast<char*>(program.c_str())};
  for (std::size_t i = 1; i < argv.size(); ++i) args.push_back(const_cast<char*>(argv[i].c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  for (const std::string& e : extraEnv) envStore.push_back(e);
  std::vector<char*> env;
  for (std::string& e : envStore) env.push_back(e.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  Ran r;
  const double t0 = seconds();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.seconds = seconds() - t0;
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream(figure) >> r.maxRssKb;
  ::unlink(figure);
  r.status = status;
  if (outputPath != "/dev/null") {
    std::ifstream in(outputPath);
    r.output.assign(std::istreambuf_iterator<char>(in), {});
  }
  return r;
}

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

void writeBigFile(const fs::path& p, std::size_t bytes) {
  std::string block(1 << 20, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(32 + (i * 31) % 90);
  std::ofstream out(p, std::ios::binary);
  for (std::size_t done = 0; done < bytes; done += block.size())
    out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - done)));
}

// A folder of n files in the mix a user's folder has: mixed case, several extensions.
void fillFolder(const fs::path& folder, int n) {
  fs::create_directories(folder);
  static const char* const stems[] = {"Report", "invoice", "PHOTO", "notes", "Setup", "data"};
  static const char* const exts[] = {".txt", ".EXE", ".doc", ".bat", ".jpg", ""};
  for (int i = 0; i < n; ++i) {
    const std::string name = std::string(stems[i % 6]) + "-" + std::to_string(i) + exts[(i / 6) % 6];
    const int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
  }
  for (int i = 0; i < 5; ++i) fs::create_directories(folder / ("Sub" + std::to_string(i)));
}

// The batch file and the sh script of the counter: `digits` decimal digits, each round an IF chain
// on the lowest digit (a carry goes on to the next), so 10^digits rounds; `body` runs each round.
std::string counterBatch(int digits, const std::string& body) {
  std::string b = "@echo off\r\n";
  for (int k = 0; k < digits; ++k) b += "set d" + std::to_string(k) + "=0\r\n";
  b += ":loop\r\n";
  if (!body.empty()) b += body + "\r\n";
  for (int k = 0; k < digits; ++k) {
    const std::string d = "d" + std::to_string(k);
    b += "if %" + d + "%==9 goto carry" + std::to_string(k) + "\r\n";
    for (int v = 8; v >= 0; --v)
      b += "if %" + d + "%==" + std::to_string(v) + " set " + d + "=" + std::to_string(v + 1) + "\r\n";
    b += "goto loop\r\n:carry" + std::to_string(k) + "\r\nset " + d + "=0\r\n";
  }
  b += "echo done\r\n";
  return b;
}

std::string counterScript(int digits) {
  std::string s;
  for (int k = 0; k < digits; ++k) s += "d" + std::to_string(k) + "=0\n";
  s += "while :; do\n";
  std::function<std::string(int)> inc = [&](int k) -> std::string {
    const std::string d = "d" + std::to_string(k);
    std::string t = "if [ \"$" + d + "\" = 9 ]; then\n" + d + "=0\n";
    t += k + 1 < digits ? inc(k + 1) : "break\n";
    t += "else\n";
    for (int v = 8; v >= 0; --v)
      t += "if [ \"$" + d + "\" = " + std::to_string(v) + " ]; then " + d + "=" + std::to_string(v + 1) + "; fi\n";
    return t + "fi\n";
  };
  s += inc(0) + "done\necho done\n";
  return s;
}

// The least that listing a folder for the file list needs: one directory read using the entry
// type, each sort key made once, one sort.
double leastListing(const std::string& folder) {
  const double t0 = seconds();
  std::vector<std::pair<std::string, std::string>> keyed;
  DIR* dir = opendir(folder.c_str());
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.' || e->d_type != DT_REG) continue;
    std::string key = dos::dosNameOf(e->d_name);
    for (char& c : key) c = dos::upperDos(c);
    keyed.emplace_back(std::move(key), e->d_name);
  }
  closedir(dir);
  std::sort(keyed.begin(), keyed.end());
  return seconds() - t0;
}

// One round of the browser row in this process: the Dirview form at C:\, then what Enter on the
// folder does (the directory list opens it, its change event brings the file list along), once
// as a first visit and once again. Prints "first again" in ms.
int browseChild(const std::string& root, const std::string& folder) {
  dos::DriveMap drives;
  drives.map('C', root + "/C");
  dos::Machine machine(drives);
  tk::HeadlessBackend backend;
  tk::Toolkit ui(backend);
  app::DosFileSystemView view(machine);
  ui.fileSystem = &view;
  System sys;
  sys.ui = &ui;
  sys.machine = &machine;
  sys.backColour = 8;
  sys.foreColour = 0;
  defineBrowser(ui, sys);
  tk::Control& dir = ui.form("Dirview").control("Dir1");
  tk::Control& files = ui.form("Dirview").control("File1");
  double took[2];
  for (double& t : took) {
    dir.setPath("C:\\");
    if (&t == &took[0] && dos::detail::forgetKeptListings) dos::detail::forgetKeptListings();
    const double t0 = seconds();
    dir.setPath("C:\\" + folder);
    t = seconds() - t0;
  }
  if (files.listCount() == 0) return 1;
  std::printf("%.6f %.6f\n", took[0] * 1e3, took[1] * 1e3);
  return 0;
}

struct Options {
  int rounds = 7;
  bool quick = false;
  std::string only;    // one row: browser, loop, type, lookup
  std::string before;  // a build folder
};

std::string fmtMs(double s) {
  char b[32];
  if (s >= 1)
    std::snprintf(b, sizeof b, "%.2f s", s);
  else if (s >= 0.01)
    std::snprintf(b, sizeof b, "%.1f ms", s * 1e3);
  else
    std::snprintf(b, sizeof b, "%.3f ms", s * 1e3);
  return b;
}

std::string fmtRatio(double a, double b) {
  char buf[32];
  std::snprintf(buf, sizeof buf, a >= b / 10 ? "%.2f x" : "%.2g x", b > 0 ? a / b : 0);  // small ones keep two digits
  return buf;
}

std::string fmtMb(long kb) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f MB", static_cast<double>(kb) / 1024.0);
  return b;
}

class Bench {
 public:
  explicit Bench(Options o) : o_(std::move(o)) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/plixa-bench-growth-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    c_ = root_ + "/C";
    fs::create_directories(c_);
    fs::create_directories(root_ + "/xdg");
    self_ = fs::read_symlink("/proc/self/exe").string();
    // Each build runs from a copy made here: a program file that the linker has just written
    // faults its pages in more slowly than a copy of it, which would favour the build copied.
    auto copied = [&](const std::string& program, const std::string& folder) {
      fs::create_directories(root_ + "/" + folder);
      const std::string copy = root_ + "/" + folder + "/plixa";
      fs::copy_file(program, copy);
      return copy;
    };
    plixa_ = copied(PLIXA_PROGRAM, "build");
    if (!o_.before.empty()) {
      beforePlixa_ = copied(o_.before + "/plixa", "before");
      if (fs::exists(o_.before + "/bench/bench_growth")) beforeBench_ = o_.before + "/bench/bench_growth";
    }
  }
  ~Bench() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void all() {
    if (o_.only.empty() || o_.only == "browser") browser();
    if (o_.only.empty() || o_.only == "loop") loop();
    if (o_.only.empty() || o_.only == "type") typeAndCopy();
    if (o_.only.empty() || o_.only == "lookup") lookups();
  }

 private:
  Ran plixa(const std::string& exe, const std::string& line, const std::string& out = "/dev/null",
            const std::string& cwd = "") {
    return runProcess({exe, "--drive", "C=" + c_, "-c", line}, cwd.empty() ? c_ : cwd, out,
                      {"XDG_DATA_HOME=" + root_ + "/xdg"});
  }

  void header(const std::string& title, const std::vector<std::string>& columns) {
    std::printf("\n%s\n", title.c_str());
    for (const std::string& c : columns) std::printf("%-16s", c.c_str());
    std::printf("\n");
  }
  void row(const std::vector<std::string>& cells) {
    for (const std::string& c : cells) std::printf("%-16s", c.c_str());
    std::printf("\n");
    std::fflush(stdout);
  }

  // Runs each contestant once per round, in turn, and gives back the median of each.
  std::vector<double> alternate(const std::vector<std::function<double()>>& contestants) {
    std::vector<std::vector<double>> times(contestants.size());
    for (int r = 0; r < o_.rounds; ++r)
      for (std::size_t k = 0; k < contestants.size(); ++k) times[k].push_back(contestants[k]());
    std::vector<double> medians;
    for (const auto& t : times) medians.push_back(median(t));
    return medians;
  }

  void browser() {
    const std::vector<int> sizes = o_.quick ? std::vector<int>{100, 1000} : std::vector<int>{100, 1000, 10000, 50000};
    for (int n : sizes) fillFolder(c_ + "/F" + std::to_string(n), n);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // settled, as a folder usually is
    std::vector<std::string> cols = {"files", "least", "ls -1", "first visit", "again"};
    if (!beforeBench_.empty()) cols.push_back("before");
    cols.insert(cols.end(), {"first/ls", "first/least"});
    if (!beforeBench_.empty()) cols.push_back("before/ls");
    header("browser: Enter on a folder to its file list", cols);
    for (int n : sizes) {
      const std::string folder = "F" + std::to_string(n);
      std::vector<double> again, beforeAgain;
      auto child = [&](const std::string& exe, std::vector<double>& second) {
        const std::string out = root_ + "/browse.out";
        const Ran r = runProcess({exe, "--browse-child", root_, folder}, c_, out);
        double first = 0, next = 0;
        if (std::sscanf(r.output.c_str(), "%lf %lf", &first, &next) != 2) throw std::runtime_error("browse child failed");
        second.push_back(next / 1e3);
        return first / 1e3;
      };
      std::vector<std::function<double()>> contestants = {
          [&] { return leastListing(c_ + "/" + folder); },
          [&] { return runProcess({"ls", "-1", c_ + "/" + folder}, c_).seconds; },
          [&] { return child(self_, again); },
      };
      if (!beforeBench_.empty()) contestants.push_back([&] { return child(beforeBench_, beforeAgain); });
      const std::vector<double> m = alternate(contestants);
      std::vector<std::string> cells = {std::to_string(n), fmtMs(m[0]), fmtMs(m[1]), fmtMs(m[2]), fmtMs(median(again))};
      if (!beforeBench_.empty()) cells.push_back(fmtMs(m[3]));
      cells.insert(cells.end(), {fmtRatio(m[2], m[1]), fmtRatio(m[2], m[0])});
      if (!beforeBench_.empty()) cells.push_back(fmtRatio(m[3], m[1]));
      row(cells);
    }
  }

  void loop() {
    const std::vector<int> digits = o_.quick ? std::vector<int>{3, 4} : std::vector<int>{4, 5, 6};
    std::vector<std::string> cols = {"rounds", "dash", "plixa"};
    if (!beforePlixa_.empty()) cols.push_back("before");
    cols.push_back("plixa/dash");
    if (!beforePlixa_.empty()) cols.push_back("before/dash");
    header("loop: a counter kept with IF and GOTO", cols);
    for (int d : digits) {
      const std::string name = "LOOP" + std::to_string(d);
      writeFile(c_ + "/" + name + ".BAT", counterBatch(d, ""));
      writeFile(c_ + "/" + name + ".sh", counterScript(d));
      // The big loops take seconds a round: fewer rounds.
      Options saved = o_;
      if (d >= 6) o_.rounds = std::min(o_.rounds, 3);
      std::vector<std::function<double()>> contestants = {
          [&] { return runProcess({"dash", name + ".sh"}, c_).seconds; },
          [&] { return check(plixa(plixa_, name + ".BAT", root_ + "/loop.out"), "done").seconds; },
      };
      if (!beforePlixa_.empty())
        contestants.push_back([&] { return check(plixa(beforePlixa_, name + ".BAT", root_ + "/loop.out"), "done").seconds; });
      const std::vector<double> m = alternate(contestants);
      o_ = saved;
      std::vector<std::string> cells = {"1e" + std::to_string(d), fmtMs(m[0]), fmtMs(m[1])};
      if (!beforePlixa_.empty()) cells.push_back(fmtMs(m[2]));
      cells.push_back(fmtRatio(m[1], m[0]));
      if (!beforePlixa_.empty()) cells.push_back(fmtRatio(m[2], m[0]));
      row(cells);
    }
  }

  static const Ran& check(const Ran& r, const char* expected) {
    if (r.output.find(expected) == std::string::npos) throw std::runtime_error("unexpected output: " + r.output);
    return r;
  }

  void typeAndCopy() {
    const Ran idle = plixa(plixa_, "rem");
    struct Case {
      const char* what;
      std::size_t bytes;
      bool copy;
    };
    const std::vector<Case> cases = o_.quick ? std::vector<Case>{{"type 1 MB", 1 << 20, false}, {"copy 8 MB", 8 << 20, true}}
                                             : std::vector<Case>{{"type 1 MB", 1 << 20, false},
                                                                 {"type 100 MB", 100 << 20, false},
                                                                 {"copy 200 MB", 200 << 20, true}};
    std::vector<std::string> cols = {"work", "cat / cp", "plixa"};
    if (!beforePlixa_.empty()) cols.push_back("before");
    cols.insert(cols.end(), {"plixa/peer", "memory", "peer memory"});
    if (!beforePlixa_.empty()) cols.insert(cols.end(), {"before/peer", "before memory"});
    header("type and copy (memory: peak resident; an idle plixa -c is " + fmtMb(idle.maxRssKb) + ")", cols);
    for (const Case& k : cases) {
      const std::string file = "BIG" + std::to_string(k.bytes >> 20) + ".BIN";
      writeBigFile(c_ + "/" + file, k.bytes);
      long rss[3] = {0, 0, 0};
      auto keep = [&](int i, const Ran& r) {
        rss[i] = std::max(rss[i], r.maxRssKb);
        return r.seconds;
      };
      std::vector<std::function<double()>> contestants;
      if (k.copy) {
        contestants = {[&] { return keep(0, runProcess({"cp", file, "OUT.BIN"}, c_)); },
                       [&] { return keep(1, plixa(plixa_, "copy /y " + file + " OUT.BIN")); }};
        if (!beforePlixa_.empty())
          contestants.push_back([&] { return keep(2, plixa(beforePlixa_, "copy /y " + file + " OUT.BIN")); });
      } else {
        contestants = {[&] { return keep(0, runProcess({"cat", file}, c_)); },
                       [&] { return keep(1, plixa(plixa_, "type " + file + " > NUL")); }};
        if (!beforePlixa_.empty())
          contestants.push_back([&] { return keep(2, plixa(beforePlixa_, "type " + file + " > NUL")); });
      }
      const std::vector<double> m = alternate(contestants);
      std::vector<std::string> cells = {k.what, fmtMs(m[0]), fmtMs(m[1])};
      if (!beforePlixa_.empty()) cells.push_back(fmtMs(m[2]));
      cells.insert(cells.end(), {fmtRatio(m[1], m[0]), fmtMb(rss[1]), fmtMb(rss[0])});
      if (!beforePlixa_.empty()) cells.insert(cells.end(), {fmtRatio(m[2], m[0]), fmtMb(rss[2])});
      row(cells);
      fs::remove(c_ + "/" + file);
      fs::remove(c_ + "/OUT.BIN");
    }
  }

  void lookups() {
    const int entries = o_.quick ? 2000 : 20000;
    const std::string big = c_ + "/BIGDIR";
    fillFolder(big, entries);
    writeFile(big + "/SUB.BAT", "rem\r\n");
    writeFile(big + "/Target-Name.txt", "");
    // 1000 rounds of a counter, with and without the command; the difference is what 1000 cost.
    writeFile(big + "/BASE.BAT", counterBatch(3, "rem"));
    writeFile(big + "/CALLS.BAT", counterBatch(3, "call sub.bat"));
    writeFile(big + "/EXISTS.BAT", counterBatch(3, "if exist TARGET-name.TXT rem"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    std::vector<std::string> cols = {"work", "one dir read", "plixa, one"};
    if (!beforePlixa_.empty()) cols.push_back("before, one");
    cols.push_back("plixa/read");
    if (!beforePlixa_.empty()) cols.push_back("before/read");
    header("look-ups in a folder of " + std::to_string(entries) + " entries (the cost of one, from 1000 in a loop)",
           cols);
    for (const char* work : {"CALLS", "EXISTS"}) {
      std::vector<double> base, beforeBase;
      std::vector<std::function<double()>> contestants = {
          [&] { return leastListing(big); },
          [&] {
            base.push_back(check(plixa(plixa_, "BASE.BAT", root_ + "/l.out", big), "done").seconds);
            return check(plixa(plixa_, std::string(work) + ".BAT", root_ + "/l.out", big), "done").seconds;
          },
      };
      if (!beforePlixa_.empty())
        contestants.push_back([&] {
          beforeBase.push_back(check(plixa(beforePlixa_, "BASE.BAT", root_ + "/l.out", big), "done").seconds);
          return check(plixa(beforePlixa_, std::string(work) + ".BAT", root_ + "/l.out", big), "done")
              .seconds;
        });
      const std::vector<double> m = alternate(contestants);
      const double one = std::max(0.0, (m[1] - median(base)) / 1000);
      std::vector<std::string> cells = {std::string(work) == "CALLS" ? "call" : "if exist, case", fmtMs(m[0]),
                                        fmtMs(one)};
      double beforeOne = 0;
      if (!beforePlixa_.empty()) {
        beforeOne = std::max(0.0, (m[2] - median(beforeBase)) / 1000);
        cells.push_back(fmtMs(beforeOne));
      }
      cells.push_back(fmtRatio(one, m[0]));
      if (!beforePlixa_.empty()) cells.push_back(fmtRatio(beforeOne, m[0]));
      row(cells);
    }
  }

  Options o_;
  std::string root_, c_, self_, plixa_, beforePlixa_, beforeBench_;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::strcmp(argv[1], "--browse-child") == 0) return browseChild(argv[2], argv[3]);
    Options o;
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--rounds" && i + 1 < argc) {
        o.rounds = std::max(1, std::atoi(argv[++i]));
      } else if (a == "--quick" || a == "--smoke") {
        o.quick = true;
        o.rounds = a == "--smoke" ? 1 : 3;
      } else if (a == "--only" && i + 1 < argc) {
        o.only = argv[++i];
      } else if (a == "--before" && i + 1 < argc) {
        o.before = argv[++i];
      } else {
        std::fprintf(stderr, "usage: bench_growth [--rounds N] [--quick | --smoke] [--only ROW] [--before BUILD]\n");
        return 2;
      }
    }
    Bench(o).all();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_growth: %s\n", e.what());
    return 1;
  }
}

#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace fuzzsupport {

void check(bool holds, const char* property, const std::string& detail) {
  if (holds) return;
  std::fprintf(stderr, "\nproperty does not hold: %s\n%s\n", property, detail.c_str());
  std::abort();
}

namespace {

std::string g_scratch;

void removeScratch() {
  std::error_code ec;
  if (!g_scratch.empty()) fs::remove_all(g_scratch, ec);
}

}  // namespace

const std::string& scratchFolder() {
  if (g_scratch.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/plixa-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    g_scratch = pattern;
    std::atexit(removeScratch);
  }
  return g_scratch;
}

std::string freshFolder(const std::string& name) {
  const std::string folder = scratchFolder() + "/" + name;
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  return folder;
}

}  // namespace fuzzsupport

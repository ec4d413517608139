#include "support/stat_counts.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace testsupport {

namespace {
StatCounts* g_counting = nullptr;
}

int countedStat(const char* path, void* st, int flags) {
  if (g_counting) ++g_counting->counts_[path];
  return fstatat(AT_FDCWD, path, static_cast<struct stat*>(st), flags);
}

StatCounts::StatCounts() { g_counting = this; }
StatCounts::~StatCounts() { g_counting = nullptr; }

int StatCounts::of(const std::string& hostPath) const {
  const auto it = counts_.find(hostPath);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace testsupport

extern "C" int lstat(const char* path, struct stat* st) { return testsupport::countedStat(path, st, AT_SYMLINK_NOFOLLOW); }
extern "C" int stat(const char* path, struct stat* st) { return testsupport::countedStat(path, st, 0); }

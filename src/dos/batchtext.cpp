#include "dos/batchtext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/builtins.h"
#include "dos/hostfs.h"

namespace dos::detail {

namespace {

// A batch file bigger than this is not kept: it is read from the file line by line.
constexpr off_t kMaxKeptBytes = 4 << 20;
// Other processes (an editor in another terminal) may change the file too: the text kept is
// checked again after this long even when nothing of ours ran.
constexpr long kRecheckNanoseconds = 50'000'000;

long nanosecondsBetween(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * 1'000'000'000L + (to.tv_nsec - from.tv_nsec);
}

// Reads one line from `bytes` (or nothing at its end or a Ctrl+Z).
BatchText::Read lineIn(std::string_view bytes, long offset, std::string& line, long& next) {
  line.clear();
  if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) return BatchText::Read::End;
  std::string_view rest = bytes.substr(static_cast<std::size_t>(offset));
  const std::size_t end = rest.find_first_of(std::string_view("\n\x1a", 2));
  if (end == 0 && rest[0] == '\x1a') return BatchText::Read::End;
  const bool newline = end != std::string_view::npos && rest[end] == '\n';
  line.assign(rest.substr(0, end));
  next = offset + static_cast<long>(end == std::string_view::npos ? rest.size() : end + (newline ? 1 : 0));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return BatchText::Read::Line;
}

// Reads the line that starts at `offset` straight from the file, opening and closing it for it.
BatchText::Read lineFromFile(const std::string& hostPath, long offset, std::string& line, long& next) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return BatchText::Read::Missing;
  line.clear();
  long at = offset;
  bool any = false;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bool done = false;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == '\x1a') {  // Ctrl+Z ends a DOS text file
        done = true;
        break;
      }
      any = true;
      ++at;
      if (c == '\n') {
        done = true;
        break;
      }
      line += c;
    }
    if (done) break;
  }
  ::close(fd);
  if (!any) return BatchText::Read::End;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  next = at;
  return BatchText::Read::Line;
}

// Whether a line is a label, and its name in the form labels are compared in: the first eight
// characters in upper case.
bool labelOf(std::string_view line, std::string& key) {
  const std::string_view t = trimView(line);
  if (t.empty() || t[0] != ':') return false;
  key = upperCase(std::string(firstWordView(t.substr(1)).first.substr(0, 8)));
  return true;
}

}  // namespace

BatchText::Kept* BatchText::current(const std::string& hostPath, bool& tooBig) {
  tooBig = false;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  auto it = kept_.find(hostPath);
  if (it != kept_.end() && it->second->checkedAt == changes_ &&
      nanosecondsBetween(it->second->checkedTime, now) < kRecheckNanoseconds)
    return it->second.get();

  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (it != kept_.end()) kept_.erase(it);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size > kMaxKeptBytes) {
    ::close(fd);
    if (it != kept_.end()) kept_.erase(it);
    tooBig = true;
    return nullptr;
  }
  if (it == kept_.end()) it = kept_.emplace(hostPath, std::make_unique<Kept>()).first;
  Kept& k = *it->second;
  const bool unchanged = k.settled && k.stamp == FileStamp::of(st) && k.size == st.st_size;
  if (!unchanged) {
    timespec wall{};  // read before the bytes: a change after it shows in a later stamp
    clock_gettime(CLOCK_REALTIME, &wall);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    k.bytes = std::move(bytes);
    k.stamp = FileStamp::of(st);
    k.size = st.st_size;
    k.settled = settledBefore(st.st_mtim, st.st_ctim, wall);  // else it is read again at every check
    k.labelsMade = false;
    k.labels.clear();
  }
  ::close(fd);
  k.checkedAt = changes_;
  k.checkedTime = now;
  return &k;
}

BatchText::Read BatchText::line(const std::string& hostPath, long offset, std::string& line, long& next) {
  bool tooBig = false;
  const Kept* k = current(hostPath, tooBig);
  if (tooBig) return lineFromFile(hostPath, offset, line, next);
  if (!k) return Read::Missing;
  return lineIn(k->bytes, offset, line, next);
}

long BatchText::labelOffset(const std::string& hostPath, std::string_view label) {
  const std::string wanted = upperCase(std::string(label.substr(0, 8)));
  bool tooBig = false;
  Kept* found = current(hostPath, tooBig);
  std::string line, key;
  long offset = 0, next = 0;
  if (tooBig) {
    while (lineFromFile(hostPath, offset, line, next) == Read::Line) {
      if (labelOf(line, key) && key == wanted) return next;
      offset = next;
    }
    return -1;
  }
  if (!found) return -1;
  Kept& k = *found;
  if (!k.labelsMade) {
    while (lineIn(k.bytes, offset, line, next) == Read::Line) {
      if (labelOf(line, key)) k.labels.emplace(key, next);  // the first of a name wins
      offset = next;
    }
    k.labelsMade = true;
  }
  const auto at = k.labels.find(wanted);
  return at == k.labels.end() ? -1 : at->second;
}

}  // namespace dos::detail

// File services: random-access files of fixed records, text files read by lines, and files
// created or replaced whole and atomically.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "dos/dos.h"
#include "dos/hostfs.h"

namespace dos {

using detail::aboutFile;

namespace {

// What TYPE and COPY move at a time: memory stays flat whatever the file's size.
// 128 KiB, as cat reads.
constexpr std::size_t kPieceBytes = 128 << 10;

// A piece's buffer on a page boundary: the kernel copies into a misaligned one at half the speed.
struct PieceBuffer {
  char* bytes = static_cast<char*>(std::aligned_alloc(4096, kPieceBytes));
  PieceBuffer() {
    if (!bytes) throw std::bad_alloc();
  }
  ~PieceBuffer() { std::free(bytes); }
  PieceBuffer(const PieceBuffer&) = delete;
  PieceBuffer& operator=(const PieceBuffer&) = delete;
};

std::string folderOf(const std::string& hostPath) {
  const auto slash = hostPath.rfind('/');
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The DOS message for a failed host call on hostPath.
[[noreturn]] void fail(int error, const std::string& hostPath) {
  if (detail::isDiskFullError(error)) throw DosError(ErrorCode::DiskFull);
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      throw DosError(detail::isHostDirectory(folderOf(hostPath)) ? ErrorCode::FileNotFound : ErrorCode::PathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      throw DosError(ErrorCode::AccessDenied);
    default:
      throw DosError::fromHost(error);
  }
}


class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Record locks keep a reader from seeing a record half written and two processes (the menu
// program and `plixa menu`) from writing one record at once. Open file description locks where the
// host has them: a classic fcntl lock is dropped when the process closes any descriptor of the file.
#ifdef F_OFD_SETLKW
constexpr int kLockAndWait = F_OFD_SETLKW;
#else
constexpr int kLockAndWait = F_SETLKW;
#endif

// Waits for the lock of a byte range (length 0: to the end and beyond). A file system that keeps
// no locks is used without them.
void lockRange(int fd, short type, off_t at, off_t length, const std::string& hostPath) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = at;
  range.l_len = length;
  while (::fcntl(fd, kLockAndWait, &range) != 0) {
    if (errno == EINTR) continue;
    if (errno == ENOLCK || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) return;
    fail(errno, hostPath);
  }
}

// The file at hostPath opened with a byte range locked; `opened` gets its stat. A file that was
// replaced whole (renamed over) while this waited for its lock is no longer the file at that path:
// it is opened again. A file of one name shows that by its link count alone (a rename over its
// only name leaves it none), so the path is asked again only for a file with several names.
Fd openLocked(const std::string& hostPath, int flags, short type, off_t at, off_t length, struct stat& opened) {
  for (int attempt = 0;; ++attempt) {
    Fd fd(::open(hostPath.c_str(), flags | O_CLOEXEC, 0666));
    if (fd.get() < 0) fail(errno, hostPath);
    struct stat before;
    if (::fstat(fd.get(), &before) != 0) fail(errno, hostPath);
    lockRange(fd.get(), type, at, length, hostPath);
    if (::fstat(fd.get(), &opened) != 0) fail(errno, hostPath);
    if (attempt == 8) return fd;
    if (opened.st_nlink == 0) continue;  // replaced or removed: the name, if any, is another file's
    if (before.st_nlink == 1 && opened.st_nlink == 1) return fd;
    struct stat named;
    if (::stat(hostPath.c_str(), &named) != 0) {
      if (errno == ENOENT && (flags & O_CREAT)) continue;
      return fd;
    }
    if (opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) return fd;
  }
}

Fd openLocked(const std::string& hostPath, int flags, short type, off_t at, off_t length) {
  struct stat opened;
  return openLocked(hostPath, flags, type, at, length, opened);
}

void writeAll(int fd, const std::string& bytes, off_t at, const std::string& hostPath) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, hostPath);
    }
    done += static_cast<std::size_t>(n);
  }
}

// A file opened for reading; a folder is refused as DOS refuses to open one.
Fd openForReading(const std::string& hostPath) {
  Fd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) fail(errno, hostPath);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) fail(errno, hostPath);
  if (S_ISDIR(st.st_mode)) throw DosError(ErrorCode::AccessDenied);
  return fd;
}

// The new file of an atomic write is named this and six letters or digits (mkstemp's).
constexpr std::string_view kTemporaryPrefix = ".plixa-new-";

bool isTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + 6 || name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
    return false;
  for (char c : name.substr(kTemporaryPrefix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// A new hidden file beside hostPath, with the permissions hostPath has (or newFileMode, or the
// default ones); its name goes into `temp`. A folder at hostPath is refused (AccessDenied), a
// missing folder above it is PathNotFound.
Fd openTemporary(const std::string& hostPath, int newFileMode, std::string& temp) {
  struct stat old;
  const bool replacing = ::stat(hostPath.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) throw DosError(ErrorCode::AccessDenied);
  temp = folderOf(hostPath) + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) fail(errno, temp);  // a missing folder: its own check tells PathNotFound
  mode_t mode;
  if (replacing) {
    mode = old.st_mode & 07777;
  } else if (newFileMode >= 0) {
    mode = static_cast<mode_t>(newFileMode) & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd.get(), mode) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail(error, hostPath);
  }
  return Fd(fd.release());
}

// Writes the bytes to a new hidden file beside hostPath and returns its name; the caller moves it
// into place.
std::string writeTemporary(const std::string& hostPath, const std::string& bytes, int newFileMode = -1) {
  std::string temp;
  Fd fd = openTemporary(hostPath, newFileMode, temp);
  try {
    writeAll(fd.get(), bytes, 0, hostPath);
    if (::fsync(fd.get()) != 0) fail(errno, hostPath);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  return temp;
}

}  // namespace

RecordFile::RecordFile(const Machine& machine, const std::string& dosPath, std::size_t recordLength, bool create)
    : dos_(dosPath), length_(recordLength) {
  aboutFile(dos_, [&] {
    const HostEntry entry = machine.hostEntry(dosPath);
    host_ = entry.path;
    if (length_ == 0) throw DosError(ErrorCode::BadRecordLength);
    // What resolving the path found is enough, where it tells.
    if (entry.found && entry.type == EntryType::File) return;
    if (entry.found && entry.type == EntryType::Directory) throw DosError(ErrorCode::AccessDenied);
    struct stat st;
    const bool exists = ::stat(host_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) throw DosError(ErrorCode::AccessDenied);
    if (exists && S_ISREG(st.st_mode)) return;
    if (!create) fail(ENOENT, host_);
    Fd fd(::open(host_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (fd.get() < 0) fail(errno, host_);
  });
}

std::string RecordFile::read(long record) const { return std::move(read(record, 1).front()); }

std::vector<std::string> RecordFile::read(long first, long count) const {
  return aboutFile(dos_, [&] { return readRecords(first, count, nullptr); });
}

std::string RecordFile::readWithFileLength(long record, long& fileBytes) const {
  return aboutFile(dos_, [&] { return std::move(readRecords(record, 1, &fileBytes).front()); });
}

void RecordFile::write(long record, const std::string& bytes) const {
  aboutFile(dos_, [&] { writeRecord(record, bytes); });
}

std::vector<std::string> RecordFile::readRecords(long first, long count, long* fileBytes) const {
  if (first < 1 || count < 1) throw DosError(ErrorCode::BadRecordNumber);
  // One read for the whole run of records: a page of buttons or the page list is one call.
  const std::size_t size = static_cast<std::size_t>(count) * length_;
  std::string bytes(size, '\0');
  const off_t at = static_cast<off_t>(first - 1) * static_cast<off_t>(length_);
  struct stat opened;
  const Fd fd = openLocked(host_, O_RDONLY, F_RDLCK, at, static_cast<off_t>(size), opened);
  if (fileBytes) *fileBytes = static_cast<long>(opened.st_size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd.get(), bytes.data() + done, size - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, host_);
    }
    if (n == 0) break;  // past the end: the rest stays zero bytes
    done += static_cast<std::size_t>(n);
  }
  std::vector<std::string> records;
  records.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < size; i += length_) records.push_back(bytes.substr(i, length_));
  return records;
}

void RecordFile::writeRecord(long record, const std::string& bytes) const {
  if (record < 1) throw DosError(ErrorCode::BadRecordNumber);
  std::string whole = bytes.substr(0, length_);
  whole.resize(length_, '\0');
  const off_t at = static_cast<off_t>(record - 1) * static_cast<off_t>(length_);
  // What the record's place holds now: a write that fails part way (the disk full) puts it back,
  // so a record reaches the file whole or not at all.
  struct stat before;
  Fd fd = openLocked(host_, O_RDWR | O_CREAT, F_WRLCK, at, static_cast<off_t>(length_), before);
  std::string old;
  if (at < before.st_size) {
    old.resize(static_cast<std::size_t>(std::min<off_t>(before.st_size - at, static_cast<off_t>(length_))));
    if (::pread(fd.get(), old.data(), old.size(), at) != static_cast<ssize_t>(old.size())) fail(errno, host_);
  }
  // A record that holds these bytes already is left alone: the main menu stores its colour
  // choices as it loads, and the file's times and the disk need not hear of it.
  if (old == whole) {
    if (::close(fd.release()) != 0) fail(errno, host_);
    return;
  }
  try {
    writeAll(fd.get(), whole, at, host_);
  } catch (...) {
    if (!old.empty()) (void)::pwrite(fd.get(), old.data(), old.size(), at);
    if (at + static_cast<off_t>(length_) > before.st_size) (void)::ftruncate(fd.get(), before.st_size);
    throw;
  }
  if (::close(fd.release()) != 0) fail(errno, host_);
}

long RecordFile::recordCount() const { return byteCount() / static_cast<long>(length_); }

long RecordFile::byteCount() const {
  return aboutFile(dos_, [&] {
    struct stat st;
    if (::stat(host_.c_str(), &st) != 0) fail(errno, host_);
    return static_cast<long>(st.st_size);
  });
}

std::vector<std::string> readTextLines(const Machine& machine, const std::string& dosPath) {
  const std::string bytes = readFileBytes(machine, dosPath);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = last ? bytes.size() : end + 1;
  }
  return lines;
}

void writeFileAtomically(const Machine& machine, const std::string& dosPath, const std::string& bytes) {
  aboutFile(dosPath, [&] { detail::writeHostFileAtomically(machine.hostPath(dosPath), bytes); });
}

void replaceFilesWhole(const Machine& machine, const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> hosts;
  for (const auto& file : files) hosts.push_back(aboutFile(file.first, [&] {
    const std::string host = machine.hostPath(file.first);
    if (detail::isHostDirectory(host)) throw DosError(ErrorCode::AccessDenied);
    return host;
  }));
  // A reader's lock over each old file: record writers wait until the new file is in place and
  // then write to it; readers go on reading the old one whole.
  std::vector<Fd> held;
  for (std::size_t i = 0; i < files.size(); ++i) {
    struct stat st;
    if (::stat(hosts[i].c_str(), &st) != 0) continue;
    held.push_back(aboutFile(files[i].first, [&] { return openLocked(hosts[i], O_RDONLY, F_RDLCK, 0, 0); }));
  }
  std::vector<std::string> temps;
  try {
    for (std::size_t i = 0; i < files.size(); ++i)
      temps.push_back(aboutFile(files[i].first, [&] { return writeTemporary(hosts[i], files[i].second); }));
  } catch (...) {
    for (const std::string& temp : temps) ::unlink(temp.c_str());
    throw;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(temps[i].c_str(), hosts[i].c_str()) != 0) {
      const int error = errno;
      for (std::size_t j = i; j < temps.size(); ++j) ::unlink(temps[j].c_str());
      aboutFile(files[i].first, [&] { fail(error, hosts[i]); });
    }
  }
}

namespace detail {

std::string readHostFile(const std::string& hostPath) {
  const Fd fd = openForReading(hostPath);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, hostPath);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}


void readHostFileInPieces(const std::string& hostPath, const std::function<bool(std::string_view)>& piece) {
  const Fd fd = openForReading(hostPath);
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  PieceBuffer buffer;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.bytes, kPieceBytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, hostPath);
    }
    if (n == 0 || !piece(std::string_view(buffer.bytes, static_cast<std::size_t>(n)))) return;
  }
}

NewHostFile::NewHostFile(const std::string& hostPath, int newFileMode) : host_(hostPath) {
  fd_ = openTemporary(hostPath, newFileMode, temp_).release();
}

NewHostFile::~NewHostFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void NewHostFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, host_);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void NewHostFile::append(const std::string& hostPath, const std::string& name) {
  // A failure on the reading side names the file read; one on the writing side is left for the
  // caller to name.
  auto reading = [&](auto&& fn) { aboutFile(name, fn); };
  Fd in(-1);
  reading([&] { in = openForReading(hostPath); });
  // In the kernel where the host can (no copy through this process), else a piece at a time.
  bool any = false;
  for (;;) {
    const ssize_t n = ::copy_file_range(in.get(), nullptr, fd_, nullptr, 1 << 30, 0);
    if (n == 0) return;
    if (n > 0) {
      any = true;
      continue;
    }
    const int error = errno;
    if (error == EINTR) continue;
    if (!any && (error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EBADF)) break;
    if (isDiskFullError(error)) fail(error, host_);
    reading([&] { fail(error, hostPath); });
  }
  PieceBuffer buffer;
  for (;;) {
    ssize_t n = 0;
    reading([&] {
      while ((n = ::read(in.get(), buffer.bytes, kPieceBytes)) < 0 && errno == EINTR) {
      }
      if (n < 0) fail(errno, hostPath);
    });
    if (n == 0) return;
    write(std::string_view(buffer.bytes, static_cast<std::size_t>(n)));
  }
}

void NewHostFile::commit(bool durable) {
  if (durable && ::fsync(fd_) != 0) fail(errno, host_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno, host_);
  if (::rename(temp_.c_str(), host_.c_str()) != 0) fail(errno, host_);
  temp_.clear();
}

void writeHostFileAtomically(const std::string& host, const std::string& bytes, int newFileMode) {
  const std::string temp = writeTemporary(host, bytes, newFileMode);
  if (::rename(temp.c_str(), host.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail(error, host);
  }
}

}  // namespace detail

namespace {

// Creates the file whole from bytes unless its name is taken; false when it is.
bool createExclusively(const Machine& machine, const std::string& dosPath, const std::string& bytes) {
  const std::string host = machine.hostPath(dosPath);
  struct stat st;
  if (::lstat(host.c_str(), &st) == 0) return false;
  const std::string temp = writeTemporary(host, bytes);
  // link() never replaces an existing name, unlike rename().
  int result = ::link(temp.c_str(), host.c_str());
  int error = errno;
  if (result != 0 && (error == EPERM || error == EOPNOTSUPP || error == ENOSYS)) {
    // A file system without hard links: check again, then move the file into place.
    if (::lstat(host.c_str(), &st) == 0) {
      ::unlink(temp.c_str());
      return false;
    }
    result = ::rename(temp.c_str(), host.c_str());
    error = errno;
    if (result == 0) return true;
  }
  ::unlink(temp.c_str());
  if (result == 0) return true;
  if (error == EEXIST) return false;
  fail(error, host);
}

}  // namespace

std::string temporaryName(const std::string& hostFolder) {
  std::string letters;
  for (unsigned long n = static_cast<unsigned long>(::getpid()); letters.size() < 6; n /= 36)
    letters.insert(letters.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
  return hostFolder + "/" + std::string(kTemporaryPrefix) + letters;
}

std::vector<std::string> removeInterruptedWrites(const std::string& hostFolder) {
  std::vector<std::string> removed;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(hostFolder.c_str()), ::closedir);
  if (!dir) return removed;
  const std::time_t settled = std::time(nullptr) - 60;
  while (const dirent* e = ::readdir(dir.get())) {
    if (!isTemporaryName(e->d_name)) continue;
    const std::string path = hostFolder + "/" + e->d_name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) || st.st_mtime > settled)
      continue;
    if (::unlink(path.c_str()) == 0) removed.push_back(e->d_name);
  }
  return removed;
}

bool createFileExclusively(const Machine& machine, const std::string& dosPath, const std::string& bytes) {
  return aboutFile(dosPath, [&] { return createExclusively(machine, dosPath, bytes); });
}

std::string readFileBytes(const Machine& machine, const std::string& dosPath) {
  return aboutFile(dosPath, [&] { return detail::readHostFile(machine.hostPath(dosPath)); });
}

}  // namespace dos

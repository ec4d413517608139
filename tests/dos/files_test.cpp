// Record files, text files and atomic replacement.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "dos/dos.h"
#include "scratch.h"

using dostest::Scratch;
using dostest::errorOf;

namespace {

TEST(DosErrorTest, EachCodeCarriesTheTextADosUserSees) {
  const struct {
    dos::ErrorCode code;
    const char* text;
  } cases[] = {
      {dos::ErrorCode::InvalidDrive, "Invalid drive specification"},
      {dos::ErrorCode::DriveNotReady, "Drive not ready"},
      {dos::ErrorCode::PathNotFound, "Path not found"},
      {dos::ErrorCode::FileNotFound, "File not found"},
      {dos::ErrorCode::AccessDenied, "Access denied"},
      {dos::ErrorCode::DiskFull, "Disk full"},
      {dos::ErrorCode::BadRecordLength, "Bad record length"},
      {dos::ErrorCode::BadRecordNumber, "Bad record number"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(dos::errorText(c.code), c.text);
    EXPECT_STREQ(dos::DosError(c.code).what(), c.text);
    EXPECT_EQ(dos::DosError(c.code).code(), c.code);
  }
  // A host failure without a DOS name keeps the host's own words.
  const dos::DosError host = dos::DosError::fromHost(ENOMEM);
  EXPECT_EQ(host.code(), dos::ErrorCode::HostFailure);
  EXPECT_STREQ(host.what(), std::strerror(ENOMEM));
}

// Every file service names the file it failed on, as the caller named it; what() stays the bare
// DOS message, which the interpreter prints as DOS does.
TEST(DosErrorTest, FileServicesNameTheirFile) {
  Scratch scratch;
  const dos::Machine machine = dostest::machineOver(scratch);
  scratch.mkdir("C/FOLDER.DAT");
  const struct {
    const char* path;
    std::function<void(const std::string&)> service;
    const char* report;
  } cases[] = {
      {"C:\\plixa\\menucnfg.dat", [&](const std::string& p) { dos::RecordFile(machine, p, 8); },
       "Path not found (C:\\plixa\\menucnfg.dat)"},
      {"C:\\folder.dat", [&](const std::string& p) { dos::RecordFile(machine, p, 8).read(1); },
       "Access denied (C:\\folder.dat)"},
      {"N:\\plixa\\menustor.dat", [&](const std::string& p) { dos::RecordFile(machine, p, 255); },
       "Drive not ready (N:\\plixa\\menustor.dat)"},
      {"Q:\\plixa\\pgecnfg.dat", [&](const std::string& p) { dos::RecordFile(machine, p, 19, true); },
       "Invalid drive specification (Q:\\plixa\\pgecnfg.dat)"},
      {"C:\\missing.txt", [&](const std::string& p) { dos::readTextLines(machine, p); },
       "File not found (C:\\missing.txt)"},
      {"folder.dat", [&](const std::string& p) { dos::readFileBytes(machine, p); }, "Access denied (folder.dat)"},
      {"C:\\no\\plixa.bat", [&](const std::string& p) { dos::writeFileAtomically(machine, p, "x"); },
       "Path not found (C:\\no\\plixa.bat)"},
      {"C:\\no\\new.dat", [&](const std::string& p) { dos::createFileExclusively(machine, p, "x"); },
       "Path not found (C:\\no\\new.dat)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      c.service(c.path);
      ADD_FAILURE() << "no error";
    } catch (const dos::DosError& e) {
      EXPECT_EQ(e.path(), c.path);
      EXPECT_EQ(e.report(), c.report);
      EXPECT_EQ(std::string(e.what()) + " (" + c.path + ")", c.report);
    }
  }
  EXPECT_EQ(dos::DosError(dos::ErrorCode::DiskFull).report(), "Disk full");  // about no file
}

TEST(RecordFileTest, ReadsZerosPastTheEndAndGrowsOnWrite) {
  Scratch scratch;
  const dos::Machine machine = dostest::machineOver(scratch);
  EXPECT_EQ(errorOf([&] { dos::RecordFile(machine, "C:\\data.dat", 10); }), dos::ErrorCode::FileNotFound);
  EXPECT_EQ(errorOf([&] { dos::RecordFile(machine, "C:\\none\\data.dat", 10, true); }), dos::ErrorCode::PathNotFound);

  const dos::RecordFile file(machine, "C:\\DATA.DAT", 10, true);
  EXPECT_EQ(file.read(1), std::string(10, '\0'));
  file.write(3, "abc");                       // two records past the end: the gap reads as zeros
  file.write(2, "0123456789 cut off here");  // longer than a record: cut
  EXPECT_EQ(scratch.read("C/DATA.DAT"), std::string(10, '\0') + "0123456789" + "abc" + std::string(7, '\0'));
  EXPECT_EQ(file.recordCount(), 3);
  EXPECT_EQ(file.read(3), "abc" + std::string(7, '\0'));
  EXPECT_EQ(file.read(4), std::string(10, '\0'));
  EXPECT_EQ(errorOf([&] { file.read(0); }), dos::ErrorCode::BadRecordNumber);

  scratch.write("C/DATA.DAT", std::string(25, 'z'));  // a short last record
  EXPECT_EQ(file.read(3), std::string(5, 'z') + std::string(5, '\0'));
  EXPECT_EQ(file.recordCount(), 2);
  EXPECT_EQ(file.byteCount(), 25);
  // A run of records in one read, past the end as well.
  EXPECT_EQ(file.read(2, 3), (std::vector<std::string>{std::string(10, 'z'), std::string(5, 'z') + std::string(5, '\0'),
                                                        std::string(10, '\0')}));
  EXPECT_EQ(errorOf([&] { file.read(0, 2); }), dos::ErrorCode::BadRecordNumber);
  // The same file reached in another letter case.
  EXPECT_EQ(dos::RecordFile(machine, "c:\\data.dat", 5).read(5), std::string(5, 'z'));
}

TEST(RecordFileTest, AWriteOfTheBytesAlreadyThereLeavesTheFileAlone) {
  Scratch scratch;
  const dos::Machine machine = dostest::machineOver(scratch);
  scratch.write("C/DATA.DAT", std::string(10, 'a') + "bbbbb");
  const dos::RecordFile file(machine, "C:\\DATA.DAT", 10);
  const std::string host = scratch.at("C/DATA.DAT");
  const struct timespec longAgo[2] = {{1000, 0}, {1000, 0}};
  auto modified = [&] {
    struct stat st {};
    ::stat(host.c_str(), &st);
    return st.st_mtim.tv_sec;
  };
  ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), longAgo, 0), 0);
  file.write(1, std::string(10, 'a'));
  EXPECT_EQ(modified(), 1000);
  // A short last record is written out whole, though it reads as the same bytes.
  file.write(2, "bbbbb");
  EXPECT_NE(modified(), 1000);
  EXPECT_EQ(scratch.read("C/DATA.DAT"), std::string(10, 'a') + "bbbbb" + std::string(5, '\0'));
  ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), longAgo, 0), 0);
  file.write(1, "aaaaaaaaaA");
  EXPECT_NE(modified(), 1000);
  EXPECT_EQ(scratch.read("C/DATA.DAT"), "aaaaaaaaaAbbbbb" + std::string(5, '\0'));
}

TEST(RecordFileTest, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  Scratch scratch;
  const dos::Machine machine = dostest::machineOver(scratch);
  scratch.write("C/DATA.DAT", std::string(10, 'a') + std::string(10, 'b'));
  const dos::RecordFile file(machine, "C:\\DATA.DAT", 10);
  // A file size limit halfway through record 3 stands in for a disk that fills up: the first
  // part of the record is written, then the rest fails.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  limit.rlim_cur = 25;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const auto grow = errorOf([&] { file.write(3, std::string(10, 'c')); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(grow, dos::ErrorCode::DiskFull);
  EXPECT_EQ(scratch.read("C/DATA.DAT"), std::string(10, 'a') + std::string(10, 'b'));
}

TEST(TextFileTest, ReadsLinesEndedByCrLfOrLf) {
  Scratch scratch;
  const dos::Machine machine = dostest::machineOver(scratch);
  scratch.write("C/T.TXT", "one\r\ntwo\nthree  \r\n\r\nlast");
  EXPECT_EQ(dos::readTextLines(machine, "C:\\t.txt"), (std::vector<std::string>{"one", "two", "three  ", "", "last"}));
  scratch.write("C/E.TXT", "");
  EXPECT_TRUE(dos::readTextLines(machine, "C:\\E.TXT").empty());
  EXPECT_EQ(errorOf([&] { dos::readTextLines(machine, "C:\\missing.txt"); }), dos::ErrorCode::FileNotFound);
}

TEST(TextFileTest, ReplacesAFileAtomically) {
  Scratch scratch;
  const dos::Machine machine = dostest::machineOver(scratch);
  scratch.write("C/PLIXA.BAT", "old contents\r\n");
  // A reader that has the old file open keeps seeing it whole: the new file is a new inode.
  const int reader = ::open(scratch.at("C/PLIXA.BAT").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  dos::writeFileAtomically(machine, "c:\\plixa.bat", "new\r\n");
  char buffer[64] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 14);
  ::close(reader);
  EXPECT_EQ(scratch.read("C/PLIXA.BAT"), "new\r\n");
  int names = 0;
  for (const auto& e : std::filesystem::directory_iterator(scratch.at("C"))) names += e.is_regular_file();
  EXPECT_EQ(names, 1);  // no temporary file left behind
  EXPECT_EQ(errorOf([&] { dos::writeFileAtomically(machine, "C:\\no\\x.bat", "x"); }), dos::ErrorCode::PathNotFound);
}

TEST(TextFileTest, CreatesExclusivelyWithoutReplacing) {
  Scratch scratch;
  const dos::Machine machine = dostest::machineOver(scratch);
  EXPECT_TRUE(dos::createFileExclusively(machine, "C:\\New.dat", "first"));
  EXPECT_FALSE(dos::createFileExclusively(machine, "C:\\NEW.DAT", "second"));
  EXPECT_EQ(scratch.read("C/New.dat"), "first");
  EXPECT_EQ(dos::readFileBytes(machine, "c:\\new.dat"), "first");
}

// Another process's lock on a file's bytes, as the menu program or `plixa menu` holds one.
class ForeignLock {
 public:
  ForeignLock(const std::string& hostPath, short type, off_t at, off_t length)
      : fd_(::open(hostPath.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY)) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = at;
    range.l_len = length;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &range), 0) << std::strerror(errno);
  }
  ~ForeignLock() { release(); }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Runs f in a child process; the child's answer comes through the pipe when f returns.
struct Child {
  pid_t pid = -1;
  int answer = -1;
  explicit Child(const std::function<std::string()>& f) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    pid = ::fork();
    if (pid == 0) {
      // Not the parent's descriptors: a lock held by an inherited one would be this child's too.
      for (int fd = 3; fd < 256; ++fd)
        if (fd != fds[1]) ::close(fd);
      const std::string text = f();
      (void)!::write(fds[1], text.data(), text.size());
      ::_exit(0);
    }
    ::close(fds[1]);
    answer = fds[0];
  }
  // Whether the child has answered within a moment (it has not while it waits for a lock).
  bool answered() const {
    pollfd p{answer, POLLIN, 0};
    return ::poll(&p, 1, 300) > 0;
  }
  std::string wait() {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(answer, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(answer);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
  }
};

TEST(RecordFileTest, AReaderWaitsForAWriterOfItsRecordAndAWriterForAReader) {
  Scratch scratch;
  const dos::Machine machine = dostest::machineOver(scratch);
  scratch.write("C/DATA.DAT", std::string(10, 'a') + std::string(10, 'b'));
  {
    ForeignLock writing(scratch.at("C/DATA.DAT"), F_WRLCK, 10, 10);  // record 2, being written
    Child reader([&] { return dos::RecordFile(machine, "C:\\DATA.DAT", 10).read(2); });
    Child other([&] { return dos::RecordFile(machine, "C:\\DATA.DAT", 10).read(1); });
    EXPECT_EQ(other.wait(), std::string(10, 'a'));  // another record: no wait
    EXPECT_FALSE(reader.answered());
    scratch.write("C/DATA.DAT", std::string(10, 'a') + std::string(10, 'c'));
    writing.release();
    EXPECT_EQ(reader.wait(), std::string(10, 'c'));
  }
  ForeignLock reading(scratch.at("C/DATA.DAT"), F_RDLCK, 0, 0);
  Child writer([&] {
    dos::RecordFile(machine, "C:\\DATA.DAT", 10).write(1, std::string(10, 'w'));
    return std::string("written");
  });
  EXPECT_FALSE(writer.answered());
  reading.release();
  EXPECT_EQ(writer.wait(), "written");
  EXPECT_EQ(scratch.read("C/DATA.DAT"), std::string(10, 'w') + std::string(10, 'c'));
}

TEST(ReplaceFilesWholeTest, ReplacesEveryFileOrNoneAndAWaitingWriterWritesToTheNewFile) {
  Scratch scratch;
  const dos::Machine machine = dostest::machineOver(scratch);
  scratch.write("C/ONE.DAT", std::string(10, '1'));
  scratch.write("C/TWO.DAT", "old two");
  dos::replaceFilesWhole(machine, {{"C:\\one.dat", std::string(20, 'n')}, {"C:\\three.dat", "new three"}});
  EXPECT_EQ(scratch.read("C/ONE.DAT"), std::string(20, 'n'));
  EXPECT_EQ(scratch.read("C/three.dat"), "new three");
  // The second file cannot be written (a folder of that name): the first stays as it was too.
  scratch.mkdir("C/FOLDER.DAT");
  EXPECT_EQ(errorOf([&] {
              dos::replaceFilesWhole(machine, {{"C:\\TWO.DAT", "new two"}, {"C:\\FOLDER.DAT", "x"}});
            }),
            dos::ErrorCode::AccessDenied);
  EXPECT_EQ(scratch.read("C/TWO.DAT"), "old two");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(scratch.at("C"))) ++entries;
  EXPECT_EQ(entries, 4u);  // no new file left behind

  // A record writer that took the old file just before it was replaced writes into the new one,
  // also when the old file has a second name that keeps it alive.
  for (const bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "a file of two names" : "a file of one name");
    if (secondName) {
      ASSERT_EQ(::link(scratch.at("C/ONE.DAT").c_str(), scratch.at("C/ONE.LNK").c_str()), 0);
    }
    std::optional<ForeignLock> importing(std::in_place, scratch.at("C/ONE.DAT"), F_RDLCK, 0, 0);
    Child writer([&] {
      dos::RecordFile(machine, "C:\\ONE.DAT", 10).write(2, std::string(10, 'w'));
      return std::string("written");
    });
    EXPECT_FALSE(writer.answered());
    scratch.write("C/NEW.TMP", std::string(20, 'r'));
    ASSERT_EQ(::rename(scratch.at("C/NEW.TMP").c_str(), scratch.at("C/ONE.DAT").c_str()), 0);
    importing.reset();
    EXPECT_EQ(writer.wait(), "written");
    EXPECT_EQ(scratch.read("C/ONE.DAT"), std::string(10, 'r') + std::string(10, 'w'));
  }
}

}  // namespace

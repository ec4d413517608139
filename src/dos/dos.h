#pragma once
// The DOS layer: drive letters mapped to host folders, DOS paths, the current drive and a current
// directory per drive, and the file services (random-access record files, text files).
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dos {

// The failures of the DOS layer. Callers tell them apart by code; the text a DOS user sees for
// each is in one table (errors.cpp).
enum class ErrorCode {
  InvalidDrive,     // "Invalid drive specification"
  DriveNotReady,    // "Drive not ready"
  PathNotFound,     // "Path not found"
  FileNotFound,     // "File not found"
  AccessDenied,     // "Access denied"
  DiskFull,         // "Disk full"
  BadRecordLength,  // "Bad record length"
  BadRecordNumber,  // "Bad record number"
  HostFailure,      // a host failure DOS has no name for; the text is the host's own
};

// The message of a code ("Path not found"); for HostFailure a generic one.
const char* errorText(ErrorCode code);
// What a user is told of a write that failed with a host error (errno): "Insufficient disk space"
// for a full disk (or a file grown past its size limit), else the DOS error's text ("Access
// denied") or the host's own.
std::string writeErrorText(int hostError);

// A DOS-style failure; what() is the message a DOS user would see ("Access denied"). The file
// services name the file a failure is about in path(), as the caller named it.
class DosError : public std::runtime_error {
 public:
  explicit DosError(ErrorCode code);
  // A host error (errno) that has no DOS name: HostFailure with the host's message.
  static DosError fromHost(int error);
  ErrorCode code() const { return code_; }
  // The DOS name of the file ("C:\plixa\menucnfg.dat"); empty when the failure names none.
  const std::string& path() const { return path_; }
  void setPath(const std::string& dosPath) { path_ = dosPath; }
  // The message with its file: "Access denied (C:\plixa\menucnfg.dat)".
  std::string report() const;

 private:
  DosError(ErrorCode code, const std::string& text);
  ErrorCode code_;
  std::string path_;
};

// The environment variable that carries the drive map to child programs:
// PLIXA_DRIVES="C=/home/u/.local/share/plixa/C;D=/mnt/data" and PLIXA_HOME="C".
inline constexpr const char* kDrivesVariable = "PLIXA_DRIVES";
inline constexpr const char* kHomeVariable = "PLIXA_HOME";

class DriveMap {
 public:
  void map(char letter, const std::string& hostFolder);  // letter in any case
  bool isMapped(char letter) const;
  std::string hostRoot(char letter) const;  // throws DosError InvalidDrive
  bool isReady(char letter) const;          // mapped and the folder exists
  std::string letters() const;              // mapped letters, upper case, in order
  char home() const { return home_; }
  void setHome(char letter);

  std::string toEnvironment() const;  // the PLIXA_DRIVES value
  // Reads PLIXA_DRIVES / PLIXA_HOME; with none set, C: at the default home folder.
  static DriveMap fromEnvironment();
  // The map from the two variables' values; a home letter that is not mapped gives C: when C: is
  // mapped, else the first mapped letter.
  static DriveMap parse(const std::string& drivesValue, const std::string& homeValue);
  // $XDG_DATA_HOME/plixa/C, else ~/.local/share/plixa/C.
  static std::string defaultHomeFolder();

 private:
  std::map<char, std::string> roots_;
  char home_ = 'C';
};

namespace detail {
struct FolderListing;
}

// What a directory read or a stat says a host entry is; Unknown where it does not say (a symbolic
// link, or a file system that leaves the type out).
enum class EntryType : std::uint8_t { Unknown, Directory, File, Other };

// A DOS path's host path and what resolving it learnt of the entry there, so that a caller need
// not ask the host again whether it exists or is a folder.
struct HostEntry {
  std::string path;
  bool found = false;  // the entry exists (as resolution saw it)
  EntryType type = EntryType::Unknown;
  // A folder, or a link to one (only a link costs a stat here).
  bool isFolder() const;
};

// The DOS state of one process.
class Machine {
 public:
  explicit Machine(DriveMap drives);
  // The current drive and directory from the host working folder when it lies on a mapped drive,
  // else the home drive's root.
  static Machine inWorkingFolder(DriveMap drives);
  // For a child of the launcher: inWorkingFolder with the map from the environment.
  static Machine fromEnvironment();

  const DriveMap& drives() const { return drives_; }
  char currentDrive() const { return current_; }
  std::string currentDirectory() const;            // "C:\PLIXA" or "C:\"
  std::string currentDirectory(char drive) const;  // throws DosError when not ready or invalid
  void changeDrive(char letter);                   // throws DosError
  void changeDirectory(const std::string& dosPath);  // may name another drive: changes that drive's directory only

  // "plixa\menustor.dat" -> "C:\PLIXA\MENUSTOR.DAT"-style absolute path, names spelt as they exist
  // on the host where they exist; never above the drive's root. Throws DosError for a bad drive.
  std::string absolute(const std::string& dosPath) const;
  // The host path of a DOS path: existing names matched without regard to case; a name that does
  // not exist keeps the case it was given. Throws DosError for a drive that is invalid or not ready.
  std::string hostPath(const std::string& dosPath) const;
  // hostPath, and whether the entry exists and what it is.
  HostEntry hostEntry(const std::string& dosPath) const;
  // The host path of a DOS folder and its listing (nothing when it cannot be listed), taken with
  // the stat that resolving the path made of the folder anyway.
  std::pair<std::string, std::shared_ptr<const detail::FolderListing>> hostFolderListing(const std::string& dosPath) const;
  // The host folder of the current directory (what a child program gets as its working folder).
  std::string hostCurrentDirectory() const;
  // The DOS path of an existing host folder or file ("/tmp" -> "Z:\tmp"), on the ready drive whose
  // root holds it most closely -- as the path is written, else where its links lead -- names as
  // listings give them. Nothing when it does not exist or lies on no drive.
  std::optional<std::string> dosPathOf(const std::string& hostPath) const;
  // Makes a host folder the current directory when it lies on a mapped drive (dosPathOf); false,
  // with nothing changed, when it lies on none.
  bool enterHostFolder(const std::string& hostFolder);

  // While one lives, path resolution keeps the names it finds on the host (a folder's entry for a
  // DOS name), so that the files of a start of the launcher or of the menu cost one look-up
  // each; outside them every look-up asks the host. Only names found are kept,
  // and only while nothing may have removed or renamed them: whoever runs a program or a command
  // that may change folders (the interpreter does, before every command line) forgets them.
  class KeptResolutions {
   public:
    explicit KeptResolutions(const Machine& machine) : machine_(machine) { ++machine_.keeping_; }
    ~KeptResolutions() {
      if (--machine_.keeping_ == 0) machine_.forgetResolutions();
    }
    KeptResolutions(const KeptResolutions&) = delete;
    KeptResolutions& operator=(const KeptResolutions&) = delete;

   private:
    const Machine& machine_;
  };
  void forgetResolutions() const { kept_.clear(); }

 private:
  friend struct KeptNames;
  std::optional<std::string> dosPathOn(const std::string& hostFolder, bool resolvedRoots) const;

  DriveMap drives_;
  char current_ = 'C';
  std::array<std::string, 26> dirs_{};  // per drive, relative to its root: "" or "PLIXA\SUB"
  struct KeptName {
    std::string host, dos;
    EntryType type;
    std::shared_ptr<const detail::FolderListing> listing;  // a folder's, when one was current
  };
  // By host folder, a NUL and the DOS name as it was asked for.
  mutable std::unordered_map<std::string, KeptName> kept_;
  mutable int keeping_ = 0;  // KeptResolutions alive
};

// A random-access file of fixed records, numbered from 1. Each operation opens and closes the
// host file, so no file stays open between user actions. Every DosError it throws names the file.
class RecordFile {
 public:
  // Throws DosError when the file (or its folder) does not exist, unless create is true.
  RecordFile(const Machine& machine, const std::string& dosPath, std::size_t recordLength, bool create = false);
  std::size_t recordLength() const { return length_; }
  // recordLength bytes; a record past the end (or the short tail of one) reads as zero bytes.
  std::string read(long record) const;
  // `count` records from `first` on, read in one go, each as read(record) would give it.
  std::vector<std::string> read(long first, long count) const;
  // read(record), and the file's length in bytes as that read found it.
  std::string readWithFileLength(long record, long& fileBytes) const;
  // Writes recordLength bytes (bytes is cut or zero-padded); past the end the file grows.
  void write(long record, const std::string& bytes) const;
  long recordCount() const;  // whole records in the file
  long byteCount() const;    // the file's length in bytes

 private:
  std::vector<std::string> readRecords(long first, long count, long* fileBytes) const;
  void writeRecord(long record, const std::string& bytes) const;

  std::string dos_;
  std::string host_;
  std::size_t length_;
};

// The text and whole-file services below name dosPath in every DosError they throw.
// A text file's lines, ended by CR LF or LF (ends removed). Throws DosError FileNotFound.
std::vector<std::string> readTextLines(const Machine& machine, const std::string& dosPath);
// Creates or replaces a file whole and atomically: a new file beside it, then a rename over it.
void writeFileAtomically(const Machine& machine, const std::string& dosPath, const std::string& bytes);
// Replaces (or creates) several files whole: every new file is written beside its old one before
// any is renamed over it, so a failure while writing leaves them all as they were. A record
// writer of an old file (RecordFile) waits until the new one is in place and then writes to it.
void replaceFilesWhole(const Machine& machine, const std::vector<std::pair<std::string, std::string>>& files);
// Removes what writes of the services above left in a host folder when they were interrupted
// (a process killed between writing its new file and moving it into place): files of their own
// name pattern only, and only those untouched for a minute, so that a write going on now is left
// alone. Returns the names removed.
std::vector<std::string> removeInterruptedWrites(const std::string& hostFolder);
// A name in a host folder of that same pattern, this process's own, for a new file or link that is
// made whole under it and then moved into place.
std::string temporaryName(const std::string& hostFolder);
// Creates a file whole and atomically only when the name is free; false (nothing written) when a
// file of that name exists already.
bool createFileExclusively(const Machine& machine, const std::string& dosPath, const std::string& bytes);
// A whole file's bytes. Throws DosError FileNotFound, PathNotFound, AccessDenied.
std::string readFileBytes(const Machine& machine, const std::string& dosPath);

}  // namespace dos

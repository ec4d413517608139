// DOS paths over the drive map: the current drive, a current directory per drive, and the
// translation of DOS paths to host paths with names matched without regard to case.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "dos/dos.h"
#include "dos/hostfs.h"
#include "dos/names.h"

namespace dos {

namespace {

int slot(char letter) { return detail::upper(letter) - 'A'; }

// The drive letter in upper case, or the DOS error for a drive that cannot be used.
char readyDrive(const DriveMap& drives, char letter) {
  letter = detail::upper(letter);
  if (!drives.isMapped(letter)) throw DosError(ErrorCode::InvalidDrive);
  if (!drives.isReady(letter)) throw DosError(ErrorCode::DriveNotReady);
  return letter;
}

std::string join(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

struct Resolved {
  char drive;
  std::vector<std::string> parts;     // below the drive's root, spelt as on the host
  std::vector<std::string> dosParts;  // the same names as DOS spells them
  std::string hostRoot;
  bool found = false;  // every part exists on the host
  EntryType type = EntryType::Unknown;  // the last part's, when found
  std::shared_ptr<const detail::FolderListing> listing;  // the last part's, when a current one is kept
  std::optional<struct stat> folderStat;  // else the last part's stat, when a folder was found by one
};

std::string canonical(const std::string& hostPath) {
  char buffer[PATH_MAX];
  if (!realpath(hostPath.c_str(), buffer)) return "";
  return buffer;
}

}  // namespace

// Splits "X:..." into the drive and the path after it; `drive` is 0 when the path names none.
static std::string splitDrive(const std::string& dosPath, char& drive) {
  if (dosPath.size() >= 2 && dosPath[1] == ':' && std::isalpha(static_cast<unsigned char>(dosPath[0]))) {
    drive = detail::upper(dosPath[0]);
    return dosPath.substr(2);
  }
  drive = 0;
  return dosPath;
}

// The entry of a host folder that a DOS name names (detail::lookUpEntry), as kept by the machine.
struct KeptNames {
  static std::optional<detail::FoundEntry> find(const Machine& machine, const std::string& folder,
                                                const std::string& name, const detail::FolderListing* current) {
    if (machine.keeping_ == 0) return detail::lookUpEntry(folder, name, current);
    std::string key = folder;
    key += '\0';
    key += name;
    if (const auto it = machine.kept_.find(key); it != machine.kept_.end())
      return detail::FoundEntry{it->second.host, it->second.dos, it->second.type, it->second.listing, std::nullopt};
    std::optional<detail::FoundEntry> entry = detail::lookUpEntry(folder, name, current);
    if (entry) machine.kept_.emplace(std::move(key), Machine::KeptName{entry->host, entry->dos, entry->type, entry->listing});
    return entry;
  }
};

static Resolved resolve(const Machine& machine, const std::string& dosPathGiven) {
  // A NUL byte ends a DOS name, as it does for DOS's own file functions.
  const std::string dosPath = dosPathGiven.substr(0, dosPathGiven.find('\0'));
  char drive = 0;
  // The host reads a path up to its first NUL byte, so it ends there here too: "..<NUL>" kept as
  // a name would reach the host as "..", the folder above the drive's root.
  const std::string rest = splitDrive(dosPath.substr(0, dosPath.find('\0')), drive);
  const DriveMap& drives = machine.drives();
  drive = detail::upper(drive ? drive : machine.currentDrive());
  if (!drives.isMapped(drive)) throw DosError(ErrorCode::InvalidDrive);

  std::vector<std::string> parts;
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    // "C:\A\B"; the current drive's own needs no readiness check here: that comes below.
    const std::string current = drive == machine.currentDrive() ? machine.currentDirectory() : machine.currentDirectory(drive);
    parts = detail::splitAny(current.substr(3), "\\");
  }
  for (const std::string& piece : detail::splitAny(rest, "\\/")) {
    if (piece == ".") continue;
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();  // a path never climbs above its drive's root
      continue;
    }
    parts.push_back(piece);
  }

  Resolved r{drive, {}, {}, drives.hostRoot(drive), false, EntryType::Unknown, nullptr, std::nullopt};
  // An entry found in the root shows the drive ready; only a path that finds none there (or names
  // the root itself) asks the host about the root. Paths are resolved at every file access.
  auto requireReady = [&] {
    if (!drives.isReady(drive)) throw DosError(ErrorCode::DriveNotReady);
  };
  if (parts.empty()) {
    requireReady();
    r.found = true;
    r.type = EntryType::Directory;
  }
  std::string folder = r.hostRoot;
  bool onHost = true;
  // A folder found by its own stat brings its kept listing when that stat shows it current: the
  // next name is then found there, with no host call.
  std::shared_ptr<const detail::FolderListing> listing;
  for (const std::string& piece : parts) {
    if (onHost) {
      if (auto entry = KeptNames::find(machine, folder, piece, listing.get())) {
        r.dosParts.push_back(std::move(entry->dos));
        folder += (folder == "/" ? "" : "/") + entry->host;
        r.parts.push_back(std::move(entry->host));
        r.type = entry->type;
        listing = std::move(entry->listing);
        r.folderStat = entry->folderStat;
        continue;
      }
      if (r.parts.empty()) requireReady();
      onHost = false;
    }
    r.parts.push_back(hostTextOf(piece));  // a new name keeps the case it was given
    r.dosParts.push_back(piece);
  }
  if (onHost && !parts.empty()) {
    r.found = true;
    r.listing = std::move(listing);
  } else if (!onHost) {
    r.type = EntryType::Unknown;
    r.folderStat.reset();
  }
  return r;
}

static std::string hostOf(const Resolved& r) {
  std::string host = r.hostRoot;
  for (const std::string& p : r.parts) host += (host == "/" ? "" : "/") + p;
  return host;
}

Machine::Machine(DriveMap drives) : drives_(std::move(drives)), current_(drives_.home()) {}

Machine Machine::inWorkingFolder(DriveMap drives) {
  Machine machine(std::move(drives));
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer)) machine.enterHostFolder(buffer);
  return machine;
}

Machine Machine::fromEnvironment() { return inWorkingFolder(DriveMap::fromEnvironment()); }

std::string Machine::currentDirectory() const {
  return std::string(1, current_) + ":\\" + dirs_[static_cast<std::size_t>(slot(current_))];
}

std::string Machine::currentDirectory(char drive) const {
  drive = readyDrive(drives_, drive);
  return std::string(1, drive) + ":\\" + dirs_[static_cast<std::size_t>(slot(drive))];
}

void Machine::changeDrive(char letter) {
  forgetResolutions();
  current_ = readyDrive(drives_, letter);
}

void Machine::changeDirectory(const std::string& dosPath) {
  forgetResolutions();
  const Resolved r = resolve(*this, dosPath);
  if (!HostEntry{hostOf(r), r.found, r.type}.isFolder()) throw DosError(ErrorCode::PathNotFound);
  dirs_[static_cast<std::size_t>(slot(r.drive))] = join(r.dosParts, '\\');
}

std::string Machine::absolute(const std::string& dosPath) const {
  const Resolved r = resolve(*this, dosPath);
  return std::string(1, r.drive) + ":\\" + join(r.dosParts, '\\');
}

std::string Machine::hostPath(const std::string& dosPath) const {
  return hostOf(resolve(*this, dosPath));
}

bool HostEntry::isFolder() const {
  if (!found) return false;
  return type == EntryType::Unknown ? detail::isHostDirectory(path) : type == EntryType::Directory;
}

HostEntry Machine::hostEntry(const std::string& dosPath) const {
  const Resolved r = resolve(*this, dosPath);
  return HostEntry{hostOf(r), r.found, r.type};
}

std::pair<std::string, std::shared_ptr<const detail::FolderListing>> Machine::hostFolderListing(
    const std::string& dosPath) const {
  Resolved r = resolve(*this, dosPath);
  std::string host = hostOf(r);
  if (r.listing) return {std::move(host), std::move(r.listing)};
  if (r.found && r.type != EntryType::Directory && r.type != EntryType::Unknown) return {std::move(host), nullptr};
  return {host, detail::folderListing(host, r.folderStat ? &*r.folderStat : nullptr)};
}

std::string Machine::hostCurrentDirectory() const { return hostPath(currentDirectory()); }

// The DOS path of a host path on the ready drive whose root holds it most closely, the roots
// taken as mapped or, with `resolved`, where their links lead.
std::optional<std::string> Machine::dosPathOn(const std::string& folder, bool resolved) const {
  char best = 0;
  std::string bestRoot;
  for (char letter : drives_.letters()) {
    if (!drives_.isReady(letter)) continue;
    const std::string root = resolved ? canonical(drives_.hostRoot(letter)) : drives_.hostRoot(letter);
    if (root.empty()) continue;
    const bool inside = folder == root || root == "/" || folder.compare(0, root.size() + 1, root + "/") == 0;
    if (inside && (best == 0 || root.size() > bestRoot.size())) {
      best = letter;
      bestRoot = root;
    }
  }
  if (!best) return std::nullopt;
  const std::string below = folder.size() > bestRoot.size() ? folder.substr(bestRoot == "/" ? 1 : bestRoot.size() + 1) : "";
  std::vector<std::string> names;
  std::string parent = bestRoot;
  for (const std::string& hostName : detail::splitAny(below, "/")) {
    names.push_back(detail::dosNameIn(parent, hostName));
    parent += (parent == "/" ? "" : "/") + hostName;
  }
  return std::string(1, best) + ":\\" + join(names, '\\');
}

std::optional<std::string> Machine::dosPathOf(const std::string& hostPath) const {
  const std::string resolved = canonical(hostPath);
  if (resolved.empty()) return std::nullopt;
  // As written first, so that a link inside a drive stays on it; then where the links lead.
  std::string written = std::filesystem::absolute(hostPath).lexically_normal().string();
  while (written.size() > 1 && written.back() == '/') written.pop_back();
  if (auto dos = dosPathOn(written, false)) return dos;
  return dosPathOn(resolved, true);
}

bool Machine::enterHostFolder(const std::string& hostFolder) {
  forgetResolutions();
  const std::optional<std::string> dos = dosPathOf(hostFolder);
  if (!dos) return false;
  current_ = (*dos)[0];
  dirs_[static_cast<std::size_t>(slot(current_))] = dos->substr(3);
  return true;
}

}  // namespace dos

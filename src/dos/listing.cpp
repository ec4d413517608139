#include "dos/listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>

#include "cp437/cp437.h"
#include "dos/dos.h"
#include "dos/hostfs.h"
#include "dos/names.h"
#include "dosname/pattern.h"

namespace dos {

namespace {

// Calls fn(index, directory, stat or nullptr) for each entry of a folder's kept listing that a
// listing holds, in DOS name order; an entry is stat'ed when `details` asks for it or the
// directory read did not say what it is.
template <typename Fn>
void forEachListed(const std::string& hostFolder, bool withHidden, const std::string& pattern, Details details,
                   Listed listed, Fn&& fn) {
  const std::shared_ptr<const detail::FolderListing> listing = detail::folderListing(hostFolder);
  if (!listing) throw DosError(ErrorCode::PathNotFound);
  const std::string prefix = hostFolder == "/" ? "/" : hostFolder + "/";
  const bool everyName = pattern.empty() || pattern == "*.*";
  using detail::EntryType;
  for (const std::uint32_t i : listing->byDosKey) {
    const std::string& name = listing->names[i];
    EntryType type = listing->types[i];
    if ((name[0] == '.' && !withHidden) || type == EntryType::Other) continue;
    if ((listed == Listed::Directories && type == EntryType::File) ||
        (listed == Listed::Files && type == EntryType::Directory))
      continue;
    if (!everyName && !matchesPattern(listing->dosNames[i], pattern)) continue;
    struct stat st;
    const bool stated = type == EntryType::Unknown || details == Details::SizesAndTimes;
    if (stated) {
      if (::stat((prefix + name).c_str(), &st) != 0) continue;  // a dangling link or a name gone meanwhile
      if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
      type = S_ISDIR(st.st_mode) ? EntryType::Directory : EntryType::File;
    }
    const bool directory = type == EntryType::Directory;
    if ((listed == Listed::Directories && !directory) || (listed == Listed::Files && directory)) continue;
    fn(*listing, i, directory, stated ? &st : nullptr);
  }
}

}  // namespace

std::vector<DirEntry> listHostFolder(const std::string& hostFolder, bool withHidden, const std::string& pattern,
                                     Details details, Listed listed) {
  std::vector<DirEntry> entries;
  forEachListed(hostFolder, withHidden, pattern, details, listed,
                [&](const detail::FolderListing& l, std::uint32_t i, bool directory, const struct stat* st) {
                  DirEntry e;
                  e.name = l.dosNames[i];
                  e.hostName = l.names[i];
                  e.directory = directory;
                  e.hidden = e.hostName[0] == '.';
                  if (st) {
                    e.size = directory ? 0 : static_cast<std::uintmax_t>(st->st_size);
                    e.modified = st->st_mtime;
                    e.readOnly = (st->st_mode & S_IWUSR) == 0;
                  }
                  entries.push_back(std::move(e));
                });
  return entries;
}

std::vector<std::string> listHostNames(const std::string& hostFolder, const std::string& pattern, Listed listed) {
  std::vector<std::string> names;
  forEachListed(hostFolder, false, pattern, Details::Kinds, listed,
                [&](const detail::FolderListing& l, std::uint32_t i, bool, const struct stat*) {
                  names.push_back(l.dosNames[i]);
                });
  return names;
}

bool matchesPattern(const std::string& name, const std::string& pattern) { return dosname::matches(name, pattern); }

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

FileSpec matchFiles(const Machine& machine, const std::string& spec) {
  FileSpec f;
  const auto sep = spec.find_last_of("\\/");
  if (sep != std::string::npos) {
    f.typedFolder = spec.substr(0, sep + 1);
  } else if (spec.size() >= 2 && spec[1] == ':') {
    f.typedFolder = spec.substr(0, 2);
  }
  f.pattern = spec.substr(f.typedFolder.size());
  if (f.pattern.empty()) f.pattern = "*.*";
  const std::string folder = f.typedFolder.empty() ? "." : f.typedFolder;
  f.hostFolder = machine.hostPath(folder);
  f.dosFolder = machine.absolute(folder);
  if (!detail::isHostDirectory(f.hostFolder)) throw DosError(ErrorCode::PathNotFound);
  if (hasWildcard(f.pattern)) {
    f.entries = listHostFolder(f.hostFolder, false, f.pattern);
    return f;
  }
  std::string dosName;
  const auto hostName = detail::findEntry(f.hostFolder, f.pattern, &dosName);
  struct stat st;
  if (!hostName || ::stat((f.hostFolder + "/" + *hostName).c_str(), &st) != 0) return f;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return f;
  DirEntry e;
  e.name = dosName;
  e.hostName = *hostName;
  e.directory = S_ISDIR(st.st_mode);
  e.size = e.directory ? 0 : static_cast<std::uintmax_t>(st.st_size);
  e.modified = st.st_mtime;
  f.entries.push_back(std::move(e));
  return f;
}

namespace {

// A host name cut into whole UTF-8 characters; each malformed part is a character of its own.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    cp437::decodeUtf8(text, i);
    out.push_back(text.substr(start, i - start));
  }
  return out;
}

// Splits at the last '.' that is not the first character.
void splitAtDot(const std::vector<std::string>& chars, std::vector<std::string>& base, std::vector<std::string>& ext,
                bool& hasDot) {
  std::size_t dot = chars.size();
  for (std::size_t i = chars.size(); i-- > 1;)
    if (chars[i] == ".") {
      dot = i;
      break;
    }
  hasDot = dot < chars.size();
  base.assign(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(dot));
  ext.assign(chars.begin() + static_cast<std::ptrdiff_t>(std::min(dot + 1, chars.size())), chars.end());
}

std::string renamedPart(const std::vector<std::string>& source, const std::vector<std::string>& pattern) {
  std::string out;
  std::size_t i = 0;
  for (const std::string& p : pattern) {
    if (p == "*") {
      for (; i < source.size(); ++i) out += source[i];
      break;
    }
    if (p == "?") {
      if (i < source.size()) out += source[i];
    } else {
      out += p;
    }
    ++i;
  }
  return out;
}

}  // namespace

std::string renamedByPattern(const std::string& hostName, const std::string& dosPattern) {
  std::vector<std::string> sourceBase, sourceExt, patternBase, patternExt;
  bool sourceDot = false, patternDot = false;
  splitAtDot(characters(hostName), sourceBase, sourceExt, sourceDot);
  splitAtDot(characters(hostTextOf(dosPattern)), patternBase, patternExt, patternDot);
  const std::string base = renamedPart(sourceBase, patternBase);
  const std::string ext = patternDot ? renamedPart(sourceExt, patternExt) : "";
  return ext.empty() ? base : base + "." + ext;
}

std::string deviceName(std::string_view dosPath) {
  const auto sep = dosPath.find_last_of("\\/:");
  std::string_view last = sep == std::string_view::npos ? dosPath : dosPath.substr(sep + 1);
  last = last.substr(0, last.find('.'));
  for (const char* device : {"NUL", "CON"})
    if (sameDosName(last, device)) return device;
  return "";
}

}  // namespace dos

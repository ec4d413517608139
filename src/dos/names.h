#pragma once
// Host names are UTF-8; DOS names are code page 437 bytes. This is the one place where the two
// meet: every listing shows dosNameOf() of a host entry, and every DOS path finds its host entry by
// comparing DOS names, so the interpreter, the file lists and the file services agree.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The DOS spelling of a host name: each character as its code page 437 byte. A character that
// code page 437 lacks, a control character, a path separator (a backslash is an ordinary character on
// the host) and each malformed part of the UTF-8 become '?', so no DOS name can hold a control
// byte or name another folder. Within a folder, dosNamesOf() makes the names unique.
std::string dosNameOf(std::string_view hostName);

// Whether a host name is the UTF-8 spelling of its own DOS spelling ("README", or "caf" and an e
// acute in UTF-8), so that the DOS text spelt back for the host finds that very entry.
bool spellsItsDosName(std::string_view hostName);

// The DOS names of one folder's entries (all of them, hidden ones too), in the order given. Host
// names whose DOS spellings are equal without regard to case share one DOS text; one of them keeps
// it -- the first in host byte order that spellsItsDosName, else the first -- and each of the
// others gets a tail "~1", "~2", ... in front of its extension ("my file~1.txt"), the lowest number
// whose name no entry of the folder has in any case. So every DOS name finds its own entry again.
std::vector<std::string> dosNamesOf(const std::vector<std::string>& hostNames);

// dosNamesOf() with what it works out on the way, for a listing that keeps them: each name's DOS
// spelling in upper case, the names in order of those (then of host bytes), and whether any name
// got a tail (else each DOS name is its spelling).
struct FolderNames {
  std::vector<std::string> dosNames;
  std::vector<std::string> spellings;
  std::vector<std::uint32_t> bySpelling;
  bool tailed = false;
};
FolderNames namesOfFolder(const std::vector<std::string>& hostNames);

// Of two host names whose DOS spellings are equal without regard to case, whether `a` keeps the
// DOS text rather than `b` (see dosNamesOf).
bool keepsDosNameBefore(std::string_view a, std::string_view b);

// DOS text (a name new on the host, a program's argument) for the host: bytes 128..255 become the
// UTF-8 of their code page 437 characters (255 the no-break space), the rest stays as it is.
std::string hostTextOf(std::string_view dosText);

// Host text (a command line given to plixa -c) as DOS text: each UTF-8 character as its code page
// 437 byte, '?' for one that code page 437 lacks; ASCII, control characters included, stays.
std::string dosTextOf(std::string_view hostText);

// A code page 437 letter in upper case: ASCII and the accented letters that code page 437 has in
// both cases ("é" 130 -> "É" 144).
char upperDos(char c);

// DOS names are equal without regard to letter case.
bool sameDosName(std::string_view a, std::string_view b);

}  // namespace dos

#pragma once
// Host names are UTF-8; DOS names are code page 437 bytes. This is the one place where the two
// meet: every listing shows dosNameOf() of a host entry, and every DOS path finds its host entry by
// comparing DOS names, so the interpreter, the file lists and the file services agree.
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The DOS name of a host name: each character as its code page 437 byte. A character that code
// page 437 lacks, a control character and a byte that is no UTF-8 become '?', so no listed name
// can hold a control byte.
std::string dosNameOf(std::string_view hostName);

// The DOS names of the entries of one folder, in the order given: what every listing of that
// folder shows and every look-up in it matches.
std::vector<std::string> dosNamesOf(const std::vector<std::string>& hostNames);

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

#pragma once
// Small helpers over the host file system shared by the DOS layer's modules (not for other layers).
#include <optional>
#include <string>
#include <vector>

namespace dos::detail {

char upper(char c);  // upperDos (names.h)
std::string upperCase(std::string s);
bool sameName(const std::string& a, const std::string& b);  // sameDosName (names.h)

// The host entry of hostFolder that a DOS name names: the DOS bytes as a host name, then their
// UTF-8 spelling, then an entry whose DOS name (names.h) matches without regard to case. Nothing
// when there is none.
std::optional<std::string> findEntry(const std::string& hostFolder, const std::string& dosName);
// All entry names of a host folder except "." and ".."; empty when it cannot be read.
std::vector<std::string> entryNames(const std::string& hostFolder);

bool isHostDirectory(const std::string& hostPath);  // follows symbolic links
bool isHostFile(const std::string& hostPath);       // a regular file, following symbolic links
bool isHostExecutable(const std::string& hostPath);  // a regular file the process may execute

// A host file's bytes; throws the DosError DOS would give (FileNotFound, AccessDenied, ...).
std::string readHostFile(const std::string& hostPath);
// Creates or replaces a host file whole and atomically (a new file beside it, then a rename). A
// file that is replaced keeps its permissions; a new one gets newFileMode, or the default ones
// when it is negative. Throws DosError.
void writeHostFileAtomically(const std::string& hostPath, const std::string& bytes, int newFileMode = -1);

// Splits at any of the separator characters, dropping empty pieces.
std::vector<std::string> splitAny(const std::string& text, const std::string& separators);
std::string trimBlanks(const std::string& s);  // spaces and tabs at both ends

}  // namespace dos::detail

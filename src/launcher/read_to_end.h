#pragma once
// Reading a host file with POSIX calls (the launcher keeps no iostream), shared by the drive map
// and the menu commands' import; each opens the file its own way and words its own failure.
#include <string>

namespace launcher {

// Appends what is left to read of fd, up to its end, to bytes: 0, or the errno of the read that
// failed (bytes then holds what came before it).
int readToEnd(int fd, std::string& bytes);

}  // namespace launcher

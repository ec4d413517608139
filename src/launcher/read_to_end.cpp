#include "launcher/read_to_end.h"

#include <unistd.h>

#include <cerrno>

namespace launcher {

int readToEnd(int fd, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace launcher

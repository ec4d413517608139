#pragma once
// The real terminal backend at 80 x 25, writing into a scratch file instead of a terminal, so a
// benchmark can count the bytes a terminal would get. Input is /dev/null.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "toolkit/terminal/terminal_backend.h"

namespace benchsupport {

struct ScratchTerminal {
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::fopen("/dev/null", "r");
  std::unique_ptr<tk::TerminalBackend> backend = std::make_unique<tk::TerminalBackend>(out, in, "xterm-256color", 25, 80);

  ScratchTerminal() = default;
  ~ScratchTerminal() {
    backend.reset();
    std::fclose(out);
    std::fclose(in);
  }
  ScratchTerminal(const ScratchTerminal&) = delete;
  ScratchTerminal& operator=(const ScratchTerminal&) = delete;

  // Bytes written since the last call; the file is emptied for the next.
  long take() {
    off_t at = lseek(fileno(out), 0, SEEK_CUR);
    if (ftruncate(fileno(out), 0) != 0 || lseek(fileno(out), 0, SEEK_SET) != 0) std::perror("bench");
    return static_cast<long>(at);
  }
};

}  // namespace benchsupport

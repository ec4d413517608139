#pragma once
// A terminal backend whose output goes to a temporary file and whose input comes from a pipe: no
// terminal to ask anything, and every byte it writes can be read back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "cp437/cp437.h"
#include "toolkit/terminal/terminal_backend.h"

namespace termtest {

class Term {
 public:
  explicit Term(int rows = 25, int cols = 80, const char* term = "xterm-256color") {
    out_ = std::tmpfile();
    int fds[2];
    if (out_ == nullptr || pipe(fds) != 0) throw std::runtime_error("no streams");
    in_ = fdopen(fds[0], "r");
    writeFd_ = fds[1];
    backend = std::make_unique<tk::TerminalBackend>(out_, in_, term, rows, cols);
    take();
  }
  ~Term() {
    backend.reset();
    std::fclose(out_);
    std::fclose(in_);
    if (writeFd_ >= 0) close(writeFd_);
  }
  Term(const Term&) = delete;
  Term& operator=(const Term&) = delete;

  // What the backend wrote since the last call.
  std::string take() {
    struct stat st;
    fstat(fileno(out_), &st);
    std::string bytes(static_cast<std::size_t>(st.st_size - mark_), '\0');
    if (!bytes.empty() && pread(fileno(out_), bytes.data(), bytes.size(), mark_) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("short read");
    mark_ = st.st_size;
    return bytes;
  }
  // Bytes for the backend to read, as typed.
  void send(const std::string& bytes) {
    if (write(writeFd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("short write");
  }
  // The end of the input, as when the terminal goes away.
  void endInput() {
    close(writeFd_);
    writeFd_ = -1;
  }
  std::unique_ptr<tk::TerminalBackend> backend;

 private:
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  int writeFd_ = -1;
  off_t mark_ = 0;
};

// A code point as the UTF-8 bytes a terminal is sent.
inline std::string utf8(char32_t cp) {
  std::string s;
  cp437::appendUtf8(s, cp);
  return s;
}

}  // namespace termtest

#pragma once
// The text of the batch files being run, kept between their lines. DOS reads a batch file again
// for every line, so a file that a command rewrites goes on in its new contents; reading it again
// is needed only after something that may have changed it (a program, a redirection, a file
// command, a wait for the user), so the lines in between cost no system call, and a GOTO finds
// its label in an index made once.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>

#include "dos/hostfs.h"

namespace dos::detail {

class BatchText {
 public:
  enum class Read { Line, End, Missing };

  // The line that starts at `offset` (CR LF or LF ended, the CR dropped; a Ctrl+Z ends the file)
  // and where the next one starts.
  Read line(const std::string& hostPath, long offset, std::string& line, long& next);
  // Where the line after the first ":label" starts (the first eight characters compared without
  // regard to case), or -1 when the file has none or cannot be read.
  long labelOffset(const std::string& hostPath, std::string_view label);

  // Something ran that may have written files: each batch file is checked again at its next line.
  void mayHaveChanged() { ++changes_; }

 private:
  struct Kept {
    std::string bytes;
    FileStamp stamp;
    off_t size = 0;
    bool settled = false;   // read at least a timestamp tick after its last change
    std::uint64_t checkedAt = 0;  // the value of changes_ when it was last known current
    timespec checkedTime{};
    bool labelsMade = false;
    std::unordered_map<std::string, long> labels;  // upper-cased first eight characters -> offset
  };
  // The file's text, read again if it may have changed; nullptr when it cannot be opened, and
  // `tooBig` when it is not kept (it is then read line by line from the file).
  Kept* current(const std::string& hostPath, bool& tooBig);

  std::unordered_map<std::string, std::unique_ptr<Kept>> kept_;
  std::uint64_t changes_ = 1;
};

}  // namespace dos::detail

#pragma once
// A scratch folder per test, with helpers to lay out host files and drives in it.
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "dos/dos.h"

namespace dostest {

class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& path() const { return root_; }
  std::string at(const std::string& relative) const { return root_ + "/" + relative; }
  // Writes a file (making its folders); executable files get mode 0755.
  void write(const std::string& relative, const std::string& bytes, bool executable = false) const;
  // A "#!/bin/sh" script with the given body.
  void script(const std::string& relative, const std::string& body) const;
  void mkdir(const std::string& relative) const;
  std::string read(const std::string& relative) const;  // "" when missing
  bool exists(const std::string& relative) const;

 private:
  std::string root_;
};

// A machine over the scratch folder: C: is <scratch>/C (made), D: is <scratch>/D (made),
// N: is mapped to a folder that does not exist.
dos::Machine machineOver(const Scratch& scratch);

// Runs fn in a forked child: the text it returns, or nothing when the child did not end by itself.
std::optional<std::string> inChild(const std::function<std::string()>& fn);

// Runs fn in a forked child that file permissions hold for: run as root, the child first becomes
// the user nobody, and the scratch folder is opened to it (its contents keep their modes). The
// text fn returns, or nothing when the child could not drop root or did not end by itself.
std::optional<std::string> inUnprivilegedChild(const Scratch& scratch, const std::function<std::string()>& fn);

// The code of the DosError that f throws; nothing when it throws none.
std::optional<dos::ErrorCode> errorOf(const std::function<void()>& f);

}  // namespace dostest

namespace dos {
// Test failures name the error by its text.
inline void PrintTo(ErrorCode code, std::ostream* os) { *os << errorText(code); }
}  // namespace dos

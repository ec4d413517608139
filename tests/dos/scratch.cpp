#include "scratch.h"

#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace dostest {

Scratch::Scratch() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/plixa-dos-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

std::optional<std::string> inChild(const std::function<std::string()>& fn) {
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(channel[0]);
    const std::string text = fn();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(channel[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(1);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

std::optional<std::string> inUnprivilegedChild(const Scratch& scratch, const std::function<std::string()>& fn) {
  const bool root = ::geteuid() == 0;
  if (root) ::chmod(scratch.path().c_str(), 0755);
  return inChild([&] {
    constexpr uid_t kNobody = 65534;
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(1);
    return fn();
  });
}

Scratch::~Scratch() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void Scratch::write(const std::string& relative, const std::string& bytes, bool executable) const {
  const fs::path p = at(relative);
  fs::create_directories(p.parent_path());
  {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
  }
  if (executable) ::chmod(p.c_str(), 0755);
}

void Scratch::script(const std::string& relative, const std::string& body) const {
  write(relative, "#!/bin/sh\n" + body + "\n", true);
}

void Scratch::mkdir(const std::string& relative) const { fs::create_directories(at(relative)); }

std::string Scratch::read(const std::string& relative) const {
  std::ifstream in(at(relative), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Scratch::exists(const std::string& relative) const { return fs::exists(at(relative)); }

dos::Machine machineOver(const Scratch& scratch) {
  scratch.mkdir("C");
  scratch.mkdir("D");
  dos::DriveMap map;
  map.map('C', scratch.at("C"));
  map.map('D', scratch.at("D"));
  map.map('N', scratch.at("absent"));
  map.setHome('C');
  return dos::Machine(map);
}

std::optional<dos::ErrorCode> errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const dos::DosError& e) {
    return e.code();
  }
  return std::nullopt;
}

}  // namespace dostest

#include "scratch.h"

#include <stdlib.h>
#include <sys/stat.h>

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

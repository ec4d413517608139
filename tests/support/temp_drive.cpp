#include "support/temp_drive.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

std::string makeTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/plixa-drive-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  return pattern;
}

std::string besideRoot(const std::string& root, char letter) { return root + "-" + std::string(1, letter); }

dos::Machine machineOver(const std::string& root, const std::map<char, bool>& otherDrives) {
  dos::DriveMap map;
  map.map('C', root);
  for (const auto& [letter, ready] : otherDrives) {
    if (ready) fs::create_directory(besideRoot(root, letter));
    map.map(letter, besideRoot(root, letter));
  }
  map.setHome('C');
  return dos::Machine(map);
}

}  // namespace

data::ConfigRecord DriveOptions::defaultConfig() {
  data::ConfigRecord c;
  c.backChoice = " 3";
  c.foreChoice = " 1";
  c.saverSwitch = 'y';
  c.driveLetter = 'C';
  c.lastPage = 1;
  return c;
}

data::MenuRecord emptyButton() { return data::emptyButtonRecord(); }

data::MenuRecord button(const std::string& title, const std::string& directory, const std::string& program,
                        bool askParameters, bool pause, const std::string& password) {
  return data::buttonRecord(data::trimSpaces(title), directory, program, askParameters, pause,
                            password.empty() ? data::kNoPasswordMarker : data::codePassword(1, password));
}

TempDrive::TempDrive(const DriveOptions& options) : root_(makeTempFolder()), machine_(machineOver(root_, options.otherDrives)) {
  if (!options.installed) return;
  fs::create_directory(root_ + "/plixa");
  std::vector<data::MenuRecord> store;
  for (long n = 1; n <= data::kMenuRecordCount; ++n) {
    auto it = options.records.find(n);
    store.push_back(it != options.records.end() ? it->second : emptyButton());
  }
  if (!options.adminPassword.empty())
    store.back().password = data::fixedField(data::codePassword(1, options.adminPassword), 20);
  writeFile("plixa/menustor.dat", data::recordFileBytes(store));
  // Each button's directory is there, on a drive that is ready, as on a drive in use: running a
  // button checks it. A test of a directory that has gone removes it.
  for (const auto& [n, record] : options.records) {
    std::string dir = data::trimSpaces(record.directory);
    if (dir.size() < 3 || dir[1] != ':' || dir[2] != '\\') continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(dir[0])));
    const auto other = options.otherDrives.find(letter);
    if (letter != 'C' && (other == options.otherDrives.end() || !other->second)) continue;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    fs::create_directories(driveRoot(letter) + "/" + dir.substr(3));
  }
  writeFile("plixa/menucnfg.dat", options.config.toBytes());
  std::vector<data::PageTitleRecord> titles;
  for (long p = 1; p <= data::kPageCount; ++p) {
    auto it = options.pageTitles.find(p);
    data::PageTitleRecord t;
    t.title = data::centrePageTitle(it != options.pageTitles.end() ? it->second : "");
    titles.push_back(t);
  }
  writeFile("plixa/pgecnfg.dat", data::recordFileBytes(titles));
}

TempDrive::~TempDrive() {
  std::error_code ec;
  for (char letter : machine_.drives().letters())
    if (letter != 'C') fs::remove_all(besideRoot(root_, letter), ec);
  fs::remove_all(root_, ec);
}

std::string TempDrive::driveRoot(char letter) const { return letter == 'C' ? root_ : besideRoot(root_, letter); }

std::string TempDrive::hostPath(const std::string& relative) const { return root_ + "/" + relative; }

std::string TempDrive::readFile(const std::string& relative) const {
  std::ifstream in(hostPath(relative), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void TempDrive::writeFile(const std::string& relative, const std::string& bytes) const {
  const fs::path p = hostPath(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

bool TempDrive::exists(const std::string& relative) const { return fs::exists(hostPath(relative)); }

std::unique_ptr<HeadlessUi> makeHeadlessUi() { return std::make_unique<HeadlessUi>(); }

System makeSystem(TempDrive& drive, HeadlessUi& hui) {
  System sys;
  sys.ui = &hui.ui;
  sys.machine = &drive.machine();
  sys.homeDrive = std::string(1, drive.letter());
  return sys;
}

System startedSystem(TempDrive& drive, HeadlessUi& hui) {
  System sys = makeSystem(drive, hui);
  sys.configRecord = drive.config();
  sys.adminPassword = data::trimSpaces(drive.menuRecord(data::kAdminRecord).password);
  return sys;
}

}  // namespace testsupport

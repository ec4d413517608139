#pragma once
// Test fixtures: a temporary folder mapped as drive C: holding an installed plixa folder, and a
// toolkit over the headless backend.
#include <map>
#include <memory>
#include <string>

#include "data/records.h"
#include "dos/dos.h"
#include "forms/system.h"
#include "toolkit/testing/headless.h"
#include "toolkit/toolkit.h"

namespace testsupport {

struct DriveOptions {
  bool installed = true;  // false: the drive is empty (no plixa folder)
  // menucnfg.dat record 1; driveLetter should stay 'C'.
  data::ConfigRecord config = defaultConfig();
  // Records of menustor.dat to write over the empty buttons (1..376).
  std::map<long, data::MenuRecord> records = {};
  // Page titles by page (1..25), centred as the page title editor stores them.
  std::map<long, std::string> pageTitles = {};
  // Non-empty: record 376 holds this password's digest, so start-up takes the normal branch.
  std::string adminPassword = {};
  // More drive letters (upper case), each mapped to a folder beside C:'s; false leaves the folder
  // missing, so that drive is not ready.
  std::map<char, bool> otherDrives = {};

  static data::ConfigRecord defaultConfig();  // " 3", " 1", "y", 'C', page 1
};

// An empty button: title 19 NUL + space, blank texts, no pause, the marker as password.
data::MenuRecord emptyButton();
// A button as the command editor stores it; an empty password leaves it unprotected.
data::MenuRecord button(const std::string& title, const std::string& directory, const std::string& program,
                        bool askParameters = false, bool pause = false, const std::string& password = "");

class TempDrive {
 public:
  explicit TempDrive(const DriveOptions& options = {});
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& root() const { return root_; }  // host folder of C:
  std::string driveRoot(char letter) const;          // host folder of C: or of one of otherDrives
  char letter() const { return 'C'; }
  dos::Machine& machine() { return machine_; }
  // Host path of a file given relative to the root with '/' ("plixa/menustor.dat").
  std::string hostPath(const std::string& relative) const;
  std::string readFile(const std::string& relative) const;  // "" when missing
  void writeFile(const std::string& relative, const std::string& bytes) const;
  bool exists(const std::string& relative) const;

  data::MenuRecord menuRecord(long n) const { return data::readMenuRecord(machine_, 'C', n); }
  data::ConfigRecord config() const { return data::readConfigRecord(machine_, 'C'); }

 private:
  std::string root_;
  dos::Machine machine_;
};

// A toolkit over a headless backend; the backend's script drives it.
struct HeadlessUi {
  tk::HeadlessBackend backend;
  tk::Toolkit ui{backend};
};
std::unique_ptr<HeadlessUi> makeHeadlessUi();

// Shared values wired to the drive and the toolkit, home drive C.
System makeSystem(TempDrive& drive, HeadlessUi& hui);
// The same as start-up leaves them: menucnfg.dat's record read, the administrator password known.
System startedSystem(TempDrive& drive, HeadlessUi& hui);

}  // namespace testsupport

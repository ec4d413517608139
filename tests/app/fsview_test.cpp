// The toolkit's lists over the DOS machine.
#include "app/fsview.h"

#include <gtest/gtest.h>

#include <functional>

#include "dos/scratch.h"
#include "toolkit/toolkit.h"

using dostest::Scratch;

namespace {

// The toolkit error a call raises, or Unknown when it raises none.
tk::Error errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const tk::RuntimeError& e) {
    return e.code();
  }
  return tk::Error::Unknown;
}

TEST(FileSystemViewTest, ListsDrivesDirectoriesAndVisibleFiles) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  s.mkdir("C/Games/Doom");
  s.mkdir("C/Games/.cache");
  s.mkdir("C/Games/arcade");
  s.write("C/Games/DOOM.EXE", "");
  s.write("C/Games/setup.exe", "");
  s.write("C/Games/go.bat", "");
  s.write("C/Games/.hidden.exe", "");
  machine.changeDirectory("games\\doom");
  app::DosFileSystemView view(machine);

  EXPECT_EQ(view.drives(), "CDN");
  EXPECT_EQ(view.currentDrive(), 'C');
  EXPECT_EQ(view.currentDirectory('c'), "C:\\Games\\Doom");
  EXPECT_EQ(view.currentDirectory('D'), "D:\\");
  EXPECT_EQ(view.resolveDirectory("c:..\\..\\GAMES"), "C:\\Games");
  EXPECT_EQ(view.subdirectories("C:\\GAMES"), (std::vector<std::string>{"arcade", "Doom"}));
  EXPECT_EQ(view.files("C:\\Games", "*.exe"), (std::vector<std::string>{"DOOM.EXE", "setup.exe"}));
  EXPECT_EQ(view.files("C:\\Games", "*.*"), (std::vector<std::string>{"DOOM.EXE", "go.bat", "setup.exe"}));
}

TEST(FileSystemViewTest, ListsHostNamesAsTheirCodePage437Characters) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  s.write("C/Caf\xC3\xA9s/men\xC3\xBC.exe", "");
  s.write("C/Caf\xC3\xA9s/price\xE2\x82\xAC.exe", "");
  app::DosFileSystemView view(machine);
  EXPECT_EQ(view.subdirectories("C:\\"), (std::vector<std::string>{"Caf\x82s"}));
  EXPECT_EQ(view.resolveDirectory("C:\\CAF\x90S"), "C:\\Caf\x82s");
  // A character code page 437 lacks shows as '?', and the name still leads back to the file.
  EXPECT_EQ(view.files("C:\\Caf\x82s", "*.exe"), (std::vector<std::string>{"men\x81.exe", "price?.exe"}));
  EXPECT_EQ(machine.hostPath("C:\\Caf\x82s\\price?.exe"), s.at("C/Caf\xC3\xA9s/price\xE2\x82\xAC.exe"));
}

TEST(FileSystemViewTest, ReportsFailuresAsTheToolkitShowsThem) {
  Scratch s;
  const dos::Machine machine = dostest::machineOver(s);
  app::DosFileSystemView view(machine);
  // N: is mapped to a folder that is missing: a disk that is not ready. Q: is not mapped at all.
  EXPECT_EQ(errorOf([&] { view.currentDirectory('N'); }), tk::Error::DiskNotReady);
  EXPECT_EQ(errorOf([&] { view.resolveDirectory("N:\\"); }), tk::Error::DiskNotReady);
  EXPECT_EQ(errorOf([&] { view.currentDirectory('Q'); }), tk::Error::DeviceUnavailable);
  EXPECT_EQ(errorOf([&] { view.resolveDirectory("Q:\\"); }), tk::Error::DeviceUnavailable);
  EXPECT_EQ(errorOf([&] { view.resolveDirectory("C:\\nowhere"); }), tk::Error::PathNotFound);
  EXPECT_EQ(errorOf([&] { view.files("C:\\nowhere", "*.*"); }), tk::Error::PathNotFound);
  EXPECT_EQ(errorOf([&] { view.subdirectories("N:\\"); }), tk::Error::DiskNotReady);
}

}  // namespace

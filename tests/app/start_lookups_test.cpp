// What a start of the menu asks the host about by path, from start-up through its first wait for
// the user and an EXIT: the plixa folder once, and no data file when the folder's listing is kept
// (the launcher's search for the menu program leaves it so), or each data file once when the
// folder changed too lately for its listing to be kept.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/startup.h"
#include "dos/hostfs.h"
#include "forms/mainmenu/mainmenu.h"
#include "forms/password/password.h"
#include "support/stat_counts.h"
#include "support/temp_drive.h"

namespace {

TEST(StartLookups, TheMenuAsksAboutThePlixaFolderOnceAndEachDataFileAtMostOnce) {
  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "the folder's listing kept" : "the folder changed just now");
    testsupport::DriveOptions options;
    options.adminPassword = "pw";
    testsupport::TempDrive drive(options);
    drive.writeFile("plixa/menusalt.dat", std::string(16, 's'));
    if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    (void)drive.machine().hostFolderListing("C:\\plixa");  // as the launcher's program line reads it
    auto hui = testsupport::makeHeadlessUi();
    System sys = testsupport::makeSystem(drive, *hui);
    definePasswordForm(hui->ui, sys);
    defineMainMenu(hui->ui, sys);
    hui->backend.alt('x');

    testsupport::StatCounts stats;
    EXPECT_EQ(app::runMenuProgram(sys), 0);
    EXPECT_TRUE(hui->backend.scriptDone());
    EXPECT_EQ(stats.of(drive.hostPath("plixa")), 1);
    for (const char* file : {"menustor.dat", "menucnfg.dat", "pgecnfg.dat", "menusalt.dat"})
      EXPECT_EQ(stats.of(drive.hostPath(std::string("plixa/") + file)), settled ? 0 : 1) << file;
  }
}

}  // namespace

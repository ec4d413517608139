#pragma once
// The whole menu over a temporary drive: every form built on a headless toolkit, the drive lists
// seeing the drive through the DOS adapter, and the shared values as start-up leaves them. The
// scenarios of the forms the main menu opens start here and reach those forms as a user does.
#include <functional>
#include <memory>
#include <string>

#include "app/fsview.h"
#include "support/temp_drive.h"

namespace testsupport {

// A screen cell, 0-based.
struct Cell {
  int row, col;
};

// Cells of the main menu, from its own control table: a control's middle row, five cells in from
// its left edge (or its last cell, when narrower).
Cell controlCell(const std::string& name, int index = -1);
Cell runButtonCell(int button);               // run button 1..15
inline const Cell kEditCommandCell = controlCell("Command13");  // edit mode on and off
inline const Cell kNextPageCell = controlCell("pagebuttn", 2);
inline const Cell kExitCell = controlCell("Command14");
inline const Cell kEditTitleCell = controlCell("titleeditbuttn");
inline constexpr Cell kEditHintCell{1, 20};    // editlabel, while edit mode is on

struct MenuSession {
  explicit MenuSession(const DriveOptions& options = {});

  TempDrive drive;
  std::unique_ptr<HeadlessUi> hui = makeHeadlessUi();
  System sys;
  app::DosFileSystemView disks;
  tk::HeadlessBackend& script;
  tk::Toolkit& ui;

  tk::Form& form(const std::string& name) { return ui.form(name); }
  tk::Control& c(const std::string& formName, const std::string& control, int index = -1) {
    return ui.form(formName).control(control, index);
  }

  MenuSession& click(Cell at);
  MenuSession& doubleClick(Cell at);
  MenuSession& check(std::function<void()> fn);
  // Edit mode on, then a click on the run button: its password (if any) and then the editor.
  MenuSession& editButton(int button);

  // Shows the main menu: true when it closed, false when the script ran dry with it still up.
  // Either way every step of the script must have run, so no checkpoint is skipped unseen.
  bool run();

  // The 255 bytes of record n of menustor.dat, and the 19 of page n in pgecnfg.dat, as on disk.
  std::string menuRecordBytes(long n) const;
  std::string pageRecordBytes(long page) const;
};

}  // namespace testsupport

#include "support/menu_session.h"

#include <gtest/gtest.h>

#include "forms/all/forms.h"

namespace testsupport {

Cell runButtonCell(int button) {
  const int row = 8 + 3 * ((button - 1) % 5);
  const int col = 1 + 24 * ((button - 1) / 5);
  return {row + 1, 3 + col + 5};
}

MenuSession::MenuSession(const DriveOptions& options)
    : drive(options), sys(startedSystem(drive, *hui)), disks(drive.machine()), script(hui->backend), ui(hui->ui) {
  ui.fileSystem = &disks;
  defineMenuForms(ui, sys);
}

MenuSession& MenuSession::click(Cell at) {
  script.click(at.row, at.col);
  return *this;
}

MenuSession& MenuSession::doubleClick(Cell at) {
  script.doubleClick(at.row, at.col);
  return *this;
}

MenuSession& MenuSession::check(std::function<void()> fn) {
  script.checkpoint(std::move(fn));
  return *this;
}

MenuSession& MenuSession::editButton(int button) { return click(kEditCommandCell).click(runButtonCell(button)); }

bool MenuSession::run() {
  bool closed = true;
  try {
    ui.form("Mainmenu").show();
  } catch (const tk::ScriptExhausted&) {
    closed = false;
  }
  EXPECT_TRUE(script.scriptDone()) << "steps left after the menu closed";
  return closed;
}

std::string MenuSession::menuRecordBytes(long n) const {
  return drive.readFile("plixa/menustor.dat").substr(static_cast<std::size_t>((n - 1) * 255), 255);
}

std::string MenuSession::pageRecordBytes(long page) const {
  return drive.readFile("plixa/pgecnfg.dat").substr(static_cast<std::size_t>((page - 1) * 19), 19);
}

}  // namespace testsupport

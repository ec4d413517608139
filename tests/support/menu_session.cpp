#include "support/menu_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "forms/all/forms.h"
#include "forms/mainmenu/mainmenu.h"

namespace testsupport {

Cell controlCell(const std::string& name, int index) {
  const auto& table = mainmenu::controlTable();
  auto spec = [&table](const std::string& n, int i) -> const tk::ControlSpec& {
    for (const tk::ControlSpec& c : table)
      if (c.name == n && c.index == i) return c;
    throw std::invalid_argument("the main menu has no control " + n);
  };
  const tk::ControlSpec& c = spec(name, index);
  const tk::FormSpec form = mainmenu::formSpec();
  int row = form.row + c.row + c.height / 2;
  int col = form.col + c.col + std::min(5, c.width - 1);
  // A frame's inside starts one cell in from its border; a picture box has none.
  for (const tk::ControlSpec* in = &c; !in->container.empty();) {
    in = &spec(in->container, -1);
    const int border = in->kind == tk::Kind::Frame ? 1 : 0;
    row += in->row + border;
    col += in->col + border;
  }
  return {row, col};
}

Cell runButtonCell(int button) { return controlCell("runbutton", button); }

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

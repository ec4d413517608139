// Lists, drop-downs, scroll bars and the drive, directory and file lists over an in-memory disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/testing/headless.h"
#include "toolkit/testing/memory_filesystem.h"
#include "toolkit/toolkit.h"

namespace {

using tk::ControlSpec;
using tk::FormSpec;
using tk::Kind;
using ::testing::ElementsAre;

struct Lists : ::testing::Test {
  tk::HeadlessBackend be;
  tk::Toolkit ui{be};
  std::vector<std::string> log;
  tk::Form* form = nullptr;

  void record(const std::string& name) {
    auto& h = form->on(name);
    h.click = [this, name](int) { log.push_back(name + " Click " + std::to_string(form->control(name).listIndex())); };
    h.dblClick = [this, name](int) { log.push_back(name + " DblClick"); };
    h.change = [this, name](int) { log.push_back(name + " Change"); };
  }
  void run() {
    be.checkpoint([this] { form->unload(); });
    form->show();
  }
};

TEST_F(Lists, ListBoxKeysMouseAndScrollPosition) {
  form = &ui.addForm(FormSpec{"L", 0, 0, 10, 30, 7, 0});
  form->add({"List1", Kind::ListBox, 1, 1, 3, 12, 0, {.back = 1, .fore = 15}});
  for (auto s : {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"}) form->control("List1").addItem(s);
  record("List1");
  tk::Control& list = form->control("List1");
  be.key(tk::KeyDown).key(tk::KeyEnd);
  be.checkpoint([&] {
    // Entries 3..5 are shown; the selected one is reversed.
    EXPECT_EQ(be.text(1, 2, 7), "delta  ");
    EXPECT_EQ(be.text(3, 2, 7), "foxtrot");
    EXPECT_EQ(be.cell(3, 2).back, 15);
    EXPECT_EQ(be.cell(1, 2).back, 1);
  });
  be.key(tk::KeyPageUp).key(tk::KeyHome).key(tk::KeyUp);  // Up at the top changes nothing
  be.click(3, 3).doubleClick(2, 3);
  be.wheel(2, 3, false).checkpoint([&] {
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_EQ(be.text(1, 2, 5), "delta");  // scrolled by the wheel, selection kept
  });
  be.type("e");  // a letter jumps to the next entry starting with it
  run();
  EXPECT_THAT(log, ElementsAre("List1 Click 0", "List1 Click 5", "List1 Click 3", "List1 Click 0", "List1 Click 2",
                               "List1 Click 1", "List1 DblClick", "List1 Click 4"));
}

TEST_F(Lists, ComboBoxChangesWhileClosedAndOpensOverOtherControls) {
  form = &ui.addForm(FormSpec{"C", 0, 0, 12, 40, 7, 0});
  form->add({"Combo1", Kind::ComboBox, 1, 2, 1, 14, 0, {.back = 1, .fore = 15}});
  form->add({"Label1", Kind::Label, 2, 2, 1, 20, 1, {.caption = "UNDERNEATH", .back = 1, .fore = 15}});
  tk::Control& combo = form->control("Combo1");
  for (int i = 1; i <= 12; ++i) combo.addItem("PAGE " + std::to_string(i));
  record("Combo1");
  combo.setListIndex(2);
  be.key(tk::KeyDown).key(tk::KeyUp).key(tk::KeyUp);
  be.checkpoint([&] { EXPECT_EQ(be.text(1, 2, 6), "PAGE 2"); });
  be.key(tk::KeyF4).checkpoint([&] {
    // Eight rows hang below the field, over the label.
    EXPECT_EQ(be.text(2, 2, 6), "PAGE 1");
    EXPECT_EQ(be.text(9, 2, 6), "PAGE 8");
    EXPECT_FALSE(be.find("UNDERNEATH"));
  });
  be.key(tk::KeyDown).key(tk::KeyDown).key(tk::KeyEnter);  // picks PAGE 4
  be.alt(static_cast<char>(0)).key(tk::KeyEscape);            // nothing open: Escape does nothing
  be.click(1, 5).click(4, 4);                                 // open with a click, pick PAGE 3
  be.click(1, 5).key(tk::KeyEscape);                          // open and cancel
  be.checkpoint([&] {
    EXPECT_TRUE(be.find("UNDERNEATH"));
    EXPECT_EQ(combo.text(), "PAGE 3");
  });
  run();
  EXPECT_THAT(log, ElementsAre("Combo1 Click 2", "Combo1 Click 3", "Combo1 Click 2", "Combo1 Click 1",
                               "Combo1 Click 3", "Combo1 Click 2"));
}

TEST_F(Lists, OpenDropDownClosesWhenAFormOpensOverIt) {
  form = &ui.addForm(FormSpec{"C", 0, 0, 12, 40, 7, 0});
  form->add({"Combo1", Kind::ComboBox, 1, 2, 1, 14, 0, {.back = 1, .fore = 15}});
  form->add({"Timer1", Kind::Timer, 0, 0, 0, 0, 0, {.interval = 1000}});
  for (int i = 1; i <= 5; ++i) form->control("Combo1").addItem("ITEM" + std::to_string(i));
  form->on("Timer1").timer = [&](int) {
    form->control("Timer1").setInterval(0);
    ui.msgBox("TIME IS UP", tk::MsgButtons::Ok, "PLIXA");
  };
  be.key(tk::KeyF4).checkpoint([&] { EXPECT_TRUE(be.find("ITEM2")); });
  be.wait(1).checkpoint([&] {
    EXPECT_TRUE(be.find("TIME IS UP"));
    EXPECT_FALSE(be.find("ITEM2"));  // the list does not hang over the message box
  });
  be.key(tk::KeyEscape).checkpoint([&] { EXPECT_FALSE(be.find("ITEM2")); });
  run();
}

TEST_F(Lists, ScrollBarKeysAndMouse) {
  form = &ui.addForm(FormSpec{"S", 0, 0, 10, 20, 7, 0});
  form->add({"VScroll1", Kind::VScrollBar, 0, 5, 5, 1, 0,
             {.back = 1, .fore = 15, .value = 1, .min = 1, .max = 25, .largeChange = 5}});
  std::vector<int> values;
  tk::Control* sb = nullptr;
  form->on("VScroll1").change = [&](int) { values.push_back(sb->value()); };
  sb = &form->control("VScroll1");
  be.key(tk::KeyUp)                        // at the minimum: nothing
      .key(tk::KeyDown).key(tk::KeyPageDown).key(tk::KeyEnd).key(tk::KeyDown).key(tk::KeyPageUp);
  be.click(0, 5)       // up arrow
      .click(4, 5)     // down arrow
      .click(1, 5)     // track above the thumb: a large step up
      .wheel(2, 5, true);
  be.checkpoint([&] {
    EXPECT_EQ(be.cell(0, 5).ch, 30);
    EXPECT_EQ(be.cell(4, 5).ch, 31);
  });
  run();
  EXPECT_THAT(values, ElementsAre(2, 7, 25, 20, 19, 20, 15, 14));
}

TEST_F(Lists, ListAndTextBoxBarsPageTowardTheClickAndIgnoreTheThumb) {
  // Two views of 20 lines, 6 rows high: the bar's arrows at rows 0 and 5, its track at rows 1..4.
  form = &ui.addForm(FormSpec{"B", 0, 0, 10, 40, 7, 0});
  form->add({"List1", Kind::ListBox, 0, 0, 6, 12});
  std::string lines;
  for (int i = 1; i <= 20; ++i) lines += (i > 1 ? "\r" : "") + std::to_string(i);
  form->add({"Text1", Kind::TextBox, 0, 20, 6, 11, 1, {.text = lines, .multiLine = true, .scrollBar = true}});
  tk::Control& list = form->control("List1");
  for (int i = 1; i <= 20; ++i) list.addItem("item" + std::to_string(i));
  tk::Control& text = form->control("Text1");
  text.setSelStart(static_cast<int>(text.text().size()));  // lines 15..20 shown, the thumb at row 4
  be.checkpoint([&] {
    EXPECT_EQ(be.text(0, 20, 2), "15");
    EXPECT_EQ(be.cell(4, 30).ch, 219);
  });
  be.click(3, 30).checkpoint([&] { EXPECT_EQ(be.text(0, 20, 2), "9 "); });  // above the thumb: a page up
  be.click(1, 11).checkpoint([&] { EXPECT_EQ(be.text(0, 1, 6), "item1 "); });  // on the thumb: nothing
  be.click(3, 11).checkpoint([&] { EXPECT_EQ(be.text(0, 1, 6), "item6 "); });  // below it: a page down
  run();
}

struct Disks : Lists {
  tk::MemoryFileSystem fs;
  Disks() {
    fs.addDrive('A', false);
    fs.addDirectory("C:\\PLIXA\\SUB");
    fs.addDirectory("C:\\GAMES");
    fs.addFile("C:\\PLIXA\\PLIXAOBJ.EXE");
    fs.addFile("C:\\PLIXA\\menu.bat");
    fs.addFile("C:\\PLIXA\\README");
    fs.addFile("C:\\PLIXA\\SECRET.EXE", true);
    fs.addFile("C:\\PLIXA\\SUB\\TOOL.COM");
    fs.addDrive('D');
    fs.setCurrentDrive('C');
    fs.setCurrentDirectory("C:\\plixa");
    ui.fileSystem = &fs;
    form = &ui.addForm(FormSpec{"Dirview", 8, 7, 16, 65, 8, 0});
    form->add({"Drive1", Kind::DriveList, 0, 2, 1, 22, 0, {.back = 1, .fore = 15}});
    form->add({"File1", Kind::FileList, 1, 25, 15, 20, 2, {.back = 1, .fore = 15}});
    form->add({"Dir1", Kind::DirList, 1, 2, 15, 22, 1, {.back = 1, .fore = 15}});
  }
};

TEST_F(Disks, ListsStartAtTheCurrentDirectory) {
  tk::Control& drive = form->control("Drive1");
  tk::Control& dir = form->control("Dir1");
  tk::Control& file = form->control("File1");
  EXPECT_EQ(drive.drive(), "c:");
  EXPECT_EQ(drive.listCount(), 3);
  EXPECT_EQ(drive.list(0), "a:");
  EXPECT_EQ(dir.path(), "C:\\PLIXA");
  std::vector<std::string> entries;
  for (int i = 0; i < dir.listCount(); ++i) entries.push_back(dir.list(i));
  EXPECT_THAT(entries, ElementsAre("C:\\", "C:\\PLIXA", "C:\\PLIXA\\SUB"));
  EXPECT_EQ(dir.listIndex(), 1);
  EXPECT_EQ(file.path(), "C:\\PLIXA");
  std::vector<std::string> files;
  for (int i = 0; i < file.listCount(); ++i) files.push_back(file.list(i));
  EXPECT_THAT(files, ElementsAre("menu.bat", "PLIXAOBJ.EXE", "README"));  // hidden file left out

  record("File1");
  file.setPattern("*.exe");
  EXPECT_EQ(file.listCount(), 1);
  file.setListIndex(0);
  EXPECT_EQ(file.text(), "PLIXAOBJ.EXE");
  file.setPattern("README.*");
  EXPECT_EQ(file.listCount(), 1);
  EXPECT_THAT(log, ElementsAre("File1 Change", "File1 Click 0", "File1 Change"));
  EXPECT_THROW(dir.setPath("C:\\NOWHERE"), tk::RuntimeError);
  EXPECT_EQ(dir.path(), "C:\\PLIXA");
}

TEST_F(Disks, DoubleClickOpensADirectoryAndRaisesChange) {
  tk::Control& dir = form->control("Dir1");
  tk::Control& file = form->control("File1");
  form->on("Dir1").change = [&](int) {
    log.push_back("Dir1 Change " + dir.path());
    dir.setPath(dir.list(dir.listIndex()));  // the browser's own handler: no second change
    file.setPath(dir.path());
  };
  form->on("File1").dblClick = [&](int) { log.push_back("File1 DblClick " + file.path() + " " + file.text()); };
  be.checkpoint([&] {
    // Screen row 9 + entry row: C:\ at 9, PLIXA at 10, SUB at 11 (indented).
    EXPECT_EQ(be.text(11, 10, 5), "  SUB");
  });
  be.doubleClick(11, 12);  // SUB
  be.doubleClick(9, 40);   // TOOL.COM in the file list
  be.doubleClick(9, 12);   // back to the root
  be.checkpoint([&] {
    std::vector<std::string> entries;
    for (int i = 0; i < dir.listCount(); ++i) entries.push_back(dir.list(i));
    EXPECT_THAT(entries, ElementsAre("C:\\", "C:\\GAMES", "C:\\PLIXA"));
  });
  run();
  EXPECT_THAT(log, ElementsAre("Dir1 Change C:\\PLIXA\\SUB", "File1 DblClick C:\\PLIXA\\SUB TOOL.COM",
                               "Dir1 Change C:\\"));
}

TEST_F(Disks, FailedDriveChangeReportsAndReturnsToTheCurrentDrive) {
  tk::Control& drive = form->control("Drive1");
  tk::Control& dir = form->control("Dir1");
  // The browser's handler: open the chosen drive, and on failure report and go back.
  form->on("Drive1").change = [&](int) {
    try {
      dir.setPath(drive.drive());
      log.push_back("opened " + dir.path());
    } catch (const tk::RuntimeError& e) {
      log.push_back("error " + e.text());
      drive.setDrive(std::string(1, fs.currentDrive()));
    }
  };
  be.click(8, 12).click(9, 12);   // open the drive list, choose a: (no disk)
  be.key(tk::KeyDown).key(tk::KeyDown);  // c:, then d:
  be.checkpoint([&] {
    EXPECT_EQ(drive.drive(), "d:");
    EXPECT_EQ(dir.path(), "D:\\");
  });
  run();
  EXPECT_THAT(log, ElementsAre("error Disk not ready", "opened C:\\PLIXA", "opened D:\\"));

  try {
    drive.setDrive("a:");
    FAIL() << "drive a: accepted";
  } catch (const tk::RuntimeError& e) {
    EXPECT_EQ(e.text(), "Disk not ready");
  }
  EXPECT_THROW(drive.setDrive("q:"), tk::RuntimeError);
  EXPECT_EQ(drive.drive(), "c:");
}

}  // namespace

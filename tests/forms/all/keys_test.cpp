// The keys a user tries on the menu's forms, through the whole menu on a temporary drive: Escape
// leaves every secondary form as its own cancel or close button does.
#include <gtest/gtest.h>

#include <string>

#include "support/menu_session.h"

namespace {

using testsupport::DriveOptions;
using testsupport::MenuSession;

TEST(MenuKeys, EscapeClosesEachSecondaryFormAsItsCancelOrCloseButtonDoes) {
  DriveOptions o;
  o.records[1] = testsupport::button("OPEN", "C:\\", "a.exe");
  o.records[2] = testsupport::button("LOCKED", "C:\\VAULT", "b.exe", false, false, "Secret");
  MenuSession s(o);
  std::string store, titles;
  s.check([&] {
    store = s.drive.readFile("plixa/menustor.dat");
    titles = s.drive.readFile("plixa/pgecnfg.dat");
  });
  auto closed = [&](const char* form) {
    s.check([&s, form] {
      EXPECT_FALSE(s.form(form).isLoaded()) << form;
      EXPECT_TRUE(s.form("Mainmenu").isVisible()) << form;
    });
  };

  s.script.alt('h').key(tk::KeyEscape);  // CLOSE HELP
  closed("Plixahlp");

  s.script.alt('t').type("NEW").key(tk::KeyEscape);  // EXIT, nothing recorded
  closed("Titleedit");

  s.editButton(1);
  s.script.type(" CHANGED").alt('v');
  s.check([&] { EXPECT_TRUE(s.form("Dirview").isVisible()); });
  s.script.key(tk::KeyEscape);  // the browser's EXIT: back in the editor
  s.check([&] {
    EXPECT_FALSE(s.form("Dirview").isLoaded());
    EXPECT_TRUE(s.form("Editcom").isVisible());
  });
  s.script.key(tk::KeyEscape);  // CANCEL
  closed("Editcom");
  s.check([&] { EXPECT_EQ(s.c("Mainmenu", "Command13").caption(), "&Edit Command"); });

  s.click(testsupport::runButtonCell(2));
  s.script.type("Secret").key(tk::KeyEscape);  // ABORT: nothing runs
  closed("frmPassword");
  s.check([&] {
    EXPECT_EQ(s.sys.runDirectory, "");
    EXPECT_EQ(s.script.beeps(), 0);  // an ABORT is no refusal
    EXPECT_EQ(s.drive.readFile("plixa/menustor.dat"), store);
    EXPECT_EQ(s.drive.readFile("plixa/pgecnfg.dat"), titles);
  });
  EXPECT_FALSE(s.run());
}

// A run button's title cannot take the menu's own keys: Alt+H stays help and Alt+E edit mode, and
// the title shows its "&" as typed; any other letter is still the button's.
TEST(MenuKeys, TheMenusOwnAccessKeysWinOverRunButtonTitles) {
  DriveOptions o;
  o.records[1] = testsupport::button("&Help me", "C:\\HELP", "h.exe");
  o.records[2] = testsupport::button("Z&Editor", "C:\\ED", "z.exe");
  o.records[3] = testsupport::button("&Games", "C:\\GAMES", "g.exe");
  MenuSession s(o);
  s.check([&] {
    EXPECT_TRUE(s.script.find("&Help me"));
    EXPECT_TRUE(s.script.find("Z&Editor"));
    EXPECT_FALSE(s.script.find("&Games"));  // its access letter is marked, not shown as "&"
    EXPECT_TRUE(s.script.find("Games"));
  });
  s.script.alt('h');
  s.check([&] { EXPECT_TRUE(s.form("Plixahlp").isVisible()); });
  s.script.key(tk::KeyEscape).alt('e');
  s.check([&] {
    EXPECT_EQ(s.sys.runDirectory, "");
    EXPECT_EQ(s.c("Mainmenu", "Command13").caption(), "CANCEL &EDIT");
  });
  s.script.alt('e').alt('g');
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.sys.runDirectory, "C:\\GAMES");
}

// Ctrl+C in a form does nothing, not even a beep: not in the menu, not in a text box, not in the
// masked password entry that beeps at every other control key.
TEST(MenuKeys, CtrlCInAFormDoesNothing) {
  DriveOptions o;
  o.records[1] = testsupport::button("LOCKED", "C:\\VAULT", "b.exe", false, false, "Secret");
  MenuSession s(o);
  tk::ScreenBuffer before;
  s.check([&] { before = s.ui.screen(); });
  s.script.key(tk::KeyCtrlC);
  s.check([&] { EXPECT_TRUE(s.ui.screen() == before); });
  s.click(testsupport::runButtonCell(1));
  s.click({10, 18});  // MASK CHARACTERS
  s.script.type("Sec").key(tk::KeyCtrlC).type("ret").key(tk::KeyEnter);
  s.script.type("Secret").key(tk::KeyEnter);  // the same again: validated
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.sys.runDirectory, "C:\\VAULT");
  EXPECT_EQ(s.script.beeps(), 0);
}

}  // namespace

#pragma once
// The forms' names, in one place: a form module builds its form under its name here, and every
// other module shows it or sets its controls through the same name, so the two cannot drift apart.
namespace formname {

inline constexpr const char* kMainmenu = "Mainmenu";
inline constexpr const char* kPassword = "frmPassword";
// Not built yet: the main menu's buttons for them do nothing while they are missing.
inline constexpr const char* kEditor = "Editcom";
inline constexpr const char* kBrowser = "Dirview";
inline constexpr const char* kTitleEditor = "Titleedit";
inline constexpr const char* kHelp = "Plixahlp";

}  // namespace formname

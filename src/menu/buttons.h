#pragma once
// What the fields of a run button's record mean, decided once for the main menu, the command
// editor, the launch batch and the text commands; what the command editor's OK stores; and a
// button's record read and written by its address.
#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"
#include "dos/dos.h"
#include "menu/pages.h"

namespace menu {

// --- Title -------------------------------------------------------------------------------------

// The run button's caption: the title without surrounding spaces (a never-written title keeps its
// NUL bytes, which show blank).
std::string caption(const data::MenuRecord& r);
// Whether the title holds anything to show or to find: a byte other than a space, NUL or 255.
bool hasTitle(const data::MenuRecord& r);

// --- The command editor's boxes ----------------------------------------------------------------

// A stored text field as the editor's box shows it: without surrounding spaces, and empty when the
// field was never written (its first byte NUL).
std::string boxText(const std::string& field);
// The editor ticks "ask for parameters" only for the exact field "yes  ".
bool editorAsksForParameters(const data::MenuRecord& r);
// Only -1 pauses after the program, in the record and in the chosen command's pauseFlag alike.
inline constexpr bool pauses(std::int16_t flag) { return flag == data::kPauseAfterRun; }
inline constexpr std::int16_t pauseFlagOf(bool pause) { return pause ? data::kPauseAfterRun : 0; }
bool pausesAfterRun(const data::MenuRecord& r);

// --- Password ----------------------------------------------------------------------------------

// Marker: twenty "x", the button is open. Digest: a stored password's digest. None: the field holds
// neither (blank, NUL bytes of a record never written): the button is protected and only the
// administrator password opens it.
enum class PasswordState { Marker, Digest, None };
PasswordState passwordState(const std::string& passwordField);
// Anything but the marker asks for a password before the button runs or opens in the editor.
bool isProtected(const data::MenuRecord& r);
inline const std::string& noPasswordMarker() { return data::kNoPasswordMarker; }

// --- The chosen command ------------------------------------------------------------------------

// What a run button hands to the launch batch: directory, program and the askParameters field
// trimmed of spaces, and the pause flag as stored.
struct Command {
  std::string directory;
  std::string program;
  std::string prompt;
  std::int16_t pauseFlag = 0;
};
Command commandOf(const data::MenuRecord& r);
// The launch batch asks for parameters when the trimmed field is "yes" exactly (case-sensitive).
bool asksForParameters(const std::string& runPrompt);
// A chosen directory that is empty or begins with NUL (a record never written) is no command: the
// menu is shown again.
bool isNoCommand(const std::string& runDirectory);

// --- The command editor's OK -------------------------------------------------------------------

// What the editor holds when OK is pressed: the three boxes as typed, the two options and the
// working password field (the marker, or a digest).
struct EditorInput {
  std::string titleBox;
  std::string directoryBox;
  std::string programBox;
  bool askParameters = false;
  bool pause = false;
  std::string passwordField = data::kNoPasswordMarker;
};
// What the editor's boxes and ticks hold when it opens on a record, so that OK stores it again.
EditorInput editorInputOf(const data::MenuRecord& r);
// The title box after OK: a text whose trimmed length is 20 or more is cut to its first 19
// characters (counted with its leading spaces); any other text stays.
std::string editorTitleBox(const std::string& titleBox);
// The record OK stores: the title centred in 19 characters and a space (19 NUL bytes when empty),
// directory and program trimmed and space padded, "yes  " or five spaces, -1 or 0, the password
// field padded to 20.
data::MenuRecord editorRecord(const EditorInput& in);
// The caption OK gives the run button: the 19 centred characters, not trimmed.
std::string editorCaption(const std::string& titleBox);

// --- Records by address ------------------------------------------------------------------------

// Each opens menustor.dat on `drive`, reads or writes, and closes it; DOS errors pass through.
data::MenuRecord readButton(const dos::Machine& m, char drive, const Address& a);
void writeButton(const dos::Machine& m, char drive, const Address& a, const data::MenuRecord& r);
// The 15 buttons of a page, slot order, the file read once.
std::vector<data::MenuRecord> readPage(const dos::Machine& m, char drive, int page);
// All 375 buttons in page and slot order, the file read once; records past a short file's end read
// as zero bytes.
std::vector<data::MenuRecord> readAllButtons(const dos::Machine& m, char drive);
data::MenuRecord readAdminRecord(const dos::Machine& m, char drive);
void writeAdminRecord(const dos::Machine& m, char drive, const data::MenuRecord& r);

}  // namespace menu

#include "menu/buttons.h"

namespace menu {

std::string caption(const data::MenuRecord& r) { return data::trimSpaces(r.title); }

bool hasTitle(const data::MenuRecord& r) {
  for (const char ch : r.title)
    if (ch != ' ' && ch != '\0' && ch != '\xFF') return true;
  return false;
}

std::string boxText(const std::string& field) {
  if (!field.empty() && field[0] == '\0') return "";
  return data::trimSpaces(field);
}

bool editorAsksForParameters(const data::MenuRecord& r) { return r.askParameters == "yes  "; }

bool pausesAfterRun(const data::MenuRecord& r) { return pauses(r.pauseAfterRun); }

PasswordState passwordState(const std::string& passwordField) {
  if (passwordField == data::kNoPasswordMarker) return PasswordState::Marker;
  const std::string stored = data::trimSpaces(passwordField);
  if (stored.empty() || stored[0] == '\0') return PasswordState::None;
  return PasswordState::Digest;
}

bool isProtected(const data::MenuRecord& r) { return passwordState(r.password) != PasswordState::Marker; }

Command commandOf(const data::MenuRecord& r) {
  return {data::trimSpaces(r.directory), data::trimSpaces(r.program), data::trimSpaces(r.askParameters),
          r.pauseAfterRun};
}

bool asksForParameters(const std::string& runPrompt) { return runPrompt == "yes"; }

bool isNoCommand(const std::string& runDirectory) { return runDirectory.empty() || runDirectory[0] == '\0'; }

EditorInput editorInputOf(const data::MenuRecord& r) {
  EditorInput in;
  in.titleBox = boxText(r.title);
  in.directoryBox = boxText(r.directory);
  in.programBox = boxText(r.program);
  in.askParameters = editorAsksForParameters(r);
  in.pause = pausesAfterRun(r);
  in.passwordField = r.password;
  return in;
}

std::string editorTitleBox(const std::string& titleBox) {
  if (data::trimSpaces(titleBox).size() >= 20) return titleBox.substr(0, 19);
  return titleBox;
}

data::MenuRecord editorRecord(const EditorInput& in) {
  return data::buttonRecord(editorTitleBox(in.titleBox), data::trimSpaces(in.directoryBox),
                            data::trimSpaces(in.programBox), in.askParameters, in.pause, in.passwordField);
}

std::string editorCaption(const std::string& titleBox) { return data::centreButtonTitle(editorTitleBox(titleBox)); }

data::MenuRecord readButton(const dos::Machine& m, char drive, const Address& a) {
  return data::readMenuRecord(m, drive, recordOf(a));
}

void writeButton(const dos::Machine& m, char drive, const Address& a, const data::MenuRecord& r) {
  data::writeMenuRecord(m, drive, recordOf(a), r);
}

std::vector<data::MenuRecord> readPage(const dos::Machine& m, char drive, int page) {
  return data::readMenuRecords(m, drive, pageBase(page) + 1, kButtonsPerPage);
}

std::vector<data::MenuRecord> readAllButtons(const dos::Machine& m, char drive) {
  return data::readMenuRecords(m, drive, 1, kButtonCount);
}

data::MenuRecord readAdminRecord(const dos::Machine& m, char drive) { return data::readMenuRecord(m, drive, kAdminRecord); }

void writeAdminRecord(const dos::Machine& m, char drive, const data::MenuRecord& r) {
  data::writeMenuRecord(m, drive, kAdminRecord, r);
}

}  // namespace menu

#pragma once
// The menu as text: the three data files of a drive as one TOML document, and back.
//
// The document holds what a user would type wherever storing that text the usual way gives back
// the stored bytes (a title is centred again as the command editor centres it), and the exact
// bytes under a "_bytes" key where it would not (a title that was never written). Text is code
// page 437 as UTF-8; a byte that shows no letter (0..31, 127, 255) is a \u escape of its own code,
// so any bytes read back exactly.
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"
#include "dos/dos.h"

namespace menu {

// Everything the three files hold, record by record.
struct Snapshot {
  std::vector<data::MenuRecord> records;  // menustor.dat: the 375 buttons, then the administrator
  data::ConfigRecord config;              // menucnfg.dat
  std::vector<data::PageTitleRecord> pageTitles;  // pgecnfg.dat, pages 1..25
  std::string passwordSalt;  // menusalt.dat's 32 hex digits, which every digest is made with; empty: none
};

// The drive's files as they are; records past the end of a short file read as zero bytes.
// Throws dos::DosError.
Snapshot readSnapshot(const dos::Machine& machine, char drive);
// The files' bytes, with their DOS paths, in the order menustor, menucnfg, pgecnfg, and menusalt
// when there is a salt.
std::vector<std::pair<std::string, std::string>> snapshotFiles(const Snapshot& menu, char drive);

// The whole menu as a TOML document; `origin` is said in its heading comment.
std::string toToml(const Snapshot& menu, const std::string& origin);
// The same document as JSON.
std::string toJson(const Snapshot& menu);

// One problem of a document: where it is (line 0 when it has no place) and what is wrong.
struct Problem {
  long line = 0;
  long column = 0;
  std::string message;  // "button 3.12, title: 23 characters, at most 19 fit"
};

struct ImportResult {
  Snapshot menu;                  // `base` with what the document says in place
  std::optional<data::MenuRecord> administrator;  // the document's [administrator] table, when it holds one
  std::vector<Problem> problems;  // empty: the document is valid
};

// Reads a whole document over `base` (the drive's menu as it is). Every button and page title
// comes from the document (one it leaves out is empty); a setting it leaves out, and the drive
// letter, stay as in base; the administrator's record and the password salt are taken only when
// withAdministrator. Without it, a document whose digests were made with another salt than the
// drive's is refused: its buttons would not open with their passwords.
ImportResult fromToml(const std::string& text, const Snapshot& base, bool withAdministrator);

// A button's fields as JSON values, for `plixa menu show` and `list`: its address, the texts as
// the editor shows them, the flags and whether it is protected.
struct ButtonView {
  int page = 0;
  int slot = 0;
  const data::MenuRecord* record = nullptr;
};
std::string buttonsJson(const std::vector<ButtonView>& buttons, bool asArray);

// Code page 437 text as the document and JSON show it, and back. cp437Of is false, with the first
// character that has no CP437 byte in badCode, when there is one.
std::string unicodeOf(const std::string& cp437);
bool cp437Of(const std::string& utf8, std::string& out, char32_t& badCode);

}  // namespace menu

#pragma once
// The three data files: fixed-width records with 16-bit little-endian integers. Byte layout and
// record arithmetic live here and nowhere else.
#include <cstdint>
#include <string>
#include <vector>

#include "dos/dos.h"

namespace data {

// Twenty lower-case "x": a password field that holds no password.
inline const std::string kNoPasswordMarker(20, 'x');

// How many records each file holds: menustor.dat has 25 pages of 15 buttons, then the
// administrator record; pgecnfg.dat has a title per page.
inline constexpr long kPageCount = 25;
inline constexpr long kButtonsPerPage = 15;
inline constexpr long kAdminRecord = kPageCount * kButtonsPerPage + 1;  // 376
inline constexpr long kMenuRecordCount = kAdminRecord;
// pauseAfterRun of a button that pauses after its program; any other value does not.
inline constexpr std::int16_t kPauseAfterRun = -1;

// Left-justified, space padded, cut at width.
std::string fixedField(const std::string& text, std::size_t width);
// Removes spaces (code 32) from both ends, nothing else.
std::string trimSpaces(const std::string& text);

// One 255-byte record of menustor.dat. Field strings hold exactly their width after fromBytes;
// toBytes pads or cuts each field to its width. Both go by menuRecordFields(), the one place that
// says where each field lies.
struct MenuRecord {
  static constexpr std::size_t kSize = 255;
  std::string title = std::string(20, '\0');
  std::string directory = std::string(80, '\0');
  std::string program = std::string(128, '\0');
  std::string askParameters = std::string(5, '\0');
  std::int16_t pauseAfterRun = 0;
  std::string password = std::string(20, '\0');
  static MenuRecord fromBytes(const std::string& bytes);  // short input reads as zero bytes
  std::string toBytes() const;
};

// The fields of a menustor.dat record in the order they lie in it: text fields are left-justified
// and space padded (cut at their width), the one number is a 16-bit little-endian integer.
struct MenuField {
  enum class Pad { Spaces, Int16 };
  const char* name;  // "title", "directory", "program", "askParameters", "pauseAfterRun", "password"
  std::size_t offset;
  std::size_t width;
  Pad pad;
  std::string MenuRecord::*text;     // Pad::Spaces
  std::int16_t MenuRecord::*number;  // Pad::Int16
};
inline constexpr MenuField kMenuFields[] = {
    {"title", 0, 20, MenuField::Pad::Spaces, &MenuRecord::title, nullptr},
    {"directory", 20, 80, MenuField::Pad::Spaces, &MenuRecord::directory, nullptr},
    {"program", 100, 128, MenuField::Pad::Spaces, &MenuRecord::program, nullptr},
    {"askParameters", 228, 5, MenuField::Pad::Spaces, &MenuRecord::askParameters, nullptr},
    {"pauseAfterRun", 233, 2, MenuField::Pad::Int16, nullptr, &MenuRecord::pauseAfterRun},
    {"password", 235, 20, MenuField::Pad::Spaces, &MenuRecord::password, nullptr},
};
// The field of that name (exact case), or null.
const MenuField* menuField(const std::string& name);
// One field's bytes as they lie in the record, and the field set from such bytes (short input is
// padded as the field pads: spaces for text, zero bytes for the number).
std::string fieldBytes(const MenuRecord& r, const MenuField& f);
void setFieldBytes(MenuRecord& r, const MenuField& f, const std::string& bytes);

// The 8-byte record of menucnfg.dat.
struct ConfigRecord {
  static constexpr std::size_t kSize = 8;
  std::string backChoice = std::string(2, '\0');  // offset 0, 2: " 3"
  std::string foreChoice = std::string(2, '\0');  // offset 2, 2
  char saverSwitch = '\0';                        // offset 4: 'y' on, anything else off
  char driveLetter = '\0';                        // offset 5
  std::int16_t lastPage = 0;                      // offset 6, 2
  static ConfigRecord fromBytes(const std::string& bytes);
  std::string toBytes() const;
};

// What is wrong with menucnfg.dat when its record cannot be the one installation wrote: a file
// shorter than the record ("Short record: 5 of 8 bytes; the drive letter and the last page are cut
// off"), or a driveLetter that is not a letter. Empty when neither.
std::string configRecordFault(const ConfigRecord& r, long fileBytes);

// One 19-byte record of pgecnfg.dat.
struct PageTitleRecord {
  static constexpr std::size_t kSize = 19;
  std::string title = std::string(19, '\0');
  static PageTitleRecord fromBytes(const std::string& bytes);
  std::string toBytes() const;
};

// A run button as the command editor stores it: the title centred (centreButtonTitle) with the
// field's last space, the directory and program space padded, askParameters "yes" or blank, and
// the password field as given (the marker: not protected).
MenuRecord buttonRecord(const std::string& title, const std::string& directory, const std::string& program,
                        bool askParameters, bool pause, const std::string& passwordField = kNoPasswordMarker);
// A button that holds no command: empty title (19 NUL bytes and a space), blank texts, no pause,
// not protected.
MenuRecord emptyButtonRecord();

// A whole record file as it lies on disk: the records one after another, nothing in between.
template <typename Record>
std::string recordFileBytes(const std::vector<Record>& records) {
  std::string bytes;
  bytes.reserve(records.size() * Record::kSize);
  for (const Record& r : records) bytes += r.toBytes();
  return bytes;
}

// Numbers stored as text: " 3" for 3; reading skips leading spaces and takes the decimal number
// at the start, 0 when there are no digits.
std::string numberAsText(int n);
int numberFromText(const std::string& field);

// Centring. A button title from the editor's text box: 19 characters, rounded down on the left;
// empty -> 19 NUL bytes. A box whose trimmed text is over 19 is cut to its first 19 first.
std::string centreButtonTitle(const std::string& boxText);
// A page title: 19 characters, the left pad rounded half to even; empty -> 19 spaces.
std::string centrePageTitle(const std::string& title);

// The main menu's page list shows page n as "PAGE " + n + " " + its 19-character record as stored.
std::string pageListEntry(int page, const std::string& storedTitle);

// Mode 1: the one-way digest of the trimmed text, 20 printable characters above the space, made
// with the drive's salt (usePasswordSalt), or with the fixed salt of earlier versions while none
// is in use. Any other mode returns the text unchanged.
std::string codePassword(int mode, const std::string& text);
// Does a stored password field (trimmed) hold this digest? Compared in constant time.
bool digestMatches(const std::string& digest, const std::string& storedField);
// Does a typed password (trimmed) match a stored password field (trimmed), or either of two? A
// field digested with the fixed salt, before the drive had one of its own, matches too.
bool passwordMatches(const std::string& typed, const std::string& storedField);
bool passwordMatchesEither(const std::string& typed, const std::string& field1, const std::string& field2);

// Every home drive has a salt of its own for its password digests, so that no table made ahead
// for one install serves another: plixa\menusalt.dat, 32 random hexadecimal digits and CR LF,
// made at installation and copied with the drive (the digests stay good wherever it goes).
std::string passwordSaltPath(char drive);  // "C:\plixa\menusalt.dat"
std::string freshPasswordSalt();           // the contents of a new salt file
// The salt a drive's file holds; empty when the file is missing or damaged.
std::string readPasswordSalt(const dos::Machine& m, char drive);
// Whether a text is a salt as a salt file holds it: 32 hexadecimal digits.
bool isPasswordSalt(const std::string& text);
// The salt of the digests codePassword makes from now on; empty for the fixed one.
void usePasswordSalt(const std::string& salt);

// Paths of the data files on a drive: "C:\plixa\menustor.dat".
std::string menuStorePath(char drive);
std::string menuConfigPath(char drive);
std::string pageConfigPath(char drive);
std::string helpFilePath(char drive);
std::string launchBatchPath(char drive);  // "C:\plixa.bat"

// Record access: each call opens the file, reads or writes one record and closes it.
MenuRecord readMenuRecord(const dos::Machine& m, char drive, long record);
void writeMenuRecord(const dos::Machine& m, char drive, long record, const MenuRecord& r);
ConfigRecord readConfigRecord(const dos::Machine& m, char drive);
void writeConfigRecord(const dos::Machine& m, char drive, const ConfigRecord& r);
PageTitleRecord readPageTitle(const dos::Machine& m, char drive, long page);
// Consecutive records from `first`, the file opened and read once for all of them (a page of
// buttons, the page list).
std::vector<MenuRecord> readMenuRecords(const dos::Machine& m, char drive, long first, long count);
std::vector<PageTitleRecord> readPageTitles(const dos::Machine& m, char drive, long first, long count);
void writePageTitle(const dos::Machine& m, char drive, long page, const PageTitleRecord& r);

}  // namespace data

#include "data/records.h"

#include <algorithm>
#include <stdexcept>

namespace data {

namespace {

void putInt16(std::string& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

std::int16_t getInt16(const std::string& bytes, std::size_t offset) {
  const auto lo = static_cast<unsigned char>(bytes[offset]);
  const auto hi = static_cast<unsigned char>(bytes[offset + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// The record as exactly `size` bytes: a short input reads as zero bytes past its end.
std::string padded(const std::string& bytes, std::size_t size) {
  std::string out = bytes.substr(0, size);
  out.resize(size, '\0');
  return out;
}

}  // namespace

std::string fixedField(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string trimSpaces(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

namespace {

// The table holds the record whole: each field starts where the one before it ends.
constexpr bool fieldsTileTheRecord() {
  std::size_t at = 0;
  for (const MenuField& f : kMenuFields) {
    if (f.offset != at) return false;
    at += f.width;
  }
  return at == MenuRecord::kSize;
}
static_assert(fieldsTileTheRecord());

}  // namespace

const MenuField* menuField(const std::string& name) {
  for (const MenuField& f : kMenuFields)
    if (name == f.name) return &f;
  return nullptr;
}

std::string fieldBytes(const MenuRecord& r, const MenuField& f) {
  if (f.pad == MenuField::Pad::Int16) {
    std::string out;
    putInt16(out, r.*f.number);
    return out;
  }
  return fixedField(r.*f.text, f.width);
}

void setFieldBytes(MenuRecord& r, const MenuField& f, const std::string& bytes) {
  if (f.pad == MenuField::Pad::Int16) r.*f.number = getInt16(padded(bytes, 2), 0);
  else r.*f.text = fixedField(bytes, f.width);
}

MenuRecord MenuRecord::fromBytes(const std::string& bytes) {
  const std::string b = padded(bytes, kSize);
  MenuRecord r;
  for (const MenuField& f : kMenuFields) setFieldBytes(r, f, b.substr(f.offset, f.width));
  return r;
}

std::string MenuRecord::toBytes() const {
  std::string out;
  out.reserve(kSize);
  for (const MenuField& f : kMenuFields) out += fieldBytes(*this, f);
  return out;
}

ConfigRecord ConfigRecord::fromBytes(const std::string& bytes) {
  const std::string b = padded(bytes, kSize);
  ConfigRecord r;
  r.backChoice = b.substr(0, 2);
  r.foreChoice = b.substr(2, 2);
  r.saverSwitch = b[4];
  r.driveLetter = b[5];
  r.lastPage = getInt16(b, 6);
  return r;
}

std::string ConfigRecord::toBytes() const {
  std::string out;
  out.reserve(kSize);
  out += fixedField(backChoice, 2);
  out += fixedField(foreChoice, 2);
  out.push_back(saverSwitch);
  out.push_back(driveLetter);
  putInt16(out, lastPage);
  return out;
}

std::string configRecordFault(const ConfigRecord& r, long fileBytes) {
  constexpr struct {
    long end;  // one past the field's last byte
    const char* name;
  } kFields[] = {{2, "the background colour choice"}, {4, "the foreground colour choice"},
                 {5, "the screen saver switch"},      {6, "the drive letter"},
                 {8, "the last page"}};
  if (fileBytes < static_cast<long>(ConfigRecord::kSize)) {
    std::vector<const char*> cut;
    for (const auto& f : kFields)
      if (f.end > fileBytes) cut.push_back(f.name);
    std::string names;
    for (std::size_t i = 0; i < cut.size(); ++i) {
      if (i > 0) names += i + 1 == cut.size() ? " and " : ", ";
      names += cut[i];
    }
    return "Short record: " + std::to_string(std::max(fileBytes, 0L)) + " of " + std::to_string(ConfigRecord::kSize) +
           " bytes; " + names + (cut.size() == 1 ? " is" : " are") + " cut off";
  }
  const unsigned char letter = static_cast<unsigned char>(r.driveLetter);
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
    return "Bad drive letter: byte 6 holds code " + std::to_string(letter) + ", not a letter A to Z";
  return "";
}

PageTitleRecord PageTitleRecord::fromBytes(const std::string& bytes) {
  PageTitleRecord r;
  r.title = padded(bytes, kSize);
  return r;
}

std::string PageTitleRecord::toBytes() const { return fixedField(title, kSize); }

MenuRecord buttonRecord(const std::string& title, const std::string& directory, const std::string& program,
                        bool askParameters, bool pause, const std::string& passwordField) {
  MenuRecord r;
  r.title = centreButtonTitle(title) + " ";
  r.directory = fixedField(directory, 80);
  r.program = fixedField(program, 128);
  r.askParameters = fixedField(askParameters ? "yes" : "", 5);
  r.pauseAfterRun = pause ? kPauseAfterRun : 0;
  r.password = fixedField(passwordField, 20);
  return r;
}

MenuRecord emptyButtonRecord() { return buttonRecord("", "", "", false, false); }

std::string numberAsText(int n) {
  return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

int numberFromText(const std::string& field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
    negative = field[i] == '-';
    ++i;
  }
  long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    if (value > 32767) break;  // the fields are two characters wide; keep a long one sane
  }
  return static_cast<int>(negative ? -value : value);
}

std::string centreButtonTitle(const std::string& boxText) {
  // Only a title too long once trimmed cuts the box, and the cut comes before the trim.
  std::string text = trimSpaces(boxText);
  if (text.size() > 19) text = trimSpaces(boxText.substr(0, 19));
  if (text.empty()) return std::string(19, '\0');
  const std::size_t left = (19 - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(19 - left - text.size(), ' ');
}

std::string centrePageTitle(const std::string& title) {
  const std::string text = trimSpaces(title).substr(0, 19);
  const std::size_t twice = 19 - text.size();  // the left pad is twice / 2, halves to even
  std::size_t left = twice / 2;
  if (twice % 2 == 1 && left % 2 == 1) ++left;
  return fixedField(std::string(left, ' ') + text, 19);
}

std::string pageListEntry(int page, const std::string& storedTitle) {
  return "PAGE " + std::to_string(page) + " " + storedTitle;
}

std::string menuStorePath(char drive) { return std::string(1, drive) + ":\\plixa\\menustor.dat"; }
std::string menuConfigPath(char drive) { return std::string(1, drive) + ":\\plixa\\menucnfg.dat"; }
std::string pageConfigPath(char drive) { return std::string(1, drive) + ":\\plixa\\pgecnfg.dat"; }
std::string helpFilePath(char drive) { return std::string(1, drive) + ":\\plixa\\plixahlp.txt"; }
std::string launchBatchPath(char drive) { return std::string(1, drive) + ":\\plixa.bat"; }

MenuRecord readMenuRecord(const dos::Machine& m, char drive, long record) {
  return MenuRecord::fromBytes(dos::RecordFile(m, menuStorePath(drive), MenuRecord::kSize).read(record));
}

void writeMenuRecord(const dos::Machine& m, char drive, long record, const MenuRecord& r) {
  dos::RecordFile(m, menuStorePath(drive), MenuRecord::kSize).write(record, r.toBytes());
}

ConfigRecord readConfigRecord(const dos::Machine& m, char drive) {
  return ConfigRecord::fromBytes(dos::RecordFile(m, menuConfigPath(drive), ConfigRecord::kSize).read(1));
}

void writeConfigRecord(const dos::Machine& m, char drive, const ConfigRecord& r) {
  dos::RecordFile(m, menuConfigPath(drive), ConfigRecord::kSize).write(1, r.toBytes());
}

PageTitleRecord readPageTitle(const dos::Machine& m, char drive, long page) {
  return PageTitleRecord::fromBytes(dos::RecordFile(m, pageConfigPath(drive), PageTitleRecord::kSize).read(page));
}

namespace {

template <typename Record>
std::vector<Record> readRecords(const dos::Machine& m, const std::string& path, long first, long count) {
  std::vector<Record> out;
  out.reserve(static_cast<std::size_t>(count));
  for (const std::string& bytes : dos::RecordFile(m, path, Record::kSize).read(first, count))
    out.push_back(Record::fromBytes(bytes));
  return out;
}

}  // namespace

std::vector<MenuRecord> readMenuRecords(const dos::Machine& m, char drive, long first, long count) {
  return readRecords<MenuRecord>(m, menuStorePath(drive), first, count);
}

std::vector<PageTitleRecord> readPageTitles(const dos::Machine& m, char drive, long first, long count) {
  return readRecords<PageTitleRecord>(m, pageConfigPath(drive), first, count);
}

void writePageTitle(const dos::Machine& m, char drive, long page, const PageTitleRecord& r) {
  dos::RecordFile(m, pageConfigPath(drive), PageTitleRecord::kSize).write(page, r.toBytes());
}

}  // namespace data

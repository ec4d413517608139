// The record layouts of the three data files and the files that hold them, over any bytes:
// damaged, short, oversized and random data files. What must hold:
// - a record read from any bytes writes back exactly those bytes (cut or zero-padded to its size);
// - a file of any bytes reads record by record as those bytes, zero bytes past its end, whether
//   read one record at a time or a page at once;
// - a record written at any record number reads back the same, and the rest of the file stays;
// - a text file's lines are its bytes split at LF, each without one CR before it;
// - the stored numbers, the centring and the fixed fields keep their widths and values;
// - a find over a menustor.dat of any bytes lists at most its limit of titled buttons, each at a
//   real address, best rank first, and writes nothing.
// Input: byte 0 picks the file, bytes 1-2 a record number, the rest is the payload.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"
#include "dos/dos.h"
#include "fuzz_support.h"
#include "menu/buttons.h"
#include "menu/find.h"

using fuzzsupport::check;

namespace {

dos::Machine machineOn(const std::string& root) {
  dos::DriveMap map;
  map.map('C', root);
  map.setHome('C');
  return dos::Machine(map);
}

template <typename Record>
std::string asRecord(const std::string& bytes, std::size_t at) {
  std::string out = at < bytes.size() ? bytes.substr(at, Record::kSize) : "";
  out.resize(Record::kSize, '\0');
  return out;
}

template <typename Record>
void recordRoundTrip(const std::string& payload) {
  check(Record::fromBytes(payload).toBytes() == asRecord<Record>(payload, 0), "a record writes back the bytes it read");
}

// The whole payload as the file, then one record written into it at `number` (a file of one
// record reads and writes record 1 only).
template <typename Record, typename Read, typename Write>
void fileRoundTrip(const dos::Machine& machine, const std::string& dosPath, const std::string& payload, long number,
                   Read read, Write write) {
  dos::writeFileAtomically(machine, dosPath, payload);
  const long count = static_cast<long>(payload.size() / Record::kSize);
  const std::vector<long> numbers = number == 1 ? std::vector<long>{1} : std::vector<long>{1, number, count + 1, count + 2};
  for (long n : numbers)
    check(read(n).toBytes() == asRecord<Record>(payload, static_cast<std::size_t>(n - 1) * Record::kSize),
          "a record of a file reads as the file's bytes, zero bytes past its end");

  const Record written = Record::fromBytes(payload.substr(payload.size() / 2));
  write(number, written);
  check(read(number).toBytes() == written.toBytes(), "a written record reads back the same");
  const std::string after = dos::readFileBytes(machine, dosPath);
  const std::size_t at = static_cast<std::size_t>(number - 1) * Record::kSize;
  const std::size_t kept = std::min(at, payload.size());
  check(after.size() == std::max(payload.size(), at + Record::kSize), "writing past the end grows the file to the record");
  check(after.compare(0, kept, payload, 0, kept) == 0, "writing a record leaves the records before it");
  check(after.find_first_not_of('\0', kept) >= at, "the gap before a record written past the end reads as zero bytes");
  if (payload.size() > at + Record::kSize)
    check(after.substr(at + Record::kSize) == payload.substr(at + Record::kSize), "writing a record leaves those after it");
}

void textLines(const dos::Machine& machine, const std::string& payload) {
  dos::writeFileAtomically(machine, "C:\\plixa\\plixahlp.txt", payload);
  const std::vector<std::string> lines = dos::readTextLines(machine, "C:\\plixa\\plixahlp.txt");
  std::vector<std::string> expected;
  std::size_t start = 0;
  while (start < payload.size()) {
    std::size_t end = payload.find('\n', start);
    if (end == std::string::npos) end = payload.size();
    std::string line = payload.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    expected.push_back(line);
    start = end + 1;
  }
  check(lines == expected, "a text file's lines are its bytes split at LF, without the CR before it");
}

void fields(const std::string& payload, int number) {
  check(data::numberFromText(data::numberAsText(number)) == number, "a stored number reads back");
  (void)data::numberFromText(payload);
  check(data::centreButtonTitle(payload).size() == 19, "a button title is 19 characters");
  check(data::centrePageTitle(payload).size() == 19, "a page title is 19 characters");
  check(data::fixedField(payload, 20).size() == 20, "a fixed field keeps its width");
  check(data::trimSpaces(payload).find_first_of(' ') != 0, "trimming leaves no space in front");
  (void)data::digestMatches(payload.substr(0, 20), payload.substr(std::min<std::size_t>(20, payload.size())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int kind = data[0] % 4;
  const auto raw = static_cast<std::int16_t>(data[1] | (data[2] << 8));
  const std::string payload = fuzzsupport::bytesOf(data + 3, size - 3);
  const long number = 2 + (static_cast<std::uint16_t>(raw) % 400);  // past the end of every file too

  fields(payload, raw);
  recordRoundTrip<data::MenuRecord>(payload);
  recordRoundTrip<data::ConfigRecord>(payload);
  recordRoundTrip<data::PageTitleRecord>(payload);

  const std::string root = fuzzsupport::freshFolder("C");
  fuzzsupport::freshFolder("C/plixa");
  const dos::Machine machine = machineOn(root);
  try {
    switch (kind) {
      case 0:
        fileRoundTrip<data::MenuRecord>(
            machine, data::menuStorePath('C'), payload, number,
            [&](long n) { return data::readMenuRecord(machine, 'C', n); },
            [&](long n, const data::MenuRecord& r) { data::writeMenuRecord(machine, 'C', n, r); });
        {
          // A page at once reads as its records one by one.
          const long first = 1 + (number % 30);
          const std::vector<data::MenuRecord> page = data::readMenuRecords(machine, 'C', first, 15);
          for (long i = 0; i < 15; ++i)
            check(page[static_cast<std::size_t>(i)].toBytes() == data::readMenuRecord(machine, 'C', first + i).toBytes(),
                  "a page of records reads as its records one by one");
        }
        {
          const std::string before = dos::readFileBytes(machine, data::menuStorePath('C'));
          const auto buttons = menu::readAllButtons(machine, 'C');
          const menu::ButtonFinder finder(buttons);
          const auto found = finder.find(payload.substr(0, 1 + payload.size() % 4), 12);
          check(found.size() <= 12, "a find lists at most its limit");
          for (std::size_t i = 0; i < found.size(); ++i) {
            check(menu::isAddress(found[i].address), "a match is a real button");
            check(menu::hasTitle(buttons[static_cast<std::size_t>(menu::recordOf(found[i].address) - 1)]),
                  "a button without a title never matches");
            check(i == 0 || found[i - 1].rank <= found[i].rank, "the matches come best first");
          }
          check(dos::readFileBytes(machine, data::menuStorePath('C')) == before, "a find writes nothing");
        }
        break;
      case 1:
        fileRoundTrip<data::ConfigRecord>(
            machine, data::menuConfigPath('C'), payload, 1,
            [&](long) { return data::readConfigRecord(machine, 'C'); },
            [&](long, const data::ConfigRecord& r) { data::writeConfigRecord(machine, 'C', r); });
        break;
      case 2:
        fileRoundTrip<data::PageTitleRecord>(
            machine, data::pageConfigPath('C'), payload, number,
            [&](long n) { return data::readPageTitle(machine, 'C', n); },
            [&](long n, const data::PageTitleRecord& r) { data::writePageTitle(machine, 'C', n, r); });
        break;
      default:
        textLines(machine, payload);
        break;
    }
  } catch (const dos::DosError& e) {
    check(false, "no DOS error on a good drive", e.what());
  }
  return 0;
}

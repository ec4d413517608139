#include "data/records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "support/temp_drive.h"

using namespace std::string_literals;

namespace {

std::string bytesAt(const std::string& s, std::size_t offset, std::size_t width) { return s.substr(offset, width); }

TEST(MenuRecordBytes, EveryFieldAtItsOffset) {
  data::MenuRecord r;
  r.title = "      GAMES        ";  // 19: toBytes pads the 20th with a space
  r.directory = "C:\\GAMES";
  r.program = "doom.exe";
  r.askParameters = "yes";
  r.pauseAfterRun = -1;
  r.password = "abc";
  const std::string b = r.toBytes();
  ASSERT_EQ(b.size(), 255u);
  EXPECT_EQ(bytesAt(b, 0, 20), "      GAMES         ");
  EXPECT_EQ(bytesAt(b, 20, 80), data::fixedField("C:\\GAMES", 80));
  EXPECT_EQ(bytesAt(b, 100, 128), data::fixedField("doom.exe", 128));
  EXPECT_EQ(bytesAt(b, 228, 5), "yes  ");
  EXPECT_EQ(bytesAt(b, 233, 2), "\xFF\xFF"s);
  EXPECT_EQ(bytesAt(b, 235, 20), "abc                 ");

  const data::MenuRecord back = data::MenuRecord::fromBytes(b);
  EXPECT_EQ(back.toBytes(), b);
  EXPECT_EQ(back.pauseAfterRun, -1);
  EXPECT_EQ(back.directory.size(), 80u);  // read fields keep their padding
}

TEST(MenuRecordBytes, FieldsAreCutAtTheirWidth) {
  data::MenuRecord r;
  r.directory = std::string(90, 'd');
  r.password = std::string(25, 'p');
  r.askParameters = "yesyesyes";
  const std::string b = r.toBytes();
  ASSERT_EQ(b.size(), 255u);
  EXPECT_EQ(bytesAt(b, 20, 80), std::string(80, 'd'));
  EXPECT_EQ(bytesAt(b, 228, 5), "yesye");
  EXPECT_EQ(bytesAt(b, 235, 20), std::string(20, 'p'));
}

TEST(MenuRecordBytes, PauseFlagIsSixteenBitLittleEndian) {
  const struct {
    std::int16_t value;
    std::string bytes;
  } cases[] = {{0, "\0\0"s}, {-1, "\xFF\xFF"s}, {1, "\x01\x00"s}, {0x1234, "\x34\x12"s}, {-32768, "\x00\x80"s}};
  for (const auto& c : cases) {
    data::MenuRecord r;
    r.pauseAfterRun = c.value;
    const std::string b = r.toBytes();
    EXPECT_EQ(bytesAt(b, 233, 2), c.bytes) << c.value;
    EXPECT_EQ(data::MenuRecord::fromBytes(b).pauseAfterRun, c.value);
  }
}

TEST(ConfigRecordBytes, RoundTripsWithExactBytes) {
  const struct {
    std::string bytes;
    std::string back, fore;
    char saver, drive;
    std::int16_t lastPage;
  } cases[] = {
      {" 3 1yC\x01\x00"s, " 3", " 1", 'y', 'C', 1},
      {" 8 2nD\x19\x00"s, " 8", " 2", 'n', 'D', 25},
      {"   5YC\x00\x00"s, "  ", " 5", 'Y', 'C', 0},
      {"ab 8yC\xFF\xFF"s, "ab", " 8", 'y', 'C', -1},
      {" 1 1yC\xF6\xFF"s, " 1", " 1", 'y', 'C', -10},
  };
  for (const auto& c : cases) {
    const data::ConfigRecord r = data::ConfigRecord::fromBytes(c.bytes);
    EXPECT_EQ(r.backChoice, c.back);
    EXPECT_EQ(r.foreChoice, c.fore);
    EXPECT_EQ(r.saverSwitch, c.saver);
    EXPECT_EQ(r.driveLetter, c.drive);
    EXPECT_EQ(r.lastPage, c.lastPage);
    EXPECT_EQ(r.toBytes(), c.bytes);
  }
}

TEST(ConfigRecordBytes, FaultNamesTheFieldsAShortOrDamagedRecordLacks) {
  const struct {
    std::string bytes;
    const char* fault;
  } cases[] = {
      {" 3 1yC\x01\x00"s, ""},
      {" 3 1yz\x01\x00"s, ""},  // any letter, in either case
      {" 3 1yC\x01\x00 and more"s, ""},
      {""s, "Short record: 0 of 8 bytes; the background colour choice, the foreground colour choice, the screen "
            "saver switch, the drive letter and the last page are cut off"},
      {" 3 1y"s, "Short record: 5 of 8 bytes; the drive letter and the last page are cut off"},
      {" 3 1yC\x01"s, "Short record: 7 of 8 bytes; the last page is cut off"},
      {" 3 1y\x00\x01\x00"s, "Bad drive letter: byte 6 holds code 0, not a letter A to Z"},
      {" 3 1y:\x01\x00"s, "Bad drive letter: byte 6 holds code 58, not a letter A to Z"},
      {" 3 1y\xC7\x01\x00"s, "Bad drive letter: byte 6 holds code 199, not a letter A to Z"},  // a CP437 letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    const long size = static_cast<long>(c.bytes.size());
    EXPECT_EQ(data::configRecordFault(data::ConfigRecord::fromBytes(c.bytes), size), c.fault);
  }
}

TEST(PageTitleRecordBytes, NineteenBytesPaddedOrCut) {
  data::PageTitleRecord r;
  r.title = "  PAGE ONE";
  EXPECT_EQ(r.toBytes(), "  PAGE ONE         ");
  r.title = std::string(25, 'T');
  EXPECT_EQ(r.toBytes(), std::string(19, 'T'));
  EXPECT_EQ(data::PageTitleRecord::fromBytes("GAMES").title, "GAMES" + std::string(14, '\0'));
}

TEST(RecordBytes, ShortInputReadsAsZeros) {
  const data::MenuRecord m = data::MenuRecord::fromBytes("");
  EXPECT_EQ(m.toBytes(), std::string(255, '\0'));
  EXPECT_NE(m.password, data::kNoPasswordMarker);
  const data::ConfigRecord c = data::ConfigRecord::fromBytes(" 3");
  EXPECT_EQ(c.toBytes(), " 3"s + std::string(6, '\0'));
}

TEST(ButtonRecords, AsTheCommandEditorStoresThem) {
  const std::string b = data::buttonRecord("GAMES", "D:\\GAMES", "doom.exe -nosound", true, true).toBytes();
  EXPECT_EQ(b, data::centreButtonTitle("GAMES") + " " + data::fixedField("D:\\GAMES", 80) +
                   data::fixedField("doom.exe -nosound", 128) + "yes  " + "\xFF\xFF"s + data::kNoPasswordMarker);
  const data::MenuRecord locked = data::buttonRecord("X", "C:\\", "x", false, false, "digest");
  EXPECT_EQ(locked.password, data::fixedField("digest", 20));
  EXPECT_EQ(locked.askParameters, "     ");
  EXPECT_EQ(locked.pauseAfterRun, 0);
  // A button without a command: an empty title, blank texts, not protected.
  EXPECT_EQ(data::emptyButtonRecord().toBytes(),
            std::string(19, '\0') + std::string(1 + 80 + 128 + 5, ' ') + "\0\0"s + data::kNoPasswordMarker);
}

TEST(RecordBytes, AFileIsItsRecordsOneAfterAnother) {
  data::PageTitleRecord a, b;
  a.title = "ONE";
  b.title = "TWO";
  EXPECT_EQ(data::recordFileBytes(std::vector<data::PageTitleRecord>{a, b}), a.toBytes() + b.toBytes());
  EXPECT_EQ(data::recordFileBytes(std::vector<data::MenuRecord>{}), "");
  EXPECT_EQ(data::kMenuRecordCount, 376);
  EXPECT_EQ(data::kAdminRecord, data::kPageCount * data::kButtonsPerPage + 1);
}

TEST(NumbersAsText, ReadAndWritten) {
  const struct {
    std::string field;
    int value;
  } reads[] = {{" 8", 8}, {" 3", 3}, {"8 ", 8}, {"12", 12}, {"  ", 0}, {"ab", 0}, {"\0\0"s, 0}, {"7x", 7}, {"-1", -1}};
  for (const auto& c : reads) EXPECT_EQ(data::numberFromText(c.field), c.value) << '"' << c.field << '"';
  EXPECT_EQ(data::numberAsText(3), " 3");
  EXPECT_EQ(data::numberAsText(8), " 8");
  EXPECT_EQ(data::numberAsText(0), " 0");
  EXPECT_EQ(data::numberAsText(-1), "-1");
  EXPECT_EQ(data::fixedField(data::numberAsText(2), 2), " 2");
}

TEST(FixedFields, TrimRemovesOnlySpaces) {
  EXPECT_EQ(data::trimSpaces("  a b  "), "a b");
  EXPECT_EQ(data::trimSpaces("      "), "");
  EXPECT_EQ(data::trimSpaces("\0a \0"s), "\0a \0"s);
  EXPECT_EQ(data::trimSpaces("\ta\t"), "\ta\t");
  EXPECT_EQ(data::fixedField("abc", 5), "abc  ");
  EXPECT_EQ(data::fixedField("abcdef", 5), "abcde");
}

TEST(Centring, ButtonTitleRoundsDown) {
  const struct {
    std::string title;
    std::string stored;
  } cases[] = {
      {"A", std::string(9, ' ') + "A" + std::string(9, ' ')},
      {"GAME", std::string(7, ' ') + "GAME" + std::string(8, ' ')},
      {"WORD PROCESSOR", "  WORD PROCESSOR   "},
      {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS"},
      {"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRS"},  // cut to 19
      {"", std::string(19, '\0')},
      // The box as typed: spaces around a short title never cut it...
      {std::string(15, ' ') + "MY GAMES", "     MY GAMES      "},
      {"GAME" + std::string(30, ' '), std::string(7, ' ') + "GAME" + std::string(8, ' ')},
      // ...but a long one is cut with its leading spaces, then trimmed.
      {"  ABCDEFGHIJKLMNOPQRSTU", " ABCDEFGHIJKLMNOPQ "},
      {"ABCDEFGHIJKLMNOPQR STUV", "ABCDEFGHIJKLMNOPQR "},
  };
  for (const auto& c : cases) {
    const std::string out = data::centreButtonTitle(c.title);
    EXPECT_EQ(out, c.stored) << c.title;
    EXPECT_EQ(out.size(), 19u);
  }
  // Stored in the 20-wide field, the 20th character is a space.
  data::MenuRecord r;
  r.title = data::centreButtonTitle("");
  EXPECT_EQ(r.toBytes().substr(0, 20), std::string(19, '\0') + " ");
}

TEST(Centring, PageTitleRoundsHalvesToEven) {
  // Left pad by title length; odd lengths have no half to round.
  const struct {
    std::size_t length;
    std::size_t pad;
  } cases[] = {{0, 10}, {2, 8}, {4, 8}, {6, 6}, {8, 6}, {10, 4}, {12, 4}, {14, 2}, {16, 2}, {18, 0},
               {1, 9},  {3, 8}, {5, 7}, {17, 1}, {19, 0}};
  for (const auto& c : cases) {
    const std::string title(c.length, 'T');
    const std::string out = data::centrePageTitle(title);
    EXPECT_EQ(out, data::fixedField(std::string(c.pad, ' ') + title, 19)) << "length " << c.length;
  }
  EXPECT_EQ(data::centrePageTitle(""), std::string(19, ' '));
  EXPECT_EQ(data::centrePageTitle("   GAMES   "), data::centrePageTitle("GAMES"));
  EXPECT_EQ(data::centrePageTitle(std::string(25, 'L')), std::string(19, 'L'));
}

TEST(PageList, EntryIsPageNumberWithoutSpacesAndTheRecordAsStored) {
  const struct {
    int page;
    std::string record;
    std::string entry;
  } cases[] = {
      {7, data::centrePageTitle("GAMES"), "PAGE 7 " + std::string(7, ' ') + "GAMES" + std::string(7, ' ')},
      {25, data::centrePageTitle("ED"), "PAGE 25 " + std::string(8, ' ') + "ED" + std::string(9, ' ')},
      {1, std::string(19, ' '), "PAGE 1 " + std::string(19, ' ')},
      {3, std::string(19, '\0'), "PAGE 3 " + std::string(19, '\0')},  // never written: kept as it is
  };
  for (const auto& c : cases) EXPECT_EQ(data::pageListEntry(c.page, c.record), c.entry) << c.page;
}

TEST(CodePassword, DigestIsTwentyPrintableCharactersAboveSpace) {
  const std::string a = data::codePassword(1, "secret");
  ASSERT_EQ(a.size(), 20u);
  for (unsigned char c : a) {
    EXPECT_GE(c, 33);
    EXPECT_LE(c, 126);
  }
  EXPECT_EQ(data::codePassword(1, "secret"), a);      // deterministic
  // The very digest every stored password was made with: PBKDF2-HMAC-SHA256 of the trimmed text.
  EXPECT_EQ(a, "Ou(b?3_H.e;?gm(a]0]x");
  EXPECT_EQ(data::codePassword(1, "  secret "), a);   // the text is trimmed first
  EXPECT_NE(data::codePassword(1, "Secret"), a);      // case counts
  EXPECT_NE(data::codePassword(1, "secret1"), a);
  EXPECT_NE(a.find_first_not_of("secret"), std::string::npos);  // not the text itself
  EXPECT_EQ(data::codePassword(1, "").size(), 20u);
  EXPECT_EQ(data::codePassword(2, "keep me"), "keep me");  // no way back
  EXPECT_EQ(data::codePassword(0, "keep me"), "keep me");
}

TEST(CodePassword, MatchesTrimmedTypedTextAgainstTrimmedField) {
  const std::string field = data::fixedField(data::codePassword(1, "open sesame"), 20);
  EXPECT_TRUE(data::passwordMatches("open sesame", field));
  EXPECT_TRUE(data::passwordMatches("  open sesame  ", field));
  EXPECT_TRUE(data::passwordMatches("open sesame", "  " + data::trimSpaces(field)));
  EXPECT_FALSE(data::passwordMatches("OPEN SESAME", field));
  EXPECT_FALSE(data::passwordMatches("open  sesame", field));
  // A field that holds no digest matches nothing, not even an empty entry.
  EXPECT_FALSE(data::passwordMatches("", std::string(20, ' ')));
  EXPECT_FALSE(data::passwordMatches("", std::string(20, '\0')));
  EXPECT_FALSE(data::passwordMatches("xxxxxxxxxxxxxxxxxxxx", data::kNoPasswordMarker));
  // A digest made once is checked against a field the same way; a part of it is not enough.
  const std::string digest = data::codePassword(1, "open sesame");
  EXPECT_TRUE(data::digestMatches(digest, field));
  EXPECT_TRUE(data::digestMatches(digest, " " + digest));
  EXPECT_FALSE(data::digestMatches(digest.substr(0, 19), field));
  EXPECT_FALSE(data::digestMatches(digest, std::string(20, ' ')));
}

TEST(CodePassword, AKnownPasswordKeepsItsStoredForm) {
  // Pinned once from a digest the program made: a new salt, cost or reduction to printable
  // characters would make every password already on disk unreadable, and fails here first.
  const std::string stored = "}<N||V<WjQ+zG[cmB~fg";
  EXPECT_EQ(data::codePassword(1, "open sesame"), stored);
  EXPECT_TRUE(data::passwordMatches("open sesame", stored));
}

// With a drive's salt, digests differ from one install to the next; a digest made with the fixed
// salt before the drive had one still matches, and so does one made with the drive's.
TEST(CodePassword, ADrivesSaltMakesItsOwnDigestsAndOldOnesStillMatch) {
  const std::string fixed = "}<N||V<WjQ+zG[cmB~fg";  // "open sesame" with the fixed salt
  data::usePasswordSalt("00112233445566778899aabbccddeeff");
  const std::string salted = data::codePassword(1, "open sesame");
  // Pinned too: PBKDF2-HMAC-SHA256 with the salt file's 32 digits as the salt.
  EXPECT_EQ(salted, "U!{=<a8>;MagM:mW>R,G");
  EXPECT_NE(salted, fixed);
  data::usePasswordSalt("ffeeddccbbaa99887766554433221100");
  const std::string otherDrive = data::codePassword(1, "open sesame");
  EXPECT_NE(otherDrive, salted);
  EXPECT_TRUE(data::passwordMatches("open sesame", otherDrive));
  EXPECT_TRUE(data::passwordMatches("open sesame", fixed));
  EXPECT_FALSE(data::passwordMatches("open sesame", salted));  // another drive's
  EXPECT_FALSE(data::passwordMatches("open Sesame", fixed));
  EXPECT_TRUE(data::passwordMatchesEither("open sesame", data::kNoPasswordMarker, fixed));
  EXPECT_TRUE(data::passwordMatchesEither("open sesame", otherDrive, data::kNoPasswordMarker));
  EXPECT_FALSE(data::passwordMatchesEither("wrong", otherDrive, fixed));
  data::usePasswordSalt("");
  EXPECT_EQ(data::codePassword(1, "open sesame"), fixed);
  EXPECT_FALSE(data::passwordMatches("open sesame", otherDrive));
}

TEST(CodePassword, TheSaltFileHoldsThirtyTwoHexDigitsOrIsNoSalt) {
  testsupport::TempDrive drive;
  const std::string fresh = data::freshPasswordSalt();
  ASSERT_EQ(fresh.size(), 34u);
  EXPECT_EQ(fresh.substr(32), "\r\n");
  EXPECT_NE(data::freshPasswordSalt(), fresh);
  const struct {
    std::optional<std::string> file;  // nothing: no salt file
    std::string salt;
  } cases[] = {
      {fresh, fresh.substr(0, 32)},
      {"00112233445566778899AABBCCDDEEFF", "00112233445566778899AABBCCDDEEFF"},  // the line end may be gone
      {std::nullopt, ""},
      {"", ""},
      {"0011223344556677", ""},                            // cut short
      {"00112233445566778899aabbccddeegg\r\n", ""},          // not hexadecimal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.value_or("(none)"));
    if (c.file)
      drive.writeFile("plixa/menusalt.dat", *c.file);
    else
      std::filesystem::remove(drive.hostPath("plixa/menusalt.dat"));
    EXPECT_EQ(data::readPasswordSalt(drive.machine(), 'C'), c.salt);
  }
  EXPECT_EQ(data::passwordSaltPath('D'), "D:\\plixa\\menusalt.dat");
}

TEST(CodePassword, DifferentPasswordsGiveDifferentDigests) {
  std::set<std::string> digests;
  for (const char* p : {"a", "b", "ab", "ba", "aaaaaaaaaaaaaaaaaaaa", "12345"}) digests.insert(data::codePassword(1, p));
  EXPECT_EQ(digests.size(), 6u);
}

TEST(DataPaths, OnTheGivenDrive) {
  EXPECT_EQ(data::menuStorePath('C'), "C:\\plixa\\menustor.dat");
  EXPECT_EQ(data::menuConfigPath('D'), "D:\\plixa\\menucnfg.dat");
  EXPECT_EQ(data::pageConfigPath('C'), "C:\\plixa\\pgecnfg.dat");
  EXPECT_EQ(data::helpFilePath('C'), "C:\\plixa\\plixahlp.txt");
  EXPECT_EQ(data::launchBatchPath('E'), "E:\\plixa.bat");
}

TEST(RecordFiles, ReadAndWriteThroughTheDrive) {
  testsupport::TempDrive drive;
  dos::Machine& m = drive.machine();
  EXPECT_EQ(drive.readFile("plixa/menustor.dat").size(), 376u * 255u);

  data::MenuRecord r = testsupport::button("EDIT", "C:\\DOCS", "edit.com", true, true);
  data::writeMenuRecord(m, 'C', 17, r);
  EXPECT_EQ(data::readMenuRecord(m, 'C', 17).toBytes(), r.toBytes());
  EXPECT_EQ(drive.readFile("plixa/menustor.dat").substr(16 * 255, 255), r.toBytes());
  EXPECT_EQ(data::readMenuRecord(m, 'C', 16).password, data::kNoPasswordMarker);

  // Never written: zeros; a write past the end grows the file.
  EXPECT_EQ(data::readMenuRecord(m, 'C', 400).toBytes(), std::string(255, '\0'));
  data::writeMenuRecord(m, 'C', 380, r);
  EXPECT_EQ(drive.readFile("plixa/menustor.dat").size(), 380u * 255u);

  // A run of records read at once: the same records, the missing ones as zeros.
  const auto run = data::readMenuRecords(m, 'C', 375, 3);
  ASSERT_EQ(run.size(), 3u);
  EXPECT_EQ(run[0].toBytes(), data::readMenuRecord(m, 'C', 375).toBytes());
  EXPECT_EQ(run[1].toBytes(), drive.readFile("plixa/menustor.dat").substr(375 * 255, 255));
  EXPECT_EQ(run[2].toBytes(), std::string(255, '\0'));
  EXPECT_EQ(data::readMenuRecords(m, 'C', 16, 2)[1].toBytes(), r.toBytes());

  data::ConfigRecord c = data::readConfigRecord(m, 'C');
  EXPECT_EQ(c.toBytes(), " 3 1yC\x01\x00"s);
  c.lastPage = 7;
  c.foreChoice = " 2";
  data::writeConfigRecord(m, 'C', c);
  EXPECT_EQ(drive.readFile("plixa/menucnfg.dat"), " 3 2yC\x07\x00"s);

  data::PageTitleRecord t;
  t.title = data::centrePageTitle("TOOLS");
  data::writePageTitle(m, 'C', 3, t);
  EXPECT_EQ(data::readPageTitle(m, 'C', 3).title, "       TOOLS       ");
  EXPECT_EQ(drive.readFile("plixa/pgecnfg.dat").substr(2 * 19, 19), "       TOOLS       ");
  const auto titles = data::readPageTitles(m, 'C', 1, 25);
  ASSERT_EQ(titles.size(), 25u);
  EXPECT_EQ(titles[2].title, "       TOOLS       ");
  EXPECT_EQ(titles[24].title, std::string(19, ' '));
}

TEST(RecordFiles, MissingFolderIsAnError) {
  testsupport::TempDrive drive(testsupport::DriveOptions{.installed = false});
  EXPECT_THROW(data::readMenuRecord(drive.machine(), 'C', 1), dos::DosError);
  EXPECT_THROW(data::writeConfigRecord(drive.machine(), 'C', data::ConfigRecord{}), dos::DosError);
  EXPECT_THROW(data::readPageTitles(drive.machine(), 'C', 1, 25), dos::DosError);
}

}  // namespace

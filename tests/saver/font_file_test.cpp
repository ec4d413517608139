// The saver's glyphs read from font files, gzip-compressed or plain, and the box font and its note
// when none can be read.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "saver/font_file.h"

namespace {

namespace fs = std::filesystem;

// A PSF1 font of 14-row glyphs: glyph g's row r is g ^ r.
std::string fixtureFont() {
  std::string s = {'\x36', '\x04', '\x00', '\x0e'};
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < 14; ++r) s += static_cast<char>(g ^ r);
  return s;
}

struct FontFiles : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("plixa-font-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  std::string plain(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  std::string gzip(const std::string& name, const std::string& bytes) {
    std::string path = (dir / name).string();
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(f);
    return path;
  }
};

TEST_F(FontFiles, ReadsCompressedAndPlainFonts) {
  for (const std::string& path : {gzip("f.psf.gz", fixtureFont()), plain("f.psf", fixtureFont())}) {
    std::string error;
    auto font = saver::readFontFile(path, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->rows['A'][3], 'A' ^ 3);
  }
}

TEST_F(FontFiles, TheFirstReadableFontIsTakenAndPatchedToCodePage437) {
  std::ostringstream notes;
  auto font = saver::loadCp437Font({(dir / "missing.psf.gz").string(), gzip("f.psf.gz", fixtureFont())}, notes);
  ASSERT_TRUE(font);
  EXPECT_EQ(notes.str(), "");
  EXPECT_EQ(font->rows['A'][3], 'A' ^ 3);
  tk::Font patched;
  saver::patchCp865ToCp437(patched);
  for (int ch : {155, 157, 175}) EXPECT_EQ(font->rows[ch], patched.rows[ch]) << ch;
  EXPECT_EQ(font->rows[156][0], 156);  // the pound sign is the font's own
}

TEST_F(FontFiles, NoReadableFontGivesBoxesAndOneNote) {
  std::string broken = gzip("broken.psf.gz", fixtureFont().substr(0, 500));
  std::string notAFont = plain("readme.txt", "hello");
  std::ostringstream notes;
  auto font = saver::loadCp437Font({(dir / "missing.psf.gz").string(), broken, notAFont}, notes);
  EXPECT_FALSE(font);  // the surface then draws with the box font
  const std::string note = notes.str();
  EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1);
  EXPECT_NE(note.find("missing.psf.gz: cannot be opened"), std::string::npos) << note;
  EXPECT_NE(note.find("broken.psf.gz: the font file is cut short"), std::string::npos) << note;
  EXPECT_NE(note.find("readme.txt: not a PSF font"), std::string::npos) << note;
  EXPECT_NE(note.find("boxes"), std::string::npos) << note;
}

TEST(ConsoleFont, TheInstalledFontHasRealGlyphs) {
  if (!fs::exists(saver::kConsoleFonts.front())) GTEST_SKIP() << "console-data is not installed";
  std::ostringstream notes;
  auto font = saver::loadCp437Font(saver::kConsoleFonts, notes);
  ASSERT_TRUE(font) << notes.str();
  EXPECT_NE(font->rows['A'], tk::boxFont().rows['A']);
  EXPECT_EQ(font->rows[' '], (std::array<std::uint8_t, 14>{}));
  EXPECT_EQ(font->rows[219], (std::array<std::uint8_t, 14>{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}));
}

}  // namespace

// PNG pictures of the pixel screen, read back with libpng.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "saver/png.h"

namespace {

TEST(Png, ThePictureReadsBackPixelForPixel) {
  tk::PixelSurface s;
  for (int c = 0; c < 16; ++c) s.box(c * 40, 0, c * 40 + 39, 349, c);
  s.line(0, 0, 639, 349, 15);
  const std::string path = (std::filesystem::temp_directory_path() / ("plixa-png-" + std::to_string(getpid()) + ".png")).string();
  std::string error;
  ASSERT_TRUE(saver::writePng(s, path, error)) << error;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 350u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  std::filesystem::remove(path);
  int wrong = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      const tk::Rgb& want = tk::kDosPalette[s.at(x, y)];
      const png_byte* got = &rgb[(static_cast<std::size_t>(y) * 640 + x) * 3];
      wrong += got[0] != want.r || got[1] != want.g || got[2] != want.b;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(Png, AFileThatCannotBeWrittenSaysSo) {
  std::string error;
  EXPECT_FALSE(saver::writePng(tk::PixelSurface(), "/nonexistent-folder/x.png", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;
}

}  // namespace

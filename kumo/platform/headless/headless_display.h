// What the headless display shows: the part of the screen a window last showed, read for the
// script's shots and for tests to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kumo::platform::headless {

struct HeadlessPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top
};

// As the screen holds it now; empty until a window first shows something.
HeadlessPicture PresentedPicture();

// Writes the picture as a 24-bit RGB PNG; false when the file cannot be written.
bool WritePicturePng(const std::string& path, const HeadlessPicture& picture);

}  // namespace kumo::platform::headless

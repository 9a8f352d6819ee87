#pragma once
// Writing a picture as a PNG file.

#include <cstdint>
#include <filesystem>
#include <string>

namespace glidebox {

// Writes width x height pixels of 0xFFRRGGBB (row after row) as an 8-bit RGB
// PNG. On failure returns false with the reason in `error`; no partial file
// is left behind and an existing file of that name is kept. A link is
// followed; a device or pipe of that name is written into, never replaced.
bool WriteRgbPng(const std::filesystem::path& file, const std::uint32_t* pixels, int width, int height,
                 std::string& error);

}  // namespace glidebox

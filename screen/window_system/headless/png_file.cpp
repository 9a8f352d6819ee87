#include "screen/window_system/headless/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace glidebox {
namespace {

namespace fs = std::filesystem;

// Writes the PNG into `path` and closes it; false with the reason on failure.
bool WriteTo(const fs::path& path, const std::vector<png_byte>& rgb, int width, int height, std::string& error) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_stdio(&image, out, 0, rgb.data(), 0, nullptr) != 0;
  if (!ok) error = image.message[0] != '\0' ? image.message : "libpng could not write the picture";
  png_image_free(&image);
  // A full disk may show up only when the buffered data is flushed.
  if (std::fflush(out) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(out) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

bool WriteRgbPng(const fs::path& file, const std::uint32_t* pixels, int width, int height, std::string& error) {
  if (pixels == nullptr || width <= 0 || height <= 0) {
    error = "there is no picture to write";
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<png_byte> rgb(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    rgb[3 * i] = static_cast<png_byte>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(pixels[i]);
  }

  std::error_code code;
  // A link keeps being a link: the file it names gets the picture.
  fs::path target = file;
  if (fs::is_symlink(file, code)) {
    const fs::path named = fs::weakly_canonical(file, code);
    if (!code) target = named;
  }
  // Something that is there but is no plain file (a device, a pipe) is written
  // into: putting a new file in its place would destroy it.
  const fs::file_status status = fs::status(target, code);
  if (fs::exists(status) && !fs::is_regular_file(status)) return WriteTo(target, rgb, width, height, error);

  // Written beside the target and renamed over it at the end, so a failed
  // write leaves an older file of that name as it was.
  fs::path part = target;
  part += ".part";
  bool ok = WriteTo(part, rgb, width, height, error);
  if (ok) {
    fs::rename(part, target, code);
    if (code) {
      error = code.message();
      ok = false;
    }
  }
  if (!ok) fs::remove(part, code);
  return ok;
}

}  // namespace glidebox

// A build without a PNG encoder: every picture is refused with the reason.
#include "screen/window_system/headless/png_file.h"

namespace glidebox {

bool WriteRgbPng(const std::filesystem::path& /*file*/, const std::uint32_t* /*pixels*/, int /*width*/, int /*height*/,
                 std::string& error) {
  error = "this build writes no PNG pictures";
  return false;
}

}  // namespace glidebox

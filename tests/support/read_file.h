#pragma once
// A file's bytes as a string, for tests that check what was written (empty
// when it cannot be read).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace glidebox::testing {

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace glidebox::testing

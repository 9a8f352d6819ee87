#pragma once
// The converter between code page 932 and UTF-8: glibc's iconv on Linux
// (cp932_iconv.cpp), and where the C library has none (Windows', the browser's)
// a table generated from the host's iconv (cp932_table.cpp), which converts as
// that iconv does. cp932.h builds the program's conversions on it.

#include <string>
#include <string_view>

namespace glidebox {

class Cp932Converter {
 public:
  Cp932Converter();
  ~Cp932Converter();
  Cp932Converter(const Cp932Converter&) = delete;
  Cp932Converter& operator=(const Cp932Converter&) = delete;

  // Whether the system has the converter at all.
  bool ok() const;

  // Append the conversion of all of the input to `out`; false (and `out` as it
  // was) when any part of the input cannot be converted.
  bool ToUtf8(std::string_view cp932, std::string& out) const;
  bool FromUtf8(std::string_view utf8, std::string& out) const;

 private:
  [[maybe_unused]] void* to_utf8_ = nullptr;  // the system's conversion state, where it has one (none for the table)
  [[maybe_unused]] void* from_utf8_ = nullptr;
};

}  // namespace glidebox

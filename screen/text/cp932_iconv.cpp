// Code page 932 through glibc's iconv.
#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "screen/text/cp932_converter.h"

namespace glidebox {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Appends the conversion of all of `in` to `out`, each call afresh from the
// initial state; false (and `out` as it was) when any part cannot be converted.
bool Convert(iconv_t cd, std::string_view in, std::string& out) {
  if (cd == kNoConverter) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  const std::size_t kept = out.size();
  char* in_ptr = const_cast<char*>(in.data());  // iconv's signature is not const-correct
  std::size_t in_left = in.size();
  char buffer[256];
  while (true) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const bool finishing = in_left == 0;
    const std::size_t result = finishing ? iconv(cd, nullptr, nullptr, &out_ptr, &out_left)
                                         : iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
    if (result != static_cast<std::size_t>(-1)) {
      if (finishing) return true;
      continue;  // all input taken; flush on the next turn
    }
    if (errno == E2BIG) continue;  // the buffer is full; it has been emptied into `out`
    out.resize(kept);              // EILSEQ or EINVAL: not convertible
    return false;
  }
}

}  // namespace

Cp932Converter::Cp932Converter() : to_utf8_(iconv_open("UTF-8", "CP932")), from_utf8_(iconv_open("CP932", "UTF-8")) {}

Cp932Converter::~Cp932Converter() {
  if (to_utf8_ != kNoConverter) iconv_close(to_utf8_);
  if (from_utf8_ != kNoConverter) iconv_close(from_utf8_);
}

bool Cp932Converter::ok() const { return to_utf8_ != kNoConverter && from_utf8_ != kNoConverter; }

bool Cp932Converter::ToUtf8(std::string_view cp932, std::string& out) const { return Convert(to_utf8_, cp932, out); }

bool Cp932Converter::FromUtf8(std::string_view utf8, std::string& out) const { return Convert(from_utf8_, utf8, out); }

}  // namespace glidebox

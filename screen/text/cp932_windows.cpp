// Code page 932 through the Windows code page functions, by way of UTF-16.
#include <windows.h>

#include <limits>
#include <string>

#include "screen/text/cp932_converter.h"

namespace glidebox {
namespace {

constexpr UINT kCodePage932 = 932;

// Windows gives the five unassigned single bytes of code page 932 characters of
// their own (0x80 to U+0080, 0xA0 and 0xFD to 0xFF to private-use U+F8F0 to
// U+F8F3); they are no characters of the code page, and the program treats them
// so on every system.
bool IsUnassignedByte(unsigned char byte) { return byte == 0x80 || byte == 0xA0 || byte >= 0xFD; }
bool IsUnassignedCharacter(wchar_t c) { return c == 0x80 || (c >= 0xF8F0 && c <= 0xF8F3); }

bool HasUnassignedByte(std::string_view cp932) {
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp932[i]);
    if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
      ++i;  // a lead byte: the next byte is its trail, whatever its value
    } else if (IsUnassignedByte(byte)) {
      return true;
    }
  }
  return false;
}

bool ToWide(UINT code_page, std::string_view in, std::wstring& wide) {
  wide.clear();
  if (in.empty()) return true;
  if (in.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const int length =
      ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  return ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), wide.data(),
                               length) == length;
}

// Appends `wide` in `code_page`; false when a character has no exact form there.
bool FromWide(UINT code_page, const std::wstring& wide, std::string& out) {
  if (wide.empty()) return true;
  const DWORD flags = code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL defaulted = FALSE;
  BOOL* check = code_page == CP_UTF8 ? nullptr : &defaulted;  // UTF-8 takes no default character
  const int length =
      ::WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, check);
  if (length <= 0 || defaulted) return false;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  if (::WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), bytes.data(), length, nullptr,
                            check) != length ||
      defaulted) {
    return false;
  }
  out += bytes;
  return true;
}

}  // namespace

Cp932Converter::Cp932Converter() = default;
Cp932Converter::~Cp932Converter() = default;

bool Cp932Converter::ok() const { return ::IsValidCodePage(kCodePage932) != 0; }

bool Cp932Converter::ToUtf8(std::string_view cp932, std::string& out) const {
  if (HasUnassignedByte(cp932)) return false;
  std::wstring wide;
  return ToWide(kCodePage932, cp932, wide) && FromWide(CP_UTF8, wide, out);
}

bool Cp932Converter::FromUtf8(std::string_view utf8, std::string& out) const {
  std::wstring wide;
  if (!ToWide(CP_UTF8, utf8, wide)) return false;
  for (const wchar_t c : wide) {
    if (IsUnassignedCharacter(c)) return false;
  }
  return FromWide(kCodePage932, wide, out);
}

}  // namespace glidebox

#pragma once
// Text for the Windows W functions and from WM_CHAR: UTF-16 to and from UTF-8,
// which is all that is Windows' own here. Code page 932 goes through the
// program's converter (screen/text/cp932.h), so that every text converts on
// Windows exactly as on the other systems.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "screen/text/cp932.h"

namespace glidebox {

// Bytes that are no UTF-8 become U+FFFD.
inline std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// What is no character of code page 932 becomes U+FFFD, as Cp932ToUtf8 says.
inline std::wstring WideFromCp932(std::string_view cp932) { return WideFromUtf8(Cp932ToUtf8(cp932)); }

// UTF-8 of whole UTF-16 text; nothing when it holds a lone surrogate.
inline std::optional<std::string> Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                        nullptr, nullptr);
  return utf8;
}

}  // namespace glidebox

#pragma once
// Text for the Windows W functions: UTF-16 from code page 932 or UTF-8 bytes.

#include <windows.h>

#include <string>
#include <string_view>

namespace glidebox {

// Bytes that do not convert become U+FFFD (the system's replacement character).
inline std::wstring WideFrom(UINT code_page, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = ::MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
  return wide;
}

inline std::wstring WideFromCp932(std::string_view cp932) { return WideFrom(932, cp932); }
inline std::wstring WideFromUtf8(std::string_view utf8) { return WideFrom(CP_UTF8, utf8); }

}  // namespace glidebox

#include "tools/cp932_table/cp932_mapping_source.h"

#include <iconv.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string_view>

#include "screen/text/cp932_bytes.h"

namespace glidebox {
namespace {

class HostConverter {
 public:
  HostConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~HostConverter() {
    if (ok()) iconv_close(cd_);
  }
  HostConverter(const HostConverter&) = delete;
  HostConverter& operator=(const HostConverter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The whole conversion of `in`, or nothing when any of it does not convert.
  std::optional<std::string> Convert(std::string_view in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in_ptr = const_cast<char*>(in.data());
    std::size_t in_left = in.size();
    char buffer[64];
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(out_ptr - buffer));
  }

 private:
  iconv_t cd_;
};

std::string Utf32Le(char32_t code_point) {
  std::string bytes(4, '\0');
  for (std::size_t k = 0; k < 4; ++k) bytes[k] = static_cast<char>((code_point >> (8 * k)) & 0xFF);
  return bytes;
}

std::uint16_t Bmp(char32_t code_point) {
  if (code_point > 0xFFFF) throw std::runtime_error("a code page 932 character outside the Basic Multilingual Plane");
  return static_cast<std::uint16_t>(code_point);
}

}  // namespace

std::optional<Cp932Mapping> ReadHostCp932Mapping() {
  HostConverter decode("UTF-32LE", "CP932");
  HostConverter encode("CP932", "UTF-32LE");
  if (!decode.ok() || !encode.ok()) return std::nullopt;

  Cp932Mapping mapping;
  const auto add_decoded = [&](std::uint16_t code, const std::string& bytes) {
    const std::optional<std::string> utf32 = decode.Convert(bytes);
    if (!utf32) return;
    if (utf32->size() != 4) throw std::runtime_error("a code page 932 sequence that is not one character");
    char32_t code_point = 0;
    for (int k = 3; k >= 0; --k)
      code_point = (code_point << 8) | static_cast<unsigned char>((*utf32)[static_cast<std::size_t>(k)]);
    mapping.to_unicode.push_back({code, Bmp(code_point)});
  };
  for (unsigned byte = 0; byte < 0x100; ++byte)
    add_decoded(static_cast<std::uint16_t>(byte), std::string(1, static_cast<char>(byte)));
  for (unsigned lead = 0x81; lead < 0x100; ++lead) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      add_decoded(static_cast<std::uint16_t>((lead << 8) | trail), pair);
    }
  }
  // Singles come first and pairs are in order, so to_unicode is sorted by code.

  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
    const std::optional<std::string> bytes = encode.Convert(Utf32Le(code_point));
    if (!bytes) continue;
    if (bytes->empty()) {  // converted to nothing (glibc drops the language tags)
      if (mapping.dropped_first > mapping.dropped_last) {
        mapping.dropped_first = mapping.dropped_last = code_point;
      } else if (code_point == mapping.dropped_last + 1) {
        mapping.dropped_last = code_point;
      } else {
        throw std::runtime_error("the characters converted to nothing are not one range");
      }
      continue;
    }
    std::uint16_t code = 0;
    if (bytes->size() == 1) {
      code = static_cast<unsigned char>((*bytes)[0]);
    } else if (bytes->size() == 2) {
      code = static_cast<std::uint16_t>((static_cast<unsigned char>((*bytes)[0]) << 8) |
                                        static_cast<unsigned char>((*bytes)[1]));
    } else {
      throw std::runtime_error("a character that code page 932 writes in more than two bytes");
    }
    mapping.to_cp932.push_back({code, Bmp(code_point)});
  }
  return mapping;
}

Cp932ReverseExceptions ReverseExceptions(const Cp932Mapping& mapping) {
  std::map<std::uint16_t, std::uint16_t> first_code;  // by code point
  for (const Cp932Pair& pair : mapping.to_unicode) first_code.emplace(pair.code_point, pair.code);
  std::map<std::uint16_t, std::uint16_t> encoded;
  for (const Cp932Pair& pair : mapping.to_cp932) encoded.emplace(pair.code_point, pair.code);
  Cp932ReverseExceptions exceptions;
  for (const auto& [code_point, code] : encoded) {
    const auto derived = first_code.find(code_point);
    if (derived == first_code.end() || derived->second != code) exceptions.codes.push_back({code, code_point});
  }
  for (const auto& [code_point, code] : first_code) {
    if (encoded.count(code_point) == 0) exceptions.decode_only.push_back(code_point);
  }
  return exceptions;
}

std::string Cp932MappingSource(const Cp932Mapping& mapping) {
  std::string source =
      "// Generated by cp932_table_generator from the host's iconv. Do not edit.\n"
      "#include \"screen/text/cp932_mapping.h\"\n\n"
      "namespace glidebox {\n";
  const auto table = [&source](const char* name, const std::vector<Cp932Pair>& pairs) {
    source += "\nconst Cp932Pair ";
    source += name;
    source += "[] = {\n";
    char entry[32];
    std::size_t column = 0;
    for (const Cp932Pair& pair : pairs) {
      std::snprintf(entry, sizeof entry, "{0x%04X, 0x%04X},", pair.code, pair.code_point);
      source += column == 0 ? "  " : " ";
      source += entry;
      if (++column == 6) {
        source += '\n';
        column = 0;
      }
    }
    if (column != 0) source += '\n';
    source += "};\nconst std::size_t ";
    source += name;
    source += "Size = ";
    source += std::to_string(pairs.size());
    source += ";\n";
  };
  // The decoding table in its two columns: the codes in runs, the code points in steps.
  std::vector<CodeRun> runs;
  for (const Cp932Pair& pair : mapping.to_unicode) AddToRuns(runs, pair.code);
  source += "\nconst CodeRun kCp932Codes[] = {\n";
  for (std::size_t r = 0; r < runs.size(); ++r) {
    char entry[48];
    std::snprintf(entry, sizeof entry, "{0x%04X, %u, %u},", runs[r].first, runs[r].count, runs[r].index);
    source += r % 6 == 0 ? "  " : " ";
    source += entry;
    if (r % 6 == 5) source += '\n';
  }
  if (runs.size() % 6 != 0) source += '\n';
  source += "};\nconst std::size_t kCp932CodesSize = " + std::to_string(runs.size()) + ";\n";
  source += "\nconst char16_t kCp932CodePointSteps[] = {\n";
  std::uint16_t before = 0;
  for (std::size_t i = 0; i < mapping.to_unicode.size(); ++i) {
    char entry[16];
    const std::uint16_t code_point = mapping.to_unicode[i].code_point;
    std::snprintf(entry, sizeof entry, "0x%04X,",
                  static_cast<unsigned>(static_cast<std::uint16_t>(code_point - before)));
    before = code_point;
    source += i % 12 == 0 ? "  " : " ";
    source += entry;
    if (i % 12 == 11) source += '\n';
  }
  if (mapping.to_unicode.size() % 12 != 0) source += '\n';
  source += "};\nconst std::size_t kCp932CodePointsSize = " + std::to_string(mapping.to_unicode.size()) + ";\n";
  const Cp932ReverseExceptions exceptions = ReverseExceptions(mapping);
  table("kUnicodeToCp932Exceptions", exceptions.codes);
  source += "\nconst char16_t kCp932DecodeOnly[] = {";
  for (const std::uint16_t code_point : exceptions.decode_only) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "0x%04X, ", code_point);
    source += entry;
  }
  source += "0};\nconst std::size_t kCp932DecodeOnlySize = " + std::to_string(exceptions.decode_only.size()) + ";\n";
  char range[128];
  std::snprintf(range, sizeof range,
                "\nconst char32_t kCp932DroppedFirst = 0x%X;\nconst char32_t kCp932DroppedLast = 0x%X;\n",
                static_cast<unsigned>(mapping.dropped_first), static_cast<unsigned>(mapping.dropped_last));
  source += range;
  source += "\n}  // namespace glidebox\n";
  return source;
}

}  // namespace glidebox

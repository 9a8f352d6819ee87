#pragma once
// The texts of the run-time error numbers, read from a data file installed with
// the program. The report works without it: a number with no text is reported by
// its number alone.
//
// The file is UTF-8, one entry per line: the error number, a tab, the text. Blank
// lines and lines starting with '#' are left out.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace glidebox {

class ErrorCatalogue {
 public:
  static constexpr const char* kFileName = "error_catalogue.txt";

  ErrorCatalogue() = default;  // holds no text

  // Reads `file`. A missing or unreadable file gives an empty catalogue and a
  // line on standard error, and is told in `missing` when it is given; a
  // malformed line is skipped with a line on standard error naming it.
  static ErrorCatalogue Load(const std::filesystem::path& file, bool* missing = nullptr);
  // Parses the file's contents (`origin` names it in the messages).
  static ErrorCatalogue Parse(std::string_view utf8, std::string_view origin);

  // The data folder beside the executable (../share/glidebox by default; the
  // install folders chosen for the build decide). An executable path without
  // a folder stands for the running program, as the system names it.
  // `executable_path` is UTF-8.
  static std::filesystem::path DefaultFolder(const std::string& executable_path);

  // The text for `number`, as code page 932 bytes.
  std::optional<std::string_view> Text(int number) const;
  bool Empty() const { return texts_.empty(); }

 private:
  std::map<int, std::string> texts_;
};

}  // namespace glidebox

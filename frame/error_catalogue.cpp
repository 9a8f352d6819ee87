/*
 * Reads the error texts from a UTF-8 file into a map from error number to code page 932 text. Load
 * fetches the whole file and hands it to Parse, which checks it line by line; a bad line costs
 * only that entry and a message. Failures go to standard error and never stop the caller, who then
 * gets an empty or shorter catalogue.
 */
#include "frame/error_catalogue.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "frame/install_layout.h"
#include "platform/platform.h"
#include "screen/text/cp932.h"

namespace glidebox {

namespace {

void Skip(std::string_view origin, int line, std::string_view why) {
  // The views need not end in a null character, so each is printed with its length, which printf
  // takes as an int.
  std::fprintf(stderr, "glidebox: %.*s:%d: %.*s; line skipped\n", static_cast<int>(origin.size()), origin.data(), line,
               static_cast<int>(why.size()), why.data());
}

}  // namespace

ErrorCatalogue ErrorCatalogue::Load(const std::filesystem::path& file, bool* missing) {
  // Set before anything can fail, so both early returns report it; it is cleared only after the
  // whole file has been read.
  if (missing != nullptr) *missing = true;
  const std::string shown = platform::PathToUtf8(file);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(platform::OpenFile(file, "rb"), &std::fclose);
  if (!in) {
    std::fprintf(stderr, "glidebox: no error catalogue at %s; error reports show the number only\n", shown.c_str());
    return {};
  }
  std::string contents;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, in.get())) contents.append(buffer, got);
  // fread returns 0 at the end of the file and on a failure alike; ferror tells them apart, and a
  // partly read file is dropped.
  if (std::ferror(in.get()) != 0) {
    std::fprintf(stderr, "glidebox: the error catalogue %s cannot be read; error reports show the number only\n",
                 shown.c_str());
    return {};
  }
  if (missing != nullptr) *missing = false;
  return Parse(contents, shown);
}

ErrorCatalogue ErrorCatalogue::Parse(std::string_view utf8, std::string_view origin) {
  ErrorCatalogue catalogue;
  int line_number = 0;
  while (!utf8.empty()) {
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    // A last line without a newline takes all that is left, which ends the loop.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    // Blank lines and remarks count too, so the number in a message matches the file.
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      Skip(origin, line_number, "no tab between the number and the text");
      continue;
    }
    const std::string_view digits = line.substr(0, tab);
    const std::string_view text = line.substr(tab + 1);
    int number = 0;
    const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must fill the whole field: "12x" stops at the x and is refused, and 70000 fits an
    // int but exceeds the limit.
    if (error != std::errc() || rest != digits.data() + digits.size() || digits.empty() || digits.front() == '-' ||
        number == 0 || number > 65535) {
      Skip(origin, line_number, "the error number is not a whole number from 1 to 65535");
      continue;
    }
    if (text.empty()) {
      Skip(origin, line_number, "the text is empty");
      continue;
    }
    std::optional<std::string> cp932 = Utf8ToCp932(text);
    if (!cp932) {
      Skip(origin, line_number, "the text is not UTF-8 that code page 932 can show");
      continue;
    }
    // emplace leaves an existing entry alone, so the first text for a number wins.
    if (!catalogue.texts_.emplace(number, std::move(*cp932)).second) {
      Skip(origin, line_number, "the error number has a text already");
    }
  }
  return catalogue;
}

std::filesystem::path ErrorCatalogue::DefaultFolder(const std::string& executable_path) {
  std::filesystem::path program = platform::PathFromUtf8(executable_path);
  if (!program.has_parent_path()) program = platform::ExecutableFile();
  std::error_code error;
  // Symbolic links are resolved before the parent is taken, so a link in another folder still
  // leads to the data beside the real program. If that fails, the path is used as it is.
  if (const auto resolved = std::filesystem::weakly_canonical(program, error); !error) program = resolved;
  return (program.parent_path() / kDataFolderFromPrograms).lexically_normal();
}

// The view points into the map's string, so it must not outlive the catalogue.
std::optional<std::string_view> ErrorCatalogue::Text(int number) const {
  const auto found = texts_.find(number);
  if (found == texts_.end()) return std::nullopt;
  return found->second;
}

}  // namespace glidebox

// The error catalogue reader on any bytes: only numbers 1 to 65535 that lead a
// line get a text, every text is one line of code page 932 that reads back the
// same through UTF-8, and a number no line starts with has none.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "frame/error_catalogue.h"
#include "screen/text/cp932.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using glidebox::fuzz::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const glidebox::ErrorCatalogue catalogue = glidebox::ErrorCatalogue::Parse(text, "fuzz");

  // The numbers that lead some line of the input.
  std::set<int> leading;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    int number = 0;
    std::from_chars(line.data(), line.data() + line.size(), number);
    leading.insert(number);
    start = end + 1;
  }

  for (const int number : {0, -1, 65536, 100000}) Check(!catalogue.Text(number), "a text for a number out of range");
  for (const int number : leading) {
    const auto held = catalogue.Text(number);
    if (!held) continue;
    Check(number >= 1 && number <= 65535, "a text for a number out of range");
    Check(!held->empty(), "an empty text is held");
    Check(held->find('\n') == std::string_view::npos, "a text of more than one line");
    const auto again = glidebox::Utf8ToCp932(glidebox::Cp932ToUtf8(*held));
    Check(again && *again == *held, "a held text does not read back through UTF-8");
  }
  // A number that leads no line, chosen by the input.
  const int other = size >= 2 ? 1 + ((data[0] | (data[1] << 8)) % 65535) : 1;
  if (leading.count(other) == 0) Check(!catalogue.Text(other), "a text for a number no line starts with");
  Check(catalogue.Empty() == (leading.empty() || !std::any_of(leading.begin(), leading.end(),
                                                              [&](int n) { return catalogue.Text(n).has_value(); })),
        "the catalogue says it is empty but holds a text, or the other way round");
  return 0;
}

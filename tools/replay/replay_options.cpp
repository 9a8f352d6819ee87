/*
 * Reads the argument list from left to right into a ReplayOptions and stops at the first mistake,
 * which it returns as a message instead of throwing. Fields set before the mistake stay set, so a
 * caller has to look at the error first. The clash of --script and --verify is tested after the
 * loop, once both can have been seen.
 */
#include "tools/replay/replay_options.h"

#include <charconv>

#include "frame/program_version.h"

namespace glidebox::replay {
namespace {

constexpr std::int64_t kMaxSteps = 1'000'000'000'000;

// The digit test refuses signs, blanks and letters before from_chars runs, and from_chars reports
// numbers too long for 64 bits. So "0", "+5" and "1e3" give nothing, while "007" gives 7.
std::optional<std::int64_t> StepCount(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > kMaxSteps) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  ReplayOptions& o = parsed.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    // Splits at the first equals sign: "--png=a=b.png" has the value "a=b.png". Short options are
    // not split, so "-h=1" is an unknown option.
    if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "--help" || name == "-h" || name == "--version") {
      if (value) {
        parsed.error = "option " + name + " takes no value";
        return parsed;
      }
      (name == "--version" ? o.version : o.help) = true;
      continue;
    }
    if (name != "--script" && name != "--verify" && name != "--png" && name != "--max-steps") {
      parsed.error = name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument " + name;
      return parsed;
    }
    if (!value) {
      if (i + 1 >= arguments.size()) {
        parsed.error = "option " + name + " needs a value";
        return parsed;
      }
      // The next argument is taken whatever it looks like, so "--script --png" names a script
      // called "--png".
      value = arguments[++i];
    }
    if (value->empty()) {
      parsed.error = "option " + name + " needs a value";
      return parsed;
    }
    // A null target means --max-steps, the one name left here.
    std::optional<std::string>* text_target = name == "--script"   ? &o.script_file
                                              : name == "--verify" ? &o.verify_file
                                              : name == "--png"    ? &o.png_file
                                                                   : nullptr;
    if ((text_target != nullptr && text_target->has_value()) || (text_target == nullptr && o.max_steps)) {
      parsed.error = "option " + name + " given twice";
      return parsed;
    }
    if (text_target != nullptr) {
      *text_target = *value;
    } else if (const auto steps = StepCount(*value)) {
      o.max_steps = *steps;
    } else {
      parsed.error = "--max-steps needs a whole number from 1, not \"" + *value + "\"";
      return parsed;
    }
  }
  if (o.script_file && o.verify_file) parsed.error = "--script and --verify exclude each other";
  return parsed;
}

std::string VersionText() {
  return std::string("glidebox-replay ") + kProgramVersion + "\n" + kProgramCopyright + "\n";
}

}  // namespace glidebox::replay

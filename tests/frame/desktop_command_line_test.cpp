/*
 * Checks how an argument list becomes an action, a file to record, a file to play and an error
 * text, and what the version and usage texts must contain. The parsing tests are tables: each row
 * goes through ParseDesktopCommandLine by itself, so no row depends on another. The lists hold
 * only what follows the program's name, which is why an empty one stands for a plain start.
 */
#include "frame/desktop_command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/program_version.h"

namespace glidebox {
namespace {

struct Case {
  std::vector<std::string> arguments;
  DesktopAction action;
};

TEST(DesktopCommandLine, HelpAndVersionAreTheOnlyOptionsAndTheFirstOfThemDecides) {
  const Case cases[] = {
      {{}, DesktopAction::kPlay},
      {{"--help"}, DesktopAction::kHelp},
      {{"--version"}, DesktopAction::kVersion},
      {{"--version", "--help"}, DesktopAction::kVersion},
      {{"--help", "--version"}, DesktopAction::kHelp},
      // Anything else is ignored and the game opens as without it.
      {{"-h"}, DesktopAction::kPlay},
      {{"--help=yes"}, DesktopAction::kPlay},
      {{"-version"}, DesktopAction::kPlay},
      {{"--HELP", "score.txt", ""}, DesktopAction::kPlay},
      {{"level", "--version"}, DesktopAction::kVersion},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets keep arguments apart and make an empty one visible: the --HELP row prints as
    // [--HELP][score.txt][].
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(ParseDesktopCommandLine(c.arguments).action, c.action) << shown;
  }
}

// A nullopt is an expectation too: the field must be unset, so a row without an error text also
// demands that none is reported.
struct FileCase {
  std::vector<std::string> arguments;
  std::optional<std::string> record_file;
  std::optional<std::string> play_file;
  std::optional<std::string> error;
};

TEST(DesktopCommandLine, RecordAndPlayTakeAFileEachOnce) {
  // An error does not wipe what was read before it: with "--record a --record b" the file stays
  // "a" beside the error, and a trailing --play leaves it in place as well.
  const FileCase cases[] = {
      {{"--record", "game.script"}, "game.script", std::nullopt, std::nullopt},
      {{"--record=game.script"}, "game.script", std::nullopt, std::nullopt},
      {{"--play", "a", "--record", "b"}, "b", "a", std::nullopt},
      {{"--record", "--play"}, "--play", std::nullopt, std::nullopt},  // the next argument is the file
      {{"--record"}, std::nullopt, std::nullopt, "option --record needs a file"},
      {{"--play="}, std::nullopt, std::nullopt, "option --play needs a file"},
      {{"--record", "a", "--record", "b"}, "a", std::nullopt, "option --record given twice"},
      {{"--record", "a", "--play"}, "a", std::nullopt, "option --play needs a file"},
  };
  for (const FileCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    const DesktopCommandLine parsed = ParseDesktopCommandLine(c.arguments);
    EXPECT_EQ(parsed.record_file, c.record_file) << shown;
    EXPECT_EQ(parsed.play_file, c.play_file) << shown;
    EXPECT_EQ(parsed.error, c.error) << shown;
    // Holds for the rows with an error too, so the action alone does not tell a caller that
    // parsing failed; the error field has to be looked at as well.
    EXPECT_EQ(parsed.action, DesktopAction::kPlay) << shown;
  }
  // --help still decides, before any file is looked at.
  EXPECT_EQ(ParseDesktopCommandLine({"--record", "a", "--help"}).action, DesktopAction::kHelp);
}

TEST(DesktopCommandLine, TheVersionNamesTheProgramItsVersionAndItsLicence) {
  const std::string version = DesktopVersion();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // newline in the prefix ensures that nothing follows the version number on the first line.
  EXPECT_EQ(version.rfind(std::string("glidebox ") + kProgramVersion + "\n", 0), 0u) << version;
  EXPECT_NE(version.find("MIT"), std::string::npos) << version;
  EXPECT_EQ(version.back(), '\n');
}

TEST(DesktopCommandLine, TheUsageShowsBothOptions) {
  const std::string usage = DesktopUsage();
  EXPECT_EQ(usage.rfind("usage: glidebox ", 0), 0u) << usage;
  EXPECT_NE(usage.find("--help"), std::string::npos);
  EXPECT_NE(usage.find("--version"), std::string::npos);
  EXPECT_NE(usage.find("--record FILE"), std::string::npos);
  EXPECT_NE(usage.find("--play FILE"), std::string::npos);
}

}  // namespace
}  // namespace glidebox

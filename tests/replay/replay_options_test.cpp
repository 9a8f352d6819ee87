/*
 * Checks how the replay tool's command line is parsed and how its version text begins. A call to
 * the parser takes the arguments as a list and gives back the options together with an optional
 * error. Accepted lines are checked option by option; refused lines are checked by the exact
 * wording of the error, so a changed message needs its row in the table changed too.
 */
#include "tools/replay/replay_options.h"

#include <gtest/gtest.h>

#include "frame/program_version.h"

namespace glidebox::replay {
namespace {

TEST(ReplayOptions, ValuesAfterTheOptionOrAnEqualsSign) {
  ParsedOptions p = ParseOptions({"--script", "a.script", "--png=out.png", "--max-steps", "1500"});
  // The streamed part is evaluated only when the assertion fails, so the error is dereferenced
  // only when there is one.
  ASSERT_FALSE(p.error) << *p.error;
  EXPECT_EQ(p.options.script_file, "a.script");
  EXPECT_EQ(p.options.png_file, "out.png");
  EXPECT_EQ(p.options.max_steps, 1500);
  EXPECT_FALSE(p.options.help);

  p = ParseOptions({});
  ASSERT_FALSE(p.error);
  EXPECT_FALSE(p.options.script_file);
  EXPECT_FALSE(p.options.png_file);
  EXPECT_FALSE(p.options.max_steps);

  EXPECT_TRUE(ParseOptions({"--help"}).options.help);
  p = ParseOptions({"--version"});
  ASSERT_FALSE(p.error);
  EXPECT_TRUE(p.options.version);
  EXPECT_FALSE(p.options.help);
}

TEST(ReplayOptions, TheVersionNamesTheToolAndTheGamesVersion) {
  // rfind with start 0 can match only at the very beginning, so this is a starts-with test; text
  // after the first line is left open.
  EXPECT_EQ(VersionText().rfind(std::string("glidebox-replay ") + kProgramVersion + "\n", 0), 0u) << VersionText();
}

TEST(ReplayOptions, BadCommandLinesAreRefused) {
  // The twenty-digit --max-steps value does not fit in 64 bits: it must be refused like a word,
  // not wrap to some other number.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"script.txt"}, "unexpected argument script.txt"},
      {{"--script"}, "option --script needs a value"},
      {{"--png="}, "option --png needs a value"},
      {{"--max-steps", "0"}, "--max-steps needs a whole number from 1, not \"0\""},
      {{"--max-steps", "-3"}, "--max-steps needs a whole number from 1, not \"-3\""},
      {{"--max-steps=ten"}, "--max-steps needs a whole number from 1, not \"ten\""},
      {{"--max-steps", "99999999999999999999"},
       "--max-steps needs a whole number from 1, not \"99999999999999999999\""},
      {{"--script", "a", "--script", "b"}, "option --script given twice"},
      {{"--max-steps=1", "--max-steps=2"}, "option --max-steps given twice"},
      {{"--help=yes"}, "option --help takes no value"},
      {{"--version=2"}, "option --version takes no value"},
  };
  for (const auto& [arguments, error] : cases) {
    SCOPED_TRACE(error);
    const ParsedOptions p = ParseOptions(arguments);
    ASSERT_TRUE(p.error);
    EXPECT_EQ(*p.error, error);
  }
}

}  // namespace
}  // namespace glidebox::replay

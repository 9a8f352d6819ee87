#include "frame/desktop_command_line.h"

#include <gtest/gtest.h>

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
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(ParseDesktopCommandLine(c.arguments).action, c.action) << shown;
  }
}

TEST(DesktopCommandLine, TheVersionNamesTheProgramItsVersionAndItsLicence) {
  const std::string version = DesktopVersion();
  EXPECT_EQ(version.rfind(std::string("glidebox ") + kProgramVersion + "\n", 0), 0u) << version;
  EXPECT_NE(version.find("MIT"), std::string::npos) << version;
  EXPECT_EQ(version.back(), '\n');
}

TEST(DesktopCommandLine, TheUsageShowsBothOptions) {
  const std::string usage = DesktopUsage();
  EXPECT_EQ(usage.rfind("usage: glidebox ", 0), 0u) << usage;
  EXPECT_NE(usage.find("--help"), std::string::npos);
  EXPECT_NE(usage.find("--version"), std::string::npos);
}

}  // namespace
}  // namespace glidebox

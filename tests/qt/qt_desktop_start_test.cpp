// What the desktop program says when it cannot open its window.
#include "screen/window_system/qt/qt_desktop_start.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace glidebox {
namespace {

using Environment = std::map<std::string, std::string>;

std::function<const char*(const char*)> Reading(const Environment& environment) {
  return [&environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
}

TEST(DesktopStart, ADisplayOrAChosenPlatformIsEnoughToTry) {
  const Environment cases[] = {
      {{"DISPLAY", ":0"}},
      {{"WAYLAND_DISPLAY", "wayland-0"}},
      {{"QT_QPA_PLATFORM", "offscreen"}},
  };
  for (const Environment& environment : cases) {
    EXPECT_EQ(DesktopDisplayProblem(Reading(environment)), std::nullopt) << environment.begin()->first;
  }
}

TEST(DesktopStart, WithoutAnyDisplayThePlainReasonIsGiven) {
  const Environment cases[] = {{}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}};
  for (const Environment& environment : cases) {
    const std::optional<std::string> problem = DesktopDisplayProblem(Reading(environment));
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("DISPLAY"), std::string::npos) << *problem;
  }
}

TEST(DesktopStart, QtsFatalPlatformMessageBecomesOneLineNamingTheDisplay) {
  const std::string qt_message =
      "This application failed to start because no Qt platform plugin could be initialized. "
      "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: xcb.";
  const Environment x11{{"DISPLAY", ":9"}};
  EXPECT_EQ(PlainFatalQtMessage(qt_message, Reading(x11)),
            "the window cannot be opened on the X display \":9\" (no Qt platform plugin could start there)");
  const Environment chosen{{"QT_QPA_PLATFORM", "vnc"}, {"DISPLAY", ":9"}};
  EXPECT_NE(PlainFatalQtMessage(qt_message, Reading(chosen)).find("the Qt platform \"vnc\""), std::string::npos);
  // Any other fatal message keeps its first line.
  EXPECT_EQ(PlainFatalQtMessage("ASSERT: x in y\nmore", Reading(x11)), "the desktop toolkit stopped: ASSERT: x in y");
}

}  // namespace
}  // namespace glidebox

// What the desktop program says when it cannot open its window.
#include "screen/window_system/qt/qt_desktop_start.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace glidebox {
namespace {

using Environment = std::map<std::string, std::string>;

// The returned function keeps a reference to the map, so the map must outlive every call made
// through it. A missing name gives null while a name set to "" gives an empty string, which lets
// the tests tell an unset variable from an empty one.
std::function<const char*(const char*)> Reading(const Environment& environment) {
  return [&environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
}

TEST(DesktopStart, ADisplayOrAChosenPlatformIsEnoughToTry) {
  // Each map sets a single variable, so any one of the three has to be enough without help from
  // the others.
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
  // Variables that are set but empty must count the same as absent ones: the first map makes the
  // lookup return null, the second makes it return "".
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
  // Both variables are set here, and the chosen platform must be the one named, not the display.
  const Environment chosen{{"QT_QPA_PLATFORM", "vnc"}, {"DISPLAY", ":9"}};
  EXPECT_NE(PlainFatalQtMessage(qt_message, Reading(chosen)).find("the Qt platform \"vnc\""), std::string::npos);
  // Any other fatal message keeps its first line.
  EXPECT_EQ(PlainFatalQtMessage("ASSERT: x in y\nmore", Reading(x11)), "the desktop toolkit stopped: ASSERT: x in y");
}

TEST(DesktopStart, QtsWordsForALostDisplayGetAPlainLineOfTheProgramsOwn) {
  // Both displays are set on purpose, so the line can only pick the right one from the wording of
  // Qt's message: X11 wording has to give ":7" and Wayland wording "wayland-1".
  const Environment both{{"DISPLAY", ":7"}, {"WAYLAND_DISPLAY", "wayland-1"}};
  struct Case {
    const char* qt_message;
    const char* line;
  };
  const Case cases[] = {
      {"The X11 connection broke (error 1). Did the X11 server die?",
       "lost the connection to the display (the X display \":7\"); the game has ended"},
      {"The X11 connection broke: I/O error (code 1)",
       "lost the connection to the display (the X display \":7\"); the game has ended"},
      {"The Wayland connection broke. Did the Wayland compositor die?",
       "lost the connection to the display (the Wayland display \"wayland-1\"); the game has ended"},
      {"The Wayland connection experienced a fatal error: Broken pipe",
       "lost the connection to the display (the Wayland display \"wayland-1\"); the game has ended"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LostDisplayLine(c.qt_message, Reading(both)), c.line) << c.qt_message;
    EXPECT_EQ(PlainFatalQtMessage(c.qt_message, Reading(both)), c.line) << c.qt_message;  // when Qt makes it fatal
  }
  // With no variable to name, the part in parentheses is dropped. The temporary empty map lives
  // until the end of the full expression, which is long enough for the lookup to read it.
  EXPECT_EQ(LostDisplayLine(cases[0].qt_message, Reading({})),
            "lost the connection to the display; the game has ended");
  // An X error about a single request does not mean the connection is gone, so it must give no
  // line.
  EXPECT_EQ(LostDisplayLine("QXcbConnection: XCB error: 3 (BadWindow)", Reading(both)), std::nullopt);
}

}  // namespace
}  // namespace glidebox

#pragma once
// The words a replay script uses for keys, answers and window messages, both
// ways: the parser reads them, a recording writes them.

#include <optional>
#include <string>
#include <string_view>

#include "screen/window_system/message.h"
#include "screen/window_system/window_system.h"

namespace glidebox::replay {

// The name of a key as key-down and key-up messages report it: "up", "ctrl",
// "a", "5" (the main-row digit), "kp5" (keypad 5 with Num Lock on), "f10", ...
std::string_view VirtualKeyName(VirtualKey key);
std::optional<VirtualKey> VirtualKeyNamed(std::string_view name);

// "yes", "no", "ok", "cancel", "abort", "retry", "ignore".
std::string_view AnswerName(BoxAnswer answer);
std::optional<BoxAnswer> AnswerNamed(std::string_view name);

// One message as a script line's event: "keydown up", "char 56", "keyup up",
// "close", "copy text", "copy picture", "logoff", "endsession"; nothing for messages that no
// person sends (the quit message, a close without asking).
std::optional<std::string> MessageEvent(const Message& message);

}  // namespace glidebox::replay

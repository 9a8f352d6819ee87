/*
 * Hands each event of a parsed script to the headless window system, in script order. Events that
 * carry a position go through SchedulePlaced to the calls that take a position besides the time;
 * the others are scheduled by time alone.
 */
#include "tools/replay/script_schedule.h"

namespace glidebox::replay {

namespace {

// The event must have a position, as it is read without a check.
void SchedulePlaced(const ScriptEvent& event, HeadlessWindowSystem& windows) {
  const std::int64_t position = *event.position;
  // Tried first, so an event that can be expressed as a message is scheduled as one, whatever its
  // type. The switch sees only what is left.
  if (const std::optional<Message> message = EventMessage(event)) {
    windows.ScheduleMessageAt(position, event.at_ms, *message);
    return;
  }
  switch (event.type) {
    case EventType::kKey: windows.ScheduleKeyAt(position, event.at_ms, event.press); break;
    case EventType::kNumLock: windows.ScheduleNumLockAt(position, event.at_ms, event.num_lock); break;
    case EventType::kLogOff:  // sent (a queued one is a message above)
      windows.ScheduleLogOffAt(position, event.at_ms);
      break;
    // Answers go by time even here; their position is not passed on.
    case EventType::kAnswer: windows.ScheduleAnswer(event.at_ms, event.answer); break;
    case EventType::kResize: windows.ScheduleResizeAt(position, event.at_ms, event.width, event.height); break;
    default: break;
  }
}

}  // namespace

void ScheduleScript(const Script& script, HeadlessWindowSystem& windows) {
  // A script without events schedules nothing.
  for (const ScriptEvent& event : script.events) {
    if (event.position) {
      SchedulePlaced(event, windows);
      continue;
    }
    switch (event.type) {
      case EventType::kKey: windows.ScheduleKey(event.at_ms, event.press); break;
      case EventType::kNumLock: windows.ScheduleNumLock(event.at_ms, event.num_lock); break;
      case EventType::kClose: windows.ScheduleClose(event.at_ms); break;
      // `sent` is passed along here because, unlike in the placed case, both kinds of log-off
      // arrive at this call.
      case EventType::kLogOff: windows.ScheduleLogOff(event.at_ms, event.sent); break;
      case EventType::kEndSession: windows.ScheduleEndSession(event.at_ms); break;
      case EventType::kAnswer: windows.ScheduleAnswer(event.at_ms, event.answer); break;
      case EventType::kResize: windows.ScheduleResize(event.at_ms, event.width, event.height); break;
      case EventType::kCopyText: windows.ScheduleCopyText(event.at_ms); break;
      case EventType::kCopyPicture: windows.ScheduleCopyPicture(event.at_ms); break;
      case EventType::kMessage: windows.ScheduleMessage(event.at_ms, event.message); break;
    }
  }
}

}  // namespace glidebox::replay

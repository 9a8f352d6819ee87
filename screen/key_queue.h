#pragma once
// First-in first-out queue of one-byte key codes: a ring of 256 slots with
// one-byte indices, so at most 255 codes wait.

#include <array>
#include <cstdint>
#include <optional>

namespace glidebox {

class KeyQueue {
 public:
  bool Empty() const { return read_ == write_; }
  bool Full() const { return static_cast<std::uint8_t>(write_ + 1) == read_; }
  int Size() const { return static_cast<std::uint8_t>(write_ - read_); }
  // False (and nothing stored) when the queue is full.
  bool Push(std::uint8_t code);
  std::optional<std::uint8_t> Pop();
  void Clear() { read_ = write_; }

  // Whether Shift is held: set by Shift's key-down, cleared by its key-up.
  bool shift_held() const { return shift_held_; }
  void set_shift_held(bool held) { shift_held_ = held; }

 private:
  std::array<std::uint8_t, 256> slots_{};
  std::uint8_t read_ = 0;
  std::uint8_t write_ = 0;
  bool shift_held_ = false;
};

}  // namespace glidebox

#pragma once
// The program's pseudo-random sequence.
//
// A 32-bit linear congruential generator that starts from the same state on every
// run, so every run of the game opens with the same pillar gaps. The game keeps
// one sequence for the whole run and never reseeds it.

#include <cstdint>

namespace glidebox {

class RandomSequence {
 public:
  static constexpr std::uint32_t kStartState = 204;
  static constexpr std::uint32_t kMultiplier = 0x7AB34155;
  static constexpr std::uint32_t kIncrement = 0x4C19ABE3;

  constexpr RandomSequence() = default;
  explicit constexpr RandomSequence(std::uint32_t state) : state_(state) {}

  // The game's Random(argument):
  // - argument > 0: the next value, strictly between 0 and 1 (a state whose top
  //   23 bits are all zero is stepped past);
  // - argument == 0 (either sign of zero): the last value again, without
  //   stepping. The last value is always the value of the current state, so
  //   before anything was drawn this is the start state's value, 0;
  // - any other argument (negative, or NaN): the state becomes the argument's
  //   single-precision bit pattern with its two 16-bit halves exchanged, then
  //   the next value is drawn as for a positive argument.
  // Every value is a multiple of 2^-23 and so exact in single precision.
  float Next(float argument);

  std::uint32_t state() const { return state_; }

 private:
  // The value that the state stands for: its top 23 bits read as a fraction.
  float Value() const;
  void Step();

  std::uint32_t state_ = kStartState;
};

}  // namespace glidebox

#include "game/random.h"

#include <cstring>

namespace glidebox {

void RandomSequence::Step() { state_ = kMultiplier * state_ + kIncrement; }  // mod 2^32

float RandomSequence::Value() const {
  return static_cast<float>(state_ >> 9) * 0x1p-23f;  // exact: 23 bits and a power of two
}

float RandomSequence::Next(float argument) {
  if (argument == 0) return Value();
  if (!(argument > 0)) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &argument, sizeof bits);  // the float's bit pattern
    state_ = (bits << 16) | (bits >> 16);
  }
  do {
    Step();
  } while ((state_ >> 9) == 0);
  return Value();
}

}  // namespace glidebox

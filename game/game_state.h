#pragma once
// The game's variables: single-precision numbers, zero at program start, living
// for the whole run.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "game/number.h"

namespace glidebox {

// One of the game's two 8-element arrays (indices 0 to 7, index 0 unused).
// Created once at program start; a second creation raises run-time error 10, an
// index outside 0 to 7 run-time error 9.
class GameArray {
 public:
  static constexpr int kSize = 8;
  void Create();
  bool created() const { return created_; }
  // The element at RoundToInt32(index).
  Single& operator()(Ext index);
  Single operator()(Ext index) const;
  const std::array<Single, kSize>& elements() const { return elements_; }

 private:
  // The element that `index` names; nullopt, after run-time error 9, when it
  // names none.
  std::optional<std::size_t> Slot(Ext index) const;

  bool created_ = false;
  std::array<Single, kSize> elements_{};
  Single spare_{};  // answers a refused index when the error is ignored
};

struct GameState {
  Single BallX, BallY;
  Single Score;
  Single VerticalMode, HorizontalMode;
  Single PauseLevel;
  Single DegToRad;
  Single ProbeAngle, ProbeDX, ProbeDY, ProbeColour;
  Single i;  // the pillar loop's counter
  GameArray PillarX, GapTop;
  std::string KeyText;  // code page 932
};

}  // namespace glidebox

# SPDX-License-Identifier: MIT
# What the manual page and the game's fuzz target tell of step 2500 is what
# the game does there (game.Round.ARoundRunsOnPastStep2500WithoutAPause): the
# round goes on, without a pause and without a run-time error.
#   cmake -DMANUAL=glidebox.6 -DFUZZ=game_fuzz.cpp -P step_2500_told.cmake
file(READ "${MANUAL}" manual)
file(READ "${FUZZ}" fuzz)
# The manual breaks its lines anywhere: read it as one.
string(REGEX REPLACE "[ \n]+" " " manual "${manual}")
string(REGEX REPLACE "[ \n/]+" " " fuzz "${fuzz}")
set(problems)
foreach(claim "2500th step ends with" "step 2500 ends with" "meets its one run-time error" "stops the program with")
  foreach(text manual fuzz)
    string(FIND "${${text}}" "${claim}" at)
    if(NOT at EQUAL -1)
      string(APPEND problems "the ${text} still says \"${claim}\"\n")
    endif()
  endforeach()
endforeach()
string(FIND "${manual}" "a round goes on past its 2500th step" told)
if(told EQUAL -1)
  string(APPEND problems "the manual does not say that a round goes on past its 2500th step\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()

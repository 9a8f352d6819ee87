# The game: its main routine, its close-request handler, its arrays, and the
# program entry that runs it inside the run-time frame.
add_library(glidebox_game STATIC
  game_array.cpp
  glidebox_game.cpp
  run_glidebox.cpp)
target_include_directories(glidebox_game PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(glidebox_game PUBLIC glidebox_numbers glidebox_frame glidebox_screen glidebox_text)

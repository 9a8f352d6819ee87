# The desktop program: the game in a Qt window. Built when the Qt window and
# the game are part of the build.
if(GLIDEBOX_WITH_QT AND EXISTS ${PROJECT_SOURCE_DIR}/game/game.cmake)
  add_executable(glidebox ${CMAKE_CURRENT_LIST_DIR}/desktop_main.cpp)
  target_link_libraries(glidebox PRIVATE glidebox_game glidebox_qt glidebox_text)
  install(TARGETS glidebox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The game in words, above the game beside the players: the narrator (pure,
# built everywhere for its tests) and, in the page, its glue.
set(KX_NARRATION_SOURCES ${PROJECT_SOURCE_DIR}/narration/narrator.cpp)
if(EMSCRIPTEN)
  list(APPEND KX_NARRATION_SOURCES ${PROJECT_SOURCE_DIR}/narration/page.cpp)
endif()
add_library(kx_narration STATIC ${KX_NARRATION_SOURCES})
target_link_libraries(kx_narration PUBLIC kx_player kx_platform)

# The computer player: above the game and the engine. main.cpp is the process
# entry point; the worker is a thread on the desktop and slices of the page's
# one thread in the browser.
file(GLOB PLAYER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/player/*.cpp)
list(FILTER PLAYER_SOURCES EXCLUDE REGEX "/(main|thread_worker|web_worker)\\.cpp$")
if(EMSCRIPTEN)
  list(APPEND PLAYER_SOURCES ${PROJECT_SOURCE_DIR}/player/web_worker.cpp)
else()
  list(APPEND PLAYER_SOURCES ${PROJECT_SOURCE_DIR}/player/thread_worker.cpp)
  find_package(Threads REQUIRED)
endif()
add_library(kx_player STATIC ${PLAYER_SOURCES})
# The game's objects come with the program that links kx_game itself.
target_link_libraries(kx_player PUBLIC kx_engine kx_gui kx_platform kx_support)
if(NOT EMSCRIPTEN)
  target_link_libraries(kx_player PUBLIC Threads::Threads)
endif()
target_compile_definitions(kx_player PRIVATE KX_VERSION="${PROJECT_VERSION}")

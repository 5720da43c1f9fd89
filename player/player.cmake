# The opponents: the computer player and the online seat, above the game and the engine. The worker is a thread on the desktop and, in the browser, a
# Web Worker running the engine's own small program (web_think.cpp).
file(GLOB PLAYER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/player/*.cpp)
list(FILTER PLAYER_SOURCES EXCLUDE REGEX "/(thread_worker|web_worker|web_think|web_online)\\.cpp$")
if(EMSCRIPTEN)
  list(APPEND PLAYER_SOURCES ${PROJECT_SOURCE_DIR}/player/web_worker.cpp ${PROJECT_SOURCE_DIR}/player/web_online.cpp)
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
# The server's frames are JSON, read with Debian's header-only library. The
# browser build takes its folder alone onto the include path: the system's
# other headers must stay out of it.
if(EMSCRIPTEN)
  set(KX_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
  file(MAKE_DIRECTORY ${KX_JSON_INCLUDE})
  if(NOT EXISTS /usr/include/nlohmann/json.hpp)
    message(FATAL_ERROR "/usr/include/nlohmann/json.hpp is missing (Debian package nlohmann-json3-dev)")
  endif()
  file(CREATE_LINK /usr/include/nlohmann ${KX_JSON_INCLUDE}/nlohmann SYMBOLIC)
  target_include_directories(kx_player SYSTEM PRIVATE ${KX_JSON_INCLUDE})
else()
  find_package(nlohmann_json 3 REQUIRED)
  target_link_libraries(kx_player PRIVATE nlohmann_json::nlohmann_json)
endif()

# The browser's engine worker, kestrate-think.js and .wasm beside the page:
# the thought and its two lines on the engine, nothing of the game or the
# platform. It never waits, so it needs no asyncify.
if(EMSCRIPTEN)
  add_executable(kestrate_think ${PROJECT_SOURCE_DIR}/player/web_think.cpp
                 ${PROJECT_SOURCE_DIR}/player/thinking.cpp ${PROJECT_SOURCE_DIR}/player/think_message.cpp)
  set_target_properties(kestrate_think PROPERTIES OUTPUT_NAME kestrate-think)
  target_link_libraries(kestrate_think PRIVATE kx_engine)
  target_link_options(kestrate_think PRIVATE -Os -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1
                      -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
endif()

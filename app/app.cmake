# The process above every layer: the command line, and which opponents and
# helpers the run installs. main.cpp is the entry point, built into each
# program (the desktop's, the browser's) on its own. Online play from the
# command line is the desktop's (online_play.cpp); the page has its own.
include(${PROJECT_SOURCE_DIR}/net/net.cmake)
add_library(kx_app STATIC ${PROJECT_SOURCE_DIR}/app/options.cpp ${PROJECT_SOURCE_DIR}/app/program.cpp)
target_link_libraries(kx_app PUBLIC kx_links kx_player kx_keyboard kx_gui kx_platform kx_support)
if(EMSCRIPTEN)
  target_sources(kx_app PRIVATE ${PROJECT_SOURCE_DIR}/app/online_play_web.cpp)
else()
  target_sources(kx_app PRIVATE ${PROJECT_SOURCE_DIR}/app/online_play.cpp ${PROJECT_SOURCE_DIR}/app/online_title.cpp)
  target_link_libraries(kx_app PUBLIC kx_net)
endif()
target_compile_definitions(kx_app PRIVATE KX_VERSION="${PROJECT_VERSION}")

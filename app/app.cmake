# The process above every layer: the command line, and which opponents and
# helpers the run installs. main.cpp is the entry point, built into each
# program (the desktop's, the browser's) on its own; each has its own
# surroundings of the game (play_desktop.cpp, play_page.cpp).
set(KX_APP_SOURCES ${PROJECT_SOURCE_DIR}/app/help.cpp ${PROJECT_SOURCE_DIR}/app/options.cpp
    ${PROJECT_SOURCE_DIR}/app/program.cpp ${PROJECT_SOURCE_DIR}/app/session.cpp
    ${PROJECT_SOURCE_DIR}/app/settings.cpp)
if(EMSCRIPTEN)
  list(APPEND KX_APP_SOURCES ${PROJECT_SOURCE_DIR}/app/play_page.cpp)
else()
  list(APPEND KX_APP_SOURCES ${PROJECT_SOURCE_DIR}/app/play_desktop.cpp)
endif()
add_library(kx_app STATIC ${KX_APP_SOURCES})
target_link_libraries(kx_app PUBLIC kx_narration kx_player kx_menu kx_keyboard kx_gui kx_platform kx_support)
target_compile_definitions(kx_app PRIVATE KX_VERSION="${PROJECT_VERSION}")

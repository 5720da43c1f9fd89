# The process above every layer: the command line, and which opponents and
# helpers the run installs. main.cpp is the entry point, built into each
# program (the desktop's, the browser's) on its own.
add_library(kx_app STATIC ${PROJECT_SOURCE_DIR}/app/options.cpp ${PROJECT_SOURCE_DIR}/app/program.cpp)
target_link_libraries(kx_app PUBLIC kx_player kx_keyboard kx_gui kx_platform kx_support)
target_compile_definitions(kx_app PRIVATE KX_VERSION="${PROJECT_VERSION}")

# The program's menu, above the game beside keyboard play: its model and the
# glue that draws it on the presentation overlay.
add_library(kx_menu STATIC ${PROJECT_SOURCE_DIR}/menu/choices.cpp ${PROJECT_SOURCE_DIR}/menu/menu.cpp)
target_link_libraries(kx_menu PUBLIC kx_platform)

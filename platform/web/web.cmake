# The browser build, configured with emcmake by tools/web-build.sh: the same
# support library, framework and game; the platform core without fontconfig
# or libpng; and the web backend. FreeType is the
# one built for WebAssembly from Debian's source, under KX_WEB_FREETYPE.
set(KX_WEB_FREETYPE "" CACHE PATH "Install prefix of FreeType built for WebAssembly")
if(NOT EXISTS "${KX_WEB_FREETYPE}/lib/libfreetype.a")
  message(FATAL_ERROR "KX_WEB_FREETYPE must name FreeType built for WebAssembly (tools/web-build.sh builds it)")
endif()
add_library(kx_web_freetype INTERFACE)
target_include_directories(kx_web_freetype INTERFACE "${KX_WEB_FREETYPE}/include/freetype2")
target_link_libraries(kx_web_freetype INTERFACE "${KX_WEB_FREETYPE}/lib/libfreetype.a")

file(GLOB SUPPORT_SOURCES CONFIGURE_DEPENDS support/*.cpp)
add_library(kx_support STATIC ${SUPPORT_SOURCES})

file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/(fonts_resolve_fontconfig|png)\\.cpp$")
file(GLOB PLATFORM_WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
add_library(kx_platform STATIC ${PLATFORM_SOURCES})
target_link_libraries(kx_platform PUBLIC kx_support kx_web_freetype)
# The backend: the core reaches it by name, so its objects go in whole.
add_library(kx_platform_web OBJECT ${PLATFORM_WEB_SOURCES})
target_link_libraries(kx_platform_web PUBLIC kx_platform)

file(GLOB GUI_SOURCES CONFIGURE_DEPENDS gui/*.cpp)
add_library(kx_gui STATIC ${GUI_SOURCES})
target_link_libraries(kx_gui PUBLIC kx_platform kx_support)

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
# The framework reaches the game object and its globals by name.
add_library(kx_game OBJECT ${GAME_SOURCES})
target_link_libraries(kx_game PUBLIC kx_gui kx_support)

file(GLOB KEYBOARD_SOURCES CONFIGURE_DEPENDS keyboard/*.cpp)
add_library(kx_keyboard STATIC ${KEYBOARD_SOURCES})
target_link_libraries(kx_keyboard PUBLIC kx_platform)

# The faces the three names map to in the browser, embedded in the program
# (tools/web-build.sh cuts them down to the byte codes the framework draws).
set(KX_WEB_FONT_DIR "/usr/share/fonts/truetype/liberation" CACHE PATH "Where the Liberation faces to embed are")
set(KX_WEB_FONTS LiberationSans-Regular LiberationSans-Bold LiberationSerif-Regular LiberationSerif-Bold)
set(KX_WEB_FONT_FLAGS "")
foreach(face ${KX_WEB_FONTS})
  if(NOT EXISTS "${KX_WEB_FONT_DIR}/${face}.ttf")
    message(FATAL_ERROR "${KX_WEB_FONT_DIR}/${face}.ttf is missing (Debian package fonts-liberation)")
  endif()
  list(APPEND KX_WEB_FONT_FLAGS "SHELL:--embed-file ${KX_WEB_FONT_DIR}/${face}.ttf@/fonts/${face}.ttf")
  list(APPEND KX_WEB_FONT_FILES "${KX_WEB_FONT_DIR}/${face}.ttf")
endforeach()

# The backend's wait for input and the pauses yield to the browser (asyncify),
# so the framework's blocking loop runs as it is. Quit runs the exit routine
# with its static destruction, and the page learns of it.
include(menu/menu.cmake)
include(player/player.cmake)
include(narration/narration.cmake)
include(app/app.cmake)
add_executable(kestrate_web app/main.cpp)
set_target_properties(kestrate_web PROPERTIES OUTPUT_NAME kestrate LINK_DEPENDS "${KX_WEB_FONT_FILES}")
target_link_libraries(kestrate_web PRIVATE kx_app kx_engine kx_game kx_platform_web)
target_link_options(kestrate_web PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=web
                    -sINITIAL_MEMORY=33554432 ${KX_WEB_FONT_FLAGS})
# The page downloads the program: the optimiser aims at size. Asyncify's
# instrumentation would nearly double the code; FreeType never calls back into
# anything that waits, so its functions go without (each name as a pattern, so
# that the ones the linker drops raise no warning).
execute_process(COMMAND ${CMAKE_NM} --defined-only "${KX_WEB_FREETYPE}/lib/libfreetype.a"
                OUTPUT_VARIABLE KX_FT_SYMBOLS ERROR_QUIET)
string(REGEX MATCHALL "[0-9a-f]+ [tT] [A-Za-z_][A-Za-z0-9_]*" KX_FT_FUNCTIONS "${KX_FT_SYMBOLS}")
list(TRANSFORM KX_FT_FUNCTIONS REPLACE "^[0-9a-f]+ [tT] (.*)$" "\\1*")
list(REMOVE_DUPLICATES KX_FT_FUNCTIONS)
if(NOT KX_FT_FUNCTIONS)
  message(FATAL_ERROR "no functions found in ${KX_WEB_FREETYPE}/lib/libfreetype.a with ${CMAKE_NM}")
endif()
list(JOIN KX_FT_FUNCTIONS "\n" KX_FT_LIST)
file(WRITE "${CMAKE_BINARY_DIR}/asyncify-remove.txt" "${KX_FT_LIST}\n")
target_link_options(kestrate_web PRIVATE -Os "SHELL:-sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/asyncify-remove.txt")

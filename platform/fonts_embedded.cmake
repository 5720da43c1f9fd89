# The Liberation faces built into the desktop program: the last resort of its
# text when fontconfig finds no face at all, so that scores, labels and the
# turn line always show. They come from Debian's fonts-liberation at build
# time and, where fonttools is installed, are cut down by tools/cut-face as the
# browser's are, to what the framework can draw (one byte is one Latin-1
# character, the box of an unmapped byte kept), hinting kept, so that they
# draw the same pixels as the installed files; that takes them from 574 KiB to
# about 200 KiB. Without fonttools the whole files go in.
# Sets KX_EMBEDDED_FACES_SOURCE, the generated source to build into the
# platform core.
set(KX_FALLBACK_FONT_DIR "/usr/share/fonts/truetype/liberation" CACHE PATH
    "Where the Liberation faces built into the program are taken from")
set(KX_FALLBACK_FACES LiberationSans-Regular LiberationSans-Bold LiberationSerif-Regular
    LiberationSerif-Bold)
find_program(KX_PYFTSUBSET pyftsubset)
if(NOT KX_PYFTSUBSET)
  message(STATUS "pyftsubset (Debian package fonttools) not found: the built-in faces go in whole")
endif()

# Beside this file's folder, whichever project includes it (the fuzz targets' too).
get_filename_component(kx_cut_face ${CMAKE_CURRENT_LIST_DIR}/../tools/cut-face ABSOLUTE)
set(kx_fallback_dir ${CMAKE_BINARY_DIR}/fallback-faces)
set(kx_fallback_files "")
set(kx_fallback_sources "")
foreach(face ${KX_FALLBACK_FACES})
  set(source ${KX_FALLBACK_FONT_DIR}/${face}.ttf)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing (Debian package fonts-liberation)")
  endif()
  set(built ${kx_fallback_dir}/${face}.ttf)
  if(KX_PYFTSUBSET)
    add_custom_command(OUTPUT ${built}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${kx_fallback_dir}
      COMMAND ${kx_cut_face} ${source} ${built}
      DEPENDS ${source} ${kx_cut_face} VERBATIM)
  else()
    add_custom_command(OUTPUT ${built}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${built} DEPENDS ${source} VERBATIM)
  endif()
  list(APPEND kx_fallback_files ${built})
  list(APPEND kx_fallback_sources ${source})
endforeach()

set(KX_EMBEDDED_FACES_SOURCE ${CMAKE_BINARY_DIR}/generated/fonts_embedded_data.cpp)
add_custom_command(OUTPUT ${KX_EMBEDDED_FACES_SOURCE}
  COMMAND ${CMAKE_COMMAND} "-DFACES=${kx_fallback_files}"
          "-DSOURCES=${kx_fallback_sources}" -DOUTPUT=${KX_EMBEDDED_FACES_SOURCE}
          -P ${CMAKE_CURRENT_LIST_DIR}/fonts_embed.cmake
  DEPENDS ${kx_fallback_files} ${CMAKE_CURRENT_LIST_DIR}/fonts_embed.cmake VERBATIM)

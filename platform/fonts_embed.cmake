# Writes OUTPUT, a C++ source holding the face files FACES (a list) as byte
# arrays, named after the files; SOURCES (a list of the same length) names the
# file each was made from.
#   cmake -DFACES=a.ttf;b.ttf -DSOURCES=/x/a.ttf;/x/b.ttf -DOUTPUT=x.cpp -P fonts_embed.cmake
set(body "")
set(table "")
set(k 0)
foreach(face ${FACES})
  get_filename_component(name ${face} NAME_WE)
  file(READ ${face} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
         "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char kFace${k}[] = {\n${bytes}};\n")
  list(GET SOURCES ${k} source)
  string(APPEND table "    {\"${name}\", kFace${k}, sizeof kFace${k}, \"${source}\"},\n")
  math(EXPR k "${k} + 1")
endforeach()
file(WRITE ${OUTPUT}
"// Made at build time by platform/fonts_embed.cmake from the faces it names.
#include \"platform/fonts_embedded.h\"

namespace plat::fonts {
namespace {

${body}
const EmbeddedFace kFaces[] = {
${table}};

}  // namespace

const EmbeddedFace* embedded_faces(int* count) {
  *count = static_cast<int>(sizeof kFaces / sizeof kFaces[0]);
  return kFaces;
}

}  // namespace plat::fonts
")

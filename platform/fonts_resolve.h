// The one step of face finding that differs between builds: turning a
// typeface name into a face file. The desktop asks fontconfig; the browser
// build maps the names to the faces embedded in it. Opening, sizing,
// rendering and caching are shared (platform/fonts.cpp).
#pragma once

#include <memory>
#include <string>

#include "platform/fonts.h"

namespace plat::fonts {

// The face for a request, uncached; nullptr when none can be found. The
// rules are those of resolve_face.
std::unique_ptr<ResolvedFace> find_face(const std::string& name, int pitch_and_family, bool bold,
                                        bool italic);

// Whether FreeType opens face `index` of the file at `path`; when it does and
// `family` is given, the family name the file itself states.
bool face_opens(const std::string& path, long index, std::string* family);
// The same for a face that may be built into the program.
bool face_opens(const ResolvedFace& face, std::string* family);

bool same_name(const std::string& a, const std::string& b);  // ASCII, any case

}  // namespace plat::fonts

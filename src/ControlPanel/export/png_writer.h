#pragma once

#include <string>
#include <string_view>

#include "Graph3d_2005/view/picture.h"

namespace velmora {

// Writes the whole picture as an 8-bit RGB PNG, compressed for speed rather
// than size, whole or not at all (WriteFileWhole: an existing file at Path
// stays as it was on failure). Returns an empty string on success, else what
// went wrong, naming Path. A SceneText (scene_file.h's SceneText) rides in
// the scene's iTXt chunk after IHDR (embedded_scene.h); without one the file
// is the same bytes as it ever was. The pixels are the same either way.
std::string WritePng(const TPicture& Picture, const std::string& Path, std::string_view SceneText = {});

}  // namespace velmora

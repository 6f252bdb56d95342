#pragma once

#include <string>

#include "Graph3d_2005/view/picture.h"

namespace velmora {

// Writes the whole picture as an 8-bit RGB PNG, compressed for speed rather
// than size, whole or not at all (WriteFileWhole: an existing file at Path
// stays as it was on failure). Returns an empty string on success, else what
// went wrong, naming Path.
std::string WritePng(const TPicture& Picture, const std::string& Path);

}  // namespace velmora

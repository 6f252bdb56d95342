#pragma once
// velmora-render --web-page: the self-contained web page (one HTML file,
// everything inlined) with a scene preloaded and its picture shown first as
// a plain image.

#include <string>

#include "ControlPanel/run/scene_file.h"
#include "Graph3d_2005/view/picture.h"

namespace velmora {

// Writes the page to Path whole or not at all: the build's page template
// (installed beside the program, or in the build tree) with Preload's texts
// (opened as the scene SceneName) and Picture as a PNG. View: a bare
// figure, the picture and its gestures without the panel (--embed view).
// Returns "" or the error, naming the file that could not be read or
// written.
std::string WriteWebPage(const std::string& Path, const Scene& Preload, const std::string& SceneName,
                         const TPicture& Picture, bool View = false);

}  // namespace velmora

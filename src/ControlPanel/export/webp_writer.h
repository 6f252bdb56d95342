#pragma once
// Animated WebP output: frames added one by one, written as one file.

#include <memory>
#include <string>
#include <string_view>

#include "Graph3d_2005/view/picture.h"

namespace velmora {

class WebPAnimationWriter {
public:
    // An animation of Width x Height frames, each shown FrameMs milliseconds,
    // looping forever.
    WebPAnimationWriter(int Width, int Height, int FrameMs);
    ~WebPAnimationWriter();
    WebPAnimationWriter(const WebPAnimationWriter&) = delete;
    WebPAnimationWriter& operator=(const WebPAnimationWriter&) = delete;

    // Adds Picture (Width x Height) as the next frame, losslessly: decoding
    // gives back its exact pixels. Returns "" or what went wrong.
    std::string AddFrame(const TPicture& Picture);

    // Assembles the frames added so far and writes them to Path whole or not
    // at all, with SceneText (scene_file.h's SceneText) as the XMP packet of
    // embedded_scene.h when there is one. Returns "" or what went wrong,
    // naming Path.
    std::string Write(const std::string& Path, std::string_view SceneText = {});

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};

}  // namespace velmora

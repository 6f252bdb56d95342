#include "ControlPanel/export/webp_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <cstdio>

#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/file_writer.h"

namespace velmora {

namespace {

// The fastest lossless effort. Level 1 takes four times as long for a file
// a third smaller (36 frames of the defaults): the noise leaves little for a
// slower search to find.
constexpr int kLosslessLevel = 0;

}  // namespace

struct WebPAnimationWriter::Encoder {
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config{};
    int width = 0;
    int height = 0;
    int frameMs = 0;
    int frames = 0;
    std::string error;  // the first failure; every later call repeats it
};

WebPAnimationWriter::WebPAnimationWriter(int Width, int Height, int FrameMs) : encoder_(new Encoder) {
    Encoder& e = *encoder_;
    e.width = Width;
    e.height = Height;
    e.frameMs = FrameMs;
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&e.config) ||
        !WebPConfigLosslessPreset(&e.config, kLosslessLevel)) {
        e.error = "cannot set up the WebP encoder (library version mismatch)";
        return;
    }
    options.anim_params.loop_count = 0;  // for ever
    // The default key-frame spacing: a frame between key frames is encoded
    // only where it differs from the one before, leaving the unchanged
    // background out; for the defaults that takes half the time of all key
    // frames, for a fifth less size.
    options.allow_mixed = 0;  // lossless only
    e.encoder = WebPAnimEncoderNew(Width, Height, &options);
    if (e.encoder == nullptr) e.error = "cannot set up the WebP encoder (out of memory)";
}

WebPAnimationWriter::~WebPAnimationWriter() {
    if (encoder_->encoder != nullptr) WebPAnimEncoderDelete(encoder_->encoder);
}

std::string WebPAnimationWriter::AddFrame(const TPicture& Picture) {
    Encoder& e = *encoder_;
    if (!e.error.empty()) return e.error;
    if (Picture.Width() != e.width || Picture.Height() != e.height) return e.error = "a frame of the wrong size";
    WebPPicture frame;
    if (!WebPPictureInit(&frame)) return e.error = "cannot set up a WebP frame (library version mismatch)";
    frame.use_argb = 1;  // lossless works on ARGB
    frame.width = e.width;
    frame.height = e.height;
    // The picture keeps blue, green, red, each row padded to 4 bytes.
    const bool added =
        WebPPictureImportBGR(&frame, Picture.Bits(), Picture.BytesPerLine()) &&
        WebPAnimEncoderAdd(e.encoder, &frame, e.frames * e.frameMs, &e.config);
    if (!added) e.error = std::string("cannot encode a WebP frame: ") + WebPAnimEncoderGetError(e.encoder);
    WebPPictureFree(&frame);
    ++e.frames;
    return e.error;
}

std::string WebPAnimationWriter::Write(const std::string& Path, std::string_view SceneText) {
    Encoder& e = *encoder_;
    if (!e.error.empty()) return e.error;
    WebPData data;
    WebPDataInit(&data);
    // The end of the last frame's time closes the animation.
    if (!WebPAnimEncoderAdd(e.encoder, nullptr, e.frames * e.frameMs, nullptr) ||
        !WebPAnimEncoderAssemble(e.encoder, &data)) {
        e.error = std::string("cannot assemble the WebP animation: ") + WebPAnimEncoderGetError(e.encoder);
        WebPDataClear(&data);
        return e.error;
    }
    if (!SceneText.empty()) {
        // The scene as the file's XMP: the mux adds the chunk and sets its
        // flag in the VP8X header.
        const std::string xmp = XmpScenePacket(SceneText);
        WebPMux* mux = WebPMuxCreate(&data, 0);
        WebPData chunk{reinterpret_cast<const std::uint8_t*>(xmp.data()), xmp.size()};
        WebPData assembled;
        WebPDataInit(&assembled);
        const bool added = mux != nullptr && WebPMuxSetChunk(mux, "XMP ", &chunk, 1) == WEBP_MUX_OK &&
                           WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
        if (mux != nullptr) WebPMuxDelete(mux);
        WebPDataClear(&data);
        if (!added) {
            WebPDataClear(&assembled);
            return e.error = "cannot add the scene to the WebP animation (out of memory)";
        }
        data = assembled;
    }
    const std::string error = WriteFileWhole(Path, [&](std::FILE* file) {
        return std::fwrite(data.bytes, 1, data.size, file) == data.size;
    });
    WebPDataClear(&data);
    return error;
}

}  // namespace velmora

/*
 * Runs a command line through the shell and turns the PNG and WebP files it leaves into plain RGB
 * pixels that tests can compare. Render goes through Shell, so its arguments are split and
 * expanded by the shell. The readers report nothing to gtest: a file that cannot be opened or
 * decoded shows as a width of 0 or as missing frames, which the caller has to check.
 */
#pragma once
// velmora-render run as a user runs it, and its files read back.

#include <png.h>
#include <sys/wait.h>
#include <webp/demux.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

namespace velmora::test {

struct Result {
    int status = -1;
    std::string out;
};

// Runs a shell command line; stderr joins stdout.
inline Result Shell(const std::string& commandLine) {
    const std::string command = commandLine + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.out.append(buf, n);
    // The output is read to its end first, so the command is not cut off while still writing. A
    // status of -1 means no normal exit.
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// Runs velmora-render with the given arguments (shell-quoted here); stderr
// joins stdout.
inline Result Render(const std::string& args) { return Shell(std::string(VELMORA_RENDER) + " " + args); }

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

inline Image ReadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image image;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    // The size follows from the format set just above: 64x64 in RGB takes 64 * 64 * 3 = 12288
    // bytes.
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    // On failure rgb already has its full size, so only the zero width and height tell.
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return image;
}

struct Animation {
    // A loop count of 0 means endless in WebP, so -1 marks a file that was not read.
    int width = 0, height = 0, loops = -1;
    std::vector<Image> frames;  // each frame as shown, RGB
    std::vector<int> timestamps;
    bool opaque = true;
};

inline Animation ReadWebP(const std::filesystem::path& path) {
    // The decoder reads from these bytes without copying them, so they must outlive it.
    const std::string bytes = ReadBytes(path);
    Animation animation;
    WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return animation;
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) return animation;
    WebPAnimInfo info;
    if (WebPAnimDecoderGetInfo(decoder, &info)) {
        animation.width = static_cast<int>(info.canvas_width);
        animation.height = static_cast<int>(info.canvas_height);
        animation.loops = static_cast<int>(info.loop_count);
        while (WebPAnimDecoderHasMoreFrames(decoder)) {
            std::uint8_t* rgba = nullptr;
            int timestamp = 0;
            if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) break;
            Image frame;
            frame.width = animation.width;
            frame.height = animation.height;
            // The pixels belong to the decoder and last only until its next call, hence the copy.
            // Each 4 bytes give 3 to rgb, and one alpha below 255 in any frame clears opaque for
            // good.
            for (std::size_t i = 0; i < std::size_t(4) * frame.width * frame.height; i += 4) {
                frame.rgb.insert(frame.rgb.end(), rgba + i, rgba + i + 3);
                animation.opaque = animation.opaque && rgba[i + 3] == 255;
            }
            animation.frames.push_back(std::move(frame));
            // This is when the frame ends, in milliseconds from the start: two frames of 40 ms
            // give 40 and 80.
            animation.timestamps.push_back(timestamp);
        }
    }
    WebPAnimDecoderDelete(decoder);
    return animation;
}

}  // namespace velmora::test

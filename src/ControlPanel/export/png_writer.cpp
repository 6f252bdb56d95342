#include "ControlPanel/export/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/file_writer.h"

namespace velmora {

namespace {

// libpng reports errors by longjmp, so this part keeps only plain locals.
bool Encode(std::FILE* file, const TPicture& picture, png_bytep* rows, const std::string& sceneChunk) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Stored (uncompressed) deflate blocks and no row filters: the noise
    // makes the picture poor material for deflate, and even its fastest level
    // costs about as much as the whole rendering run, for a file a quarter
    // the size (about 200 KB instead of 750 KB for the defaults).
    png_set_compression_level(png, 0);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
                 static_cast<png_uint_32>(picture.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // The scene's chunk, the core's bytes, after IHDR and before IDAT.
    if (!sceneChunk.empty())
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("iTXt"),
                        reinterpret_cast<png_const_bytep>(sceneChunk.data()), sceneChunk.size());
    png_set_bgr(png);  // the picture keeps blue, green, red
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string WritePng(const TPicture& Picture, const std::string& Path, std::string_view SceneText) {
    if (Picture.Width() <= 0 || Picture.Height() <= 0) return "the picture is empty";
    // Rows straight from the picture: even an 8192 x 8192 one is never copied.
    std::vector<png_bytep> rows(static_cast<std::size_t>(Picture.Height()));
    for (int y = 0; y < Picture.Height(); ++y) rows[y] = const_cast<png_bytep>(Picture.ScanLine(y));
    const std::string sceneChunk = SceneText.empty() ? std::string() : PngSceneChunkData(SceneText);
    return WriteFileWhole(Path, [&](std::FILE* file) { return Encode(file, Picture, rows.data(), sceneChunk); });
}

}  // namespace velmora

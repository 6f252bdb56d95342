/*
 * Makes the web page by filling in a template: it finds and reads the template, puts the scene's
 * data and the picture, as a base64 PNG, in place of two markers, and switches the root element
 * for a bare figure. Everything is assembled in memory and written in the last step, so an error
 * before that leaves the target untouched. Errors come back as texts, with "" for success.
 */
#include "web_page.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "ControlPanel/run/file_writer.h"
#include "ControlPanel/run/message_text.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/messages.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;

// The markers and the root element must match the template byte for byte; a change on either side
// has to be made on both.
constexpr std::string_view kPreloadMarker = "<!--VELMORA-PRELOAD-->";
constexpr std::string_view kPreviewMarker = "<!--VELMORA-PREVIEW-->";
constexpr std::string_view kTemplateName = "velmora-page-template.html";
// The page's kind, on its root element: the whole page, or a bare figure.
constexpr std::string_view kFullPage = "<html lang=\"en\" data-embed=\"full\">";
constexpr std::string_view kBareFigure = "<html lang=\"en\" data-embed=\"view\">";

// Installed: <prefix>/share/velmora beside <prefix>/bin; else the build's.
fs::path TemplatePath() {
    // The calls taking an error_code report failure through it instead of throwing.
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    fs::path installed;
    if (!error) {
        // Two steps up from the program: /opt/x/bin/velmora-render leads to /opt/x/share/velmora.
        installed = exe.parent_path().parent_path() / "share" / "velmora" / kTemplateName;
        if (fs::exists(installed, error)) return installed;
    }
    // A package's build has no build tree to fall back on: the message then
    // names the installed place.
    const fs::path built = VELMORA_WEB_PAGE_TEMPLATE;
    return built.empty() ? installed : built;
}

// Three bytes make 24 bits, written as four digits of 6 bits each; missing bytes count as 0 and
// their digits become "=". The single byte 77 gives n = 77 << 16, digits 19 and 16, and so "TQ==".
std::string Base64(const std::vector<unsigned char>& Bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((Bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < Bytes.size(); i += 3) {
        const unsigned n = (Bytes[i] << 16) | (i + 1 < Bytes.size() ? Bytes[i + 1] << 8 : 0) |
                           (i + 2 < Bytes.size() ? Bytes[i + 2] : 0);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < Bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < Bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// The picture as an RGB PNG in memory; empty when libpng fails.
std::vector<unsigned char> PngBytes(const TPicture& Picture) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero, so one
    // branch frees everything for both a failed creation and a later failure. When png is null
    // info is null too, and the jump buffer is not touched.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Sends libpng's output to the end of out instead of to a FILE.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, Picture.Width(), Picture.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Has to come before the rows are written: the header promises RGB, and this makes libpng swap
    // each pixel, so bytes 10, 20, 30 are stored as red 30, green 20, blue 10.
    png_set_bgr(png);  // the picture's bytes are blue, green, red
    for (int y = 0; y < Picture.Height(); ++y) png_write_row(png, Picture.ScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Replaces the first occurrence and leaves Text alone when there is none; the false result is how
// a file that is not the template is noticed.
bool ReplaceOnce(std::string& Text, std::string_view Marker, const std::string& By) {
    const std::size_t at = Text.find(Marker);
    if (at == std::string::npos) return false;
    Text.replace(at, Marker.size(), By);
    return true;
}

}  // namespace

std::string WriteWebPage(const std::string& Path, const Scene& Preload, const std::string& SceneName,
                         const TPicture& Picture, bool View) {
    const fs::path templatePath = TemplatePath();
    std::ifstream in(templatePath, std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    if (!in || page.str().empty())
        return FillMessage(msg::kCannotRead, {ShownPath(templatePath.string()), std::strerror(errno)});
    std::string html = page.str();

    std::string preload, badKey;
    if (!ScenePreloadData(Preload, SceneName, preload, badKey))
        return FillMessage(msg::kSceneNotUtf8, {ShownPath(Path), badKey});
    const std::vector<unsigned char> png = PngBytes(Picture);
    // A finished PNG has at least its signature, so empty can only mean failure.
    if (png.empty()) return "cannot write " + ShownPath(Path) + ": the picture could not be encoded";
    if (!ReplaceOnce(html, kPreloadMarker,
                     "<script type=\"application/json\" id=\"velmora-preload\">" + preload + "</script>") ||
        !ReplaceOnce(html, kPreviewMarker,
                     "<img id=\"preview\" width=\"500\" height=\"500\" alt=\"The surface of this page, as drawn\" "
                     "src=\"data:image/png;base64," + Base64(png) + "\">"))
        return ShownPath(templatePath.string()) + ": not a page template (its markers are missing)";
    // The template carries the full page's root element, so a full page needs no change here.
    if (View && !ReplaceOnce(html, kFullPage, std::string(kBareFigure)))
        return ShownPath(templatePath.string()) + ": not a page template (its markers are missing)";
    return WriteFileWhole(Path, std::string_view(html));
}

}  // namespace velmora

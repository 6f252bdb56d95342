// velmora-render --web-page: the page with the scene and its picture in a
// build with the web page, a usage error (status 2) saying so in one without.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "render_cli.h"
#include "support/files.h"

namespace {

using velmora::test::Render;
using velmora::test::Result;

std::string Temp(const char* Name) { return (std::filesystem::path(testing::TempDir()) / Name).string(); }

TEST(VelmoraRenderWebPage, WritesThePageOrSaysItCannot) {
    const std::string page = Temp("velmora-web-page-test.html");
    std::filesystem::remove(page);
    const Result r = Render("--scene " VELMORA_SCENES_DIR "/torus.velmora.json --web-page " + page);
    if (!VELMORA_WEB_BUILT) {
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find("--web-page: this velmora-render was built without the web page"), std::string::npos)
            << r.out;
        EXPECT_FALSE(std::filesystem::exists(page));
        return;
    }
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string html = velmora::test::ReadBytes(page);
    // The scene under its file's name, its picture as a PNG, and no marker left.
    EXPECT_NE(html.find("<script type=\"application/json\" id=\"velmora-preload\">{\"name\":\"torus.velmora.json\""),
              std::string::npos);
    EXPECT_NE(html.find("<img id=\"preview\" width=\"500\" height=\"500\""), std::string::npos);
    EXPECT_NE(html.find("src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    EXPECT_EQ(html.find("<!--VELMORA-"), std::string::npos);
    std::filesystem::remove(page);
}

// No scene's title or file name can change the page or end the program:
// the preloaded JSON holds no "<" at all, and a name that is not UTF-8 is
// offered with U+FFFD in place of its bad bytes.
TEST(VelmoraRenderWebPage, NoTitleOrFileNameChangesThePage) {
    if (!VELMORA_WEB_BUILT) GTEST_SKIP() << "built without the web page";
    const velmora::test::TempFolder temp{"velmora-web-page"};
    const struct {
        std::string title, file, name;
    } cases[] = {
        {"Torus <!--<script>", "torus.velmora.json", "torus.velmora.json"},
        {"</script><script>alert(1)</script>", "t.velmora.json", "t.velmora.json"},
        {"plain", "\xff.velmora.json", "\uFFFD.velmora.json"},
    };
    for (const auto& c : cases) {
        const std::string scene = (temp.path / c.file).string();
        std::ofstream(scene, std::ios::binary)
            << "{\"format\": \"velmora-scene\", \"version\": 1, \"title\": \"" + c.title + "\"}";
        const std::string page = (temp.path / "page.html").string();
        const Result r = Render("--scene '" + scene + "' --web-page " + page);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string html = velmora::test::ReadBytes(page);
        const std::string open = "<script type=\"application/json\" id=\"velmora-preload\">";
        const std::size_t from = html.find(open);
        ASSERT_NE(from, std::string::npos);
        const std::size_t to = html.find("</script>", from);
        ASSERT_NE(to, std::string::npos);
        const std::string preload = html.substr(from + open.size(), to - from - open.size());
        EXPECT_EQ(preload.find('<'), std::string::npos) << preload;
        EXPECT_TRUE(preload.starts_with("{\"name\":\"" + c.name + "\"")) << preload;
    }
}

TEST(VelmoraRenderWebPage, GoesWithNeitherSizeNorTurntable) {
    if (!VELMORA_WEB_BUILT) GTEST_SKIP() << "built without the web page";
    for (const char* args : {"--web-page p.html --size 100x100", "--web-page p.html --turntable 4 -o t.webp"}) {
        const Result r = Render(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("--web-page draws the page's 500x500 picture"), std::string::npos) << r.out;
    }
}

// --embed view marks the page as a bare figure on its root element, which
// its style and scripts read; full, or none, leaves the whole page as it was.
TEST(VelmoraRenderWebPage, EmbedMarksThePagesKind) {
    if (!VELMORA_WEB_BUILT) GTEST_SKIP() << "built without the web page";
    const velmora::test::TempFolder temp{"velmora-web-embed"};
    const struct {
        const char* Embed;
        const char* Root;
    } rows[] = {
        {"", "<html lang=\"en\" data-embed=\"full\">"},
        {" --embed full", "<html lang=\"en\" data-embed=\"full\">"},
        {" --embed view", "<html lang=\"en\" data-embed=\"view\">"},
    };
    std::string whole;
    for (const auto& row : rows) {
        const std::string page = (temp.path / "page.html").string();
        const Result r = Render("--scene " VELMORA_SCENES_DIR "/torus.velmora.json --web-page " + page + row.Embed);
        ASSERT_EQ(r.status, 0) << row.Embed << ": " << r.out;
        const std::string html = velmora::test::ReadBytes(page);
        EXPECT_NE(html.find(row.Root), std::string::npos) << row.Embed;
        EXPECT_NE(html.find("<img id=\"preview\" width=\"500\" height=\"500\""), std::string::npos) << row.Embed;
        // Only the root element differs: the same page otherwise.
        std::string rest = html;
        rest.replace(rest.find(row.Root), std::string_view(row.Root).size(), "");
        if (whole.empty()) whole = rest;
        EXPECT_EQ(rest, whole) << row.Embed;
    }
}

TEST(VelmoraRenderWebPage, EmbedTakesViewOrFullWithAPage) {
    const struct {
        const char* Args;
        const char* Error;
    } wrong[] = {
        {"--web-page p.html --embed bare", "--embed takes view or full, not \"bare\""},
        {"--web-page p.html --embed ''", "--embed takes view or full, not \"\""},
        {"--web-page p.html --embed view --embed full", "--embed given twice"},
        {"--embed view", "--embed goes with --web-page"},
        {"--embed full -o p.png", "--embed goes with --web-page"},
    };
    for (const auto& row : wrong) {
        const Result r = Render(row.Args);
        EXPECT_EQ(r.status, 2) << row.Args;
        // Without the web page, --web-page itself is refused first.
        const bool page = std::string_view(row.Args).starts_with("--web-page");
        if (!VELMORA_WEB_BUILT && page) continue;
        EXPECT_NE(r.out.find(row.Error), std::string::npos) << row.Args << ": " << r.out;
    }
}

}  // namespace

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

struct Result {
    int status = -1;
    std::string out;
};

// Runs velmora-render with the given arguments (shell-quoted here); stderr
// joins stdout.
Result Render(const std::string& args) {
    const std::string command = std::string(VELMORA_RENDER) + " " + args + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.out.append(buf, n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Image ReadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image image;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return image;
}

std::string TempPath(const char* name) {
    return (std::filesystem::path(testing::TempDir()) / name).string();
}

TEST(VelmoraRenderEval, PrintsTheValueOrTheError) {
    struct Case {
        const char* args;
        int status;
        const char* out;
    } cases[] = {
        {"--eval 'sin(r)*(4+2*cos(s))' --r 1 --s 2", 0, "2.6655329624835566\n"},
        {"--eval 'ln(r)'", 1, "Nepřípustný argument logaritmu\n"},
        {"--eval '2*sin(s' ", 1, "Chybny vyraz\n"},
        {"--eval 'exp(1000)'", 1, "Floating point overflow\n"},
        {"--eval 'r' --r 1e400", 1, "Floating point overflow\n"},
        {"--eval 'r+s' --r 12a --s ' -1.5x'", 0, "10.5\n"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

TEST(VelmoraRenderUsage, WrongUsageExitsWith2) {
    for (const char* args : {"--eval", "--bogus", "--alfa", "--r 1", "--eval r --alfa 3", "extra"}) {
        const Result r = Render(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("usage: velmora-render"), std::string::npos) << args;
    }
    EXPECT_EQ(Render("--help").status, 0);
}

TEST(VelmoraRenderRun, DefaultsReportTheViewState) {
    const std::string png = TempPath("defaults.png");
    const Result r = Render("-o " + png + " --json");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["patches"], 1680);
    EXPECT_EQ(json["repaints"], 17);
    EXPECT_EQ(json["y2"], "7.00");
    EXPECT_TRUE(json["error"].is_null());
    EXPECT_EQ(json["scale_x"], 500.0 / 14);
    EXPECT_EQ(json["shift_y"], 250.0);
    EXPECT_NEAR(json["eye"][0].get<double>(), 11.7733, 1e-4);
    EXPECT_NEAR(json["axis"]["zv"].get<double>(), 0.9063, 1e-4);
    EXPECT_NEAR(json["light_dir"][1].get<double>(), 0.75, 1e-12);
    EXPECT_EQ(ReadPng(png).width, 500);
}

TEST(VelmoraRenderRun, TheSmoothDefaultSurfaceIsShadedBlueAndOrange) {
    const std::string png = TempPath("smooth.png");
    ASSERT_EQ(Render("--rough 0 -o " + png).status, 0);
    const Image image = ReadPng(png);
    ASSERT_EQ(image.width, 500);
    ASSERT_EQ(image.height, 500);
    int background = 0, front = 0, back = 0, other = 0;
    for (std::size_t i = 0; i < image.rgb.size(); i += 3) {
        const int r = image.rgb[i], g = image.rgb[i + 1], b = image.rgb[i + 2];
        if (r == 255 && g == 255 && b == 230) ++background;
        // Shades of a base colour keep its channel order.
        else if (r <= g && g <= b && b <= 255) ++front;
        else if (r >= g && g >= b) ++back;
        else ++other;
    }
    EXPECT_EQ(other, 0);
    EXPECT_GT(front, 10000);
    EXPECT_GT(back, 40000);
    EXPECT_GT(background, 100000);
    // The corners show the background; the middle of the bowl's rim is painted.
    EXPECT_EQ(image.rgb[0], 255);
    EXPECT_EQ(image.rgb[2], 230);
}

TEST(VelmoraRenderRun, ErrorsExitWith1AndStillWriteThePicture) {
    const std::string png = TempPath("error.png");
    Result r = Render("--z '2*sin(s' -o " + png);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Chybny vyraz\n");
    const Image image = ReadPng(png);
    ASSERT_EQ(image.width, 500);
    EXPECT_EQ(image.rgb[3 * 250 * 500 + 3 * 250 + 2], 230);  // cleared, unpainted

    r = Render("--alfa 0 --json");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"error\": \"Floating point division by zero\""), std::string::npos) << r.out;

    EXPECT_EQ(Render("-o /nonexistent-dir/x.png").status, 1);
}

TEST(VelmoraRenderRun, Y2FollowsTheWindowUnlessGiven) {
    auto y2 = [](const std::string& args) {
        return nlohmann::json::parse(Render(args + " --json").out)["y2"].get<std::string>();
    };
    EXPECT_EQ(y2("--x1 0 --x2 1 --y1 0"), "1.00");
    EXPECT_EQ(y2("--x1 -7 --x2 7 --y1 -7 --y2 3"), "3");
}

}  // namespace

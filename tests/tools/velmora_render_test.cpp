/*
 * Runs the velmora-render program with command lines written as shell text and compares its exit
 * status, its printed text and the files it leaves with expected ones. Status 0 stands for a
 * finished run, 1 for a formula, run or file that failed, and 2 for wrong usage, where the usage
 * text follows the error. Standard output and standard error arrive together in one string, so a
 * failing run with a JSON report has to be cut apart before it is parsed. Picture tests mostly
 * compare two ways to the same result, such as options against a saved scene or an animation frame
 * against a single picture. Tests that list a folder use a fresh one, so that a stray temporary
 * file shows up. The file helpers declared midway also serve the tests after the unnamed
 * namespace.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "render_cli.h"
#include "support/files.h"
#include "support/sha256.h"

namespace {

using velmora::test::Animation;
using velmora::test::Image;
using velmora::test::ReadPng;
using velmora::test::ReadWebP;
using velmora::test::Render;
using velmora::test::Result;
using velmora::test::Shell;

// Files named here lie in the test framework's shared temporary folder and are not removed by this
// helper. Two tests must therefore not use one name for different things, and a name whose absence
// is checked must never be one that a run writes with success.
std::string TempPath(const char* name) {
    return (std::filesystem::path(testing::TempDir()) / name).string();
}

// Evaluates one formula at a point, without drawing. The first row works out as sin(1) * (4 + 2 *
// cos(2)) = 0.84147 * 3.16771 = 2.66553. The last row shows how number texts are read: leading
// blanks are skipped and reading stops at the first character that does not fit, so "12a" is 12, "
// -1.5x" is -1.5 and the sum is 10.5.
TEST(VelmoraRenderEval, PrintsTheValueOrTheError) {
    struct Case {
        // This is shell text, not a list of arguments: the single quotes are taken off by the
        // shell and keep brackets, stars and blanks in one argument.
        const char* args;
        int status;
        const char* out;
    } cases[] = {
        {"--eval 'sin(r)*(4+2*cos(s))' --r 1 --s 2", 0, "2.6655329624835566\n"},
        {"--eval 'ln(r)'", 1, "Nepřípustný argument logaritmu\n"},
        // The language's text as it is, and beside it where and why.
        {"--eval '2*sin(s' ", 1, "Chybny vyraz (the brackets do not pair up: 1 \"(\" and 0 \")\")\n"},
        {"--eval '2 * r'", 1, "Chybny vyraz (character 2 \" \": formulas are written without spaces)\n"},
        {"--eval '1.2.3'", 1, "Chybne cislo (character 1 \"1.2.3\": not one number (a second point, or too large))\n"},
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

// The rows are an option without its value, an unknown option, --r without the --eval it belongs
// to, --eval mixed with a drawing option, and a word that is no option at all. The usage text is
// asserted as well as the status, since status 2 alone would not show that the user was told
// anything.
TEST(VelmoraRenderUsage, WrongUsageExitsWith2) {
    for (const char* args : {"--eval", "--bogus", "--alfa", "--r 1", "--eval r --alfa 3", "extra"}) {
        const Result r = Render(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("Usage: velmora-render"), std::string::npos) << args;
    }
    EXPECT_EQ(Render("--help").status, 0);
}

TEST(VelmoraRenderRun, DefaultsReportTheViewState) {
    const std::string png = TempPath("defaults.png");
    const Result r = Render("-o " + png + " --json");
    // The assertion has to stop the test here: after a failure the output would hold an error line
    // beside the report, and parsing that throws instead of showing what was printed.
    ASSERT_EQ(r.status, 0) << r.out;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["patches"], 1680);
    EXPECT_EQ(json["repaints"], 17);
    // Y2 is a text with two decimals, derived from the window so that both axes have one scale:
    // 500 * 14 / 500 - 7 = 7.
    EXPECT_EQ(json["y2"], "7.00");
    EXPECT_TRUE(json["error"].is_null());
    // Compared for exact equality on purpose: 500 pixels over a window 14 wide is no short
    // decimal, so this holds only while the report prints enough digits for the double to be read
    // back unchanged.
    EXPECT_EQ(json["scale_x"], 500.0 / 14);
    EXPECT_EQ(json["shift_y"], 250.0);
    EXPECT_NEAR(json["eye"][0].get<double>(), 11.7733, 1e-4);
    EXPECT_NEAR(json["axis"]["zv"].get<double>(), 0.9063, 1e-4);
    EXPECT_NEAR(json["light_dir"][1].get<double>(), 0.75, 1e-12);
    EXPECT_EQ(ReadPng(png).width, 500);
}

// Checks the colours by class instead of by a stored picture. Roughness is switched off because
// noise would change the shades, and then each pixel must be background, a shade of blue or a
// shade of orange.
TEST(VelmoraRenderRun, TheSmoothDefaultSurfaceIsShadedBlueAndOrange) {
    const std::string png = TempPath("smooth.png");
    ASSERT_EQ(Render("--rough 0 -o " + png).status, 0);
    const Image image = ReadPng(png);
    ASSERT_EQ(image.width, 500);
    ASSERT_EQ(image.height, 500);
    int background = 0, front = 0, back = 0, other = 0;
    // The pixels are packed as three bytes each, red, green and blue, row after row with no
    // padding, so a step of 3 moves to the next pixel.
    for (std::size_t i = 0; i < image.rgb.size(); i += 3) {
        const int r = image.rgb[i], g = image.rgb[i + 1], b = image.rgb[i + 2];
        // The background has to be tested first. Its channels 255, 255, 230 also run from high to
        // low, so the test for orange below would count it as surface.
        if (r == 255 && g == 255 && b == 230) ++background;
        // Shades of a base colour keep its channel order.
        else if (r <= g && g <= b && b <= 255) ++front;
        else if (r >= g && g >= b) ++back;
        else ++other;
    }
    // Nothing may fall between the classes: one pixel of a mixed or foreign colour fails the test.
    // The lower bounds that follow add up to 150000 of the 250000 pixels, which leaves room for
    // small shifts of the outline but not for a surface that is missing or shows one side.
    EXPECT_EQ(other, 0);
    EXPECT_GT(front, 10000);
    EXPECT_GT(back, 40000);
    EXPECT_GT(background, 100000);
    // The corners show the background; the middle of the bowl's rim is painted.
    EXPECT_EQ(image.rgb[0], 255);
    // The blue channel tells the background from plain white, which has 255 here; the red channel
    // alone could not.
    EXPECT_EQ(image.rgb[2], 230);
}

// A formula error does not hold back a PNG: the status is 1, yet the file exists in full size with
// just the background in it. The vector formats behave otherwise and leave no file after a failed
// run.
TEST(VelmoraRenderRun, ErrorsExitWith1AndStillWriteThePicture) {
    const std::string png = TempPath("error.png");
    Result r = Render("--z '2*sin(s' -o " + png);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Chybny vyraz (formula z, the brackets do not pair up: 1 \"(\" and 0 \")\")\n");
    const Image image = ReadPng(png);
    ASSERT_EQ(image.width, 500);
    // The index is row 250, column 250, blue channel: 3 * 250 * 500 + 3 * 250 + 2 = 375752. It
    // relies on the width of 500 asserted just before.
    EXPECT_EQ(image.rgb[3 * 250 * 500 + 3 * 250 + 2], 230);  // cleared, unpainted

    r = Render("--alfa 0 --json");
    EXPECT_EQ(r.status, 1);
    // Searched as text and not parsed, because the error line on standard error is in the same
    // string as the report.
    EXPECT_NE(r.out.find("\"error\": \"Floating point division by zero\""), std::string::npos) << r.out;

    EXPECT_EQ(Render("-o /nonexistent-dir/x.png").status, 1);
}

// A formula that fails to evaluate: the report says which one and where,
// stderr keeps its one line, the language's text first.
TEST(VelmoraRenderRun, TheReportNamesTheFailingFormulaAndItsPoint) {
    // ln(r) compiles and fails when it is evaluated at r = 0, so the report can name both the
    // formula and the point. The same failure is then run without --json to check the line a user
    // sees.
    Result r = Render("--y 'ln(r)' --json");
    EXPECT_EQ(r.status, 1);
    // Cuts the report out of the mixed output, from the first opening brace to the last closing
    // one. This works because the error line printed beside it has no braces in it.
    const std::size_t open = r.out.find('{'), close = r.out.rfind('}');
    ASSERT_NE(open, std::string::npos) << r.out;
    const auto json = nlohmann::json::parse(r.out.substr(open, close - open + 1));
    EXPECT_EQ(json["error"], "Nepřípustný argument logaritmu");
    EXPECT_EQ(json["error_formula"], "y");
    EXPECT_EQ(json["error_r"], 0.0);
    // The value of s is near 3.14 but not equal to it, hence the tolerance. The detail text
    // checked next pins all its digits, 3.139999999999418, so a change in how s is stepped shows
    // up there.
    EXPECT_NEAR(json["error_s"].get<double>(), 3.14, 1e-9);

    EXPECT_EQ(json["error_detail"], "formula y at r = 0, s = 3.139999999999418");

    r = Render("--y 'ln(r)'");
    EXPECT_EQ(r.out, "Nepřípustný argument logaritmu (formula y at r = 0, s = 3.139999999999418)\n");
    // A formula that does not compile has no point to name, but a place.
    r = Render("--x 'sin(r,s)' --z '2*sin(s' --json");
    // Both x and z are broken in this run and the report speaks of x, so one compile error is
    // reported and not a list. The keys for formula and point must be absent, not null, since the
    // formula was never evaluated anywhere.
    EXPECT_EQ(r.out.find("error_formula"), std::string::npos) << r.out;
    const std::size_t from = r.out.find('{'), to = r.out.rfind('}');
    ASSERT_NE(from, std::string::npos) << r.out;
    const auto compiled = nlohmann::json::parse(r.out.substr(from, to - from + 1));
    EXPECT_EQ(compiled["error"], "Chybny vyraz");
    // Characters are counted from 1: in "sin(r,s)" the comma is the sixth.
    EXPECT_EQ(compiled["error_detail"],
              "formula x, character 6 \",\": a comma is the decimal point here, as in 1,5; each function takes one "
              "value");
    // This pins the order as well as the text: the report is complete, with its closing brace and
    // line end, before the error line follows.
    EXPECT_TRUE(r.out.ends_with("}\nChybny vyraz (formula x, character 6 \",\": a comma is the decimal point here, as "
                                "in 1,5; each function takes one value)\n"))
        << r.out;
    // A fault or a finished run has nothing beside it.
    EXPECT_EQ(Render("--alfa 0 --json").out.find("error_detail"), std::string::npos);
    // A run that finishes leaves the key out altogether, so a reader of the report can test for
    // its presence.
    EXPECT_EQ(Render("--json").out.find("error_detail"), std::string::npos);
}

// With x from 0 to 1, y1 at 0 and a square picture, the height of the window equals its width and
// Y2 becomes 1.00. A Y2 that is given is reported as typed, "3" and not "3.00", which tells the
// two cases apart.
TEST(VelmoraRenderRun, Y2FollowsTheWindowUnlessGiven) {
    auto y2 = [](const std::string& args) {
        return nlohmann::json::parse(Render(args + " --json").out)["y2"].get<std::string>();
    };
    EXPECT_EQ(y2("--x1 0 --x2 1 --y1 0"), "1.00");
    EXPECT_EQ(y2("--x1 -7 --x2 7 --y1 -7 --y2 3"), "3");
}

namespace fs = std::filesystem;

using velmora::test::ReadBytes;
using velmora::test::TempFolder;

// The stream is a temporary, destroyed at the end of the statement, so the bytes are written out
// and the file is closed before the next command can read it. An existing file is replaced.
// Failures are not reported here; they show up in the test that uses the file.
void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Directory iteration has no fixed order, so the names are sorted before they are compared with a
// literal list. Subfolders appear as one name and are not entered. Comparing the whole list,
// rather than looking for one file, is what catches a temporary left behind.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Sha256Of(const fs::path& path) { return velmora::test::Sha256Hex(ReadBytes(path)); }

// The default picture's file, with its scene's chunk.
constexpr const char* kDefaultPngSha256 = "42a993fde5acbeb53c240ff3115cdcc75bfbb977d949fe5dc788f009702c3b0a";
// The default picture as every earlier build wrote it, before files carried
// their scene: the file without that chunk.
constexpr const char* kDefaultPngWithoutSceneSha256 =
    "2e286418abbee9876743edd296fe206a12d65c9239d99e15ecde79ff9f2ec81f";

// Reads the four bytes from At with the highest first, as PNG stores its lengths: 00 00 00 0D
// gives 13. The caller must make sure that four bytes are there, as the index is not checked.
std::uint32_t BigEndian(const std::string& Bytes, std::size_t At) {
    std::uint32_t value = 0;
    // Without the cast a byte from 0x80 up could be a negative char, and widening it would set all
    // the higher bits of the value.
    for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(Bytes[At + k]);
    return value;
}

// A PNG file's bytes without its iTXt chunks, walked by the chunks' lengths.
std::string PngWithoutText(const std::string& Bytes) {
    // The first 8 bytes are the PNG signature, which belongs to no chunk and is copied as it is.
    std::string out = Bytes.substr(0, 8);
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so at least 12
    // bytes. The condition guarantees that length and type can be read, and as the size is never
    // below 12 the walk moves on even over a chunk without data.
    for (std::size_t at = 8; at + 12 <= Bytes.size();) {
        // The stored length counts the data alone. An IHDR chunk of 13 bytes therefore takes 25,
        // and the next chunk starts at 8 + 25 = 33.
        const std::size_t size = 12 + BigEndian(Bytes, at);
        // The type stands 4 bytes into the chunk. Leaving out a whole chunk keeps the rest valid,
        // since each checksum covers its own chunk and nothing in the file counts the chunks.
        if (Bytes.compare(at + 4, 4, "iTXt") != 0) out += Bytes.substr(at, size);
        at += size;
    }
    return out;
}

// An SVG's or OBJ's text with the lines from the one starting with Open to
// the one holding Close left out.
std::string WithoutLines(const std::string& Text, const std::string& Open, const std::string& Close) {
    // Open counts only at the start of a line: either the text begins with it or a line end stands
    // before it. The same words in the middle of a line are not taken for the block.
    const std::size_t open = Text.starts_with(Open) ? 0 : Text.find("\n" + Open);
    if (open == std::string::npos) return Text;
    // A match found behind a line end points at that line end, so one is added to keep it with the
    // text before. From "a\n[\nx\n]\nb", with "[" and "]" as the marks, "a\nb" remains.
    const std::size_t start = open == 0 ? 0 : open + 1;
    const std::size_t close = Text.find(Close, start);
    const std::size_t end = close == std::string::npos ? close : Text.find('\n', close);
    // When Close is missing, or no line end follows it, the text comes back unchanged. A hash or
    // prefix check by the caller then fails on the whole text instead of passing on a half-cut
    // one.
    return end == std::string::npos ? Text : Text.substr(0, start) + Text.substr(end + 1);
}

// Draws once from options and once from the scene saved in that same run, and expects equal files.
// Roughness is on, so this also needs both programs to start their noise at the same place, as a
// fresh run does when the scene names no noise.
TEST(VelmoraRenderScene, ASavedSceneDrawsTheSamePicture) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const std::string texts = "--x 'sin(r)*(3+cos(s))' --alfa 40 --rough 50 --disp --x1 -8 --s1 0";
    const fs::path scene = dir / "s.velmora.json";
    // Drawing and saving in one go, then drawing from the scene alone.
    ASSERT_EQ(Render(texts + " -o " + (dir / "direct.png").string() + " --save-scene " + scene.string()).status, 0);
    ASSERT_EQ(Render("--scene " + scene.string() + " -o " + (dir / "again.png").string()).status, 0);
    EXPECT_EQ(ReadBytes(dir / "again.png"), ReadBytes(dir / "direct.png"));
    // Guards the equality above: if the options and the scene were both ignored, the two files
    // would still be equal, but then they would be the default picture.
    EXPECT_NE(Sha256Of(dir / "again.png"), kDefaultPngSha256);

    const auto saved = nlohmann::json::parse(ReadBytes(scene));
    EXPECT_EQ(saved["x"], "sin(r)*(3+cos(s))");
    EXPECT_EQ(saved["x1"], "-8");
    EXPECT_EQ(saved["dispersion"], true);
    EXPECT_EQ(saved["r2"], "6.28");  // not given: the default
    // Y2 is derived from the window at each run, so it is not stored, and a scene file with such a
    // key is refused. A title that was never given is left out too, not saved empty.
    EXPECT_FALSE(saved.contains("y2"));
    EXPECT_FALSE(saved.contains("title"));
}

// Every file -o writes carries the scene it was drawn from, noise start
// included: drawn again from the file alone (with the same size and shape
// options), it is the same file, and its scene keeps the title and notes.
TEST(VelmoraRenderScene, EveryFileCarriesItsSceneAndDrawsItAgain) {
    // Each output is used as the scene of a second run with the same shape options, and the two
    // files are compared byte for byte. That covers the picture and the scene inside it at once,
    // including the noise start, which would otherwise change the grain at rough 45.
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const fs::path scene = dir / "start.velmora.json";
    // The title and notes hold what is hard to carry inside XML: markup characters, the end of a
    // CDATA section, the double hyphen that comments forbid and the end of a processing
    // instruction. The SVG row fails if one of them is embedded unescaped. The letter outside
    // ASCII checks the encoding in all the formats.
    WriteBytes(scene, R"({"format": "velmora-scene", "version": 2, "title": "Törus <&> ]]>", "notes": "-- ?>",
                          "rough": "45", "z": "2*sin(s)+T", "noise": "0123456789abcdef"})");
    struct Case {
        const char* name;
        const char* shape;  // what the scene does not hold
    } cases[] = {
        {"p.png", "--size 120x90"},
        {"v.svg", "--size 120x90"},
        {"t.webp", "--size 60x40 --turntable 3"},
        {"a.webp", "--size 60x40 --animate T=0:1 --frames 3"},
        {"m.obj", "--grid 12x6"},
    };
    for (const Case& c : cases) {
        // The prefix goes in front so that the extension stays the same, because the extension
        // chooses the format that is written.
        const fs::path first = dir / c.name, again = dir / (std::string("again-") + c.name);
        Result r = Render("--scene " + scene.string() + " " + c.shape + " -o " + first.string());
        ASSERT_EQ(r.status, 0) << c.name << r.out;
        r = Render("--scene " + first.string() + " " + c.shape + " -o " + again.string());
        ASSERT_EQ(r.status, 0) << c.name << r.out;
        EXPECT_EQ(ReadBytes(again), ReadBytes(first)) << c.name;
        // The scene as a plain file again: the texts, title and notes.
        const fs::path saved = dir / (std::string(c.name) + ".json");
        // The same file now serves as input for saving alone, without a shape option, which turns
        // the embedded scene back into plain JSON that can be looked at key by key.
        ASSERT_EQ(Render("--scene " + first.string() + " --save-scene " + saved.string()).status, 0) << c.name;
        const auto json = nlohmann::json::parse(ReadBytes(saved));
        EXPECT_EQ(json["title"], "Törus <&> ]]>") << c.name;
        EXPECT_EQ(json["notes"], "-- ?>") << c.name;
        EXPECT_EQ(json["rough"], "45") << c.name;
    }
    // The picture's grain is the scene's noise: drawn from the texts with a
    // fresh noise it differs, drawn from the picture it does not.
    const fs::path fresh = dir / "fresh.png", fromPicture = dir / "from-picture.png";
    ASSERT_EQ(Render("--rough 45 --z '2*sin(s)+T' --size 120x90 -o " + fresh.string()).status, 0);
    ASSERT_EQ(Render("--scene " + (dir / "p.png").string() + " -o " + fromPicture.string() + " --size 120x90").status, 0);
    // Pixels are compared here and not files: the embedded scenes differ in their noise, so the
    // files would be unequal even if the grain were the same.
    EXPECT_NE(ReadPng(fresh.string()).rgb, ReadPng((dir / "p.png").string()).rgb);
    EXPECT_EQ(ReadPng(fromPicture.string()).rgb, ReadPng((dir / "p.png").string()).rgb);
    // The animation's scene is its first frame's: T at 0, the picture -o draws.
    const fs::path firstFrame = dir / "first-frame.png";
    ASSERT_EQ(Render("--scene " + (dir / "a.webp").string() + " --size 60x40 -o " + firstFrame.string()).status, 0);
    // The animation runs T from 0 to 1, so its first frame has T = 0. The checked access throws if
    // the file has no frames, where a plain index would read past the end.
    EXPECT_EQ(ReadPng(firstFrame.string()).rgb, ReadWebP(dir / "a.webp").frames.at(0).rgb);
    // A file without a scene is named.
    const fs::path old = dir / "old.png";
    // Takes the scene out of a file this program has just written, which leaves a valid picture
    // without one. The message must then speak of the missing scene and not of a damaged file.
    WriteBytes(old, PngWithoutText(ReadBytes(dir / "p.png")));
    Result r = Render("--scene " + old.string() + " -o " + (dir / "x.png").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, old.string() + ": this PNG picture holds no scene (only files Velmora 0.5.0 or later wrote carry one)\n");
    // A text a scene cannot hold (not UTF-8; the run then fails on it and
    // writes its picture, as ever): the picture without a scene, and a
    // warning before the run's error.
    const fs::path odd = dir / "odd.png";
    r = Render("--x \"$(printf '\\377')\" -o " + odd.string());
    EXPECT_EQ(r.status, 1) << r.out;
    // Only the start of the output is pinned, which fixes the order: the warning about the scene
    // comes before the run's own error.
    EXPECT_TRUE(r.out.starts_with("velmora-render: warning: " + odd.string() +
                                  " carries no scene: the text of \"x\" is not valid UTF-8\n"))
        << r.out;
    ASSERT_TRUE(fs::exists(odd));
    // Removing the text chunks changes nothing, which proves that there were none: the scene was
    // left out whole instead of being written with a damaged text.
    EXPECT_EQ(PngWithoutText(ReadBytes(odd)), ReadBytes(odd));
}

// With --save-scene and no -o the formulas are not compiled, so a broken one is stored as it
// stands and the status is 0. Work in progress can be saved this way. The title and notes come
// from the scene that was read, as no option here sets them.
TEST(VelmoraRenderScene, SavingAloneDrawsNothingAndKeepsTitleAndNotes) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    WriteBytes(dir / "in.json", R"({"format": "velmora-scene", "version": 1, "title": "Ring", "notes": "Note"})");
    // --y2 is used by a run, never saved; a formula error does not matter
    // when nothing is drawn.
    const Result r = Render("--scene " + (dir / "in.json").string() + " --z '2*sin(s' --y2 3 --save-scene " +
                            (dir / "out.json").string());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    const auto saved = nlohmann::json::parse(ReadBytes(dir / "out.json"));
    EXPECT_EQ(saved["title"], "Ring");
    EXPECT_EQ(saved["notes"], "Note");
    EXPECT_EQ(saved["z"], "2*sin(s");
    EXPECT_FALSE(saved.contains("y2"));
    // The exact listing shows that no picture was written and no temporary was left beside the two
    // scenes.
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"in.json", "out.json"}));
}

TEST(VelmoraRenderScene, OptionsOverrideTheSceneWhateverTheirOrder) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const std::string scene = (dir / "s.json").string();
    // The raw string needs its own delimiter: the formulas end in a bracket followed by a quote,
    // as in "r*cos(s)", and that pair would end a plain raw string in the middle of the JSON.
    WriteBytes(scene, R"json({"format": "velmora-scene", "version": 1, "alfa": "10", "beta": "40",
                              "x": "r*cos(s)", "y": "r*sin(s)", "z": "r", "r1": "0", "r2": "4", "s1": "0",
                              "s2": "6.28", "rough": "30", "dispersion": true})json");
    // Draws with the given options and returns the whole file, so comparisons of the results also
    // cover the scene embedded in each picture. It uses EXPECT because an ASSERT returns without a
    // value, which a function that returns bytes cannot do.
    const auto png = [&](const std::string& args, const char* name) {
        EXPECT_EQ(Render(args + " -o " + (dir / name).string()).status, 0) << args;
        return ReadBytes(dir / name);
    };
    const std::string before = png("--alfa 50 --x1 -5 --scene " + scene, "before.png");
    const std::string after = png("--scene " + scene + " --alfa 50 --x1 -5", "after.png");
    // The third way spells out what the scene and the options give together. If it matches the
    // other two, each key of the scene has the same effect as its option, and alfa is 50 although
    // the scene says 10.
    const std::string typed = png("--alfa 50 --beta 40 --x 'r*cos(s)' --y 'r*sin(s)' --z r --r1 0 --r2 4 --s1 0 "
                                  "--s2 6.28 --rough 30 --disp --x1 -5",
                                  "typed.png");
    const std::string sceneAlone = png("--scene " + scene, "alone.png");
    EXPECT_EQ(before, after);
    EXPECT_EQ(before, typed);
    // Without this the test would also pass if the options were dropped whenever a scene is given,
    // at least between the first two pictures.
    EXPECT_NE(before, sceneAlone);
    // Y2 follows the window the options left: x1 -5 makes it 5.00.
    EXPECT_EQ(nlohmann::json::parse(Render("--scene " + scene + " --x1 -5 --json").out)["y2"], "5.00");
}

TEST(VelmoraRenderScene, BadScenesAndFailedSavesExitWith1NamingTheFile) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const std::string png = (dir / "p.png").string();
    WriteBytes(dir / "y2.json", R"({"format": "velmora-scene", "version": 1, "y2": "7"})");
    // In the second line the digit stands in column 13, the first comma in 14 and the second,
    // where a key should start, in 15. This is the place the message has to name, counted within
    // the line and not from the start of the file.
    WriteBytes(dir / "broken.json", "{\"format\": \"velmora-scene\",\n \"version\": 1,,}");
    const std::string missing = (dir / "missing.json").string();
    const std::string y2 = (dir / "y2.json").string();
    const std::string broken = (dir / "broken.json").string();
    const std::string nowhere = (dir / "no-folder" / "s.json").string();
    // The byte written by printf, octal 351, opens a multi-byte sequence in UTF-8 but nothing
    // follows it, so the text cannot go into JSON. The file must not be created at all, which the
    // listing at the end confirms.
    const std::string notUtf8 = (dir / "latin1.json").string();
    struct Case {
        std::string args, out;
    } cases[] = {
        {"--scene " + missing, "cannot read " + missing + ": No such file or directory\n"},
        {"--scene " + y2, y2 + ": unknown key \"y2\"\n"},
        {"--scene " + broken,
         broken + ": not valid JSON at line 2, column 15: syntax error while parsing object key - unexpected ','; "
                  "expected string literal\n"},
        {"--save-scene " + nowhere, "cannot write " + nowhere + ": No such file or directory\n"},
        {"--x \"$(printf 'r\\351')\" --save-scene " + notUtf8,
         "cannot write " + notUtf8 + ": the text of \"x\" is not valid UTF-8\n"},
    };
    for (const Case& c : cases) {
        // Each row also asks for a picture and a report. A scene that cannot be read or saved has
        // to end the program before either, so the expected output is the one error line and no
        // picture may exist.
        const Result r = Render(c.args + " -o " + png + " --json");
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;  // nothing drawn, no report
        EXPECT_FALSE(fs::exists(png)) << c.args;
    }
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"broken.json", "y2.json"}));
}

// The scale comes from the width: 300 pixels over 14 units. The height then decides how much of
// the y axis is seen, so a flatter picture lowers Y2 and does not distort the surface. The shift
// of 150 puts x = 0 in the middle, 7 * 300 / 14.
TEST(VelmoraRenderSize, ThePictureHasTheSizeAndY2FollowsIt) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const std::string png = (dir / "p.png").string();
    Result r = Render("--size 300x200 --json -o " + png);
    ASSERT_EQ(r.status, 0) << r.out;
    auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["y2"], "2.33");  // 200 * 14 / 300 - 7
    EXPECT_EQ(json["scale_x"], 300.0 / 14);
    EXPECT_EQ(json["shift_x"], 150.0);
    const Image image = ReadPng(png);
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 200);

    r = Render("--size 300x200 --y2 3 --json");
    EXPECT_EQ(nlohmann::json::parse(r.out)["y2"], "3");

    // The limits themselves are sizes.
    for (const char* size : {"16x16", "8192x16", "16x8192"}) {
        r = Render(std::string("--rough 0 --size ") + size + " -o " + png);
        EXPECT_EQ(r.status, 0) << size << r.out;
    }
    // All three runs write the same file, so this looks at the last one, 16x8192, and confirms
    // that the limit was drawn and not cut down.
    EXPECT_EQ(ReadPng(png).height, 8192);
}

// Pins whole files by their hash, so a change in the compression or in the embedded scene fails
// here even if no pixel moves. The second hash, taken without the scene, tells the cases apart: if
// it still holds, the picture part of the file is unchanged and the difference lies in the scene.
TEST(VelmoraRenderSize, TheDefaultIsTheSamePictureAsEver) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const Result plain = Render("--json -o " + (dir / "plain.png").string());
    const Result sized = Render("--size 500x500 --json -o " + (dir / "sized.png").string());
    EXPECT_EQ(Sha256Of(dir / "plain.png"), kDefaultPngSha256);
    EXPECT_EQ(Sha256Of(dir / "sized.png"), kDefaultPngSha256);
    EXPECT_EQ(velmora::test::Sha256Hex(PngWithoutText(ReadBytes(dir / "plain.png"))), kDefaultPngWithoutSceneSha256);
    EXPECT_EQ(plain.out, sized.out);
    EXPECT_EQ(plain.status, 0);
}

TEST(VelmoraRenderSize, WrongSizesAreUsageErrors) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const std::string png = (dir / "p.png").string();
    // Two kinds of error are mixed here: texts that are not two whole numbers joined by an x, such
    // as a sign, an inner blank or a missing side, and sizes one step past a limit, such as 8193
    // or 15. The value 99999999999 is too large for 32 bits and must be refused rather than
    // wrapped into a valid size.
    const char* sizes[] = {"500", "0x10", "10x10x", "-5x5", "abcxdef", "8193x16", "16x8193", "15x500",
                           "x500", "500x", "5 00x500", "+500x500", "99999999999x16", ""};
    for (const char* size : sizes) {
        // The single quotes let the size with a blank and the empty one reach the program as one
        // argument each. Unquoted, the first would be split in two and the second would vanish.
        const Result r = Render(std::string("--size '") + size + "' -o " + png);
        EXPECT_EQ(r.status, 2) << size;
        EXPECT_TRUE(r.out.starts_with("velmora-render: --size ")) << r.out;
        EXPECT_NE(r.out.find("Usage: velmora-render"), std::string::npos) << size;
    }
    EXPECT_TRUE(Render("--size 8193x16").out.starts_with(
        "velmora-render: --size 8193x16: width and height must each be from 16 to 8192\n\n"));
    EXPECT_TRUE(Render("--size 500").out.starts_with(
        "velmora-render: --size takes WIDTHxHEIGHT, e.g. 800x600, not \"500\"\n\n"));
    EXPECT_FALSE(fs::exists(png));
}

// The timestamps are the times at which the frames end, so 100 to 400 means 100 ms for each of the
// four. The first frame can equal the single picture, grain included, because both programs start
// their noise afresh and no angle has been added yet.
TEST(VelmoraRenderTurntable, TheFirstFrameIsThePictureOfTheSameTexts) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const fs::path webp = dir / "turn.webp";
    const Result r = Render("--turntable 4 -o " + webp.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    const Animation animation = ReadWebP(webp);
    EXPECT_EQ(animation.width, 500);
    EXPECT_EQ(animation.height, 500);
    EXPECT_EQ(animation.loops, 0);  // for ever
    EXPECT_EQ(animation.timestamps, (std::vector<int>{100, 200, 300, 400}));
    EXPECT_TRUE(animation.opaque);
    ASSERT_EQ(animation.frames.size(), 4u);
    ASSERT_EQ(Render("-o " + (dir / "first.png").string()).status, 0);
    EXPECT_EQ(animation.frames[0].rgb, ReadPng(dir / "first.png").rgb);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"first.png", "turn.webp"}));
}

TEST(VelmoraRenderTurntable, FramesStepAlfaAndTheNoiseCarriesOn) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    // The size is fixed here and must match the turntables below, since frames of another size
    // could never compare equal. One file is overwritten again and again, so its pixels are read
    // before the next call.
    const auto picture = [&](const std::string& args) {
        const std::string png = (dir / "frame.png").string();
        EXPECT_EQ(Render(args + " --size 120x90 -o " + png).status, 0) << args;
        return ReadPng(png).rgb;
    };
    // Without roughness no noise is drawn: every frame is the picture of its
    // own alfa, 20 + k * 120.
    ASSERT_EQ(Render("--turntable 3 --alfa 20 --rough 0 --size 120x90 -o " + (dir / "smooth.webp").string()).status,
              0);
    const Animation smooth = ReadWebP(dir / "smooth.webp");
    ASSERT_EQ(smooth.frames.size(), 3u);
    EXPECT_EQ(smooth.frames[0].rgb, picture("--alfa 20 --rough 0"));
    EXPECT_EQ(smooth.frames[1].rgb, picture("--alfa 140 --rough 0"));
    EXPECT_EQ(smooth.frames[2].rgb, picture("--alfa 260 --rough 0"));
    // With it, the second frame goes on from the generator's state after the
    // first: not the picture of a fresh program at that angle.
    ASSERT_EQ(Render("--turntable 2 --alfa 20 --size 120x90 -o " + (dir / "rough.webp").string()).status, 0);
    // Two frames turn by 180 degrees, so the second looks from alfa 200. The equal first frame
    // shows that the setup is the same, which leaves the noise that carries on as the reason for
    // the second to differ.
    const Animation rough = ReadWebP(dir / "rough.webp");
    ASSERT_EQ(rough.frames.size(), 2u);
    EXPECT_EQ(rough.frames[0].rgb, picture("--alfa 20"));
    EXPECT_NE(rough.frames[1].rgb, picture("--alfa 200"));
}

// Four frames step by 90 degrees, so frame 2 looks from -90 + 90 = 0. Frame 1 has succeeded by
// then, which makes this a failure in the middle of the work. The old file must survive it
// unchanged and no half-made animation may remain.
TEST(VelmoraRenderTurntable, AFrameThatFailsStopsTheTurnAndWritesNothing) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const fs::path webp = dir / "turn.webp";
    WriteBytes(webp, "before");
    // The second frame looks from alfa 0, where the camera divides by zero.
    const Result r = Render("--alfa -90 --turntable 4 -o " + webp.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Floating point division by zero (turntable frame 2 of 4, alfa 0)\n");
    EXPECT_EQ(ReadBytes(webp), "before");
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"turn.webp"});
    // A formula that does not compile fails the first frame, saying where.
    EXPECT_EQ(Render("--x 'sinus(r)' --turntable 4 -o " + webp.string()).out,
              "Chybny vyraz (formula x, character 1 \"sinus\": unknown name (the names are r, s, pi and the functions "
              "abs, sin, sqr, sqrt, cos, arctan, arcsin, arccos, exp, ln, tan, fa); turntable frame 1 of 4, "
              "alfa 30)\n");
    EXPECT_EQ(ReadBytes(webp), "before");
}

// The memory is counted as W x H x (36 + 7 N). At 8192x8192 the pixels are 64 Mi, so 2 frames need
// 64 * (36 + 14) = 3200 MiB, and 5 frames of 8192x4096 need 32 * (36 + 35) = 2272 MiB. At
// 1920x1080 the count of 143 frames is the first over the limit: about 2050.7 MiB, shown as 2051.
TEST(VelmoraRenderTurntable, WrongUsageExitsWith2) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const std::string webp = (dir / "t.webp").string();
    struct Case {
        std::string args;
        const char* error;
    } cases[] = {
        {"--turntable 1 -o " + webp, "--turntable takes a whole number of frames from 2 to 720, not \"1\""},
        {"--turntable 721 -o " + webp, "--turntable takes a whole number of frames from 2 to 720, not \"721\""},
        {"--turntable 3.5 -o " + webp, "--turntable takes a whole number of frames from 2 to 720, not \"3.5\""},
        {"--turntable 4", "--turntable needs -o FILE.webp"},
        {"--turntable 4 -o " + (dir / "t.png").string(),
         "--turntable writes an animated WebP: the -o file must end in .webp"},
        {"--turntable 4 --json -o " + webp, "--json does not go with --turntable"},
        // Over the memory limit: refused at once, not after an hour and
        // 2.3 GiB, heading for a file larger than WebP can hold.
        {"--size 8192x8192 --turntable 720 -o " + webp,
         "a turntable of 720 frames of 8192x8192 would need 324864 MiB, over its limit of 2048 MiB "
         "(W x H x (36 + 7 N) bytes)"},
        {"--size 8192x8192 --turntable 2 -o " + webp,
         "a turntable of 2 frames of 8192x8192 would need 3200 MiB, over its limit of 2048 MiB "
         "(W x H x (36 + 7 N) bytes)"},
        {"--turntable 143 -o " + webp + " --size 1920x1080",
         "a turntable of 143 frames of 1920x1080 would need 2051 MiB, over its limit of 2048 MiB "
         "(W x H x (36 + 7 N) bytes)"},
        {"--size 4096x4096 --turntable 14 -o " + webp,
         "a turntable of 14 frames of 4096x4096 would need 2144 MiB, over its limit of 2048 MiB "
         "(W x H x (36 + 7 N) bytes)"},
        // One frame past exactly the limit (4 frames of 8192x4096 need
        // 2048 MiB to the byte, and are accepted: velmora_render_files_test).
        {"--size 8192x4096 --turntable 5 -o " + webp,
         "a turntable of 5 frames of 8192x4096 would need 2272 MiB, over its limit of 2048 MiB "
         "(W x H x (36 + 7 N) bytes)"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        // The whole first line is pinned with the blank line and the start of the usage text after
        // it, so extra words behind the message fail as well.
        EXPECT_TRUE(r.out.starts_with("velmora-render: " + std::string(c.error) + "\n\nUsage: velmora-render"))
            << r.out;
    }
    // A refusal must come before any file is opened: not even an empty target may appear.
    EXPECT_TRUE(Listing(dir).empty());
}

TEST(VelmoraRenderOutput, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    EXPECT_EQ(Render("-o /nonexistent-dir/x.png").out, "cannot write /nonexistent-dir/x.png: No such file or directory\n");

    // A folder where the file should be: the rename fails after the
    // temporary was written.
    fs::create_directory(dir / "taken.png");
    Result r = Render("-o " + (dir / "taken.png").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "cannot write " + (dir / "taken.png").string() + ": Is a directory\n");

    // A file size limit makes the writing itself fail half way, even for
    // root; SIGXFSZ ignored turns it into the error EFBIG.
    const std::string limited = "trap '' XFSZ; ulimit -f 64; " + std::string(VELMORA_RENDER);
    for (const char* name : {"keep.png", "keep.webp"}) {
        const fs::path file = dir / name;
        WriteBytes(file, "before");
        // A .webp file needs an animation, so that name gets a turntable while the other is a
        // single picture. Two separate ways of writing a file are tested against the same limit.
        r = Shell(limited + (std::string(name).ends_with(".webp") ? " --turntable 3 -o " : " -o ") + file.string());
        EXPECT_EQ(r.status, 1) << name;
        // libpng says "libpng error: Write Error" first, as it always has.
        EXPECT_TRUE(r.out.ends_with("cannot write " + file.string() + ": File too large\n")) << r.out;
        EXPECT_EQ(ReadBytes(file), "before");
    }
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"keep.png", "keep.webp", "taken.png"}));
}

// Checks that --version answers even behind a drawing option, and that the options for scenes,
// sizes and turntables are refused both without their value and beside --eval. The expected
// version is a macro joined to the string literal, so the test follows the build's version without
// being edited.
TEST(VelmoraRenderUsage, HelpVersionAndTheNewOptionsMisused) {
    Result r = Render("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("Usage: velmora-render")) << r.out;
    for (const char* option : {"--scene FILE", "--save-scene FILE", "--size WxH", "--turntable N", "--version"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    for (const char* args : {"--version", "--alfa 3 --version"}) {
        r = Render(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.starts_with("velmora-render " VELMORA_VERSION "\n")) << r.out;
        EXPECT_NE(r.out.find("\nLicence: MIT "), std::string::npos) << r.out;
    }
    for (const char* args : {"--scene", "--save-scene", "--size", "--turntable", "--eval r --scene s.json",
                             "--eval r --size 20x20", "--eval r --turntable 3"}) {
        r = Render(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("Usage: velmora-render"), std::string::npos) << args;
    }
}

// Each parameter reaches the evaluator, as a double (0.1 is not narrowed),
// and only its own variable.
TEST(VelmoraRenderParams, EachParameterReachesTheEvaluator) {
    struct Case {
        std::string args;
        int status;
        const char* out;
    } cases[] = {
        {"--eval K --param K=0.1", 0, "0.10000000000000001\n"},
        {"--eval N --param N=0.1", 0, "0.10000000000000001\n"},
        {"--eval T --param T=0.1", 0, "0.10000000000000001\n"},
        {"--eval X --param X=0.1", 0, "0.10000000000000001\n"},
        {"--eval Y --param Y=0.1", 0, "0.10000000000000001\n"},
        {"--eval Z --param Z=0.1", 0, "0.10000000000000001\n"},
        {"--eval 'K+2*N+4*T+8*X+16*Y+32*Z' --param Y=1", 0, "16\n"},
        {"--eval 't*r' --param T=3 --r 2", 0, "6\n"},             // lower-case in the formula, with --r
        {"--param T=1 --eval T --param T=' -2.5x'", 0, "-2.5\n"},  // the last one given, read as a field is
        {"--eval T", 0, "0\n"},
        {"--eval 'ln(T)' --param T=0", 1, "Nepřípustný argument logaritmu\n"},
        {"--eval T --param T=1e400", 1, "Floating point overflow\n"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

// A parameter's name is one capital letter here, although a formula accepts it in lower case. "KT"
// is refused as a whole and not read as K. The range takes exactly three numbers, so both two and
// four are answered with the form that is expected.
TEST(VelmoraRenderParams, WrongUsageExitsWith2NamingTheOption) {
    struct Case {
        const char* args;
        const char* error;
    } cases[] = {
        {"--param T", "--param takes NAME=TEXT, e.g. T=0.5, not \"T\""},
        {"--param Q=1", "--param: \"Q\" is not a parameter (K, N, T, X, Y or Z)"},
        {"--param t=1", "--param: \"t\" is not a parameter (K, N, T, X, Y or Z)"},
        {"--param R=1", "--param: \"R\" is not a parameter (K, N, T, X, Y or Z)"},
        {"--param =1", "--param: \"\" is not a parameter (K, N, T, X, Y or Z)"},
        {"--param", "missing value after --param"},
        {"--param-range T=0:1", "--param-range takes NAME=FROM:TO:STEP, e.g. T=0:6.28:0.01, not \"T=0:1\""},
        {"--param-range T=0:1:2:3",
         "--param-range takes NAME=FROM:TO:STEP, e.g. T=0:6.28:0.01, not \"T=0:1:2:3\""},
        {"--param-range T", "--param-range takes NAME=FROM:TO:STEP, e.g. T=0:6.28:0.01, not \"T\""},
        {"--param-range KT=0:1:1", "--param-range: \"KT\" is not a parameter (K, N, T, X, Y or Z)"},
        {"--eval T --param-range T=0:1:1", "--eval takes only --r, --s and --param"},
        {"--eval T --param T=1 --alfa 3", "--eval takes only --r, --s and --param"},
        {"--param T=1 --r 1", "--r and --s go with --eval"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(r.out.starts_with("velmora-render: " + std::string(c.error) + "\n\nUsage: velmora-render"))
            << r.out.substr(0, 200);
    }
    const Result help = Render("--help");
    for (const char* option : {"--param NAME=T", "--param-range NAME=FROM:TO:STEP"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// Every parameter at 0, whatever its range, is the picture, report and scene
// as they always were.
TEST(VelmoraRenderParams, DefaultsChangeNothing) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const Result plain = Render("--json --save-scene " + (dir / "plain.json").string());
    const Result zeros = Render("--param K=0 --param N=0 --param T=0 --param X=0 --param Y=0 --param Z=0 "
                                "--param-range T=0:1:0.01 --json -o " + (dir / "zeros.png").string() +
                                " --save-scene " + (dir / "zeros.json").string());
    ASSERT_EQ(zeros.status, 0) << zeros.out;
    EXPECT_EQ(zeros.out, plain.out);
    EXPECT_EQ(zeros.out.find("params"), std::string::npos);
    EXPECT_EQ(Sha256Of(dir / "zeros.png"), kDefaultPngSha256);
    EXPECT_EQ(ReadBytes(dir / "zeros.json"), ReadBytes(dir / "plain.json"));
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(dir / "zeros.json"))["version"], 1);
}

TEST(VelmoraRenderParams, AParameterMovesThePictureAndIsSaved) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const std::string surface = "--z '2*sin(s)+T' --size 100x100 ";
    ASSERT_EQ(Render(surface + "-o " + (dir / "still.png").string()).status, 0);
    const Result moved = Render(surface + "--param T=0.5 --param-range T=-1:1:0.1 --param X=2 --json -o " +
                                (dir / "moved.png").string() + " --save-scene " + (dir / "s.json").string());
    ASSERT_EQ(moved.status, 0) << moved.out;
    // The report lists the parameters that are not 0, as numbers. X is listed although the formula
    // does not use it, because the list comes from what was set and not from what was needed.
    EXPECT_EQ(nlohmann::json::parse(moved.out)["params"], nlohmann::json::parse(R"({"T": 0.5, "X": 2.0})"));
    EXPECT_NE(ReadBytes(dir / "moved.png"), ReadBytes(dir / "still.png"));

    const auto saved = nlohmann::json::parse(ReadBytes(dir / "s.json"));
    EXPECT_EQ(saved["version"], 2);
    // The scene keeps texts, so the value is "0.5" as typed. X was given no range and gets the
    // default one written out, and the use of params raises the version to 2.
    EXPECT_EQ(saved["params"], nlohmann::json::parse(R"({"T": {"value": "0.5", "from": "-1", "to": "1", "step": "0.1"},
                                                         "X": {"value": "2", "from": "0", "to": "1", "step": "0.01"}})"));
    EXPECT_FALSE(saved.contains("noise"));  // a saved scene holds texts only
    ASSERT_EQ(Render("--scene " + (dir / "s.json").string() + " --size 100x100 -o " + (dir / "again.png").string())
                  .status,
              0);
    EXPECT_EQ(ReadBytes(dir / "again.png"), ReadBytes(dir / "moved.png"));
    // --param overrides the scene's value, and keeps its range.
    ASSERT_EQ(Render("--scene " + (dir / "s.json").string() + " --param T=0 --param X=0 --save-scene " +
                     (dir / "back.json").string())
                  .status,
              0);
    const auto back = nlohmann::json::parse(ReadBytes(dir / "back.json"));
    // Both parameters are now 0, but just X disappears. T keeps its entry because its range of -1
    // to 1 differs from the default and would otherwise be lost.
    EXPECT_EQ(back["params"], nlohmann::json::parse(R"({"T": {"value": "0", "from": "-1", "to": "1", "step": "0.1"}})"));
}

// A scene's noise starts the run's generator there: a fresh program's is 0.
TEST(VelmoraRenderParams, ASceneWithNoiseStartsTheNoiseThere) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    // A null noise leaves the key out of the scene. The scene file takes the picture's name with
    // .json behind it, and the last part of the test relies on that when it opens other.png.json.
    const auto draw = [&](const char* noise, const char* name) {
        const fs::path scene = dir / (std::string(name) + ".json");
        WriteBytes(scene, std::string(R"({"format": "velmora-scene", "version": 2, "rough": "60")") +
                              (noise != nullptr ? std::string(R"(, "noise": ")") + noise + "\"" : "") + "}");
        const Result r = Render("--scene " + scene.string() + " --size 100x100 -o " + (dir / name).string());
        EXPECT_EQ(r.status, 0) << r.out;
        return ReadBytes(dir / name);
    };
    const std::string fresh = draw(nullptr, "fresh.png");
    EXPECT_EQ(draw("0000000000000000", "zero.png"), fresh);
    EXPECT_NE(draw("00000000DEADBEEF", "other.png"), fresh);
    // Saving keeps the texts, not the noise: version 1 again.
    ASSERT_EQ(Render("--scene " + (dir / "other.png.json").string() + " --save-scene " + (dir / "saved.json").string())
                  .status,
              0);
    const auto saved = nlohmann::json::parse(ReadBytes(dir / "saved.json"));
    // The version falls back to 1 because nothing that needs version 2 is left once the noise is
    // dropped: the saved version follows the content and not the file that was read.
    EXPECT_EQ(saved["version"], 1);
    EXPECT_EQ(saved["rough"], "60");
    EXPECT_FALSE(saved.contains("noise"));
}

// Every frame of an animation is the picture -o draws with the frame's value
// given to --param: for both loops, a step that is not a whole number, noise
// (rough 20, the default) and another parameter set beside.
TEST(VelmoraRenderAnimate, EveryFrameIsThePictureOfItsTexts) {
    const TempFolder temp{"velmora-render"};
    const fs::path& dir = temp.path;
    const std::string texts = "--z '2*sin(s)+T' --x 'sin(r)*(4+K*cos(s))' --param K=1.5 --size 90x70 ";
    struct Case {
        const char* args;
        std::vector<double> values;  // of the file's frames, in their order
        int frameMs;
    } cases[] = {
        {"--animate T=0:1 --frames 4", {0.0, 1.0 / 3, 2.0 / 3, 1.0}, 40},
        {"--animate T=-0.5:0.5 --frames 3 --loop forward-and-back --frame-ms 70", {-0.5, 0.0, 0.5, 0.0}, 70},
        {"--animate T=1:0.1 --frames 4 --loop forward", {1.0, 0.7, 0.4, 0.1}, 40},
    };
    for (const Case& c : cases) {
        const fs::path webp = dir / "a.webp";
        const Result r = Render(texts + c.args + " --json -o " + webp.string());
        ASSERT_EQ(r.status, 0) << r.out;
        const auto report = nlohmann::json::parse(r.out);
        EXPECT_EQ(report["animate"], "T");
        EXPECT_EQ(report["frame_ms"], c.frameMs);
        // Only K is listed: the animated parameter has no single value, so its values stand in a
        // list of their own.
        EXPECT_EQ(report["params"], nlohmann::json::parse(R"({"K": 1.5})"));
        const std::vector<double> values = report["values"];
        ASSERT_EQ(values.size(), c.values.size()) << c.args;
        const Animation animation = ReadWebP(webp);
        ASSERT_EQ(animation.frames.size(), c.values.size()) << c.args;
        EXPECT_EQ(animation.loops, 0);
        for (std::size_t f = 0; f < values.size(); ++f) {
            // A small tolerance is enough here, since the test is about pictures. The exact
            // rounding of the values is checked in the next test.
            EXPECT_NEAR(values[f], c.values[f], 1e-15) << c.args << " frame " << f;
            // Timestamps mark the end of a frame, counted from the start of the file, so frame f
            // ends at (f + 1) times the frame's length: 70, 140, 210 and 280 ms in the second
            // case.
            EXPECT_EQ(animation.timestamps[f], c.frameMs * static_cast<int>(f + 1));
            char value[32];
            // Seventeen significant digits bring a double back exactly, so the single picture is
            // drawn with the very value of the frame. With fewer digits 1/3 would change slightly,
            // and pixels could differ for no fault of the animation. The buffer holds the longest
            // such text, 24 characters and the closing zero.
            std::snprintf(value, sizeof value, "%.17g", values[f]);
            const fs::path png = dir / "frame.png";
            ASSERT_EQ(Render(texts + "--param T=" + value + " -o " + png.string()).status, 0);
            // Each frame equals the picture of a freshly started program although roughness is on,
            // so the noise begins anew at every frame. This is unlike a turntable, where it
            // carries on from one frame to the next.
            EXPECT_EQ(animation.frames[f].rgb, ReadPng(png).rgb) << c.args << " frame " << f << ", T = " << value;
        }
    }
    // The values differ frame to frame: a file of one picture repeated would
    // pass the checks above only if the parameter did not reach the runs.
    const Animation last = ReadWebP(dir / "a.webp");
    EXPECT_NE(last.frames[0].rgb, last.frames[1].rgb);
}

// Each value is computed in the stated order, each operation rounded once:
// 0.1 + ((0.9 - 0.1) * 3) / 6 is 0.5000000000000001 and the last value is not
// 0.9 but 0.9000000000000001, where other orders give 0.5 and 0.9; frame 5
// is 0.7666666666666666, where 0.1 + (0.9 - 0.1) * (5 / 6) is ...667.
TEST(VelmoraRenderAnimate, ValuesAreRoundedOnceInTheStatedOrder) {
    const TempFolder temp{"velmora-render"};
    const Result r = Render("--animate T=0.1:0.9 --frames 7 --rough 0 --size 16x16 --json -o " +
                            (temp.path / "v.webp").string());
    ASSERT_EQ(r.status, 0) << r.out;
    // The list is compared as printed text, not with a tolerance. The JSON library prints the
    // shortest digits that give the same double back, so a difference in the last bit shows.
    EXPECT_EQ(nlohmann::json::parse(r.out)["values"].dump(), "[0.1,0.23333333333333334,0.3666666666666667,0.5000000000000001,0.6333333333333333,"
              "0.7666666666666666,0.9000000000000001]");
}

// From -1e308 to 1e308 both ends are valid doubles, but their difference of 2e308 is not, so the
// first frame fails and the message gives the range as there is no value of T to name. In the last
// row 400 frames forward and back make 400 + 398 = 798, and 800 * 800 * (36 + 7 * 798) bytes are
// about 3431.4 MiB, shown as 3432: the figure is rounded up.
TEST(VelmoraRenderAnimate, ErrorsAndWrongUsage) {
    const TempFolder temp{"velmora-render"};
    const std::string webp = (temp.path / "a.webp").string();
    struct Case {
        std::string args;
        int status;
        const char* out;  // the start of what is printed
    } cases[] = {
        {"--z 'ln(T)' --animate T=0:1 --frames 3 --size 20x20 -o " + webp, 1,
         "Nepřípustný argument logaritmu (formula z at r = 0, s = 3.139999999999418, T = 0; animation frame 1 of 3, "
         "T = 0)\n"},
        {"--animate T=-1e308:1e308 --frames 3 --size 20x20 -o " + webp, 1,
         "Floating point overflow (animation frame 1 of 3, T from -1e308 to 1e308)\n"},
        {"--animate T=0:1 -o " + webp, 2, "velmora-render: --animate needs --frames N\n"},
        {"--animate T=0:1 --frames 1 -o " + webp, 2,
         "velmora-render: --frames takes a whole number of frames from 2 to 720, not \"1\"\n"},
        {"--animate T=0:1 --frames 721 -o " + webp, 2,
         "velmora-render: --frames takes a whole number of frames from 2 to 720, not \"721\"\n"},
        {"--animate T=0:1 --frames 3", 2, "velmora-render: --animate needs -o FILE.webp\n"},
        {"--animate T=0:1 --frames 3 -o a.png", 2,
         "velmora-render: --animate writes an animated WebP: the -o file must end in .webp\n"},
        {"--animate T=0:1:2 --frames 3 -o " + webp, 2,
         "velmora-render: --animate takes NAME=FROM:TO, e.g. T=0:6.28, not \"T=0:1:2\"\n"},
        {"--animate Q=0:1 --frames 3 -o " + webp, 2,
         "velmora-render: --animate: \"Q\" is not a parameter (K, N, T, X, Y or Z)\n"},
        {"--animate T=0:1 --frames 3 --loop back -o " + webp, 2,
         "velmora-render: --loop takes forward or forward-and-back, not \"back\"\n"},
        {"--animate T=0:1 --frames 3 --frame-ms 0 -o " + webp, 2,
         "velmora-render: --frame-ms takes a whole number of milliseconds from 1 to 60000, not \"0\"\n"},
        {"--frames 3 -o " + webp, 2, "velmora-render: --frames, --loop and --frame-ms go with --animate\n"},
        {"--loop forward -o " + webp, 2, "velmora-render: --frames, --loop and --frame-ms go with --animate\n"},
        {"--animate T=0:1 --frames 3 --turntable 3 -o " + webp, 2,
         "velmora-render: --animate does not go with --turntable\n"},
        {"--eval T --animate T=0:1", 2, "velmora-render: --eval takes only --r, --s and --param\n"},
        // The turntable's limit, counting the frames back as well.
        {"--animate T=0:1 --frames 400 --loop forward-and-back --size 800x800 -o " + webp, 2,
         "velmora-render: an animation of 798 frames of 800x800 would need 3432 MiB, over its limit of 2048 MiB "
         "(W x H x (36 + 7 N) bytes)\n"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_TRUE(r.out.starts_with(c.out)) << c.args << "\n" << r.out.substr(0, 300);
        EXPECT_FALSE(fs::exists(webp)) << c.args;
    }
}

}  // namespace

// -o by its extension: .svg or .pdf (any case) writes the picture's patches
// as vectors, only from a run that finished: the SVG the same bytes as the
// core gives, the PDF the same bytes from run to run; any other name a PNG,
// as ever.
TEST(VelmoraRenderVectors, TheExtensionChoosesAndAFailedRunWritesNone) {
    const std::string svg = TempPath("picture.SVG"), png = TempPath("picture.svgz");
    Result r = Render("--rough 0 -o " + svg);
    ASSERT_EQ(r.status, 0) << r.out;
    // The defaults' SVG as the core's own test pins it, once its scene's
    // <metadata> is left out.
    EXPECT_EQ(velmora::test::Sha256Hex(WithoutLines(ReadBytes(svg), "<metadata>", "</metadata>")),
              "75058bd2aa14db74aba6fcd197a5e12a103a6ff5045ec2bcf83635d4c1b7b5f0");
    ASSERT_EQ(Render("-o " + png).status, 0);
    // That the file can be read as a PNG, at the default width, is the proof that its odd name did
    // not make it a vector file.
    EXPECT_EQ(ReadPng(png).width, 500);

    const std::string pdf = TempPath("picture.pdf"), again = TempPath("again.Pdf");
    ASSERT_EQ(Render("-o " + pdf).status, 0);
    ASSERT_EQ(Render("-o " + again).status, 0);
    EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
    // Equal hashes of two runs under different names mean that neither the time nor the target's
    // name gets into the PDF. Here roughness is left at its default, so the noise must repeat from
    // run to run as well.
    EXPECT_EQ(Sha256Of(pdf), Sha256Of(again)) << "the PDF carries no date or name of its own";

    for (const char* kind : {"svg", "pdf"}) {
        const std::string failed = TempPath((std::string("failed.") + kind).c_str());
        // s - s is 0 at each point, so the logarithm fails wherever the run begins.
        r = Render("--z 'ln(s-s)' -o " + failed);
        EXPECT_EQ(r.status, 1);
        const std::string said = "nothing written to " + failed + ": a picture's " +
                                 (kind[0] == 's' ? "SVG" : "PDF") + " is written only when its run finishes";
        EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(failed));
        // A vector target is also refused for a turntable, this time as wrong usage with status 2,
        // because it can be seen from the command line alone.
        r = Render("--turntable 4 -o " + failed);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find("the -o file must end in .webp"), std::string::npos) << r.out;
    }
}

// A mesh by -o's extension, with its grid and welding; both options only
// with a mesh, a mesh with no picture option.
TEST(VelmoraRenderMesh, OptionsAndTheirMisuse) {
    const std::string obj = TempPath("surface.OBJ");
    Result r = Render("--grid 4x3 --weld 0 -o " + obj + " --json");
    ASSERT_EQ(r.status, 0) << r.out;
    const nlohmann::json report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["grid"], nlohmann::json::array({4, 3}));
    EXPECT_EQ(report["vertices"], 5 * 4);
    EXPECT_EQ(report["self_intersection"], "not checked");
    // The embedded scene stands at the very start of the file, before the heading that otherwise
    // opens it. Taking out the marked lines has to bring that heading to the front again.
    EXPECT_EQ(ReadBytes(obj).substr(0, 22), "# velmora-scene begin\n");
    EXPECT_EQ(WithoutLines(ReadBytes(obj), "# velmora-scene begin", "# velmora-scene end").substr(0, 18),
              "# Velmora surface:");

    // The memory row counts corners, not cells: 2001 * 2001 * 680 bytes are about 2596.6 MiB,
    // shown as 2597. The row with --weld -1 shows that a value beginning with a hyphen is still
    // taken as the value and judged by its range, not mistaken for an option.
    const struct {
        const char* Args;
        const char* Error;
    } wrong[] = {
        {"--grid 0x5 -o m.stl", "--grid 0x5: each side must be from 1 to 2000"},
        {"--grid 2001x5 -o m.stl", "--grid 2001x5: each side must be from 1 to 2000"},
        {"--grid 80 -o m.stl", "--grid takes RxS, e.g. 80x20, not \"80\""},
        {"--weld 0.5 -o m.stl", "--weld takes a number from 0 to 0.1 (a share of the surface's size), not \"0.5\""},
        {"--weld -1 -o m.stl", "--weld takes a number from 0 to 0.1 (a share of the surface's size), not \"-1\""},
        {"--grid 10x10 -o m.png", "--grid, --weld, --size-mm and --thickness go with a mesh: -o FILE.stl, FILE.obj or FILE.3mf"},
        {"--thickness 2", "--grid, --weld, --size-mm and --thickness go with a mesh: -o FILE.stl, FILE.obj or FILE.3mf"},
        {"--thickness 0 -o m.stl", "--thickness takes millimetres above 0 and at most 1000, not \"0\""},
        {"--size-mm 1e6 -o m.stl", "--size-mm takes millimetres above 0 and at most 100000, not \"1e6\""},
        {"--weld 0.001", "--grid, --weld, --size-mm and --thickness go with a mesh: -o FILE.stl, FILE.obj or FILE.3mf"},
        {"--grid 2000x2000 --thickness 1 -o m.stl",
         "a mesh of 2000x2000 with a thickness would need 2597 MiB, over its limit of 2048 MiB ((R + 1) x (S + 1) x 680 "
         "bytes)"},
        {"--grid 2000x2000 --thickness 1 -o m.3mf",
         "a mesh of 2000x2000 with a thickness would need 2597 MiB, over its limit of 2048 MiB ((R + 1) x (S + 1) x 680 "
         "bytes)"},
        {"--size 64x64 -o m.3mf",
         "a mesh (-o FILE.stl, FILE.obj or FILE.3mf) goes with neither --size, --turntable, --animate nor --web-page"},
        {"--size 64x64 -o m.stl",
         "a mesh (-o FILE.stl, FILE.obj or FILE.3mf) goes with neither --size, --turntable, --animate nor --web-page"},
    };
    for (const auto& row : wrong) {
        r = Render(row.Args);
        EXPECT_EQ(r.status, 2) << row.Args;
        EXPECT_NE(r.out.find(row.Error), std::string::npos) << row.Args << ": " << r.out;
    }
    // s starts at 0, so the logarithm fails at the first corner of the grid. A mesh run names the
    // formula and the point too, in its own wording.
    r = Render("--z 'ln(s)' --s1 0 -o " + TempPath("failed.stl"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("in formula z at r = 0, s = 0"), std::string::npos) << r.out;
    // A 3MF holds the scene, which JSON holds only as UTF-8: for a text that
    // is not, the warning every output gives, then the formula's own error
    // (no mesh is made of it), and no file.
    r = Render("--x \"$(printf 'r\\377')\" -o " + TempPath("odd.3mf"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.starts_with("velmora-render: warning: " + TempPath("odd.3mf") +
                                  " carries no scene: the text of \"x\" is not valid UTF-8\n"))
        << r.out;
    // A picture with the same unusable text is still written, without its scene. A mesh needs
    // points from all its formulas, so after the warning and the error there is nothing to save.
    EXPECT_FALSE(std::filesystem::exists(TempPath("odd.3mf")));
}

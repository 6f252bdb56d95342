// Scene files that used to end the program, and everything else the reader
// refuses: each gives one error naming the file, and leaves the scene alone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ControlPanel/run/scene_file.h"
#include "support/child_process.h"
#include "support/files.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

Scene Sentinel() {
    Scene scene;
    for (const PanelField& field : kPanelFields) scene.Texts.*field.Text = "kept";
    scene.Texts.CheckDisp = true;
    scene.Title = "kept title";
    return scene;
}

bool IsSentinel(const Scene& s) {
    const Scene kept = Sentinel();
    return s.Texts == kept.Texts && s.Title == kept.Title && s.Notes == kept.Notes;
}

std::string Repeat(std::string_view Text, int Times) {
    std::string out;
    for (int i = 0; i < Times; ++i) out += Text;
    return out;
}

// Depth arrays opened and closed: the 106 KB file that overflowed the stack.
std::string Nested(int Depth) { return Repeat("[", Depth) + Repeat("]", Depth); }
constexpr int kDeep = 53'000;

const std::string kHead = R"({"format": "velmora-scene", "version": 1, )";

TEST(SceneReader, NumbersBeyondADoubleAreRefusedByTheirKey) {
    // Each of these ended both programs with abort(): the JSON library's
    // out-of-range exception went uncaught.
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"1e400", "s.json: the number 1e400 is beyond the range of a double (line 1, column 5)"},
        {"[0, -1e400]", "s.json: the number -1e400 is beyond the range of a double (line 1, column 10)"},
        {kHead + R"("alfa": 1e309})",
         "s.json: \"alfa\" holds the number 1e309, beyond the range of a double (line 1, column 55)"},
        {kHead + R"("colour": 2E+999})",
         "s.json: \"colour\" holds the number 2E+999, beyond the range of a double (line 1, column 58)"},
        {R"({"format": 1e400})",
         "s.json: \"format\" holds the number 1e400, beyond the range of a double (line 1, column 16)"},
        {R"({"format": "velmora-scene", "version": 1e999})",
         "s.json: \"version\" holds the number 1e999, beyond the range of a double (line 1, column 44)"},
        {kHead + R"("x": [1, {"a": [-1.5e400]}]})",
         "s.json: \"x\" holds the number -1.5e400, beyond the range of a double (line 1, column 66)"},
        // An integer too long for 64 bits is read as a double: 400 digits are
        // beyond even that.
        {"{\"title\":\n  " + Repeat("9", 400) + "}",
         "s.json: \"title\" holds the number " + Repeat("9", 60) +
             "\u2026, beyond the range of a double (line 2, column 402)"},
    };
    for (const Case& c : cases) {
        Scene scene = Sentinel();
        EXPECT_EQ(ParseScene(c.text, "s.json", scene), c.error) << c.text.substr(0, 80);
        EXPECT_TRUE(IsSentinel(scene));
    }
    // Still a number, only small: a value of the wrong type.
    Scene scene = Sentinel();
    EXPECT_EQ(ParseScene(kHead + R"("alfa": 1e-400})", "s.json", scene),
              "s.json: \"alfa\" must be a string, not a number");
}

TEST(SceneReader, NestingIsRefusedPastTheLimitWhereverItIs) {
    // The message quoted the nested value back by serialising it
    // recursively: 53,000 levels overflowed the stack.
    const std::string limit = std::to_string(kSceneDepthLimit);
    const std::string at = " (line 1, column ";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {Nested(kDeep), "s.json: arrays or objects nested more than " + limit + " deep" + at + "65)"},
        {Repeat(R"({"a":)", kDeep) + "1" + Repeat("}", kDeep),
         "s.json: \"a\" holds arrays or objects nested more than " + limit + " deep" + at + "321)"},
        {R"({"format": )" + Nested(kDeep) + "}",
         "s.json: \"format\" holds arrays or objects nested more than " + limit + " deep" + at + "75)"},
        {R"({"format": "velmora-scene", "version": )" + Nested(kDeep) + "}",
         "s.json: \"version\" holds arrays or objects nested more than " + limit + " deep" + at + "103)"},
        {kHead + R"("notes": )" + Nested(kDeep) + "}",
         "s.json: \"notes\" holds arrays or objects nested more than " + limit + " deep" + at + "115)"},
        // Cut short after the limit: the depth is found first.
        {kHead + R"("x": )" + Nested(100).substr(0, 100),
         "s.json: \"x\" holds arrays or objects nested more than " + limit + " deep" + at + "111)"},
        // Brackets inside strings do not nest.
        {kHead + R"("x": ")" + Repeat("[", 100) + R"(", "colour": 1})", "s.json: unknown key \"colour\""},
        // Exactly at the limit, counting the top-level object: only the
        // wrong type.
        {kHead + R"("y": )" + Nested(kSceneDepthLimit - 1) + "}", "s.json: \"y\" must be a string, not an array"},
    };
    for (const Case& c : cases) {
        Scene scene = Sentinel();
        EXPECT_EQ(ParseScene(c.text, "s.json", scene), c.error) << c.text.substr(0, 80);
        EXPECT_TRUE(IsSentinel(scene));
    }
    // One level past the limit is refused for its depth.
    Scene scene = Sentinel();
    const std::string past = ParseScene(kHead + R"("y": )" + Nested(kSceneDepthLimit) + "}", "s.json", scene);
    EXPECT_TRUE(past.starts_with("s.json: \"y\" holds arrays or objects nested more than " + limit + " deep"))
        << past;
    EXPECT_TRUE(IsSentinel(scene));
}

TEST(SceneReader, MessagesQuoteAtMostSixtyCharactersOfAnyValue) {
    const std::string ellipsis = "\u2026";
    const std::string longText = Repeat("\u010d", 1'000'000 / 2);  // 1 MB of a two-byte letter
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"format": ")" + longText + R"(", "version": 1})",
         "s.json: not a scene: \"format\" is \"" + Repeat("\u010d", 60) + ellipsis + "\", not \"velmora-scene\""},
        {kHead + "\"" + longText + "\": \"\"}", "s.json: unknown key \"" + Repeat("\u010d", 60) + ellipsis + "\""},
        {R"({"k\n\u0007\"\\": 1, "k\n\u0007\"\\": 2})",
         R"(s.json: the key "k\n\u0007\"\\" appears more than once)"},
        {R"({"format": "velmora-scene", "version": ")" + Repeat("1", 61) + "\"}",
         "s.json: \"version\" is \"" + Repeat("1", 60) + ellipsis + "\"; this program reads versions 1 and 2"},
        {R"({"format": "velmora-scene", "version": )" + Repeat("7", 300) + "}",
         "s.json: \"version\" is " + Repeat("7", 60) + ellipsis + "; this program reads versions 1 and 2"},
        {R"({"format": {"velmora-scene": 1}, "version": 1})",
         "s.json: not a scene: \"format\" is an object, not \"velmora-scene\""},
        // A quoted value cut short: the reader's own report of what it read
        // last is cut too.
        {kHead + R"("notes": ")" + longText,
         "s.json: not valid JSON at line 1, column 1000053: syntax error while parsing value - invalid string: "
         "missing closing quote; last read: '\"" +
             Repeat("\u010d", 59) + ellipsis + "'"},
        // Found by fuzzing: the reader's words go on after what it read,
        // which was quoted raw, not UTF-8...
        {"{\"a\": \"4.6\",\n  \xe7\x86\x31\": \"-7.9\"}",
         "s.json: not valid JSON at line 2, column 3: syntax error while parsing object key - invalid literal; "
         "last read: '\"4.6\",<U+000A>  \\xe7'; expected string literal"},
        // ...and what it read may look like its words.
        {"\"#~n2'; expected 2222\xd3ul\xff",
         "s.json: not valid JSON at line 1, column 23: syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte; last read: '\"#~n2'; expected 2222\\xd3u'"},
    };
    for (const Case& c : cases) {
        Scene scene = Sentinel();
        EXPECT_EQ(ParseScene(c.text, "s.json", scene), c.error) << c.text.substr(0, 80);
        EXPECT_TRUE(IsSentinel(scene));
    }
}

TEST(SceneReader, OnlyRegularFilesAreReadWhereAskedAndNoneHangs) {
    const test::TempFolder temp{"velmora-scene"};
    const fs::path fifo = temp.path / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = temp.path / "link.json";
    const fs::path scene = temp.path / "scene.json";
    std::ofstream(scene) << kHead << R"("alfa": "12"})";
    fs::create_symlink("scene.json", link);
    const auto notRegular = [](const fs::path& path) { return "cannot read " + path.string() + ": not a regular file"; };
    struct Case {
        fs::path path;
        std::string error;
    } cases[] = {
        {fifo, notRegular(fifo)},  // nobody writes to it: opening it for reading blocked for ever
        {temp.path, notRegular(temp.path)},
        {"/dev/null", notRegular("/dev/null")},
        {"/dev/zero", notRegular("/dev/zero")},
        {temp.path / "none.json", "cannot read " + (temp.path / "none.json").string() + ": No such file or directory"},
        {link, ""},  // a link to a regular file is one
    };
    for (const Case& c : cases) {
        // In a child, so that a read that blocks fails the test instead of
        // hanging it.
        test::ChildProcess child([&](int) {
            Scene read = Sentinel();
            const std::string error = ReadScene(c.path.string(), read, SceneSource::RegularFile);
            return error + (IsSentinel(read) ? "|kept" : "|" + read.Texts.EditAlfa);
        });
        ASSERT_TRUE(child.Finish(10'000)) << c.path << " blocked";
        EXPECT_EQ(child.output, c.error + (c.error.empty() ? "|12" : "|kept")) << c.path;
    }
}

TEST(SceneReader, PipesAreReadOnTheCommandLineUpToTheLimit) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text = kHead + R"("beta": "7"})";
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    Scene scene;
    EXPECT_EQ(ReadSceneFrom(ends[0], "standard input", scene), "");
    ::close(ends[0]);
    EXPECT_EQ(scene.Texts.EditBeta, "7");

    // A pipe that never ends is read to one byte past the limit, no further.
    test::ChildProcess child([](int) {
        Scene read = Sentinel();
        return ReadScene("/dev/zero", read) + (IsSentinel(read) ? "|kept" : "|changed");
    });
    ASSERT_TRUE(child.Finish(10'000));
    EXPECT_EQ(child.output, "/dev/zero: larger than 1 MiB (1048576 bytes), the limit for a scene file|kept");
}

}  // namespace
}  // namespace velmora

/*
 * Checks that scenes survive the trip to disk and back, and that what cannot be read or written is
 * refused with one exact message. SceneText and ParseScene are tried on strings, WriteScene and
 * ReadScene on files in a TempFolder, and the naming functions and ScenePreloadData on tables of
 * cases. Calls that report by message give an empty string on success. Failed reads start from
 * Sentinel and are compared with SameScene, so a half-filled scene shows up. Failed writes are
 * checked through ReadAll and Listing: the old bytes stay and no extra file appears.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ControlPanel/run/file_extension.h"
#include "ControlPanel/run/scene_file.h"
#include "support/files.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;
std::string ReadAll(const fs::path& path) { return test::ReadBytes(path); }

// Replaces whatever the file held. Binary mode writes the bytes as given, which the size limit and
// invalid UTF-8 cases depend on.
void WriteAll(const fs::path& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read at once.
    std::ofstream(path, std::ios::binary) << text;
}

// Gives the bare names in one folder, without going into subfolders, so that a stray temporary
// shows as an extra entry.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order; sorting makes the result comparable with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// A scene unlike the defaults in every field, to see that a failed read
// leaves it alone.
Scene Sentinel() {
    Scene scene;
    // Going through kPanelFields by member pointer covers a field added to that table without a
    // change here. EditY2 is set as well, which the Y2 test relies on.
    for (const PanelField& field : kPanelFields) scene.Texts.*field.Text = "kept";
    scene.Texts.CheckDisp = true;
    scene.Title = "kept title";
    scene.Notes = "kept notes";
    // One changed parameter text is enough, since SameScene compares the texts as a whole.
    scene.Texts.Params.Param[2].Step = "kept";
    scene.Noise = 42;
    return scene;
}

// Noise is optional, so a scene without a noise state differs from one whose state is 0. The
// result is a plain bool, which lets each caller print its own context on failure.
bool SameScene(const Scene& a, const Scene& b) {
    return a.Texts == b.Texts && a.Title == b.Title && a.Notes == b.Notes && a.Noise == b.Noise;
}

// The one rule for what a name asks for: its ending in any case, the whole
// ending, nothing else.
TEST(FileExtension, TheEndingInAnyCase) {
    // The ending is compared with the end of the whole path, so a folder called "dir.svg" does not
    // count by itself, and ".3mf" alone is all ending and matches. A trailing space spoils the
    // match. In the last row the literal is split because "B" is a hex digit and would otherwise
    // be read as part of the escape.
    const struct {
        const char* Path;
        const char* Extension;
        bool Has;
    } rows[] = {
        {"out.svg", ".svg", true},   {"OUT.SVG", ".svg", true},      {"dir.svg/out.Svg", ".svg", true},
        {"out.svgz", ".svg", false}, {"outsvg", ".svg", false},      {"svg", ".svg", false},
        {".3mf", ".3mf", true},      {"a.3MF", ".3mf", true},        {"", ".obj", false},
        {"mesh.obj ", ".obj", false}, {"mesh.\xC3\x93" "BJ", ".obj", false},
    };
    for (const auto& row : rows) EXPECT_EQ(HasExtension(row.Path, row.Extension), row.Has) << row.Path;
}

TEST(SceneFile, TheDefaultsAreWrittenInTheirReadableOrder) {
    // Only the title is set. The expected text therefore also shows what is left out: empty notes,
    // y2, the parameters and an absent noise state.
    Scene scene;
    scene.Title = "Defaults";
    std::string text, badKey;
    ASSERT_TRUE(SceneText(scene, text, badKey));
    // The whole text is compared, so key order, the two-space indent and the final newline are all
    // part of the format. Changing any of them changes the bytes of every scene saved afterwards.
    EXPECT_EQ(text,
              "{\n"
              "  \"format\": \"velmora-scene\",\n"
              "  \"version\": 1,\n"
              "  \"title\": \"Defaults\",\n"
              "  \"alfa\": \"30\",\n"
              "  \"beta\": \"25\",\n"
              "  \"x1\": \"-7\",\n"
              "  \"x2\": \"7\",\n"
              "  \"y1\": \"-7\",\n"
              "  \"r1\": \"0\",\n"
              "  \"r2\": \"6.28\",\n"
              "  \"s1\": \"3.14\",\n"
              "  \"s2\": \"6.28\",\n"
              "  \"x\": \"sin(r)*(4+2*cos(s))\",\n"
              "  \"y\": \"cos(r)*(4+2*cos(s))\",\n"
              "  \"z\": \"2*sin(s)\",\n"
              "  \"dist\": \"15\",\n"
              "  \"rough\": \"20\",\n"
              "  \"alfa-light\": \"60\",\n"
              "  \"beta-light\": \"30\",\n"
              "  \"dispersion\": false\n"
              "}\n");
}

TEST(SceneFile, WrittenAndReadBackGivesTheSameTexts) {
    const TempFolder temp{"velmora-scene"};
    const fs::path& dir = temp.path;
    Scene odd;
    odd.Texts.EditRovX = "sin(r)*\"quoted\"\\back\\slash";
    // JSON does not allow raw characters below 0x20 in a string, so the tab, 0x01 and 0x1f have to
    // be escaped on writing and restored on reading. The space before "end" closes the hex escape,
    // as "e" is a hex digit.
    odd.Texts.EditRovY = "Příliš žluťoučký kůň\túpěl ďábelské ódy \x01\x1f end";
    odd.Texts.EditRovZ = std::string(100'000, 'r');
    // An empty text has to be written, not dropped: a missing "alfa" would be read back as the
    // default "30".
    odd.Texts.EditAlfa = "";
    // The length is given because a plain literal would stop at the zero byte: 3 + 1 + 6 = 10
    // bytes.
    odd.Texts.EditBeta = std::string("nul\0inside", 10);
    // Spaces and the decimal comma come back unchanged, so the file carries the text as typed and
    // not a number made from it.
    odd.Texts.EditRough = "  12,5 ";
    odd.Texts.CheckDisp = true;
    odd.Title = "Ďábel \"v\" detailech";
    odd.Notes = "line one\nline two\\";
    const Scene cases[] = {Scene{}, odd};
    for (const Scene& original : cases) {
        // Both cases use one path, so the second write replaces a file that already exists.
        const fs::path path = dir / "scene.velmora.json";
        ASSERT_EQ(WriteScene(path.string(), original), "");
        // Starting from the sentinel shows that a successful read sets each part, even those equal
        // to the defaults.
        Scene back = Sentinel();
        ASSERT_EQ(ReadScene(path.string(), back), "");
        // The odd scene holds a text of 100,000 characters; the cut keeps a failure message
        // readable.
        EXPECT_TRUE(SameScene(back, original)) << ReadAll(path).substr(0, 400);
    }
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"scene.velmora.json"});  // no temporary left
}

TEST(SceneFile, Y2IsNeitherWrittenNorRead) {
    Scene scene;
    scene.Texts.EditY2 = "123";
    std::string text, badKey;
    ASSERT_TRUE(SceneText(scene, text, badKey));
    EXPECT_EQ(text.find("y2"), std::string::npos);
    // The sentinel holds "kept" in EditY2, so finding the default afterwards means the reader
    // reset the field rather than passing over it.
    Scene back = Sentinel();
    ASSERT_EQ(ParseScene(text, "s.json", back), "");
    EXPECT_EQ(back.Texts.EditY2, PanelTexts().EditY2);
}

TEST(SceneFile, KeysLeftOutTakeThePanelsDefaults) {
    // A read replaces the scene and does not merge into it: the "kept" texts, title and notes have
    // to give way to defaults although the file never mentions them.
    Scene scene = Sentinel();
    ASSERT_EQ(ParseScene(R"({"format": "velmora-scene", "version": 1, "alfa": "10", "dispersion": true})",
                         "s.json", scene),
              "");
    PanelTexts expected;
    expected.EditAlfa = "10";
    expected.CheckDisp = true;
    EXPECT_EQ(scene.Texts, expected);
    EXPECT_EQ(scene.Title, "");
    EXPECT_EQ(scene.Notes, "");
}

TEST(SceneFile, BadContentsAreRefusedNamingTheFileAndTheProblem) {
    // Both required keys, without braces, so that a row built on this has just the one fault it
    // adds.
    const std::string head = R"("format": "velmora-scene", "version": 1)";
    struct Case {
        // Types are checked strictly and nothing is converted: 30 is no text, 1 is no boolean, and
        // version 1.0 is refused although it equals 1. A repeated key needs a check of its own,
        // since an ordinary JSON parse would quietly keep one of the two values. Member names such
        // as "EditAlfa" are not keys.
        std::string text;
        const char* error;
    } cases[] = {
        {"{" + head + R"(, "colour": "red"})", "s.json: unknown key \"colour\""},
        {"{" + head + R"(, "y2": "7"})", "s.json: unknown key \"y2\""},
        {"{" + head + R"(, "EditAlfa": "7"})", "s.json: unknown key \"EditAlfa\""},
        {"{" + head + R"(, "alfa": 30})", "s.json: \"alfa\" must be a string, not a number"},
        {"{" + head + R"(, "x": ["r"]})", "s.json: \"x\" must be a string, not an array"},
        {"{" + head + R"(, "title": null})", "s.json: \"title\" must be a string, not null"},
        {"{" + head + R"(, "notes": {}})", "s.json: \"notes\" must be a string, not an object"},
        {"{" + head + R"(, "dispersion": "yes"})", "s.json: \"dispersion\" must be true or false, not a string"},
        {"{" + head + R"(, "dispersion": 1})", "s.json: \"dispersion\" must be true or false, not a number"},
        {"{" + head + R"(, "x": "r", "x": "s"})", "s.json: the key \"x\" appears more than once"},
        {R"({"version": 1})", "s.json: not a scene: \"format\": \"velmora-scene\" is missing"},
        {R"({"format": "velmora-picture", "version": 1})",
         "s.json: not a scene: \"format\" is \"velmora-picture\", not \"velmora-scene\""},
        {R"({"format": 1, "version": 1})", "s.json: not a scene: \"format\" is 1, not \"velmora-scene\""},
        {R"({"format": "velmora-scene"})", "s.json: \"version\" is missing (this program reads versions 1 and 2)"},
        {R"({"format": "velmora-scene", "version": 3})", "s.json: \"version\" is 3; this program reads versions 1 and 2"},
        {R"({"format": "velmora-scene", "version": "1"})",
         "s.json: \"version\" is \"1\"; this program reads versions 1 and 2"},
        {R"({"format": "velmora-scene", "version": 1.0})",
         "s.json: \"version\" is 1.0; this program reads versions 1 and 2"},
        {R"(["format", "velmora-scene"])", "s.json: not a scene: the top level is not a JSON object"},
        {R"("velmora-scene")", "s.json: not a scene: the top level is not a JSON object"},
    };
    for (const Case& c : cases) {
        Scene scene = Sentinel();
        // The message is compared in full, including the name given as the second argument;
        // ParseScene opens no file and uses that name just for its messages.
        EXPECT_EQ(ParseScene(c.text, "s.json", scene), c.error) << c.text;
        // The fault may come after valid keys, so the reader can change the caller's scene only
        // once everything has been accepted.
        EXPECT_TRUE(SameScene(scene, Sentinel())) << c.text;
    }
}

TEST(SceneFile, BadJsonIsReportedWithItsLineAndColumn) {
    // The position is that of the last character the reader read: the end
    // of the token where it found the fault.
    struct Case {
        // Lines and columns count from 1, and columns count bytes. In the fourth row 0xe9 is byte
        // 11 and announces a longer sequence; the quote at byte 12 cannot continue it, so column
        // 12 is reported. In the last row the second "{" is byte 4.
        std::string text;
        const char* start;  // the message up to the reader's own words
    } cases[] = {
        {"{\n  \"format\": \"velmora-scene\",\n  \"version\": 1,\n  \"x\": \"r\"\n  \"y\": \"s\"\n}",
         "s.json: not valid JSON at line 5, column 5: "},
        {"{\n  \"x\": \"r\",\n}\n", "s.json: not valid JSON at line 3, column 1: "},
        {"", "s.json: not valid JSON at line 1, column 1: "},
        {"{\"x\": \"caf\xe9\"}", "s.json: not valid JSON at line 1, column 12: "},  // Latin-1, not UTF-8
        {"{} {}", "s.json: not valid JSON at line 1, column 4: "},
    };
    for (const Case& c : cases) {
        Scene scene = Sentinel();
        const std::string error = ParseScene(c.text, "s.json", scene);
        // Just the beginning is pinned, because the rest is the JSON library's wording and may
        // change with its version.
        EXPECT_TRUE(error.starts_with(c.start)) << error;
        EXPECT_GT(error.size(), std::string(c.start).size()) << "the reader's reason is missing";
        // The library begins its messages with a tag naming the exception; it has to be taken off
        // before the text is shown.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
        // The reader quotes what it read; the message must still be UTF-8.
        EXPECT_NO_THROW((void)nlohmann::json(error).dump()) << error;
        EXPECT_TRUE(SameScene(scene, Sentinel()));
    }
}

TEST(SceneFile, FilesThatCannotBeReadOrAreTooLargeAreRefused) {
    const TempFolder temp{"velmora-scene"};
    const fs::path& dir = temp.path;
    std::string scene = R"({"format": "velmora-scene", "version": 1, "alfa": "10"})";
    // Exactly at the limit is still a scene; one byte more is not.
    const fs::path atLimit = dir / "at-limit.json";
    // White space after the closing brace is valid JSON, so the padding changes the size and
    // nothing else. The scene text is 55 bytes, and the spaces fill it up to exactly
    // kSceneSizeLimit.
    WriteAll(atLimit, scene + std::string(kSceneSizeLimit - scene.size(), ' '));
    const fs::path overLimit = dir / "over-limit.json";
    WriteAll(overLimit, scene + std::string(kSceneSizeLimit - scene.size() + 1, ' '));

    Scene read = Sentinel();
    EXPECT_EQ(ReadScene(atLimit.string(), read), "");
    EXPECT_EQ(read.Texts.EditAlfa, "10");

    const std::string tooLarge = ": larger than 1 MiB (1048576 bytes), the limit for a scene file";
    struct Case {
        // The two kinds of failure are worded differently: a file that is too large is named
        // first, while a failed open or read gives "cannot read", the name and the system's
        // reason.
        std::string path, error;
    } cases[] = {
        {overLimit.string(), overLimit.string() + tooLarge},
        {"/dev/zero", "/dev/zero" + tooLarge},  // no size to look at first: the read stops at the limit
        {(dir / "missing.json").string(), "cannot read " + (dir / "missing.json").string() + ": No such file or directory"},
        {dir.string(), "cannot read " + dir.string() + ": Is a directory"},
        // Names from outside are shown escaped, on one line, as valid UTF-8.
        {(dir / "\xff.velmora.json").string(),
         "cannot read " + dir.string() + "/\\xff.velmora.json: No such file or directory"},
        {(dir / "a\n\x1b[31mb\u202Ec.json").string(),
         "cannot read " + dir.string() + "/a\\n\\u001b[31mb\\u202ec.json: No such file or directory"},
    };
    for (const Case& c : cases) {
        // The scene is reset for each row, as the read at the limit has already filled it with a
        // real scene.
        read = Sentinel();
        EXPECT_EQ(ReadScene(c.path, read), c.error);
        EXPECT_TRUE(SameScene(read, Sentinel())) << c.path;
    }
}

TEST(SceneFile, TextsThatAreNotUtf8AreRefusedNamingTheirKey) {
    const TempFolder temp{"velmora-scene"};
    const fs::path& dir = temp.path;
    const fs::path path = dir / "s.json";
    // The target exists beforehand, so a refused write can be seen to leave its contents alone.
    WriteAll(path, "before");
    struct Case {
        // The member pointer picks the text to spoil, and key is the name the file uses for it,
        // which is the one the message has to give.
        std::string PanelTexts::*field;
        const char* key;
    } cases[] = {{&PanelTexts::EditRovX, "x"}, {&PanelTexts::EditAlfaLight, "alfa-light"}};
    for (const Case& c : cases) {
        // A new scene for each row keeps a single bad text in it, so there is no doubt which key
        // is to be named.
        Scene scene;
        scene.Texts.*c.field = "sin(r)\xff";  // a Latin-1 byte, e.g. from a command line
        EXPECT_EQ(WriteScene(path.string(), scene),
                  "cannot write " + path.string() + ": the text of \"" + c.key + "\" is not valid UTF-8");
    }
    Scene titled;
    titled.Title = "\xc3";  // a cut-off two-byte sequence
    EXPECT_EQ(WriteScene(path.string(), titled),
              "cannot write " + path.string() + ": the text of \"title\" is not valid UTF-8");
    EXPECT_EQ(ReadAll(path), "before");
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"s.json"});
}

TEST(SceneFile, ASuggestedNameIsOnePlainFileName) {
    const struct Case {
        // Separators inside the stem become dashes, and leading dots, dashes and separators go:
        // "../../../../etc/cron.d/evil" ends as "etc-cron.d-evil". Control characters and invalid
        // bytes are dropped without a replacement. If nothing is left the stem is "scene", and a
        // long one is cut to 100 characters before the ending is added.
        std::string stem, name;
    } cases[] = {
        {"torus", "torus.velmora.json"},
        {"klein-bottle", "klein-bottle.velmora.json"},
        {"\u010dty\u0159l\u00edstek", "\u010dty\u0159l\u00edstek.velmora.json"},
        {"", "scene.velmora.json"},
        // No title can name another folder, a hidden file or an option.
        {"../../../../etc/cron.d/evil", "etc-cron.d-evil.velmora.json"},
        {"/etc/passwd", "etc-passwd.velmora.json"},
        {"..\\..\\win.ini", "win.ini.velmora.json"},
        {".bashrc", "bashrc.velmora.json"},
        {"--help", "help.velmora.json"},
        {"..", "scene.velmora.json"},
        {"/", "scene.velmora.json"},
        // Nothing that cannot be shown or turns the name around.
        {"a\nb\x1b[31m", "ab[31m.velmora.json"},
        {"evil\u202Egnp.exe", "evilgnp.exe.velmora.json"},
        {"caf\xe9", "caf.velmora.json"},
        {std::string(300, 'a'), std::string(100, 'a') + ".velmora.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(SceneFileName(c.stem), c.name) << c.stem;
}

TEST(SceneFile, NamesFromATitle) {
    // (title, the scene's name, the picture's)
    const struct Case {
        // A title is also lower-cased, in its ASCII letters alone, and each run of white space
        // becomes one dash with none at the ends: "  Klein \t Bottle\n" gives "klein-bottle". An
        // empty result falls back to "scene" for the scene but to "velmora" for the picture.
        std::string title, scene, picture;
    } cases[] = {
        {"Torus", "torus.velmora.json", "torus.png"},
        {"  Klein \t Bottle\n", "klein-bottle.velmora.json", "klein-bottle.png"},
        {"Sea Shell (2)", "sea-shell-(2).velmora.json", "sea-shell-(2).png"},
        // Letters beyond ASCII as written; no title names a folder or a hidden file.
        {"\u010cty\u0159l\u00edstek", "\u010cty\u0159l\u00edstek.velmora.json", "\u010cty\u0159l\u00edstek.png"},
        {"../Etc/Passwd", "etc-passwd.velmora.json", "etc-passwd.png"},
        {" .Hidden", "hidden.velmora.json", "hidden.png"},
        {"", "scene.velmora.json", "velmora.png"},
        {" \t ", "scene.velmora.json", "velmora.png"},
        {"--", "scene.velmora.json", "velmora.png"},
        {std::string(150, 'A'), std::string(100, 'a') + ".velmora.json", std::string(100, 'a') + ".png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SceneFileNameOfTitle(c.title), c.scene) << c.title;
        EXPECT_EQ(PictureFileNameOfTitle(c.title, ".png"), c.picture) << c.title;
    }
}

TEST(SceneFile, ThePreloadedSceneCannotChangeThePage) {
    struct Case {
        std::string title, name;
    } cases[] = {
        {"Torus <!--<script>", "torus.velmora.json"},
        {"</script><script>alert(1)</script>", "x.velmora.json"},
        {"plain", "<b>.velmora.json"},
        // A file's name may be any bytes; the page only offers it for saving.
        {"plain", "\xff.velmora.json"},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.Title = c.title;
        std::string data, badKey;
        ASSERT_TRUE(ScenePreloadData(scene, c.name, data, badKey)) << c.title;
        // Without a "<" the data can neither close the script element it stands in nor open a tag.
        // The character has to be carried as a JSON escape, which is why the title read back below
        // still matches.
        EXPECT_EQ(data.find('<'), std::string::npos) << data;
        // The page reads back exactly the scene and the name.
        const nlohmann::json read = nlohmann::json::parse(data);
        // The data is JSON holding the scene file's text as a string, so it is parsed twice: once
        // for the envelope and once by ParseScene.
        Scene back;
        ASSERT_EQ(ParseScene(read.at("scene").get<std::string>(), "page", back), "");
        EXPECT_EQ(back.Title, c.title);
        const std::string name = read.at("name").get<std::string>();
        // An invalid byte in the name becomes U+FFFD, whereas one in the scene's own texts makes
        // the whole call fail, as the notes below show.
        EXPECT_EQ(name, c.name == "\xff.velmora.json" ? "\uFFFD.velmora.json" : c.name);
    }
    Scene bad;
    bad.Notes = "\xff";
    // The output starts with a value of its own, so a failed call that cleared or partly filled it
    // would be noticed.
    std::string data = "kept", badKey;
    EXPECT_FALSE(ScenePreloadData(bad, "n", data, badKey));
    EXPECT_EQ(badKey, "notes");
    EXPECT_EQ(data, "kept");
}

TEST(SceneFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const TempFolder temp{"velmora-scene"};
    const fs::path& dir = temp.path;
    const fs::path path = dir / "s.json";
    WriteAll(path, "before");
    Scene large;
    // Well beyond the limit of 64 * 1024 = 65,536 bytes set below, so the write gets under way and
    // then fails.
    large.Notes = std::string(200'000, 'n');

    // A file size limit makes the write itself fail half way, even for root;
    // the writer's own handling of SIGXFSZ turns it into the error EFBIG.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Just the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without privileges.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = WriteScene(path.string(), large);
    // The limit holds for the whole process, so it is restored before anything is checked;
    // otherwise later tests and the test report could run into it.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(error, "cannot write " + path.string() + ": File too large");
    // The old contents survive because the new text goes to a temporary first, which takes the
    // file's name only when complete.
    EXPECT_EQ(ReadAll(path), "before");
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"s.json"});

    // A folder that does not exist.
    const fs::path nowhere = dir / "no-such-folder" / "s.json";
    EXPECT_EQ(WriteScene(nowhere.string(), Scene{}),
              "cannot write " + nowhere.string() + ": No such file or directory");
    // A folder where the file should be: the rename fails after the
    // temporary was written.
    fs::create_directory(dir / "taken");
    EXPECT_EQ(WriteScene((dir / "taken").string(), Scene{}),
              "cannot write " + (dir / "taken").string() + ": Is a directory");
    // The temporary has to be removed after a failed rename too. The extra parentheses keep the
    // macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"s.json", "taken"}));
}

}  // namespace
}  // namespace velmora

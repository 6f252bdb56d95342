// velmora-render with files and streams a hostile but ordinary user gives
// it: scene files that used to end it, pipes, a full standard output, files
// it may not write, turntables over the limit, values too long to quote.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "render_cli.h"
#include "support/child_process.h"
#include "support/files.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Repeat(std::string_view Text, int Times) {
    std::string out;
    for (int i = 0; i < Times; ++i) out += Text;
    return out;
}

TEST(VelmoraRenderFiles, SceneFilesThatEndedTheProgramAreErrors) {
    const TempFolder temp{"velmora-render"};
    const std::string number = (temp.path / "number.json").string();
    const std::string deep = (temp.path / "deep.json").string();
    // 10 bytes ended it with abort() (exit 134), 106 KB with a stack
    // overflow (exit 139).
    WriteBytes(number, R"({"x":1e999)");
    WriteBytes(deep, "{\"format\": " + Repeat("[", 53'000) + Repeat("]", 53'000) + "}");
    struct Case {
        std::string args, out;
    } cases[] = {
        {"--scene " + number, number + ": \"x\" holds the number 1e999, beyond the range of a double (line 1, column 10)\n"},
        {"--scene " + deep, deep + ": \"format\" holds arrays or objects nested more than 64 deep (line 1, column 75)\n"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args + " --json");
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(VelmoraRenderFiles, ScenesAreReadFromPipesAndStandardInput) {
    const TempFolder temp{"velmora-render"};
    const std::string scene = R"({"format": "velmora-scene", "version": 1, "x1": "-5"})";
    const std::string file = (temp.path / "s.json").string();
    WriteBytes(file, scene);
    const std::string render = VELMORA_RENDER;
    // Each reads x1 -5 from the scene, which makes y2 5.00.
    for (const std::string& commandLine :
         {"printf '%s' '" + scene + "' | " + render + " --scene - --json",
          "bash -c \"" + render + " --scene <(cat " + file + ") --json\"",
          render + " --scene /dev/stdin --json < " + file}) {
        const Result r = Shell(commandLine);
        ASSERT_EQ(r.status, 0) << commandLine << r.out;
        EXPECT_EQ(nlohmann::json::parse(r.out)["y2"], "5.00") << commandLine;
    }
    // A stream that never ends is read to one byte past the limit.
    const Result r = Shell(render + " --scene - --json < /dev/zero");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "standard input: larger than 1 MiB (1048576 bytes), the limit for a scene file\n");
}

TEST(VelmoraRenderFiles, AStandardOutputThatCannotBeWrittenIsAnError) {
    for (const char* args : {"--json", "--eval 'sin(r)'", "--help", "--version"}) {
        // Only standard output goes to the full device; errors come back.
        const Result r = Shell(std::string("{ ") + VELMORA_RENDER + " " + args + " > /dev/full; }");
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.out, "cannot write standard output: No space left on device\n") << args;
    }
}

TEST(VelmoraRenderFiles, AFileTheUserMayNotWriteIsRefusedAndKept) {
    // As root every file is writable: the program runs as nobody, through
    // setpriv, so that the refusal is the system's.
    const TempFolder temp{"velmora-render"};
    GiveToUnprivileged(temp.path);
    // A copy that user can reach wherever the build folder is.
    const fs::path bin = temp.path / "bin";
    fs::create_directory(bin);
    fs::copy_file(VELMORA_RENDER, bin / "velmora-render");
    ::chmod(bin.c_str(), 0755);
    const std::string program = (bin / "velmora-render").string();
    const std::string prefix =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : std::string();
    for (const char* name : {"ro.png", "ro.velmora.json", "ro.webp"}) {
        const fs::path file = temp.path / name;
        WriteBytes(file, "before");
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        GiveToUnprivileged(file);
        const std::string option = fs::path(name).extension() == ".json" ? " --save-scene "
                                   : fs::path(name).extension() == ".webp" ? " --size 40x30 --turntable 2 -o "
                                                                            : " --size 40x30 -o ";
        const Result r = Shell(prefix + program + option + file.string());
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, "cannot write " + file.string() + ": Permission denied\n");
        EXPECT_EQ(ReadBytes(file), "before");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path), fs::directory_iterator()), 4);  // and bin
}

TEST(VelmoraRenderFiles, TurntablesWithinTheLimitAndLargePicturesAreAccepted) {
    // A formula error ends each run at its first frame: past the checks of
    // the command line, without the work.
    const std::string broken = "--z '2*sin(s' ";
    const std::string error = "Chybny vyraz (formula z, the brackets do not pair up: 1 \"(\" and 0 \")\"";
    struct Case {
        std::string args, out;
    } cases[] = {
        {"--turntable 36 -o t.webp", error + "; turntable frame 1 of 36, alfa 25)\n"},
        {"--turntable 720 -o t.webp", error + "; turntable frame 1 of 720, alfa 25)\n"},
        {"--size 1920x1080 --turntable 142 -o t.webp", error + "; turntable frame 1 of 142, alfa 25)\n"},
        {"--size 4096x4096 --turntable 13 -o t.webp", error + "; turntable frame 1 of 13, alfa 25)\n"},
        // Exactly the limit: 8192 x 4096 x (36 + 7 x 4) bytes are 2 GiB.
        {"--size 8192x4096 --turntable 4 -o t.webp", error + "; turntable frame 1 of 4, alfa 25)\n"},
        {"--size 8192x8192", error + ")\n"},
    };
    for (const Case& c : cases) {
        const Result r = Render(broken + "--alfa 25 " + c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
    const Result help = Render("--help");
    EXPECT_NE(help.out.find("at most 2 GiB of memory, counted as W x H x (36 + 7 N)"), std::string::npos);
}

TEST(VelmoraRenderFiles, TurntableFrameKLooksFromAlfaPlus360KOverN) {
    // 17 frames: 360/17 is no whole number. The angle is alfa + (360 k)/17,
    // 360 k exact, the division rounded once and the sum once; 360/17 * k
    // rounds twice and differs at frames 7 and 14, where the cone's pictures
    // differ too.
    const TempFolder temp{"velmora-render"};
    const std::string cone = std::string(VELMORA_SCENES_DIR) + "/cone.velmora.json";
    const std::string common = "--scene " + cone + " --rough 0 --size 120x90 ";
    const fs::path webp = temp.path / "turn.webp";
    ASSERT_EQ(Render(common + "--turntable 17 -o " + webp.string()).status, 0);
    const Animation turn = ReadWebP(webp);
    ASSERT_EQ(turn.frames.size(), 17u);
    const double alfa = 30;  // the cone's
    for (int k = 0; k < 17; ++k) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, alfa + (360.0 * k) / 17).ptr;
        const std::string png = (temp.path / "frame.png").string();
        ASSERT_EQ(Render(common + "--alfa " + std::string(text, end) + " -o " + png).status, 0);
        EXPECT_EQ(turn.frames[k].rgb, ReadPng(png).rgb) << "frame " << k << ", alfa " << std::string(text, end);
    }
}

TEST(VelmoraRenderFiles, MessagesQuoteAtMostSixtyCharactersOfAValue) {
    const std::string value = Repeat("7", 100'000);
    const std::string cut = Repeat("7", 60) + "\u2026";
    struct Case {
        std::string args, first;
    } cases[] = {
        {"--size " + value, "velmora-render: --size takes WIDTHxHEIGHT, e.g. 800x600, not \"" + cut + "\"\n"},
        {"--size " + value + "x16", "velmora-render: --size " + cut + ": width and height must each be from 16 to 8192\n"},
        {"--turntable " + value, "velmora-render: --turntable takes a whole number of frames from 2 to 720, not \"" +
                                     cut + "\"\n"},
        {"--" + value, "velmora-render: unknown option: --" + Repeat("7", 58) + "\u2026\n"},
        {"--size \"$(printf '1\\n2\\a')\"", "velmora-render: --size takes WIDTHxHEIGHT, e.g. 800x600, not \"1\\n2\\u0007\"\n"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), c.first);
    }
}

// A shell word holding Bytes as they are (no "'" among them).
std::string Word(const std::string& Bytes) { return "'" + Bytes + "'"; }

TEST(VelmoraRenderFiles, FileNamesInMessagesAreEscapedAndOnOneLine) {
    const TempFolder temp{"velmora-render"};
    const std::string dir = temp.path.string();
    const std::string longName = Repeat("d/", 1500) + "x.png";  // 3 KB, in no folder that exists
    struct Case {
        std::string args, out;
    } cases[] = {
        // The file's name went into the JSON library unchecked and ended
        // the program.
        {"--scene " + Word(dir + "/\xff.velmora.json"),
         "cannot read " + dir + "/\\xff.velmora.json: No such file or directory\n"},
        {"-o " + Word(dir + "/no/a\nb.png"), "cannot write " + dir + "/no/a\\nb.png: No such file or directory\n"},
        {"-o " + Word(dir + "/no/\x1b[31mred.png"),
         "cannot write " + dir + "/no/\\u001b[31mred.png: No such file or directory\n"},
        {"--save-scene " + Word(dir + "/no/gnp.\u202Eevil.json"),
         "cannot write " + dir + "/no/gnp.\\u202eevil.json: No such file or directory\n"},
        {"-o " + Word(dir + "/no/<i>it</i>.png"),
         "cannot write " + dir + "/no/<i>it</i>.png: No such file or directory\n"},
        {"-o " + longName,
         "cannot write \u2026" + longName.substr(longName.size() - 240) + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args);
        EXPECT_EQ(r.status, 1) << c.args.substr(0, 80);
        EXPECT_EQ(r.out, c.out);
    }
    // A scene whose name is not UTF-8 is read, and saved to such a name.
    const std::string odd = dir + "/\xff.velmora.json";
    WriteBytes(odd, R"({"format": "velmora-scene", "version": 1, "alfa": "12"})");
    ASSERT_EQ(Render("--scene " + Word(odd) + " --save-scene " + Word(odd + ".copy")).status, 0);
    EXPECT_NE(ReadBytes(odd + ".copy").find("\"alfa\": \"12\""), std::string::npos);
}

TEST(VelmoraRenderFiles, EmptyAndRepeatedFileOptionsAreUsageErrors) {
    const TempFolder temp{"velmora-render"};
    const std::string a = (temp.path / "a.png").string(), b = (temp.path / "b.png").string();
    const std::string sa = (temp.path / "a.json").string(), sb = (temp.path / "b.json").string();
    struct Case {
        std::string args, error;
    } cases[] = {
        {"-o ''", "-o takes a file name, not \"\""},
        {"--save-scene ''", "--save-scene takes a file name, not \"\""},
        {"--scene ''", "--scene takes a file name, not \"\""},
        {"--web-page ''", "--web-page takes a file name, not \"\""},
        {"--turntable 3 -o ''", "-o takes a file name, not \"\""},
        {"-o " + a + " -o " + b, "-o given twice (" + a + " and " + b + ")"},
        {"--save-scene " + sa + " --alfa 3 --save-scene " + sb, "--save-scene given twice (" + sa + " and " + sb + ")"},
        {"--scene " + sa + " --scene " + sb, "--scene given twice (" + sa + " and " + sb + ")"},
        {"-o " + a + " -o " + a, "-o given twice (" + a + " and " + a + ")"},
        {"-o " + a + " -o " + Word("\x1b[2J"), "-o given twice (" + a + " and \\u001b[2J)"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "velmora-render: " + c.error + "\n") << c.args;
    }
    EXPECT_TRUE(fs::is_empty(temp.path));
}

TEST(VelmoraRenderFiles, ATargetThatCannotBeWrittenIsRefusedBeforeTheRun) {
    // The run's error would come first if the run were made: a formula
    // error in every frame, so only the target's is said.
    const TempFolder temp{"velmora-render"};
    const std::string missing = (temp.path / "missing").string();
    struct Case {
        std::string args, out;
    } cases[] = {
        {"--x 'r+' --json -o " + missing + "/x.png", "cannot write " + missing + "/x.png: No such file or directory\n"},
        {"--x 'r+' --turntable 3 -o " + missing + "/x.webp",
         "cannot write " + missing + "/x.webp: No such file or directory\n"},
        {"--x 'r+' -o " + temp.path.string(), "cannot write " + temp.path.string() + ": Is a directory\n"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

TEST(VelmoraRenderFiles, AFileSizeLimitIsAnErrorWithAMessage) {
    // SIGXFSZ left as the shell gives it (its default action): the limit
    // ended the program without a word and left its temporary.
    const TempFolder temp{"velmora-render"};
    const fs::path png = temp.path / "keep.png", webp = temp.path / "keep.webp", json = temp.path / "out.json";
    WriteBytes(png, "before");
    WriteBytes(webp, "before");
    const std::string program = VELMORA_RENDER;
    struct Case {
        std::string command, out;
    } cases[] = {
        {"ulimit -f 64; " + program + " -o " + png.string(), "cannot write " + png.string() + ": File too large\n"},
        {"ulimit -f 64; " + program + " --turntable 3 -o " + webp.string(),
         "cannot write " + webp.string() + ": File too large\n"},
        {"(ulimit -f 0; exec " + program + " --json > " + json.string() + ")",
         "cannot write standard output: File too large\n"},
    };
    for (const Case& c : cases) {
        const Result r = Shell(c.command);
        EXPECT_EQ(r.status, 1) << c.command;
        EXPECT_TRUE(r.out.ends_with(c.out)) << r.out;
    }
    EXPECT_EQ(ReadBytes(png), "before");
    EXPECT_EQ(ReadBytes(webp), "before");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keep.png", "keep.webp", "out.json"}));
}

}  // namespace
}  // namespace velmora::test

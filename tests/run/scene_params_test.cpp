// Version 2 of scenes and links: the parameters' texts and the noise state,
// written only when needed, so that everything else stays version 1.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/scene_link.h"

namespace velmora {
namespace {

// Returns a reference into the given texts, so an assignment through it changes them; it is valid
// for as long as they are.
ParamText& Param(PanelTexts& Texts, const char* Name) { return Texts.Params.Param[ParamIndex(Name)]; }

// What a failed read must leave alone.
Scene Sentinel() {
    Scene scene;
    scene.Texts.EditAlfa = "kept";
    Param(scene.Texts, "Z").Value = "kept";
    // A state that is present, so that a failed read which merely clears the noise is caught as
    // well.
    scene.Noise = 42;
    return scene;
}

// Noise is compared as an optional, so losing a state of 0 on the way counts as a difference.
bool SameScene(const Scene& a, const Scene& b) {
    return a.Texts == b.Texts && a.Title == b.Title && a.Notes == b.Notes && a.Noise == b.Noise;
}

// Every text of a parameter holding what a link and JSON must carry intact.
constexpr const char* kReserved[] = {"r+s&t=1#2%3", "a:b", "\"q\"\\", "\xc3\xa9\xe2\x80\xae", "", " 0 "};

TEST(SceneParams, VersionTwoIsWrittenOnlyForParametersOrNoise) {
    // An untouched scene stays version 1 and mentions neither new key, so a reader that knows just
    // version 1 can still take it.
    Scene scene;
    std::string text, badKey;
    ASSERT_TRUE(SceneText(scene, text, badKey));
    EXPECT_NE(text.find("\"version\": 1,"), std::string::npos);
    EXPECT_EQ(text.find("params"), std::string::npos);
    EXPECT_EQ(text.find("noise"), std::string::npos);

    // T differs in two texts and K in one, yet each is written with all four. The other parameters
    // equal their defaults and are left out.
    Param(scene.Texts, "T").Value = "0.25";
    Param(scene.Texts, "T").To = "6.28";
    Param(scene.Texts, "K").Step = "0.5";
    // The state uses all 64 bits, more than a double can hold exactly; the file carries it as a
    // string of hexadecimal digits, not as a JSON number.
    scene.Noise = 0x9E3779B97F4A7C15ull;
    ASSERT_TRUE(SceneText(scene, text, badKey));
    EXPECT_NE(text.find("\"version\": 2,"), std::string::npos);
    // After "dispersion", the parameters that differ in K..Z order, each
    // with its four texts, then the noise in lower-case digits.
    EXPECT_TRUE(text.ends_with("  \"dispersion\": false,\n"
                               "  \"params\": {\n"
                               "    \"K\": {\n"
                               "      \"value\": \"0\",\n"
                               "      \"from\": \"0\",\n"
                               "      \"to\": \"1\",\n"
                               "      \"step\": \"0.5\"\n"
                               "    },\n"
                               "    \"T\": {\n"
                               "      \"value\": \"0.25\",\n"
                               "      \"from\": \"0\",\n"
                               "      \"to\": \"6.28\",\n"
                               "      \"step\": \"0.01\"\n"
                               "    }\n"
                               "  },\n"
                               "  \"noise\": \"9e3779b97f4a7c15\"\n"
                               "}\n"))
        << text;

    // Either alone makes version 2, with only its own key.
    Scene noiseOnly;
    // Zero is a state like any other and not the absence of one, so it is written, padded to 16
    // digits.
    noiseOnly.Noise = 0;
    // The string still holds the previous scene with its "params", so the check below also
    // requires SceneText to replace the old text and not add to it.
    ASSERT_TRUE(SceneText(noiseOnly, text, badKey));
    EXPECT_NE(text.find("\"version\": 2,"), std::string::npos);
    EXPECT_EQ(text.find("params"), std::string::npos);
    EXPECT_NE(text.find("\"noise\": \"0000000000000000\""), std::string::npos);
    Scene paramOnly;
    Param(paramOnly.Texts, "Z").From = "-1";
    ASSERT_TRUE(SceneText(paramOnly, text, badKey));
    EXPECT_NE(text.find("\"version\": 2,"), std::string::npos);
    EXPECT_EQ(text.find("noise"), std::string::npos);
}

TEST(SceneParams, ScenesOfBothVersionsRoundTrip) {
    // Three scenes: the defaults, one with the largest noise state and no parameters, and one with
    // every parameter changed.
    std::vector<Scene> scenes(3);
    scenes[1].Noise = 0xFFFFFFFFFFFFFFFFull;
    scenes[1].Texts.EditRovZ = "2*sin(s)+T";
    for (std::size_t k = 0; k < kParamCount; ++k) {
        ParamText& param = scenes[2].Texts.Params.Param[k];
        // Each text is taken one place further along the six samples, so the four texts of a
        // parameter all differ and a swap between them shows. At k = 5 the value is " 0 ", which
        // differs from the default "0" just by its spaces and must not be trimmed.
        param.Value = kReserved[k % 6];
        param.From = kReserved[(k + 1) % 6];
        param.To = kReserved[(k + 2) % 6];
        param.Step = kReserved[(k + 3) % 6];
    }
    for (const Scene& scene : scenes) {
        std::string text, badKey;
        ASSERT_TRUE(SceneText(scene, text, badKey));
        // The sentinel's parameter and noise have to disappear, also for the first scene, whose
        // file mentions neither.
        Scene back = Sentinel();
        ASSERT_EQ(ParseScene(text, "s.json", back), "") << text;
        EXPECT_TRUE(SameScene(back, scene)) << text;
    }
}

TEST(SceneParams, WhatAVersionTwoSceneLeavesOutIsTheDefault) {
    Scene scene = Sentinel();
    // A parameter may give some of its texts or none: N keeps its other three defaults, and the
    // empty X is the same as leaving it out. The noise digits are read in either case, so "Ab" at
    // the end gives 0xAB, although the writer uses lower case.
    ASSERT_EQ(ParseScene(R"({"format": "velmora-scene", "version": 2, "params": {"N": {"to": "9"}, "X": {}},
                             "noise": "00000000000000Ab"})",
                         "s.json", scene),
              "");
    PanelTexts expected;
    Param(expected, "N").To = "9";
    EXPECT_EQ(scene.Texts, expected);
    EXPECT_EQ(scene.Noise, std::optional<std::uint64_t>(0xAB));
    // A version-2 scene may hold neither key.
    scene = Sentinel();
    ASSERT_EQ(ParseScene(R"({"format": "velmora-scene", "version": 2, "params": {}})", "s.json", scene), "");
    EXPECT_EQ(scene.Texts, PanelTexts());
    // Missing noise reads as no state, neither 0 nor the sentinel's 42. Written again, this scene
    // would be version 1.
    EXPECT_EQ(scene.Noise, std::nullopt);
}

TEST(SceneParams, BadParametersAndNoiseAreRefusedByName) {
    // Both beginnings are left open; a row adds its faulty key and the closing brace.
    const std::string v1 = R"({"format": "velmora-scene", "version": 1, )";
    const std::string v2 = R"({"format": "velmora-scene", "version": 2, )";
    struct Case {
        // Names are case-sensitive, so "t" is not T. Faults inside a parameter are named by their
        // path from the top, as in "params.T.to", and repeated keys are found at each depth. The
        // noise must have exactly 16 digits: 3 and 17 are refused, and so is a bare number.
        std::string text;
        const char* error;
    } cases[] = {
        // Version 1 files read as before: the new keys are unknown there.
        {v1 + R"("params": {}})", "s.json: unknown key \"params\""},
        {v1 + R"("noise": "0000000000000000"})", "s.json: unknown key \"noise\""},
        {v2 + R"("params": []})", "s.json: \"params\" must be an object, not an array"},
        {v2 + R"("params": "K"})", "s.json: \"params\" must be an object, not a string"},
        {v2 + R"("params": {"Q": {}}})", "s.json: \"params\" holds \"Q\", which is not a parameter (K, N, T, X, Y or Z)"},
        {v2 + R"("params": {"t": {}}})", "s.json: \"params\" holds \"t\", which is not a parameter (K, N, T, X, Y or Z)"},
        {v2 + R"("params": {"R": {}}})", "s.json: \"params\" holds \"R\", which is not a parameter (K, N, T, X, Y or Z)"},
        {v2 + R"("params": {"T": "1"}})", "s.json: \"params.T\" must be an object, not a string"},
        {v2 + R"("params": {"T": {"rate": "1"}}})",
         "s.json: parameter T holds the unknown key \"rate\" (a parameter has value, from, to and step)"},
        {v2 + R"("params": {"T": {"value": 1}}})", "s.json: \"params.T.value\" must be a string, not a number"},
        {v2 + R"("params": {"T": {"step": {"a": 1}}}})", "s.json: \"params.T.step\" must be a string, not an object"},
        {v2 + R"("params": {"T": {}, "T": {}}})", "s.json: the key \"params.T\" appears more than once"},
        {v2 + R"("params": {"T": {"to": "1", "to": "2"}}})", "s.json: the key \"params.T.to\" appears more than once"},
        {v2 + R"("noise": "123"})", "s.json: \"noise\" must be 16 hexadecimal digits, not \"123\""},
        {v2 + R"("noise": "000000000000000g"})",
         "s.json: \"noise\" must be 16 hexadecimal digits, not \"000000000000000g\""},
        {v2 + R"("noise": "00000000000000000"})",
         "s.json: \"noise\" must be 16 hexadecimal digits, not \"00000000000000000\""},
        {v2 + R"("noise": 12})", "s.json: \"noise\" must be 16 hexadecimal digits, not 12"},
    };
    for (const Case& c : cases) {
        Scene scene = Sentinel();
        EXPECT_EQ(ParseScene(c.text, "s.json", scene), c.error) << c.text;
        // The fault may lie two objects deep, and still nothing read before it may reach the
        // caller's scene.
        EXPECT_TRUE(SameScene(scene, Sentinel())) << c.text;
    }
}

TEST(SceneParams, AParameterTextThatIsNotUtf8IsNamed) {
    Scene scene;
    Param(scene.Texts, "Y").From = "\xff";
    // Starts with text of its own to show that a failed SceneText leaves its output alone and sets
    // just badKey.
    std::string text = "unchanged", badKey;
    EXPECT_FALSE(SceneText(scene, text, badKey));
    // The key is the same dotted path that the reader uses in its messages, so the user sees one
    // name for the text in both directions.
    EXPECT_EQ(badKey, "params.Y.from");
    EXPECT_EQ(text, "unchanged");
}

TEST(SceneParams, LinksAreVersionTwoOnlyForItsKeys) {
    struct Row {
        const char* Name;
        const char* Value;
        const char* From;
        const char* To;
        const char* Step;
        // A value and a range are written separately, each when it differs from the default. The
        // range goes as a whole: changing K's From to -1 gives "-1:1:0.01" although the other two
        // are defaults.
        std::optional<std::uint64_t> Noise;
        const char* Link;
    } rows[] = {
        {"T", "0", "0", "1", "0.01", std::nullopt, "v=1"},
        {"T", "0.25", "0", "1", "0.01", std::nullopt, "v=2&p.T=0.25"},
        {"K", "0", "-1", "1", "0.01", std::nullopt, "v=2&p.K.range=-1:1:0.01"},
        {"Z", "1", "0", "2", "0.5", 0x0123456789ABCDEFull, "v=2&p.Z=1&p.Z.range=0:2:0.5&noise=0123456789abcdef"},
        {"N", "0", "0", "1", "0.01", 7, "v=2&noise=0000000000000007"},
        // Reserved characters, ":" included, are encoded in every part.
        {"X", "a+b", "1:2", "&", "=#%", std::nullopt, "v=2&p.X=a%2Bb&p.X.range=1%3A2:%26:%3D%23%25"},
    };
    for (const Row& row : rows) {
        PanelTexts texts;
        // The braces fill Value, From, To and Step in that order, which is also the order of the
        // rows above.
        Param(texts, row.Name) = {row.Value, row.From, row.To, row.Step};
        const std::string link = SceneLink(texts, row.Noise);
        EXPECT_EQ(link, row.Link);
        PanelTexts back;
        // Old contents in both outputs show that reading a link starts from the defaults: the
        // first row, a bare "v=1", has to clear this text and the 99 below.
        Param(back, "Y").Value = "kept";
        std::optional<std::uint64_t> noise = 99;
        // SceneLink writes no "#", but the reader accepts one, as a page's fragment comes with it.
        ASSERT_EQ(ParseSceneLink("#" + link, back, &noise), "") << link;
        EXPECT_EQ(back, texts) << link;
        EXPECT_EQ(noise, row.Noise) << link;
    }
    // The fields come first, then the parameters in K..Z order.
    PanelTexts texts;
    texts.EditRovZ = "2*sin(s)+T";
    texts.CheckDisp = true;
    Param(texts, "T").Value = "2";
    Param(texts, "K").Value = "1";
    // The "+" in the formula becomes %2B, while "*" and the parentheses stay readable. K comes
    // before T although it was set later, so equal scenes give equal links.
    EXPECT_EQ(SceneLink(texts), "v=2&z=2*sin(s)%2BT&disp=1&p.K=1&p.T=2");
}

TEST(SceneParams, LinksWithEveryTextReservedRoundTrip) {
    PanelTexts texts;
    // EditY2 is left out because links never carry it; a changed value would come back as the
    // default and break the comparison.
    for (const PanelField& field : kPanelFields)
        if (field.Text != &PanelTexts::EditY2) texts.*field.Text = kReserved[0];
    // A range may hold a ":" of its own, as From does at k = 0 with "a:b". It is encoded as %3A,
    // so the reader has to split at the colons before it decodes the parts.
    for (std::size_t k = 0; k < kParamCount; ++k)
        texts.Params.Param[k] = {kReserved[k % 6], kReserved[(k + 1) % 6], kReserved[(k + 2) % 6],
                                 kReserved[(k + 3) % 6]};
    const std::string link = SceneLink(texts, 1);
    PanelTexts back;
    std::optional<std::uint64_t> noise;
    ASSERT_EQ(ParseSceneLink(link, back, &noise), "") << link;
    EXPECT_EQ(back, texts);
    EXPECT_EQ(noise, std::optional<std::uint64_t>(1));
    // Without a place for it, the noise is read and dropped.
    ASSERT_EQ(ParseSceneLink(link, back), "");
    EXPECT_EQ(back, texts);
}

TEST(SceneParams, BadVersionTwoLinksAreNamedAndChangeNothing) {
    struct Row {
        // A known key under the wrong version is told apart from an unknown one, so "p.T" after
        // "v=1" asks for "v=2". Ranges need exactly two colons: "0:1" has one and "0:1:2:3" three.
        // In the last row the noise decodes to 16 characters, but the first is "+", which a number
        // parser might take as a sign.
        const char* Fragment;
        const char* Error;
    } rows[] = {
        {"v=1&p.T=1", "link: the key \"p.T\" needs \"v=2\""},
        {"v=1&p.T.range=0:1:1", "link: the key \"p.T.range\" needs \"v=2\""},
        {"v=1&noise=0000000000000000", "link: the key \"noise\" needs \"v=2\""},
        {"v=2&p.Q=1", "link: unknown key \"p.Q\""},
        {"v=2&p.t=1", "link: unknown key \"p.t\""},
        {"v=2&p.T.rate=1", "link: unknown key \"p.T.rate\""},
        {"v=2&p.=1", "link: unknown key \"p.\""},
        {"v=2&p.T=1&p.T=2", "link: the key \"p.T\" appears more than once"},
        {"v=2&p.T", "link: the key \"p.T\" has no \"=\" and value"},
        {"v=2&p.T=%zz", "link: the value of \"p.T\" is not percent-encoded UTF-8"},
        {"v=2&p.T.range=0:1", "link: the value of \"p.T.range\" must be FROM:TO:STEP, three texts parted by two colons"},
        {"v=2&p.T.range=0:1:2:3",
         "link: the value of \"p.T.range\" must be FROM:TO:STEP, three texts parted by two colons"},
        {"v=2&p.T.range=", "link: the value of \"p.T.range\" must be FROM:TO:STEP, three texts parted by two colons"},
        {"v=2&p.T.range=0:%C3:1", "link: the value of \"p.T.range\" is not percent-encoded UTF-8"},
        {"v=2&noise=123", "link: \"noise\" must be 16 hexadecimal digits, not \"123\""},
        {"v=2&noise=%2B000000000000000", "link: \"noise\" must be 16 hexadecimal digits, not \"+000000000000000\""},
    };
    for (const Row& row : rows) {
        PanelTexts texts;
        Param(texts, "T").Value = "kept";
        // A state is already present, so a refused link that clears or overwrites the noise is
        // noticed, just like one that touches T's value.
        std::optional<std::uint64_t> noise = 5;
        EXPECT_EQ(ParseSceneLink(row.Fragment, texts, &noise), row.Error) << row.Fragment;
        EXPECT_EQ(Param(texts, "T").Value, "kept") << row.Fragment;
        EXPECT_EQ(noise, std::optional<std::uint64_t>(5)) << row.Fragment;
    }
    // Empty parts are fine: ":" alone parts three empty texts.
    PanelTexts texts;
    ASSERT_EQ(ParseSceneLink("v=2&p.T.range=::", texts), "");
    // The three parts are joined so that one comparison covers them: "||" comes out only if all
    // are empty, which means the empty texts replaced the defaults "0", "1" and "0.01".
    EXPECT_EQ(Param(texts, "T").From + "|" + Param(texts, "T").To + "|" + Param(texts, "T").Step, "||");
}

}  // namespace
}  // namespace velmora

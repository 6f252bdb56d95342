// A scene as a link: the texts that differ from the defaults, percent-encoded.

#include "ControlPanel/run/scene_link.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace velmora {
namespace {

TEST(SceneLink, WritesOnlyWhatDiffersFromTheDefaults) {
    PanelTexts texts;
    EXPECT_EQ(SceneLink(texts), "v=1");
    texts.EditAlfa = "50";
    texts.EditRovZ = "3*sin(s)";
    texts.EditY2 = "9.99";  // never written: the reader computes it
    texts.CheckDisp = true;
    EXPECT_EQ(SceneLink(texts), "v=1&alfa=50&z=3*sin(s)&disp=1");
}

TEST(SceneLink, FormulasWithReservedCharactersRoundTrip) {
    struct Row {
        const char* Text;
        const char* Encoded;
    } rows[] = {
        {"r+s", "r%2Bs"},             // "+" is not a space
        {"a&b=c", "a%26b%3Dc"},       // neither a new key nor a value
        {"#%", "%23%25"},             // neither the fragment's start nor an escape
        {"cos(r) * 2", "cos(r)%20*%202"},
        {"\xc3\xa9", "%C3%A9"},       // UTF-8, byte by byte
        {"", ""},
    };
    for (const Row& row : rows) {
        PanelTexts texts;
        texts.EditRovX = row.Text;
        const std::string link = SceneLink(texts);
        EXPECT_EQ(link, std::string("v=1&x=") + row.Encoded) << row.Text;
        PanelTexts back;
        ASSERT_EQ(ParseSceneLink("#" + link, back), "") << link;
        EXPECT_EQ(back, texts) << link;
    }
}

TEST(SceneLink, ReadsWhatADefaultPanelLeftOut) {
    PanelTexts texts;
    texts.EditD = "99";
    ASSERT_EQ(ParseSceneLink("v=1&alfa=10&disp=0&", texts), "");
    PanelTexts expected;
    expected.EditAlfa = "10";
    EXPECT_EQ(texts, expected);
    ASSERT_EQ(ParseSceneLink("#v=1&x=r%2bs", texts), "");  // lower-case hex too
    EXPECT_EQ(texts.EditRovX, "r+s");
}

TEST(SceneLink, BadLinksAreNamedAndChangeNothing) {
    struct Row {
        const char* Fragment;
        const char* Error;
    } rows[] = {
        {"", "link: \"v=1\" or \"v=2\" must come first (this page reads versions 1 and 2)"},
        {"alfa=3&v=1", "link: \"v=1\" or \"v=2\" must come first (this page reads versions 1 and 2)"},
        {"v=3&alfa=3", "link: version \"3\"; this page reads versions 1 and 2"},
        {"v=1&gamma=3", "link: unknown key \"gamma\""},
        {"v=1&y2=3", "link: unknown key \"y2\""},
        {"v=1&alfa=3&alfa=4", "link: the key \"alfa\" appears more than once"},
        {"v=1&x=%2", "link: the value of \"x\" is not percent-encoded UTF-8"},
        {"v=1&x=%zz", "link: the value of \"x\" is not percent-encoded UTF-8"},
        {"v=1&x=%C3", "link: the value of \"x\" is not percent-encoded UTF-8"},
        {"v=1&x=%ED%A0%80", "link: the value of \"x\" is not percent-encoded UTF-8"},  // a surrogate
        {"v=1&disp=yes", "link: \"disp\" must be 0 or 1, not \"yes\""},
        // A key without "=" is not an empty field.
        {"v=1&alfa", "link: the key \"alfa\" has no \"=\" and value"},
        {"v=1&x=r&alfa&beta=3", "link: the key \"alfa\" has no \"=\" and value"},
        {"v=1&gamma", "link: the key \"gamma\" has no \"=\" and value"},
        // What the link holds is quoted short, on one line, as plain
        // characters: a terminal escape, a newline, bytes that are not
        // UTF-8, a right-to-left override, markup.
        {"v=1&\x1b[31m=1", "link: unknown key \"\\u001b[31m\""},
        {"v=1&a\nb=1", "link: unknown key \"a\\nb\""},
        {"v=1&\xff\xfe=1", "link: unknown key \"\\xff\\xfe\""},
        {"v=1&\u202Eyek=1", "link: unknown key \"\\u202eyek\""},
        {"v=1&<b>bold</b>=1", "link: unknown key \"<b>bold</b>\""},
        {"v=1&say\"hi\"=1", "link: unknown key \"say\\\"hi\\\"\""},
        {"v=1&disp=%0A", "link: \"disp\" must be 0 or 1, not \"\\n\""},
        {"v=\x1b]0;title\x07", "link: version \"\\u001b]0;title\\u0007\"; this page reads versions 1 and 2"},
    };
    // 10 MB of a value: the message stays short.
    const std::string huge(10'000'000, '7');
    const std::string cut = std::string(60, '7') + "\u2026";
    const std::pair<std::string, std::string> large[] = {
        {"v=" + huge, "link: version \"" + cut + "\"; this page reads versions 1 and 2"},
        {"v=1&" + huge + "=1", "link: unknown key \"" + cut + "\""},
        {"v=1&disp=" + huge, "link: \"disp\" must be 0 or 1, not \"" + cut + "\""},
    };
    for (const auto& [fragment, error] : large) {
        PanelTexts texts;
        EXPECT_EQ(ParseSceneLink(fragment, texts), error);
    }
    for (const Row& row : rows) {
        PanelTexts texts;
        texts.EditAlfa = "77";
        const PanelTexts before = texts;
        EXPECT_EQ(ParseSceneLink(row.Fragment, texts), row.Error) << row.Fragment;
        EXPECT_EQ(texts, before) << row.Fragment;
    }
}

// What a page treats as a scene link, and what as an anchor of its own
// (shown as the defaults, with no message).
TEST(SceneLink, OnlyFragmentsThatBeginWithTheVersionAreLinks) {
    struct Row {
        const char* Fragment;
        bool Link;
    } rows[] = {
        {"", false}, {"#", false}, {"#top", false}, {"top", false}, {"v", false},
        {"alfa=3&v=1", false}, {"#v=1", true}, {"v=1&alfa=3", true}, {"v=2", true}, {"v=", true},
    };
    for (const Row& row : rows) EXPECT_EQ(IsSceneLink(row.Fragment), row.Link) << row.Fragment;
}

}  // namespace
}  // namespace velmora

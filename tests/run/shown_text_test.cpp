// Texts from outside as messages show them: short, one line, valid UTF-8,
// and unable to change how the rest of the message reads.

#include "ControlPanel/run/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

std::string Repeat(std::string_view Text, std::size_t Times) {
    std::string out;
    for (std::size_t i = 0; i < Times; ++i) out += Text;
    return out;
}

TEST(ShownText, ValuesAreShortOneLineUtf8) {
    struct Case {
        std::string bytes;
        std::string shown;
        std::string quoted;
    } cases[] = {
        {"", "", "\"\""},
        {"plain", "plain", "\"plain\""},
        {Repeat("a", 60), Repeat("a", 60), "\"" + Repeat("a", 60) + "\""},
        {Repeat("a", 61), Repeat("a", 60) + "\u2026", "\"" + Repeat("a", 60) + "\u2026\""},
        // 10 MB: the message stays short.
        {Repeat("v", 10'000'000), Repeat("v", 60) + "\u2026", "\"" + Repeat("v", 60) + "\u2026\""},
        // Cut between characters, never inside one: 60 of 61 three- and
        // four-byte characters.
        {Repeat("\u20ac", 61), Repeat("\u20ac", 60) + "\u2026", "\"" + Repeat("\u20ac", 60) + "\u2026\""},
        {Repeat("\U0001F600", 61), Repeat("\U0001F600", 60) + "\u2026", "\"" + Repeat("\U0001F600", 60) + "\u2026\""},
        {"a\nb\tc\rd\be\ff\x07g\x7fh\xc2\x85i\x1b", R"(a\nb\tc\rd\be\ff\u0007g\u007fh\u0085i\u001b)",
         R"("a\nb\tc\rd\be\ff\u0007g\u007fh\u0085i\u001b")"},
        // A terminal's colour sequence shows as text, not as red.
        {"\x1b[31mred", R"(\u001b[31mred)", R"("\u001b[31mred")"},
        {"say \"hi\" \\o/", "say \"hi\" \\o/", R"("say \"hi\" \\o/")"},
        // Bytes that are not UTF-8, escaped one by one: Latin-1, a cut-off
        // sequence, an overlong slash, a surrogate, past U+10FFFF.
        {"caf\xe9", R"(caf\xe9)", R"("caf\xe9")"},
        {"\xff.velmora.json", R"(\xff.velmora.json)", R"("\xff.velmora.json")"},
        {"\xc3", R"(\xc3)", R"("\xc3")"},
        {"\xc0\xaf", R"(\xc0\xaf)", R"("\xc0\xaf")"},
        {"\xed\xa0\x80", R"(\xed\xa0\x80)", R"("\xed\xa0\x80")"},
        {"\xf4\x90\x80\x80", R"(\xf4\x90\x80\x80)", R"("\xf4\x90\x80\x80")"},
        {std::string("\0", 1), R"(\u0000)", R"("\u0000")"},
        // Marks that would turn the message around or break its line:
        // "txt.exe" written backwards after a right-to-left override, the
        // isolates, the implicit marks, the line and paragraph separators.
        {"evil\u202Etxt.exe", R"(evil\u202etxt.exe)", R"("evil\u202etxt.exe")"},
        {"\u202A\u202B\u202C\u202D", R"(\u202a\u202b\u202c\u202d)", R"("\u202a\u202b\u202c\u202d")"},
        {"\u2066\u2067\u2068\u2069", R"(\u2066\u2067\u2068\u2069)", R"("\u2066\u2067\u2068\u2069")"},
        {"\u200E\u200F\u061C", R"(\u200e\u200f\u061c)", R"("\u200e\u200f\u061c")"},
        {"a\u2028b\u2029c", R"(a\u2028b\u2029c)", R"("a\u2028b\u2029c")"},
        // Neighbours of those ranges are ordinary text.
        {"\u2027\u202F\u2065\u206A", "\u2027\u202F\u2065\u206A", "\"\u2027\u202F\u2065\u206A\""},
        // Rich text is plain characters here; the boxes show it as such.
        {"<b>bold</b>", "<b>bold</b>", "\"<b>bold</b>\""},
        // Escapes count as one character each.
        {Repeat("\n", 61), Repeat("\\n", 60) + "\u2026", "\"" + Repeat("\\n", 60) + "\u2026\""},
        {Repeat("\xff", 61), Repeat("\\xff", 60) + "\u2026", "\"" + Repeat("\\xff", 60) + "\u2026\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownText(c.bytes), c.shown) << c.bytes.substr(0, 80);
        EXPECT_EQ(QuotedText(c.bytes), c.quoted) << c.bytes.substr(0, 80);
    }
}

TEST(ShownText, FileNamesAreEscapedWholeUpToTheirLimit) {
    const std::string ellipsis = "\u2026";
    const struct Case {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"out.png", "out.png"},
        {"/tmp/my pictures/\"a\".png", "/tmp/my pictures/\"a\".png"},
        // Longer than a value may be.
        {"/tmp/" + Repeat("a", 100) + ".png", "/tmp/" + Repeat("a", 100) + ".png"},
        {"\xff.velmora.json", R"(\xff.velmora.json)"},
        {"a\nb.png", R"(a\nb.png)"},
        {"\x1b[31mred.png", R"(\u001b[31mred.png)"},
        {"gnp.\u202Eevil.png", R"(gnp.\u202eevil.png)"},
        {"<i>it</i>.png", "<i>it</i>.png"},
        // A backslash is doubled, so that a name holding "\n" is not read
        // as one holding a newline.
        {R"(a\nb.png)", R"(a\\nb.png)"},
        // Past the limit, the end is kept: the file's own name.
        {Repeat("d/", 120), Repeat("d/", 120)},
        {"x" + Repeat("d/", 120), Repeat("d/", 120).insert(0, ellipsis)},
        {"/" + Repeat("\u010d", 3000) + "/scene.json", ellipsis + Repeat("\u010d", 229) + "/scene.json"},
        {Repeat("\xff", 300), ellipsis + Repeat("\\xff", 240)},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownPath(c.bytes), c.shown) << c.bytes.substr(0, 80);
    // 10 MB of a name, in one piece.
    const std::string huge = Repeat("n", 10'000'000) + ".png";
    EXPECT_EQ(ShownPath(huge), ellipsis + Repeat("n", 236) + ".png");
}

}  // namespace
}  // namespace velmora

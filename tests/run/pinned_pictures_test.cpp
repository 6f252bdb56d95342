// Whole runs pinned by hash: the picture's bytes, the report of the view
// state, the outcome, and the picture at every repaint. Exact pixels are the
// product's promise; any change to sorting, shading, projection, lines or
// filling that moves one pixel, one draw of the noise or one repaint shows up
// here. Every build (SIMD on and off, sanitizers) runs the same table.
//
// After a deliberate change of behaviour, VELMORA_PRINT_PINS=1 prints the
// table's values as they now are.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_report.h"
#include "ControlPanel/run/set_y2.h"
#include "support/sha256.h"

namespace velmora {
namespace {

using Status = RunOutcome::Status;
using test::Sha256;

// Reads the rows top to bottom and feeds 3 * Width bytes of each into one running digest; for the
// 500 by 500 canvas that is 1500 bytes a row and 750000 in all. Width and height are not hashed
// themselves, so two shapes with the same bytes in the same order would give the same digest.
std::string PictureHash(const TPicture& Picture) {
    Sha256 hash;
    // Each row is fetched through ScanLine, so nothing here depends on how the rows lie in memory
    // or on bytes between them. The bytes go in as stored, so a change of channel order or row
    // order changes the pins even if the picture looks the same.
    for (int y = 0; y < Picture.Height(); ++y) hash.Add(Picture.ScanLine(y), 3 * Picture.Width());
    return hash.Hex();
}

// One typed field of a row, laid over the panel's defaults by RunPinned. If a row names the same
// field twice, the later text wins.
struct Override {
    // A pointer to member names the field without a panel, so the constant table can be applied to
    // a new PanelTexts for each run. It reaches std::string fields only, which is why the
    // dispersion check box has a column of its own.
    std::string PanelTexts::*Field;
    const char* Text;
};

struct Pinned {
    const char* Name;
    // The list refers to an array that the initializer creates. For the static table that array
    // lives as long as the table; a Pinned kept after being copied from a temporary one would be
    // left pointing at dead elements.
    std::initializer_list<Override> Texts;
    bool Dispersion;
    Status Outcome;
    // Empty for the rows that finish. It is compared with a std::string, so the contents count and
    // not the pointer.
    const char* ErrorText;
    // Follows the number of patches painted: 1680 patches give 17 and 1701 give 18. A fault can
    // cut it short, as in "fault mid-paint" with 10, and a run that stops before painting has 0.
    int Repaints;
    // The three FormulaError rows share one value because their picture is cleared and then left
    // unpainted. The 1e39 row differs, as it fails before the clearing.
    const char* Picture;    // SHA-256 of the pixel bytes, row by row
    // The first five rows differ only in roughness and dispersion and share this value, so a
    // change in the noise shows in Picture and Sequence but not here.
    const char* Report;     // SHA-256 of the report's text
    // With no repaint nothing is added, and the value is the digest of empty input, e3b0c442...,
    // which KnownDigests checks too.
    const char* Sequence;   // SHA-256 of the picture hashes at each repaint
};

using P = PanelTexts;

// The z formula of "fault mid-paint" is finite everywhere the grid samples,
// but near r = 1 it reaches about 1e190 at s = S2 + SStep, which only the
// last row's P1 and P2 see: those patches sort among the others by their P0,
// and shading one of them overflows after some patches have been painted.
const Pinned kPinned[] = {
    {"defaults", {}, false, Status::Finished, "", 17,
     "47cf9a46b8486a369245f71dfeaa92ddb8509b3bd5fd1488542b86a0fc361930",
     "f3cdd7d9149d9f80e74c5a0b4bc2540598735dc38a174ae93743083959211bba",
     "958d10c1d6dadc588172895b639821f7d1c04357db8fbb1f2721d692f8a892bc"},
    {"defaults with dispersion", {}, true, Status::Finished, "", 17,
     "7cb203d71cf904cbcea5e973b8ad020bd91da0ce5e9772c4d14ef42ecca39298",
     "f3cdd7d9149d9f80e74c5a0b4bc2540598735dc38a174ae93743083959211bba",
     "9cccfa25ad0414a9afb148768697bb96a47a0ea6f946b169482790ec9b3f924b"},
    {"roughness 0", {{&P::EditRough, "0"}}, false, Status::Finished, "", 17,
     "f35d34860973420a2e2b3116d7ba9c11aea60067615a412973d12f04defe5954",
     "f3cdd7d9149d9f80e74c5a0b4bc2540598735dc38a174ae93743083959211bba",
     "21e7cd630f07410de898742bc3b4965daaf4c0697d0756548618e7870eaf51b0"},
    {"roughness 300 keeps 44, dispersion", {{&P::EditRough, "300"}}, true, Status::Finished, "", 17,
     "8d00ce283cd42c327c261421e2f5d98f4e6b32475a6221f6b52ded1d5c4257de",
     "f3cdd7d9149d9f80e74c5a0b4bc2540598735dc38a174ae93743083959211bba",
     "a425196e4bbfb09f027f76c1c9da1d65b58f09353259f82b84d62eda62bdaf90"},
    {"roughness 100, dispersion", {{&P::EditRough, "100"}}, true, Status::Finished, "", 17,
     "052d1d797f29bcec048adf6466908a040a9fce9143591b8a80d1293a56126f22",
     "f3cdd7d9149d9f80e74c5a0b4bc2540598735dc38a174ae93743083959211bba",
     "279ffdefbd4657a74316ab759dc364e42476f77f760de9fad755f15146d5700a"},
    {"alfa 90", {{&P::EditAlfa, "90"}}, false, Status::Finished, "", 17,
     "627d8aa70aa4db7a828a7ca19bd2737aca3f196ea6e37e138eedc636d555de9b",
     "bf357caf7d84b6371804087428513b1c4fcc029449712e7588788b755d8c1529",
     "4320fbe1ae831071b89e096d155fe9b6f6b0412ca4493e22a905152e680966fa"},
    {"alfa 135, beta 60: one quarter turn", {{&P::EditAlfa, "135"}, {&P::EditBeta, "60"}}, false,
     Status::Finished, "", 17,
     "025af6cdad0118b2751d70649161e1f301936b7fb45e435eecf01ba8e96c3573",
     "960ffe0f094503f2b62716658f2cb22ef2d65e939bb6d989ae1ce7b009a5edcb",
     "d7d34f6a11cd4398e4ea4b02a9503b49bfb3eb4546ee1310c86ea65b1fd7ef1b"},
    {"alfa 180: reduced once", {{&P::EditAlfa, "180"}}, false, Status::Finished, "", 17,
     "5659b3de8d740a872a88302c4c6fb03562b2d488826b44b57ab6091a9482b01d",
     "b472517a5c4c74d44589f0ce0491057a506b821a069303a6d31f9190dc87da59",
     "ae8c473f0cb1af3907961ce9f382e057a58135dabd2a78ff1c2cb200fec4ec65"},
    {"alfa 225: two quarter turns", {{&P::EditAlfa, "225"}}, false, Status::Finished, "", 17,
     "7b748c7e96e9224d3c4c0e55ac8258be952308a2cf5ebd1c41811be34d19361d",
     "fe7a5c9d435e8321038a5209d548b632ba93921743132cdedf44d2d2cac83bc1",
     "6f17fa6f43c90490e65b5f574618ea95866fbd22a3e43721c86175ce9588f219"},
    {"alfa 300: mirrored", {{&P::EditAlfa, "300"}, {&P::EditBeta, "10"}}, false, Status::Finished,
     "", 17,
     "1f5d1a3f8a68dc501f7678202ebbfda56cc37ee85cfc556bdc41c681db7220a0",
     "91298885b27f8fc9ee00599b8ebfc65f7ebdac2453995363c4b21d6357b23c2e",
     "4cbc8ca32f70291bf3a3e33f4930145c33b93a4f16f9e9ea6974e3e8161ac136"},
    {"negative angles", {{&P::EditAlfa, "-30"}, {&P::EditBeta, "-20"}, {&P::EditAlfaLight, "-100"}},
     false, Status::Finished, "", 17,
     "1fe83e378ce0617fbcdc83afd55202eb3c0d955da0b76671865febab2f238ee8",
     "96e1297b595ce6cdc5eb2402e193fe0e4ec7b0bbaa453353b95f61560e224c40",
     "4950fda50337f59613f283faed74bcc2f2399cf2346ca1f171cc80d21281062d"},
    {"window mirrored left-right and up-down",
     {{&P::EditX1, "7"}, {&P::EditX2, "-7"}, {&P::EditY1, "7"}}, false, Status::Finished, "", 17,
     "598689b50251177946f6044b155cfc752496820b372bbdede3dd617afcbca4ec",
     "11169c7174f28d84a442d28b0d97a317f709aa80fc5b4ea8f880fc9e4eba4015",
     "89d70b807f6ab24c343b6132e1cf812b58628c50fe5f86de4378bb061d537e59"},
    {"window mirrored up-down only, Y2 typed", {{&P::EditY1, "6"}, {&P::EditY2, "-8"}}, false,
     Status::Finished, "", 17,
     "8c7e8fee6eb26299db10ac8d98ef7626ec2a4f4d1cc14b9d5dfecfa3e12ae190",
     "82c4d8cb8947edd19f9ebe96de7ec98f38a6b0071361759547788133f40bd3e4",
     "d39c11a9c256330b5305096e9ef8bd1bb7ca60262997d3d74580774103b4f09e"},
    {"R1 above R2: one column", {{&P::EditR1, "6.28"}, {&P::EditR2, "0"}}, false, Status::Finished,
     "", 1,
     "0d282780b93e5405f6678ad6341ba741297d1843be19f7d8c9bc2d0602ff86ad",
     "32ffc03b05a8ded4492ca052171accd6b4154c4ddb501886d29464c5dfd940c1",
     "ab0cb2a5e26c9d2aebd92191b70b11c001bd48eb674efd661cb325ec9040c7f3"},
    {"unit steps: 1701 patches",
     {{&P::EditR1, "0"}, {&P::EditR2, "80"}, {&P::EditS1, "0"}, {&P::EditS2, "20"},
      {&P::EditRovX, "sin(r*0.0785)*(4+2*cos(s*0.157))"},
      {&P::EditRovY, "cos(r*0.0785)*(4+2*cos(s*0.157))"}, {&P::EditRovZ, "2*sin(s*0.157)"}},
     false, Status::Finished, "", 18,
     "bf504b1fc3d2f1e9ed9413a926d247a0d5629f5e2607fb513011104d9479c4df",
     "89b73c24ad071ccdf6f5e188c006c63066ac42bb068352688ea13362d04d2036",
     "16ec5f5b8349944368ee856cd19f4ea6b9739ec3b75807c0556ec612fc382051"},
    {"s from -5 to 2: 1680 patches", {{&P::EditS1, "-5"}, {&P::EditS2, "2"}}, false,
     Status::Finished, "", 17,
     "43ccbb1119d7be8c910b66b933c28d6754ba69f63ef523bdbc5e2eb8ca0eaea0",
     "b534a37a1477ff85b0e303a14ccaf4d55213ec82d00dd0e60cda580b96930e20",
     "32e0e9837c6dce4177854effff39ac15c5eb97d110007a7ce6a46e54ced47bac"},
    {"distance 9, roughness 0: wide boxes", {{&P::EditD, "9"}, {&P::EditRough, "0"}},
     false, Status::Finished, "", 17,
     "f3ceb2baf88a906e22fab06ee96f858c610fcef3c8091688f0690d342e5b7cce",
     "ae1859fd76f065ea7892b74be114342f43e2235ffd6496f2931864ae998b6032",
     "7f6608b703973c8600ed5b4154e5598ae68914903ad3dafe5f737d1f74135d40"},
    {"cone: 21 exact depth ties at the apex",
     {{&P::EditRovX, "r*cos(s)"}, {&P::EditRovY, "r*sin(s)"}, {&P::EditRovZ, "r"},
      {&P::EditR1, "0"}, {&P::EditR2, "4"}, {&P::EditS1, "0"}, {&P::EditS2, "6.28"}},
     false, Status::Finished, "", 18,
     "989d53076ea12ba08c5962c764d3c404f39b4fd7d53b3bd191d2dec3873126e4",
     "7112535e973716c2c12aeb4072266b7ad4a78496388cb31fe3fb75a0a8e2604c",
     "a5601ade7de30d0fa3e788219a1db70f81379073fd8b13e67a25393349386b56"},
    {"fault mid-paint",
     {{&P::EditS1, "0"}, {&P::EditS2, "5"}, {&P::EditRovZ, "2*sin(s)+exp(3000*(s-5.1)-100*abs(r-1))"}},
     false, Status::Fault, "Floating point overflow", 10,
     "f30d3b99a02aa48a68647d039dda5a8168fec729d86ee33051c997e6132fba05",
     "6003c85ace551cd8b00802e812a30b929d2b8ccbb4ec9724be48aecd649c41df",
     "b5b0ade0b8ff6dcb9711756729ec9b6808beb011faee9bcbcb6c20ed80d5f797"},
    {"formula error: z not closed", {{&P::EditRovZ, "2*sin(s"}}, false, Status::FormulaError,
     "Chybny vyraz", 0,
     "dd3f3b803183371f375379470039d8f324909e339b21fc6ed942c5d585269bee",
     "90a6a52e19e345d682fd16ef416658accb9f6ff0d95abe282d6a1a33a74b74d0",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"evaluation error: ln(0)", {{&P::EditRovX, "ln(r)"}}, false, Status::FormulaError,
     "Nepřípustný argument logaritmu", 0,
     "dd3f3b803183371f375379470039d8f324909e339b21fc6ed942c5d585269bee",
     "aa30314f75881b12c4787c65e054e0825069cc8db369a6bb8f2a3a2754518ac8",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"equal limits: too many patches", {{&P::EditR1, "1"}, {&P::EditR2, "1"}}, false,
     Status::FormulaError, "Příliš mnoho plošek", 0,
     "dd3f3b803183371f375379470039d8f324909e339b21fc6ed942c5d585269bee",
     "500957ec7c7e789020ff4f099add790b4e26bb0134b14a9e10453abf8d6abf6b",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"1e39 overflows before anything is cleared", {{&P::EditX1, "1e39"}}, false, Status::Fault,
     "Floating point overflow", 0,
     "0d75089003d05ecb354e7753c985db6d747ca99b156e53aafe6156a7ffad4921",
     "c25e5aad54bdd8e58223b5ccece81f3050dff38ed7eb9336d02bd6cefeba16c9",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
};

// Holds its own strings, because the view and the context they come from are locals of RunPinned
// and are gone when the row is compared.
struct Result {
    RunOutcome Outcome;
    std::string Picture, Report, Sequence;
};

// Builds panel, view, hasher and context anew for each row, so no pin depends on the rows before
// it and rows can be added, removed or reordered freely. The order inside matters: texts before
// Y2, canvas and hook before the run, hashes after it.
Result RunPinned(const Pinned& Row) {
    PanelTexts panel;
    bool typedY2 = false;
    for (const Override& o : Row.Texts) {
        panel.*o.Field = o.Text;
        // Compares which member is meant, not its text, so typing the very text Y2 would have
        // shown still counts as typed.
        typedY2 = typedY2 || o.Field == &PanelTexts::EditY2;
    }
    panel.CheckDisp = Row.Dispersion;
    // Has to follow the loop, so that ShownY2 gets the row's own texts and not the defaults. The
    // size must agree with SetCanvasSize below, or Y2 would be worked out for a view of another
    // shape.
    if (!typedY2) panel.EditY2 = ShownY2(panel, 500, 500);

    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    Sha256 sequence;
    // Set before the run so that the first repaint is caught. Each call hashes the whole picture
    // as it stands and adds that digest, so patches painted in another order are noticed even
    // where later ones cover the difference.
    view.RepaintHook = [&] { sequence.Add(PictureHash(view.Picture)); };
    RunContext context;  // every row from a fresh program's generator
    Result result;
    // A formula error or a floating point fault comes back in the outcome, so the lines below also
    // run for failing rows and hash what the run left behind.
    result.Outcome = RenderingRun(context, view, panel);
    result.Picture = PictureHash(view.Picture);
    // Taken after the run because it describes the state the run leaves in the view. Y2 is passed
    // as the panel's text, typed or worked out above.
    result.Report = test::Sha256Hex(RunReportText(view, result.Outcome, panel.EditY2));
    result.Sequence = sequence.Hex();
    return result;
}

// Tests the hasher apart from the pictures: if this fails too, the mismatches below say nothing
// about the rendering.
TEST(Sha256, KnownDigests) {
    EXPECT_EQ(test::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(test::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks: the padding spills into a second one.
    EXPECT_EQ(test::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(PinnedPictures, EveryRunGivesThePinnedPictureReportAndRepaints) {
    // Only the variable's presence counts, so setting it to 0 or to nothing prints as well.
    const bool print = std::getenv("VELMORA_PRINT_PINS") != nullptr;
    for (const Pinned& row : kPinned) {
        const Result r = RunPinned(row);
        // Printing does not replace the checks: with outdated pins the test prints the new values
        // and still fails. Only the three hashes are printed; status, error text and repaint count
        // have to be updated by hand.
        if (print)
            std::printf("%s\n     \"%s\",\n     \"%s\",\n     \"%s\"\n", row.Name, r.Picture.c_str(),
                        r.Report.c_str(), r.Sequence.c_str());
        // Adds the row's name to the failures of this pass, which would otherwise point at the
        // same lines for each row.
        SCOPED_TRACE(row.Name);
        // These checks are non-fatal, so one run shows which parts of a row moved and still goes
        // on to the rows after it.
        EXPECT_EQ(r.Outcome.status, row.Outcome);
        EXPECT_EQ(r.Outcome.ErrorText, row.ErrorText);
        EXPECT_EQ(r.Outcome.Repaints, row.Repaints);
        EXPECT_EQ(r.Picture, row.Picture);
        EXPECT_EQ(r.Report, row.Report);
        // If this alone fails, the final picture is unchanged but some picture on the way to it is
        // not, which points to the painting order or the moment of a repaint.
        EXPECT_EQ(r.Sequence, row.Sequence);
    }
}

}  // namespace
}  // namespace velmora

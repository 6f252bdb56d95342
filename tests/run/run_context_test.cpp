// A run is a function of its context, its view and its texts: the noise
// carries on within one context exactly as it did from run to run of one
// program, and two contexts never meet, whether their runs alternate on one
// thread or go at once on two.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <functional>
#include <thread>
#endif

#include "ControlPanel/run/rendering_run.h"
#include "support/sha256.h"

namespace velmora {
namespace {

using Status = RunOutcome::Status;

std::string PictureHash(const TPicture& Picture) {
    test::Sha256 hash;
    for (int y = 0; y < Picture.Height(); ++y) hash.Add(Picture.ScanLine(y), 3 * Picture.Width());
    return hash.Hex();
}

struct Step {
    const char* Name;
    PanelTexts Texts;
    Status Outcome;
    const char* Picture;      // SHA-256 of the pixel bytes, row by row
    std::uint64_t NoiseAfter;  // the generator's state once the run has returned
};

PanelTexts With(void (*Change)(PanelTexts&)) {
    PanelTexts texts;
    Change(texts);
    return texts;
}

// Five runs of one program, one after another: the pictures and the
// generator's place after each, as the program drew them when its
// generator was one for the whole process. The formula error draws
// nothing; the last run repeats the first with the noise moved on.
const std::vector<Step>& Sequence() {
    static const std::vector<Step> steps = {
        {"defaults", PanelTexts(), Status::Finished,
         "47cf9a46b8486a369245f71dfeaa92ddb8509b3bd5fd1488542b86a0fc361930", 2694290397828945262u},
        {"dispersion", With([](PanelTexts& t) {
             t.EditAlfa = "50";
             t.CheckDisp = true;
             t.EditRough = "60";
         }),
         Status::Finished, "9a2435e98d07074ccb1965291767c49338dd92bae3f1c4bd65bd6eecbddbc7cf",
         14253828785639294471u},
        {"formula error", With([](PanelTexts& t) { t.EditRovZ = "2*sin(s"; }), Status::FormulaError,
         "dd3f3b803183371f375379470039d8f324909e339b21fc6ed942c5d585269bee", 14253828785639294471u},
        {"rough 100", With([](PanelTexts& t) {
             t.EditBeta = "-40";
             t.EditRough = "100";
         }),
         Status::Finished, "19da3ca93731e118616e3f1825c05904915fcf14a5c3b1505345105699566140",
         13393856413359686578u},
        {"defaults again", PanelTexts(), Status::Finished,
         "6118e0d37042ef4799670a21883f99447cdf1f10ee7cab16b5ac9a170e7f055f", 16088146811188631840u},
    };
    return steps;
}

struct Drawn {
    Status Outcome;
    std::string Picture;
    std::uint64_t NoiseAfter;
};

// A context with its own view, as a front-end holds them.
struct Owner {
    Owner() { SetCanvasSize(View, 500, 500); }
    Drawn Run(const PanelTexts& Texts) {
        const RunOutcome outcome = RenderingRun(Context, View, Texts);
        return {outcome.status, PictureHash(View.Picture), Context.Noise.State()};
    }
    RunContext Context;
    TDraw3D View;
};

void ExpectStep(const Drawn& Got, const Step& Want) {
    SCOPED_TRACE(Want.Name);
    EXPECT_EQ(Got.Outcome, Want.Outcome);
    EXPECT_EQ(Got.Picture, Want.Picture);
    EXPECT_EQ(Got.NoiseAfter, Want.NoiseAfter);
}

TEST(RunContext, TheNoiseCarriesOnFromRunToRunAsOneProgramsDid) {
    Owner owner;
    EXPECT_EQ(owner.Context.Noise.State(), 0u) << "a new context is a fresh program's";
    for (const Step& step : Sequence()) ExpectStep(owner.Run(step.Texts), step);
}

// Putting a state back (the page does after ending a run's worker) carries
// on from there, as if the runs in between had not been.
TEST(RunContext, ARestoredNoiseStateCarriesOnFromThere) {
    const std::vector<Step>& steps = Sequence();
    Owner owner;
    owner.Context.Noise.SetState(steps[1].NoiseAfter);
    ExpectStep(owner.Run(steps[2].Texts), steps[2]);
    ExpectStep(owner.Run(steps[3].Texts), steps[3]);
}

// Two contexts whose runs alternate: each gives what it gives alone. The
// second walks the sequence backwards, so its store and noise differ from
// the first's at every step.
TEST(RunContext, TwoContextsTakingTurnsEachDrawAsAlone) {
    const std::vector<Step>& steps = Sequence();
    Owner alone;
    std::vector<Drawn> backwardsAlone;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) backwardsAlone.push_back(alone.Run(step->Texts));

    Owner forwards, backwards;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        ExpectStep(forwards.Run(steps[k].Texts), steps[k]);
        const Drawn other = backwards.Run(steps[steps.size() - 1 - k].Texts);
        SCOPED_TRACE(k);
        EXPECT_EQ(other.Picture, backwardsAlone[k].Picture);
        EXPECT_EQ(other.NoiseAfter, backwardsAlone[k].NoiseAfter);
    }
}

#if !defined(__EMSCRIPTEN__)
// Two contexts at once on two threads, each through the whole sequence a
// few times over: every run gives the pinned picture and noise.
TEST(RunContext, TwoContextsOnTwoThreadsEachDrawAsAlone) {
    const std::vector<Step>& steps = Sequence();
    constexpr int kRounds = 3;
    std::vector<Drawn> drawn[2];
    auto walk = [&](std::vector<Drawn>& Out) {
        for (int round = 0; round < kRounds; ++round) {
            Owner owner;  // each round from a fresh program's state
            for (const Step& step : steps) Out.push_back(owner.Run(step.Texts));
        }
    };
    std::thread first(walk, std::ref(drawn[0]));
    std::thread second(walk, std::ref(drawn[1]));
    first.join();
    second.join();
    for (const std::vector<Drawn>& out : drawn) {
        ASSERT_EQ(out.size(), steps.size() * kRounds);
        for (std::size_t k = 0; k < out.size(); ++k) ExpectStep(out[k], steps[k % steps.size()]);
    }
}
#endif

}  // namespace
}  // namespace velmora

// Each geometry computation is one template over two arithmetics. Where the
// checked one raises nothing, the plain one must give the same bits and say
// it stayed finite; where the checked one faults, the plain one must say it
// did not stay finite, so that the fast path falls back to the checked one,
// which raises the fault. Random values, and values around the edges where
// the checks fire: 1e-25 (the shortest vector), 1e154 (squares overflow),
// 1e308 (sums overflow) and zero.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Graph3d_2005/geometry/camera.h"
#include "Graph3d_2005/geometry/projection.h"
#include "Graph3d_2005/geometry/projection_math.h"
#include "Graph3d_2005/geometry/vector_math.h"
#include "Graph3d_2005/geometry/vector_ops.h"
#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The values the vectors' components are drawn from: edges and random ones.
class Values {
public:
    explicit Values(unsigned Seed) : random_(Seed) {}

    double Next() {
        static const double edges[] = {0.0,     -0.0,     1e-25,  -1e-25,  9.9e-26, 1.1e-25,
                                       1e-13,   1e154,    -1e154, 1.4e154, 1e308,   -1e308,
                                       1.7e308, 0.5,      -3.0,   7.0,     1e-300,  2e-310};
        switch (pick_(random_)) {
            case 0: return edges[edge_(random_)];
            case 1: return std::ldexp(unit_(random_), exponent_(random_));
            default: return unit_(random_) * 20.0;
        }
    }
    TVector Vector() { return {Next(), Next(), Next(), 0.0}; }

private:
    std::mt19937 random_;
    std::uniform_int_distribution<int> pick_{0, 3};
    std::uniform_int_distribution<int> edge_{0, 17};
    std::uniform_int_distribution<int> exponent_{-1070, 1023};
    std::uniform_real_distribution<double> unit_{-1.0, 1.0};
};

// What a computation gave: its doubles, or the fault it raised.
struct Outcome {
    std::vector<double> values;
    bool faulted = false;
    FaultKind fault = FaultKind::Overflow;
};

template <class Compute>
Outcome Checked(Compute&& compute) {
    Outcome o;
    try {
        CheckedArith checked;
        o.values = compute(checked);
    } catch (const FloatingPointFault& f) {
        o.faulted = true;
        o.fault = f.kind();
    }
    return o;
}

template <class Compute>
::testing::AssertionResult PlainMatchesChecked(Compute&& compute) {
    const Outcome checked = Checked(compute);
    PlainArith plain;
    const std::vector<double> values = compute(plain);
    if (checked.faulted) {
        if (plain.Finite()) return ::testing::AssertionFailure() << "checked faulted, plain stayed finite";
        return ::testing::AssertionSuccess();
    }
    if (!plain.Finite()) return ::testing::AssertionFailure() << "plain lost finiteness, checked did not";
    for (std::size_t k = 0; k < values.size(); ++k)
        if (!SameBits(values[k], checked.values[k]))
            return ::testing::AssertionFailure()
                   << "value " << k << ": plain " << values[k] << ", checked " << checked.values[k];
    return ::testing::AssertionSuccess();
}

// A view whose camera and window take turns among ordinary and extreme ones.
TDraw3D ViewFor(int Case, Values& V) {
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    SetWindow(view, -7, 7, -7, 7);
    SetCamera(view, view.Eye, 30, 25, 15);
    SetLightDir(view, view.LightDir, 60, 30);
    if (Case % 3 == 1) {
        view.Eye = V.Vector();
        view.PlaneNormal = V.Vector();
        view.LightDir = V.Vector();
    }
    if (Case % 5 == 2) {
        view.ScaleX = V.Next();
        view.ShiftY = V.Next();
        view.AxisXu = V.Next();
        view.AxisZv = V.Next();
    }
    return view;
}

TEST(PlainAndCheckedArithmetic, GiveTheSameBitsOrBothLeaveTheRange) {
    Values v(2005);
    int faulted = 0, finite = 0;
    for (int i = 0; i < 20000; ++i) {
        const TDraw3D view = ViewFor(i, v);
        const TVector p0 = v.Vector(), p1 = v.Vector(), p2 = v.Vector(), p3 = v.Vector();
        const TVector corners[4] = {p0, p1, p2, p3};
        SCOPED_TRACE(i);
        const auto pixels = [&](auto& a) {
            TPixelPoint out[4];
            CornersToPixelsWith<4>(a, view, corners, out);
            std::vector<double> values;
            for (const TPixelPoint& p : out) values.insert(values.end(), {double(p.x), double(p.y)});
            return values;
        };
        const auto cosines = [&](auto& a) {
            const TPatchCosines c = PatchCosinesWith(a, view.Eye, view.LightDir, p0, p1, p2);
            a.Watch(c.Eye);
            a.Watch(c.Light);
            return std::vector<double>{c.Eye, c.Light};
        };
        const auto projected = [&](auto& a) {
            TVector x;
            ProjectCentralWith(a, view.Eye, view.PlaneNormal, p3, x);
            const TScreenPoint s = PlaneToScreenWith(a, view, x);
            for (double d : {x.x, x.y, x.z, s.u, s.v}) a.Watch(d);
            return std::vector<double>{x.x, x.y, x.z, s.u, s.v};
        };
        ASSERT_TRUE(PlainMatchesChecked(pixels));
        ASSERT_TRUE(PlainMatchesChecked(cosines));
        ASSERT_TRUE(PlainMatchesChecked(projected));
        (Checked(pixels).faulted ? faulted : finite) += 1;
    }
    // Both sides of the edge were reached often.
    EXPECT_GT(faulted, 2000);
    EXPECT_GT(finite, 2000);
}

// The fast paths the run takes, against the checked instance alone: the same
// pixels and cosines, or the same fault.
TEST(PlainAndCheckedArithmetic, FastPathsGiveTheCheckedResultOrItsFault) {
    Values v(1993);
    for (int i = 0; i < 5000; ++i) {
        const TDraw3D view = ViewFor(i, v);
        const TVector corners[3] = {v.Vector(), v.Vector(), v.Vector()};
        SCOPED_TRACE(i);
        const Outcome checkedPixels = Checked([&](auto& a) {
            TPixelPoint out[3];
            CornersToPixelsWith<3>(a, view, corners, out);
            return std::vector<double>{double(out[0].x), double(out[1].y), double(out[2].x)};
        });
        const Outcome fastPixels = Checked([&](auto&) {
            TPixelPoint out[3];
            CornersToPixels(view, corners, 3, out);
            return std::vector<double>{double(out[0].x), double(out[1].y), double(out[2].x)};
        });
        ASSERT_EQ(fastPixels.faulted, checkedPixels.faulted);
        if (fastPixels.faulted) ASSERT_EQ(fastPixels.fault, checkedPixels.fault);
        else ASSERT_EQ(fastPixels.values, checkedPixels.values);

        const Outcome checkedCosines = Checked([&](auto& a) {
            const TPatchCosines c = PatchCosinesWith(a, view.Eye, view.LightDir, corners[0],
                                                     corners[1], corners[2]);
            return std::vector<double>{c.Eye, c.Light};
        });
        const Outcome fastCosines = Checked([&](auto&) {
            const TPatchCosines c = PatchCosines(view, corners[0], corners[1], corners[2]);
            return std::vector<double>{c.Eye, c.Light};
        });
        ASSERT_EQ(fastCosines.faulted, checkedCosines.faulted);
        if (fastCosines.faulted) ASSERT_EQ(fastCosines.fault, checkedCosines.fault);
        else ASSERT_TRUE(SameBits(fastCosines.values[0], checkedCosines.values[0]) &&
                         SameBits(fastCosines.values[1], checkedCosines.values[1]));
    }
}

}  // namespace
}  // namespace velmora

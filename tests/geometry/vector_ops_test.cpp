#include "Graph3d_2005/geometry/vector_ops.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fault_expect.h"

namespace velmora {
namespace {

TVector Vec(double x, double y, double z, double w = 0.0) { return {x, y, z, w}; }

void ExpectVec(const TVector& Got, const TVector& Want) {
    EXPECT_DOUBLE_EQ(Got.x, Want.x);
    EXPECT_DOUBLE_EQ(Got.y, Want.y);
    EXPECT_DOUBLE_EQ(Got.z, Want.z);
    EXPECT_EQ(Got.w, Want.w);
}

const TDraw3D kView;

TEST(VecSub, IsTheVectorFromTheFirstToTheSecond) {
    TVector r = Vec(0, 0, 0, 7);
    VecSub(kView, Vec(1, 2, 3), Vec(4, 0, -3), r);
    ExpectVec(r, Vec(3, -2, -6, 7));  // w of the result is left alone
}

TEST(VecSub, ResultMayBeEitherInput) {
    TVector p = Vec(1, 2, 3);
    VecSub(kView, p, Vec(4, 0, -3), p);
    ExpectVec(p, Vec(3, -2, -6));
    TVector q = Vec(4, 0, -3);
    VecSub(kView, Vec(1, 2, 3), q, q);
    ExpectVec(q, Vec(3, -2, -6));
}

TEST(VecCross, FollowsTheRightHandRule) {
    struct Case {
        TVector P, Q, Want;
    } cases[] = {
        {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)},
        {Vec(0, 1, 0), Vec(1, 0, 0), Vec(0, 0, -1)},
        {Vec(0, 1, 0), Vec(0, 0, 1), Vec(1, 0, 0)},
        {Vec(0, 0, 1), Vec(1, 0, 0), Vec(0, 1, 0)},
        {Vec(1, 2, 3), Vec(4, 5, 6), Vec(-3, 6, -3)},
        {Vec(2, 4, 6), Vec(1, 2, 3), Vec(0, 0, 0)},  // parallel
    };
    for (const Case& c : cases) {
        TVector r;
        VecCross(kView, c.P, c.Q, r);
        ExpectVec(r, c.Want);
    }
}

TEST(VecCross, ResultMayBeAnInput) {
    TVector p = Vec(1, 2, 3);
    VecCross(kView, p, Vec(4, 5, 6), p);
    ExpectVec(p, Vec(-3, 6, -3));
}

TEST(VecDotAndLength, AddTheComponentProducts) {
    EXPECT_EQ(VecDot(kView, Vec(1, 2, 3, 100), Vec(4, -5, 6, 100)), 12.0);  // w takes no part
    EXPECT_EQ(VecLength(kView, Vec(3, 4, 12, 100)), 13.0);
    EXPECT_EQ(VecLength(kView, Vec(0, 0, 0)), 0.0);
}

TEST(VecCos, IsTheCosineOfTheAngleBetween) {
    struct Case {
        TVector P, Q;
        double Want;
    } cases[] = {
        {Vec(1, 0, 0), Vec(0, 2, 0), 0.0},
        {Vec(1, 0, 0), Vec(3, 0, 0), 1.0},
        {Vec(1, 0, 0), Vec(-3, 0, 0), -1.0},
        {Vec(1, 1, 0), Vec(5, 0, 0), std::sqrt(0.5)},
        {Vec(1, 2, 2), Vec(2, -1, 2), 4.0 / 9.0},
        {Vec(1e-20, 0, 0), Vec(0, 1e-20, 1e-20), 0.0},  // short but above the limit
        {Vec(1e-24, 0, 0), Vec(1e-24, 0, 0), 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(VecCos(kView, c.P, c.Q), c.Want, 1e-15);
}

TEST(VecCos, IsZeroForAVectorShorterThanTheLimit) {
    const TVector zero = Vec(0, 0, 0);
    const TVector tiny = Vec(1e-26, 0, 0);
    const TVector x = Vec(1, 0, 0);
    EXPECT_EQ(VecCos(kView, zero, x), 0.0);
    EXPECT_EQ(VecCos(kView, x, zero), 0.0);
    EXPECT_EQ(VecCos(kView, zero, zero), 0.0);
    EXPECT_EQ(VecCos(kView, tiny, x), 0.0);
    EXPECT_EQ(VecCos(kView, x, tiny), 0.0);
}

// A result beyond the double range is an overflow where it arises, even when
// two overflowing terms would cancel into a NaN later.
TEST(VectorOverflow, RaisesOverflow) {
    const TVector big = Vec(1e200, 1e200, 0);
    const TVector mixed = Vec(1e200, -1e200, 0);
    const TVector huge = Vec(1e308, 0, 0);
    TVector r;
    EXPECT_TRUE(RaisesFault([&] { VecDot(kView, big, mixed); }, FaultKind::Overflow));
    EXPECT_TRUE(RaisesFault([&] { VecLength(kView, big); }, FaultKind::Overflow));
    EXPECT_TRUE(RaisesFault([&] { VecCos(kView, big, big); }, FaultKind::Overflow));
    EXPECT_TRUE(RaisesFault([&] { VecCross(kView, big, Vec(0, 1e200, 1e200), r); },
                            FaultKind::Overflow));
    EXPECT_TRUE(RaisesFault([&] { VecSub(kView, Vec(-1e308, 0, 0), huge, r); }, FaultKind::Overflow));
}

// The faults come from the step where they arise, in the order of the steps:
// a NaN is an invalid operation, an overflow in a later component leaves the
// earlier ones written, and a too-short first vector ends VecCos before the
// second one's length could overflow.
TEST(VectorOverflow, FaultsComeInTheOrderOfTheSteps) {
    const double nan = std::nan("");
    TVector r = Vec(7, 7, 7);
    EXPECT_TRUE(RaisesFault([&] { VecSub(kView, Vec(0, 1e308, 0), Vec(5, -1e308, 0), r); },
                            FaultKind::Overflow));
    EXPECT_EQ(r.x, 5.0);
    EXPECT_EQ(r.y, 7.0);
    EXPECT_TRUE(RaisesFault([&] { VecSub(kView, Vec(0, 0, nan), Vec(0, 0, 0), r); },
                            FaultKind::InvalidOperation));
    EXPECT_TRUE(RaisesFault([&] { VecCross(kView, Vec(nan, 0, 0), Vec(1, 1, 1), r); },
                            FaultKind::InvalidOperation));
    EXPECT_EQ(VecCos(kView, Vec(0, 0, 0), Vec(1e200, 0, 0)), 0.0);
    EXPECT_TRUE(RaisesFault([&] { VecCos(kView, Vec(1, 0, 0), Vec(1e200, 0, 0)); },
                            FaultKind::Overflow));
    EXPECT_TRUE(RaisesFault([&] { VecCos(kView, Vec(1, 0, 0), Vec(nan, 0, 0)); },
                            FaultKind::InvalidOperation));
}

}  // namespace
}  // namespace velmora

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ControlPanel/patches/patch_store.h"

namespace velmora {
namespace {

// One store for the file, as a run context holds one: too big for the stack.
PatchStore& Store() {
    static const std::unique_ptr<PatchStore> store = std::make_unique<PatchStore>();
    return *store;
}
TPatch* Patches() { return Store().Patches; }

// Fills the store with patches named by their P0.x (a = 0, b = 1, ...) and
// the given depths, sorts them and returns the names in store order.
std::string SortNamed(const std::vector<double>& depths) {
    for (std::size_t i = 0; i < depths.size(); ++i) {
        Patches()[i] = TPatch{};
        Patches()[i].P0.x = static_cast<double>(i);
        Patches()[i].P3.z = static_cast<double>(i) * 10;  // travels with its patch
        Patches()[i].Depth = depths[i];
    }
    SortPatches(Store(), 0, static_cast<int>(depths.size()) - 1);
    std::string names;
    for (std::size_t i = 0; i < depths.size(); ++i) {
        EXPECT_EQ(Patches()[i].P3.z, Patches()[i].P0.x * 10) << "patch torn apart";
        names += static_cast<char>('a' + static_cast<int>(Patches()[i].P0.x));
    }
    return names;
}

TEST(SortPatches, OrderAmongEqualDepths) {
    struct Case {
        std::vector<double> depths;
        const char* order;
    } cases[] = {
        {{7}, "a"},
        {{5, 1, 4, 1, 3}, "dbeca"},
        {{2, 1, 2, 1}, "dbac"},
        {{3, 3, 3}, "cba"},
        {{1, 2}, "ab"},
        {{2, 1}, "ba"},
    };
    for (const Case& c : cases) EXPECT_EQ(SortNamed(c.depths), c.order);
}

TEST(SortPatches, SortsLargeStoresAscending) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> depth(0, 99);  // many ties
    const int n = kPatchStoreSize;
    for (int i = 0; i < n; ++i) {
        Patches()[i] = TPatch{};
        Patches()[i].Depth = depth(random);
    }
    SortPatches(Store(), 0, n - 1);
    EXPECT_TRUE(std::is_sorted(Patches(), Patches() + n,
                               [](const TPatch& a, const TPatch& b) { return a.Depth < b.Depth; }));
    // Already sorted, reversed and all-equal stores stay within the stack too.
    SortPatches(Store(), 0, n - 1);
    std::reverse(Patches(), Patches() + n);
    SortPatches(Store(), 0, n - 1);
    EXPECT_LE(Patches()[0].Depth, Patches()[n - 1].Depth);
}

// The middle-pivot partition-exchange sort on (depth, name) pairs, written
// out plainly: the order every store must end in, ties included.
void ReferenceSort(std::vector<std::pair<double, int>>& a, int L, int R) {
    int I = L;
    int J = R;
    const double X = a[(L + R) / 2].first;
    do {
        while (a[I].first < X) ++I;
        while (X < a[J].first) --J;
        if (I <= J) std::swap(a[I++], a[J--]);
    } while (I <= J);
    if (L < J) ReferenceSort(a, L, J);
    if (I < R) ReferenceSort(a, I, R);
}

TEST(SortPatches, LargeStoresEndInThePartitionExchangeOrder) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> depth(-50.0, 1000.0);
    const int n = 700;
    std::vector<double> distinct(n);
    for (double& d : distinct) d = depth(random);
    std::vector<double> oneTie = distinct;
    oneTie[600] = oneTie[17];
    std::vector<double> signedZeros = distinct;
    signedZeros[3] = -0.0;
    signedZeros[400] = 0.0;
    std::vector<double> manyTies(n);
    for (int i = 0; i < n; ++i) manyTies[i] = i % 7;

    for (const std::vector<double>* depths : {&distinct, &oneTie, &signedZeros, &manyTies}) {
        std::vector<std::pair<double, int>> expected;
        for (int i = 0; i < n; ++i) {
            Patches()[i] = TPatch{};
            Patches()[i].P0.x = i;
            Patches()[i].P3.z = i * 10.0;
            Patches()[i].Depth = (*depths)[i];
            expected.emplace_back((*depths)[i], i);
        }
        ReferenceSort(expected, 0, n - 1);
        SortPatches(Store(), 0, n - 1);
        int misplaced = 0;
        for (int i = 0; i < n; ++i) {
            misplaced += Patches()[i].P0.x != expected[i].second;
            EXPECT_EQ(Patches()[i].P3.z, Patches()[i].P0.x * 10) << "patch torn apart";
        }
        EXPECT_EQ(misplaced, 0);
    }
}

TEST(SortPatches, SortsOnlyTheGivenRange) {
    for (int i = 0; i < 6; ++i) Patches()[i].Depth = 6 - i;
    SortPatches(Store(), 1, 4);
    const double expected[] = {6, 2, 3, 4, 5, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Patches()[i].Depth, expected[i]);
}

}  // namespace
}  // namespace velmora

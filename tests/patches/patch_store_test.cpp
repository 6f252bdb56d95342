#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ControlPanel/patches/patch_store.h"

namespace velmora {
namespace {

// Fills the store with patches named by their P0.x (a = 0, b = 1, ...) and
// the given depths, sorts them and returns the names in store order.
std::string SortNamed(const std::vector<double>& depths) {
    for (std::size_t i = 0; i < depths.size(); ++i) {
        PatchStore[i] = TPatch{};
        PatchStore[i].P0.x = static_cast<double>(i);
        PatchStore[i].P3.z = static_cast<double>(i) * 10;  // travels with its patch
        PatchStore[i].Depth = depths[i];
    }
    SortPatches(0, static_cast<int>(depths.size()) - 1);
    std::string names;
    for (std::size_t i = 0; i < depths.size(); ++i) {
        EXPECT_EQ(PatchStore[i].P3.z, PatchStore[i].P0.x * 10) << "patch torn apart";
        names += static_cast<char>('a' + static_cast<int>(PatchStore[i].P0.x));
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
        PatchStore[i] = TPatch{};
        PatchStore[i].Depth = depth(random);
    }
    SortPatches(0, n - 1);
    EXPECT_TRUE(std::is_sorted(PatchStore, PatchStore + n,
                               [](const TPatch& a, const TPatch& b) { return a.Depth < b.Depth; }));
    // Already sorted, reversed and all-equal stores stay within the stack too.
    SortPatches(0, n - 1);
    std::reverse(PatchStore, PatchStore + n);
    SortPatches(0, n - 1);
    EXPECT_LE(PatchStore[0].Depth, PatchStore[n - 1].Depth);
}

TEST(SortPatches, SortsOnlyTheGivenRange) {
    for (int i = 0; i < 6; ++i) PatchStore[i].Depth = 6 - i;
    SortPatches(1, 4);
    const double expected[] = {6, 2, 3, 4, 5, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PatchStore[i].Depth, expected[i]);
}

}  // namespace
}  // namespace velmora

#include "ControlPanel/patches/patch_store.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Graph3d_2005/fast_paths.h"

namespace velmora {

namespace {

// The partition-exchange sort itself: its order among equal depths is the
// one the program promises.
void PartitionExchangeSort(TPatch* Patches, int L, int R) {
    // The partitions are those of the plain recursive form; only the order in
    // which the two disjoint halves are finished differs (the smaller one by
    // recursion, the larger one by the loop), which leaves the same result
    // and bounds the recursion depth by log2 of the count.
    while (L < R) {
        int I = L;
        int J = R;
        const double X = Patches[(L + R) / 2].Depth;
        do {
            while (Patches[I].Depth < X) ++I;
            while (X < Patches[J].Depth) --J;
            if (I <= J) {
                std::swap(Patches[I], Patches[J]);
                ++I;
                --J;
            }
        } while (I <= J);
        if (J - L < R - I) {
            if (L < J) PartitionExchangeSort(Patches, L, J);
            L = I;
        } else {
            if (I < R) PartitionExchangeSort(Patches, I, R);
            R = J;
        }
    }
}

// Where all depths differ, every sort leaves the same order, so any sort can
// stand in: a radix sort on the depths' bits, whose steps do not hang on
// comparisons (docs/fast-paths.md, "radix sort"). Below this many patches it
// is not worth it.
constexpr int kRadixFrom = 64;

// A double's bits as an unsigned number that orders as the doubles do
// (-0 just before +0, which only the tie test below cares about).
std::uint64_t OrderedBits(double d) {
    std::uint64_t bits;  // memcpy: not every C++ library has std::bit_cast
    std::memcpy(&bits, &d, sizeof bits);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Sorts entries L .. R by their depths, a byte of their bits at a time, least
// significant first. Returns false, with the store untouched, when a depth is
// NaN or two depths are equal: then only the partition-exchange sort can say
// where each goes.
bool SortDistinctDepths(PatchStore& Store, int L, int R) {
    TPatch* const Patches = Store.Patches;
    const int n = R - L + 1;
    constexpr int kPasses = 8;
    std::uint32_t counts[kPasses][256] = {};
    for (int k = 0; k < n; ++k) {
        const double depth = Patches[L + k].Depth;
        if (std::isnan(depth)) return false;
        const std::uint64_t bits = OrderedBits(depth);
        Store.KeysA[k] = {bits, k};
        for (int pass = 0; pass < kPasses; ++pass) ++counts[pass][(bits >> (8 * pass)) & 0xFF];
    }
    TDepthKey* from = Store.KeysA;
    TDepthKey* to = Store.KeysB;
    for (int pass = 0; pass < kPasses; ++pass) {
        std::uint32_t(&count)[256] = counts[pass];
        const int shift = 8 * pass;
        // All keys share this byte: the pass would leave them as they are.
        if (count[(from[0].Bits >> shift) & 0xFF] == static_cast<std::uint32_t>(n)) continue;
        std::uint32_t start = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t here = c;
            c = start;
            start += here;
        }
        for (int k = 0; k < n; ++k) to[count[(from[k].Bits >> shift) & 0xFF]++] = from[k];
        std::swap(from, to);
    }
    for (int k = 1; k < n; ++k)
        if (Patches[L + from[k].Index].Depth == Patches[L + from[k - 1].Index].Depth)
            return false;
    for (int k = 0; k < n; ++k) Store.Sorted[k] = Patches[L + from[k].Index];
    std::memcpy(Patches + L, Store.Sorted, sizeof(TPatch) * static_cast<std::size_t>(n));
    return true;
}

}  // namespace

void SortPatches(PatchStore& Store, int L, int R) {
    if (fast::kRadixSort && R - L + 1 >= kRadixFrom && SortDistinctDepths(Store, L, R)) return;
    PartitionExchangeSort(Store.Patches, L, R);
}

}  // namespace velmora

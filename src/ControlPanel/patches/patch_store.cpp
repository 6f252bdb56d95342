#include "ControlPanel/patches/patch_store.h"

#include <utility>

namespace velmora {

TPatch PatchStore[kPatchStoreSize];

namespace {

// The partition-exchange sort itself: its order among equal depths is the
// one the program promises.
void PartitionExchangeSort(int L, int R) {
    // The partitions are those of the plain recursive form; only the order in
    // which the two disjoint halves are finished differs (the smaller one by
    // recursion, the larger one by the loop), which leaves the same result
    // and bounds the recursion depth by log2 of the count.
    while (L < R) {
        int I = L;
        int J = R;
        const double X = PatchStore[(L + R) / 2].Depth;
        do {
            while (PatchStore[I].Depth < X) ++I;
            while (X < PatchStore[J].Depth) --J;
            if (I <= J) {
                std::swap(PatchStore[I], PatchStore[J]);
                ++I;
                --J;
            }
        } while (I <= J);
        if (J - L < R - I) {
            if (L < J) PartitionExchangeSort(L, J);
            L = I;
        } else {
            if (I < R) PartitionExchangeSort(I, R);
            R = J;
        }
    }
}

}  // namespace

void SortPatches(int L, int R) { PartitionExchangeSort(L, R); }

}  // namespace velmora

#pragma once
// The patches of one run and their ordering by distance from the eye.

#include <cstdint>

#include "Graph3d_2005/view/tvector.h"

namespace velmora {

// One grid cell of the surface: corners at (r, s), (r, s + SStep),
// (r + RStep, s + SStep), (r + RStep, s), and the squared distance from the
// eye to P0 as its sort key.
struct TPatch {
    TVector P0;
    TVector P1;
    TVector P2;
    TVector P3;
    double Depth = 0.0;
};

inline constexpr int kPatchStoreSize = 50001;

// A depth's bits and where its patch stands: the radix sort's keys.
struct TDepthKey {
    std::uint64_t Bits;  // the depth's bits, ordered as the depths are
    std::int32_t Index;  // where the patch stands, from L
};

// The patches of a run, and the sort's work space beside them. Some 15 MB:
// a run context allocates one, zero-filled, and every run of that context
// reuses it. Each run writes entries 0 .. n - 1 of Patches and reads only
// those; the work space holds nothing from one sort to the next.
struct PatchStore {
    TPatch Patches[kPatchStoreSize];
    TDepthKey KeysA[kPatchStoreSize];
    TDepthKey KeysB[kPatchStoreSize];
    TPatch Sorted[kPatchStoreSize];
};

// Sorts entries L .. R of Store.Patches by ascending Depth with the
// middle-pivot partition-exchange sort; the order it leaves among equal
// depths decides which patch is painted last. 0 <= L <= R < kPatchStoreSize.
void SortPatches(PatchStore& Store, int L, int R);

}  // namespace velmora

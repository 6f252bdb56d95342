#pragma once
// The patches of one run and their ordering by distance from the eye.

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

// The one store of the program: static, zero-filled, never re-allocated.
// Each run writes entries 0 .. n - 1 and reads only those.
extern TPatch PatchStore[kPatchStoreSize];

// Sorts entries L .. R of PatchStore by ascending Depth with the middle-pivot
// partition-exchange sort; the order it leaves among equal depths decides
// which patch is painted last. 0 <= L <= R < kPatchStoreSize.
void SortPatches(int L, int R);

}  // namespace velmora

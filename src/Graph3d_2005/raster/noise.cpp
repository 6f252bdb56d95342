#include "Graph3d_2005/raster/noise.h"

namespace velmora {

namespace {
// Constant-initialised, so it starts from state 0 before any code runs.
NoiseGenerator TheNoise;
}  // namespace

NoiseGenerator& Noise() { return TheNoise; }

}  // namespace velmora

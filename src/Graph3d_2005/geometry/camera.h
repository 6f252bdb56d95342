#pragma once
// The camera and the light, set up once per rendering run.

#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// Places the eye (written into Eye) and, in the view state, Projection,
// PlaneNormal and the six axis images, from the horizontal angle Alfa and the
// vertical angle Beta in degrees and the centre distance D. For
// 0 < Alfa <= 360 (180 included) and 0 < Beta < 90 the axis images are the
// orthogonal projections of the unit axes onto the picture plane; angles
// outside that range are not normalised first. Alfa = 0 or Beta = 0 raises
// "Floating point division by zero" (the plane's intercepts); any other
// non-finite value met raises its fault where it arises, leaving the fields
// written before it.
void SetCamera(TDraw3D& View, TVector& Eye, double Alfa, double Beta, double D);

// L := the unit direction of the light angles Alfa (horizontal) and Beta
// (vertical), in degrees.
void SetLightDir(TDraw3D& View, TVector& L, double Alfa, double Beta);

}  // namespace velmora

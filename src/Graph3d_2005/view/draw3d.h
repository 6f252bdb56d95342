#pragma once
// The view state that every subsystem shares, and the picture a run draws
// into. Toolkit-free: a window shows the picture by listening to the repaint
// hook.

#include <cstdint>
#include <functional>

#include "Graph3d_2005/view/picture.h"
#include "Graph3d_2005/view/tvector.h"

namespace velmora {

struct TDraw3D {
    // Colour of the patch being drawn (red, green, blue).
    std::uint8_t ColorR = 0;
    std::uint8_t ColorG = 0;
    std::uint8_t ColorB = 0;
    // Kind of projection; 2 (central) is the only value ever stored.
    std::uint8_t Projection = 0;
    // Light angles in degrees and the unit direction towards the light.
    double AlfaLight = 0.0;
    double BetaLight = 0.0;
    TVector LightDir;
    // Distance of the eye from the origin, the eye, and the picture plane's unit normal.
    double Dist = 0.0;
    TVector Eye;
    TVector PlaneNormal;
    // Window mapping: pixels per unit of screen u and v, and the pixel of u = 0, v = 0.
    double ScaleX = 0.0;
    double ScaleY = 0.0;
    double ShiftX = 0.0;
    double ShiftY = 0.0;
    // Screen u and v of the images of the unit vectors of the three axes.
    double AxisXu = 0.0;
    double AxisXv = 0.0;
    double AxisYu = 0.0;
    double AxisYv = 0.0;
    double AxisZu = 0.0;
    double AxisZv = 0.0;
    // World window of the picture plane: left, right, bottom, top.
    double X1 = 0.0;
    double X2 = 0.0;
    double Y1 = 0.0;
    double Y2 = 0.0;
    // Formula variables; only VarR and VarS ever change.
    double VarX = 0.0;
    double VarY = 0.0;
    double VarZ = 0.0;
    double VarK = 0.0;
    double VarT = 0.0;
    double VarR = 0.0;
    // Parameter limits and grid steps.
    double R1 = 0.0;
    double R2 = 0.0;
    double RStep = 0.0;
    double VarS = 0.0;
    double S1 = 0.0;
    double S2 = 0.0;
    double SStep = 0.0;
    double VarN = 0.0;

    TPicture Picture;

    // Called by Repaint(); a window connects it to paint the picture at once.
    std::function<void()> RepaintHook;

    // The immediate repaint of the picture; costs nothing without a listener.
    void Repaint() const {
        if (RepaintHook) RepaintHook();
    }
};

// Gives the view a new width x height picture, all white.
void SetCanvasSize(TDraw3D& View, int Width, int Height);

// Sets every pixel of the picture to the colour (R, G, B).
void ClearCanvas(TDraw3D& View, std::uint8_t R, std::uint8_t G, std::uint8_t B);

}  // namespace velmora

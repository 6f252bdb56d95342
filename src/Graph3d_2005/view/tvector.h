#pragma once

namespace velmora {

// A point or direction. Only x, y and z take part in any computation; w
// travels with the record and stays 0 wherever the program keeps a vector.
struct TVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};

}  // namespace velmora

// The colour transform a node applies to its drawing and its children's.
#pragma once

namespace rt {

// RGB(A) multipliers and offsets, inherited down the tree when drawing.
struct ColorTransform {
    double rm = 1, gm = 1, bm = 1, am = 1;
    double ro = 0, go = 0, bo = 0, ao = 0;  // offsets in 0..255
    // Brightness as a display runtime offers it: -1 black .. 0 none .. 1 white.
    static ColorTransform brightness(double b);
    ColorTransform operator*(const ColorTransform& inner) const;  // this applied after inner
    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
    bool identity() const { return rm == 1 && gm == 1 && bm == 1 && am == 1 && ro == 0 && go == 0 && bo == 0 && ao == 0; }
};

}  // namespace rt

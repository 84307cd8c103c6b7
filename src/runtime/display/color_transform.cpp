/*
 * Builds and chains colour transforms, each a multiplier and an offset per channel.
 */
#include "runtime/display/color_transform.hpp"

#include <algorithm>

namespace rt {

ColorTransform ColorTransform::brightness(double b) {
    b = std::clamp(b, -1.0, 1.0);
    ColorTransform c;
    if (b < 0) {
        c.rm = c.gm = c.bm = 1 + b;
    } else if (b > 0) {
        // Fades towards white: 0.5 gives multiplier 0.5 and offset 127.5, so 0 becomes 127.5 and
        // 255 stays 255.
        c.rm = c.gm = c.bm = 1 - b;
        c.ro = c.go = c.bo = 255 * b;
    }
    return c;
}

ColorTransform ColorTransform::operator*(const ColorTransform& in) const {
    ColorTransform r;
    r.rm = rm * in.rm;
    r.gm = gm * in.gm;
    r.bm = bm * in.bm;
    r.am = am * in.am;
    // The inner offset is scaled too: rm 0.5 and ro 10 over an inner ro of 100 give 60.
    r.ro = in.ro * rm + ro;
    r.go = in.go * gm + go;
    r.bo = in.bo * bm + bo;
    r.ao = in.ao * am + ao;
    return r;
}

}  // namespace rt

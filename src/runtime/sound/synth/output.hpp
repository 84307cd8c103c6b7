// Where a family writes its sound: the sample buffer, wrapped around for a
// loop, and seamless noise beds for loops.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "runtime/sound/synth/units.hpp"

namespace rt::synth {

// A one-shot drops what falls outside, a loop wraps it around (so events
// near the end continue at the start).
struct Out {
    std::vector<float>& s;
    bool wrap;
    void add(long i, double v) {
        const long n = static_cast<long>(s.size());
        if (n == 0) return;
        if (wrap) {
            if (i < 0 || i >= n) {
                i %= n;
                if (i < 0) i += n;
            }
        } else if (i < 0 || i >= n) {
            return;
        }
        s[static_cast<size_t>(i)] += static_cast<float>(v);
    }
    double seconds() const { return s.size() * kDt; }
};

// A bed rendered `fade` frames past the loop length: the overhang is faded
// into the start, so the end runs on into the beginning without a seam.
void fold(std::vector<float>& x, size_t n);

// Adds a noise bed: `fill(bed, loopSeconds)` renders it past the loop's end,
// and the overhang is folded into the start.
template <class Fill>
void addBed(Out o, Fill&& fill) {
    const size_t n = o.s.size();
    std::vector<float> bed(n + std::min<size_t>(n / 4, kRate / 2));
    fill(bed, n * kDt);
    fold(bed, n);
    for (size_t i = 0; i < n; ++i) o.s[i] += bed[i];
}

}  // namespace rt::synth

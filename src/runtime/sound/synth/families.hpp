// The families' renderers: each writes its sound into `o`, drawing its
// variations from `r` (seeded by the name) and, where the name's words shape
// it, reading the plan. Grouped in files by what they render.
#pragma once

#include "runtime/sound/synth.hpp"
#include "runtime/sound/synth/elements.hpp"
#include "runtime/sound/synth/envelope.hpp"
#include "runtime/sound/synth/plan.hpp"

namespace rt::synth {

// gunshots.cpp
void gunshot(const Plan& p, Rng& r, Out o, Family f);  // rifle, pistol, assault rifle
void suppressed(Rng& r, Out o);
// impacts.cpp
void bodyImpact(Rng& r, Out o);
void glassImpact(Rng& r, Out o);
void metalImpact(Rng& r, Out o);
void groundImpact(Rng& r, Out o);
void explosion(Rng& r, Out o);
// interface.cpp: every ui family
void ui(Rng& r, Out o, Family f);
// ambience.cpp
void street(Rng& r, Out o);
void park(const Plan& p, Rng& r, Out o);
void windy(Rng& r, Out o);
void rain(const Plan& p, Rng& r, Out o);
void crowd(Rng& r, Out o);
void indoor(const Plan& p, Rng& r, Out o);
void train(const Plan& p, Rng& r, Out o);
void war(Rng& r, Out o);
// music.cpp
void music(const Plan& p, Rng& r, Out o, bool menu);
void drone(Rng& r, Out o);
// voices.cpp
void voice(Rng& r, Out o, bool scream);
void breath(const Plan& p, Rng& r, Out o);
void animal(const Plan& p, Rng& r, Out o);
// weapon_handling.cpp
void reload(Rng& r, Out o);
void bolt(const Plan& p, Rng& r, Out o);
// signals.cpp
void horn(Rng& r, Out o);
void generic(Rng& r, Out o);

}  // namespace rt::synth

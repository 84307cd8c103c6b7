// Flat-coloured triangles filled as scanline spans straight into the pixels
// of a 32-bit ARGB surface, covering exactly the pixels SDL's software
// renderer covers for the same triangle (so the two can be mixed freely):
// corners truncated to whole pixels, a pixel drawn when its centre is
// inside, an edge through a centre drawn on the top and left sides only.
// Opaque colours are stored; translucent ones are blended as SDL's blended
// rectangle fill blends them. Nothing outside the clip rectangle is touched.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace rt::spans {

struct Target {
    uint32_t* pixels = nullptr;  // the first row
    int stride = 0;              // pixels from one row to the next
    SDL_Rect clip{};             // inside the surface
};

// The pixel corner SDL's software renderer makes of a vertex.
SDL_Point snap(SDL_FPoint p);

void fillTriangle(const Target& t, SDL_Point a, SDL_Point b, SDL_Point c, SDL_Color col);
// The triangles (a b c) and (a c d) together, as a mesh quad (a fill's
// horizontal slab, a stroke's segment) has them: one pass when the quad is
// convex, else the two triangles.
void fillQuad(const Target& t, SDL_Point a, SDL_Point b, SDL_Point c, SDL_Point d, SDL_Color col);

// One pixel under a translucent colour, as the fills blend it (exposed for
// the tests).
uint32_t blend(uint32_t dst, SDL_Color col);

}  // namespace rt::spans

// The game thread's heap, kept in memory for the frames.
//
// A frame that builds a screen (a list of some 900 nodes) or makes new text
// rasters asks the heap for memory it has not used yet. Fresh pages come in
// from the system one by one at their first touch, each a fault that costs
// about 3 µs on a virtual machine: a third of such a frame's work. The C
// library also hands back freed memory at the heap's top, and gives each
// buffer over a few hundred KB pages of its own, mapped and unmapped again
// with every new raster.
#pragma once

#include <cstddef>

namespace rt::heap {

// What a window's run keeps in memory for the frames ahead: about what the
// busiest screens build and the game thread's share of their new rasters.
constexpr size_t kFrameReserve = size_t{4} << 20;

// From now on freed memory stays in the process for the next allocations,
// large buffers included (up to tens of MB each). Memory the process once
// held stays held: the peak is what it was. Once, before the frames; false
// where the allocator is not the C library's own (a sanitizer's).
bool keepFreed();

// Makes `bytes` of the calling thread's heap resident now, each page touched
// once, and frees them again for what the thread allocates next: a wait
// that has nothing else to do (the first screens' art loading) pays the
// faults instead of a frame. Only useful after keepFreed().
void warm(size_t bytes);

}  // namespace rt::heap

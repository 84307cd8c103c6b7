// Everything the game uses of the runtime, in one include.
#pragma once

#include "runtime/art/library.hpp"
#include "runtime/core.hpp"
#include "runtime/display/bitmap.hpp"
#include "runtime/display/clip.hpp"
#include "runtime/display/geometry.hpp"
#include "runtime/display/graphics.hpp"
#include "runtime/display/node.hpp"
#include "runtime/display/shape.hpp"
#include "runtime/display/stage.hpp"
#include "runtime/display/symbol.hpp"
#include "runtime/display/text_field.hpp"
#include "runtime/events/event.hpp"
#include "runtime/events/input.hpp"
#include "runtime/runtime.hpp"
#include "runtime/time/timer.hpp"
#include "runtime/time/tween.hpp"

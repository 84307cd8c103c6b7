// Small art fixtures for the runtime tests, loaded once into the library.
#pragma once

#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"

namespace fixtures {

// Adds the document below to the process-wide symbol library. Tests share that library, so load()
// may be called by each fixture and does its work just when the symbols are absent.
inline void load() {
    // One symbol stands for the whole set, since t_ten comes from the same document as the rest.
    // Renaming or dropping t_ten would make each call load the document again.
    if (rt::SymbolLibrary::instance().find("t_ten")) return;  // loaded (again after an unload)
    // Tests rely on these numbers. In t_ring the circles of radius 50 and 30 leave a band, so a
    // point 40 from the centre hits the shape while the centre itself is a hole.
    rt::art::loadString(R"({
      "templates": {
        "t_figure": {
          "params": {"shirt": "#3366aa"},
          "labels": {"panic": 2, "death": 3, "head": 4},
          "actions": {"1": "stop", "2": "stop", "3": "stop", "4": "stop"},
          "children": [
            {"name": "main", "symbol": "t_body_alive", "at": 1},
            {"name": "main", "symbol": "t_body_150", "from": 2, "to": 4}
          ]
        }
      },
      "symbols": {
        "t_ten": {"frames": 10},
        "t_ten_stop": {"frames": 10, "actions": {"10": "stop"}},
        "t_body_alive": {"graphics": {"fill": "#888", "rect": [-10, -40, 20, 80]},
                         "children": [{"name": "head", "shape": {"fill": "#c96", "circle": [0, -50, 10]}}]},
        "t_body_150": {"frames": 150, "actions": {"150": "stop"},
                       "graphics": {"fill": "#888", "rect": [-10, -40, 20, 80]}},
        "t_fig": {"template": "t_figure", "params": {"shirt": "#aa3333"}},
        "t_random": {"frames": 5, "actions": {"1": {"goto": 1, "random": 3, "play": false}}},
        "t_counter": {"frames": 4},
        "t_span": {"frames": 6, "actions": {"6": "stop"},
                   "children": [{"name": "kid", "symbol": "t_ten", "from": 2, "to": 4}]},
        "t_layers": {"frames": 4, "actions": {"4": "stop"},
                     "children": [{"name": "a", "symbol": "t_ten"}, {"name": "b", "symbol": "t_ten", "from": 2, "to": 4},
                                  {"name": "c", "symbol": "t_ten"}, {"name": "d", "symbol": "t_ten", "from": 3, "to": 4},
                                  {"name": "e", "symbol": "t_ten", "from": 2, "to": 4}]},
        "t_keys": {"frames": 11,
                   "children": [{"name": "dot", "shape": {"fill": "#fff", "circle": [0, 0, 2]},
                                 "keys": [[1, {"x": 0}], [11, {"x": 100, "alpha": 0}]]}]},
        "t_labels": {"frames": 20, "labels": {"a": 5, "b": 12}},
        "t_ring": {"graphics": {"fill": "#000", "paths": [{"circle": [0, 0, 50]}, {"circle": [0, 0, 30]}]}},
        "t_button": {"graphics": {"fill": "#0a0", "roundRect": [-40, -20, 80, 40, 6]},
                     "children": [{"name": "label", "text": {"text": "GO", "size": 20, "width": 60, "align": "center"}, "x": -30, "y": -12}]}
      }
    })",
                        "fixtures.json");
}

// A harness with the fixtures and no game art.
struct Fixture {
    // The harness member is initialised before this body runs, so the art is loaded with a harness
    // already in place.
    Fixture() { load(); }
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
};

// A shape holding one filled rectangle.
inline rt::Ptr<rt::Shape> filledRect(double x, double y, double w, double h, uint32_t color, double alpha = 1) {
    // The new shape has no parent; the caller adds it to a node.
    auto s = rt::make<rt::Shape>();
    s->graphics().beginFill(color, alpha);
    // The rectangle lies in the shape's own coordinates: -10, -40, 20, 80 covers x from -10 to 10
    // and y from -40 to 40.
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

}  // namespace fixtures

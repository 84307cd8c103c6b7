// Authored symbols: what the art library loads and timelines play.
#pragma once

#include <atomic>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/display/graphics.hpp"
#include "runtime/display/text_field.hpp"

namespace rt {

class Node;

// How deep clips built from symbols may nest (a clip's children's children
// ...). The art check refuses deeper chains and symbols that contain
// themselves; building one that comes another way stops there with ArtError.
constexpr int kMaxNesting = 32;

struct TextDef {
    std::string text;
    TextFormat format;
    double width = 100, height = 30;
    bool multiline = false, wordWrap = false;
    AutoSize autoSize = AutoSize::None;
};

// A text field as the art draws it: the definition's format and box, and its
// text through the authored-text filter.
Ptr<TextField> makeTextField(const TextDef& d);

// A transform at a keyframe; missing values are taken from the keyframe
// before (or the instance's own values).
struct KeyFrame {
    int frame = 1;
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    std::optional<bool> visible;
    bool hold = false;  // no in-between towards the next keyframe
};

struct Transform {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
};

// One child instance on the timeline, present on frames [from, to].
struct InstanceDef {
    int layer = 0;
    std::string name;
    std::string symbol;                          // a library symbol, or
    std::shared_ptr<const GraphicsData> shape;   // a drawn shape, or
    std::shared_ptr<const TextDef> text;         // a text field
    int from = 1, to = INT_MAX;
    Transform base;
    std::vector<KeyFrame> keys;  // sorted by frame
    std::optional<bool> mouseChildren, mouseEnabled;
    int startFrame = 0;      // a clip instance: show this frame when made
    bool startStopped = false;  // ... and stop there
    std::optional<double> brightness;
    Transform at(int frame) const;  // the transform on a frame of the span
};

struct FrameAction {
    enum Kind { Stop, Play, Goto };
    Kind kind = Stop;
    int frame = 0;        // Goto: a frame, or
    std::string label;    // a label
    int random = 0;       // Goto: target + floor(random() * n) when n > 0
    bool play = false;    // Goto: play on from there, else stop there
};

struct Symbol {
    std::string name;
    std::string className;  // the class name its clips report (default: name)
    std::string file;       // where it was defined
    int frames = 1;
    std::map<std::string, int> labels;
    std::map<int, std::vector<FrameAction>> actions;
    std::vector<InstanceDef> instances;
    std::shared_ptr<const GraphicsData> graphics;  // own drawing, below the children
    bool mouseChildren = true;
    int frameOf(const std::string& label) const;  // 0 when unknown
};

// The process-wide symbol library (loaded once; immutable afterwards).
// While the art loads behind the game (art::loadInBackground) the loader
// thread adds symbols as the game thread builds clips: lookups then lock,
// and a name not yet in goes to the loader's waiter, which returns once the
// file that defines it is in (or the load has ended).
class SymbolLibrary {
public:
    using Waiter = std::function<void(const std::string& name)>;
    static SymbolLibrary& instance();
    const Symbol* find(const std::string& name) const;
    const Symbol& get(const std::string& name) const;  // throws ArtError
    void add(std::shared_ptr<Symbol> s);               // throws on a duplicate name
    void clear();
    size_t size() const;
    std::vector<std::string> names() const;
    // Lookups lock and misses wait with `waiter` until endLoading.
    void beginLoading(Waiter waiter);
    void endLoading();

private:
    const Symbol* lookup(const std::string& name) const;
    // Hashed: every instance a clip builds looks its symbol up here, and a
    // tree's lookups go through the few thousand names one cache line or
    // two each rather than a path of string compares.
    std::unordered_map<std::string, std::shared_ptr<Symbol>> symbols_;
    mutable std::mutex mutex_;
    std::atomic<bool> loading_{false};
    Waiter waiter_;
};

// C++ classes bound to symbol names: a timeline instance of such a symbol,
// and Clip::make(name), build the class.
using NodeFactory = std::function<std::shared_ptr<Node>()>;
void bindClass(const std::string& symbol, NodeFactory f);
const NodeFactory* boundClass(const std::string& symbol);

}  // namespace rt

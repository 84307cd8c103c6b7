/*
 * Plays symbol timelines as display nodes. The library hands out symbols by name, a registry can
 * put a factory in place of the plain clip for a name, and build ties a clip to its symbol and
 * enters frame 1. Gotos and timeline steps meet in enterFrame, which first matches the children to
 * the frame's instance spans, then runs the symbol's actions, then the scripts added by code.
 * Spawning a child clip builds that clip's own first frame in turn. A clip keeps a bare pointer to
 * its symbol, so the symbol must outlive it.
 */
#include "runtime/display/clip.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/display/shape.hpp"
#include "runtime/display/text_field.hpp"
#include "runtime/lookup_misses.hpp"
#include "runtime/runtime.hpp"

namespace rt {

// ---------------------------------------------------------------------------
// symbols and the library

Transform InstanceDef::at(int frame) const {
    Transform t = base;
    // Before the first key the base pose holds; nothing is blended towards that key.
    if (keys.empty() || frame < keys.front().frame) return t;
    // Resolve keyframes up to the one at or before `frame`.
    size_t k = 0;
    Transform cur = base;
    auto applyKey = [](Transform& tr, const KeyFrame& kf) {
        if (kf.x) tr.x = *kf.x;
        if (kf.y) tr.y = *kf.y;
        if (kf.scaleX) tr.scaleX = *kf.scaleX;
        if (kf.scaleY) tr.scaleY = *kf.scaleY;
        if (kf.rotation) tr.rotation = *kf.rotation;
        if (kf.alpha) tr.alpha = *kf.alpha;
        if (kf.visible) tr.visible = *kf.visible;
    };
    // Keys must be sorted by frame. They add up: a field a key leaves unset keeps the value from
    // the keys before it. The check above ensures that at least one key is applied, so k - 1 below
    // is valid.
    for (; k < keys.size() && keys[k].frame <= frame; ++k) applyKey(cur, keys[k]);
    const KeyFrame& k0 = keys[k - 1];
    if (k >= keys.size() || k0.hold || keys[k].frame == k0.frame) return cur;
    Transform next = cur;
    applyKey(next, keys[k]);
    // With keys at frames 10 and 20, frame 15 gives u = 0.5, so an x going from 0 to 100 is 50. A
    // field the next key leaves unset has equal ends and stays flat. Visibility is not blended and
    // changes only on reaching a key.
    const double u = static_cast<double>(frame - k0.frame) / (keys[k].frame - k0.frame);
    auto lerp = [u](double a, double b) { return a + (b - a) * u; };
    cur.x = lerp(cur.x, next.x);
    cur.y = lerp(cur.y, next.y);
    cur.scaleX = lerp(cur.scaleX, next.scaleX);
    cur.scaleY = lerp(cur.scaleY, next.scaleY);
    cur.rotation = lerp(cur.rotation, next.rotation);
    cur.alpha = lerp(cur.alpha, next.alpha);
    return cur;
}

int Symbol::frameOf(const std::string& label) const {
    auto it = labels.find(label);
    // Frames count from 1, so 0 can mean that there is no such label.
    return it == labels.end() ? 0 : it->second;
}

SymbolLibrary& SymbolLibrary::instance() {
    static SymbolLibrary lib;
    return lib;
}

const Symbol* SymbolLibrary::lookup(const std::string& name) const {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : it->second.get();
}

const Symbol* SymbolLibrary::find(const std::string& name) const {
    // Outside loading the map is read without the lock. The acquire pairs with the release in
    // endLoading, so a reader that sees the flag down sees the symbols added before it. The map
    // must not change while such readers run.
    if (!loading_.load(std::memory_order_acquire)) return lookup(name);
    Waiter wait;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const Symbol* s = lookup(name)) return s;
        wait = waiter_;
    }
    // Called with the mutex free, because add needs it to deliver the symbol being waited for. The
    // lookup is then repeated, and null means it is still not there.
    if (wait) wait(name);
    std::lock_guard<std::mutex> lock(mutex_);
    return lookup(name);
}

const Symbol& SymbolLibrary::get(const std::string& name) const {
    if (const Symbol* s = find(name)) return *s;
    noteLookupMiss("symbol", name);
    throw ArtError("art: no symbol '" + name + "' in the library");
}

void SymbolLibrary::add(std::shared_ptr<Symbol> s) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = symbols_.find(s->name);
    if (it != symbols_.end())
        throw ArtError("art: symbol '" + s->name + "' defined twice (" + it->second->file + " and " + s->file + ")");
    // A name can be added once only; the check above throws before the map is touched, so the
    // first definition stays.
    symbols_[s->name] = std::move(s);
}

void SymbolLibrary::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    symbols_.clear();
}

size_t SymbolLibrary::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return symbols_.size();
}

std::vector<std::string> SymbolLibrary::names() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(symbols_.size());
    for (auto& [k, v] : symbols_) out.push_back(k);
    // The map is hashed, so sorting is what gives a stable order.
    std::sort(out.begin(), out.end());
    return out;
}

void SymbolLibrary::beginLoading(Waiter waiter) {
    std::lock_guard<std::mutex> lock(mutex_);
    waiter_ = std::move(waiter);
    loading_.store(true, std::memory_order_release);
}

void SymbolLibrary::endLoading() {
    std::lock_guard<std::mutex> lock(mutex_);
    loading_.store(false, std::memory_order_release);
    // A find that saw the flag still up may get an empty waiter here; it then just looks the name
    // up again.
    waiter_ = nullptr;
}

Ptr<TextField> makeTextField(const TextDef& d) {
    auto tf = rt::make<TextField>();
    tf->setDefaultTextFormat(d.format);
    tf->setMultiline(d.multiline);
    tf->setWordWrap(d.wordWrap);
    tf->setWidth(d.width);
    tf->setHeight(d.height);
    tf->setAutoSize(d.autoSize);
    tf->setAuthoredText(d.text);
    return tf;
}

namespace {
// Hashed, as the library: every clip instance asks it first.
std::unordered_map<std::string, NodeFactory>& classRegistry() {
    static std::unordered_map<std::string, NodeFactory> r;
    return r;
}
}  // namespace

// Binding a symbol again replaces its earlier factory.
void bindClass(const std::string& symbol, NodeFactory f) { classRegistry()[symbol] = std::move(f); }

std::vector<std::string> boundClasses() {
    std::vector<std::string> out;
    for (auto& [name, f] : classRegistry()) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

const NodeFactory* boundClass(const std::string& symbol) {
    auto& r = classRegistry();
    auto it = r.find(symbol);
    return it == r.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// Clip

Clip::Clip() = default;

Clip::Clip(const std::string& symbol) { build(SymbolLibrary::instance().get(symbol)); }

Clip::Clip(const Symbol& symbol) { build(symbol); }

Clip::~Clip() {
    // A child it spawned may live on elsewhere: it is no timeline's child there.
    for (Live& lv : live_)
        if (lv.node && lv.node->timelineOwner_ == this) lv.node->timelineOwner_ = nullptr;
}

Ptr<Clip> Clip::make(const std::string& symbol) {
    if (const NodeFactory* f = boundClass(symbol)) {
        Ptr<Node> n((*f)());
        Ptr<Clip> c = n.as<Clip>();
        // A caller of make needs a timeline, so another kind of node is an error here, while
        // makeNode accepts any.
        if (!c) throw ArtError("art: the class bound to '" + symbol + "' is not a clip");
        return c;
    }
    return rt::make<Clip>(symbol);
}

Ptr<Node> Clip::makeNode(const std::string& symbol) {
    if (const NodeFactory* f = boundClass(symbol)) return Ptr<Node>((*f)());
    return rt::make<Clip>(symbol);
}

void Clip::build(const Symbol& s) {
    // Frame 1's children are built inside this call: a symbol that contains
    // itself would build forever.
    static int nesting = 0;
    if (nesting >= kMaxNesting)
        throw ArtError("art: " + s.file + ": symbol '" + s.name + "': clips nest deeper than " +
                       std::to_string(kMaxNesting) + " levels (does it contain itself?)");
    ++nesting;
    // The count goes down in a destructor, so a build that throws does not leave it raised for
    // later clips.
    struct Unnest {
        ~Unnest() { --nesting; }
    } unnest;
    sym_ = &s;
    // At least one frame, which keeps the range 1..total_ used by gotoFrame's clamp valid.
    total_ = std::max(1, s.frames);
    setClassName(s.className.empty() ? s.name : s.className);
    if (s.graphics) graphics().share(s.graphics);
    setMouseChildren(s.mouseChildren);
    // One slot for each instance, at the same index. syncChildren relies on this, so it must come
    // before enterFrame.
    live_.assign(s.instances.size(), Live{});
    cur_ = 0;
    // Set before frame 1 is entered, so that a stop action on that frame has the last word.
    setPlaying(true);
    enterFrame(1);
}

std::string Clip::currentLabel() const {
    if (!sym_) return "";
    std::string best;
    int bestFrame = 0;
    // The nearest label at or before the playhead wins: with labels at 1 and 10, frame 12 reports
    // the one at 10. Before the first label the result is empty.
    for (auto& [l, f] : sym_->labels)
        if (f <= cur_ && f > bestFrame) {
            best = l;
            bestFrame = f;
        }
    return best;
}

std::string Clip::currentFrameLabel() const {
    if (!sym_) return "";
    for (auto& [l, f] : sym_->labels)
        if (f == cur_) return l;
    return "";
}

bool Clip::hasLabel(const std::string& label) const { return sym_ && sym_->frameOf(label) > 0; }

int Clip::frameOf(const std::string& label) const {
    const int f = sym_ ? sym_->frameOf(label) : 0;
    if (f <= 0) {
        noteLookupMiss("label", label, className());
        throw UnknownLabel("clip '" + (name().empty() ? className() : name()) + "' (" + className() +
                           ") has no frame label '" + label + "'");
    }
    return f;
}

void Clip::showFrame(int frame) { gotoFrame(frame, false); }
void Clip::showFrame(const std::string& label) { gotoFrame(frameOf(label), false); }
void Clip::playFrom(int frame) { gotoFrame(frame, true); }
void Clip::playFrom(const std::string& label) { gotoFrame(frameOf(label), true); }
void Clip::nextFrame() { gotoFrame(cur_ + 1, false); }
void Clip::prevFrame() { gotoFrame(cur_ - 1, false); }

void Clip::gotoFrame(int frame, bool play) {
    // nextFrame on the last frame and prevFrame on the first thus stay where they are, though they
    // still stop the clip.
    frame = std::clamp(frame, 1, total_);
    // Set before the frame is entered, so the target's own actions can override it. It also
    // applies when the frame is the current one, whose actions are not run again.
    setPlaying(play);
    if (frame != cur_) enterFrame(frame);
}

void Clip::addFrameScript(int frame, std::function<void()> fn) { scripts_[frame].push_back(std::move(fn)); }

void Clip::clearFrameScripts(int frame) { scripts_.erase(frame); }

void Clip::runAction(const FrameAction& a) {
    switch (a.kind) {
        case FrameAction::Stop:
            setPlaying(false);
            break;
        case FrameAction::Play:
            setPlaying(true);
            break;
        case FrameAction::Goto: {
            // A label takes precedence over the frame number, and an unknown one throws.
            int target = a.label.empty() ? a.frame : frameOf(a.label);
            // Summed in 64 bits and capped, so a large target cannot overflow int; gotoFrame then
            // clamps it to the timeline.
            if (a.random > 0) target = static_cast<int>(std::min<int64_t>(int64_t{target} + rt::randomInt(a.random), INT_MAX));
            gotoFrame(target, a.play);
            break;
        }
    }
}

void Clip::enterFrame(int frame) {
    // depth_ counts the enterFrame calls of this clip that are still running, so two frames that
    // send the playhead to each other end here and not in a stack overflow.
    if (depth_ > 32)
        throw Error("frame actions of '" + className() + "' keep jumping (more than 32 gotos in one step)");
    cur_ = frame;
    // Each entry takes a new number, and a changed number after an action or script means that
    // another entry ran inside it. If frame 1 holds a goto to 5 and then a stop, frame 5 is
    // entered within the goto and the stop is never run.
    const uint64_t gen = ++enterGen_;
    ++depth_;
    struct DepthGuard {
        int& d;
        ~DepthGuard() { --d; }
    } guard{depth_};
    // Children come first, so actions and scripts find those of the new frame in place.
    if (sym_) syncChildren(frame);
    if (sym_) {
        auto it = sym_->actions.find(frame);
        if (it != sym_->actions.end()) {
            for (const auto& a : it->second) {
                runAction(a);
                if (gen != enterGen_) return;  // the playhead moved on: the rest is abandoned
            }
        }
    }
    auto sc = scripts_.find(frame);
    if (sc != scripts_.end()) {
        auto fns = sc->second;  // a script may change the list
        for (auto& fn : fns) {
            Runtime* r = Runtime::current();
            if (r)
                r->guard("frame action", fn);
            else
                fn();
            if (gen != enterGen_) return;
        }
    }
}

namespace {
constexpr int kNotOnTimeline = INT_MIN;  // a child code added
}  // namespace

std::vector<int> Clip::childLayers() const {
    std::vector<int> layers;
    layers.reserve(children().size());
    for (const auto& k : children()) {
        // A child owned by another clip's timeline counts as added by code here, since its layer
        // number means nothing in this one.
        layers.push_back(k->timelineOwner_ == this ? k->timelineLayer_ : kNotOnTimeline);
    }
    return layers;
}

int Clip::insertionIndex(const std::vector<int>& layers, int layer) {
    // Just above the topmost timeline child of a lower layer (or the same);
    // else just below the lowest timeline child, all of higher layers; else
    // at the bottom. Sought from the top: a frame's children spawn in their
    // layers' order, each finding its place at once.
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
        // For children at layers 1, 3, 5, a new layer 3 goes to index 2, above its equal. For a
        // child added by code followed by layer 4, a new layer 2 finds nothing here, and the loop
        // below puts it at index 1.
        const int l = layers[static_cast<size_t>(i)];
        if (l != kNotOnTimeline && l <= layer) return i + 1;
    }
    for (int i = 0; i < static_cast<int>(layers.size()); ++i)
        if (layers[static_cast<size_t>(i)] != kNotOnTimeline) return i;
    return 0;
}

void Clip::syncChildren(int frame) {
    const auto& defs = sym_->instances;
    // Leaving spans first, so depths of the new ones are computed right.
    for (size_t i = 0; i < defs.size(); ++i) {
        const InstanceDef& d = defs[i];
        Live& lv = live_[i];
        if (!lv.spawned || (frame >= d.from && frame <= d.to)) continue;
        Ptr<Node> n = lv.node;
        // The slot is emptied before the removal, whose handlers may move this clip's playhead and
        // come back into this function.
        lv = Live{};
        if (n) {
            // A child that code has moved elsewhere is released too, but it is removed only if it
            // is still here.
            if (n->timelineOwner_ == this) n->timelineOwner_ = nullptr;
            if (n->parentRaw() == this) removeChild(n);
        }
    }
    // The children's layers, found at the first spawn and kept through the
    // next ones while nothing else can change the children: off the stage,
    // an insert runs no handler (a clip being built spawns its whole first
    // frame, each spawn finding its place among all the children before).
    std::vector<int> layers;
    bool layersKnown = false;
    // The children's room made once: a large symbol's list grown step by
    // step costs an allocation of a growing size at each step.
    size_t spawning = 0;
    for (size_t i = 0; i < defs.size(); ++i)
        if (frame >= defs[i].from && frame <= defs[i].to && !live_[i].spawned) ++spawning;
    if (spawning > 1) reserveChildren(children().size() + spawning);
    for (size_t i = 0; i < defs.size(); ++i) {
        const InstanceDef& d = defs[i];
        if (frame < d.from || frame > d.to) continue;
        Live& lv = live_[i];
        if (lv.spawned) {
            // A keyed child follows its timeline until code touches it or moves it to another
            // parent. One without keys keeps its pose from the spawn.
            if (lv.node && lv.node->parentRaw() == this && !d.keys.empty() && !lv.node->touchedByCode()) {
                const Transform t = d.at(frame);
                lv.node->setTimelineTransform(t.x, t.y, t.scaleX, t.scaleY, t.rotation, t.alpha);
                lv.node->setTimelineVisible(t.visible);
            }
            // The slot stays spawned even if code removed the child, so it does not come back
            // until the playhead has left its span and entered it again.
            continue;
        }
        Ptr<Node> n;
        if (d.text) {
            n = makeTextField(*d.text);
        } else if (d.shape) {
            auto sh = rt::make<Shape>();
            sh->graphics().share(d.shape);
            n = sh;
        } else {
            n = makeNode(d.symbol);
            if (auto c = n.as<Clip>()) {
                // The child has already entered its frame 1 while being built, so that frame's
                // actions run before this jump. A start frame of 0 leaves the child where building
                // put it.
                if (d.startFrame > 0) {
                    if (d.startStopped)
                        c->showFrame(d.startFrame);
                    else
                        c->playFrom(d.startFrame);
                } else if (d.startStopped) {
                    c->stop();
                }
            }
        }
        n->setName(d.name);
        const Transform t = d.at(frame);
        n->setTimelineTransform(t.x, t.y, t.scaleX, t.scaleY, t.rotation, t.alpha);
        n->setTimelineVisible(t.visible);
        if (d.mouseChildren) n->setMouseChildren(*d.mouseChildren);
        if (d.mouseEnabled) n->setMouseEnabled(*d.mouseEnabled);
        if (d.brightness) n->setBrightness(*d.brightness);
        lv.node = n;
        // Marked before attachChild: its added-to-stage handlers may jump this clip, and a nested
        // sync would otherwise spawn the same instance twice.
        lv.spawned = true;
        if (!layersKnown) layers = childLayers();
        const int idx = insertionIndex(layers, d.layer);
        // Owner and layer are set before the attach, so a nested sync already sees the child at
        // its layer.
        n->timelineOwner_ = this;
        n->timelineLayer_ = d.layer;
        attachChild(n, idx);
        // On the stage, handlers may have changed the children, so the next spawn reads the layers
        // again.
        layersKnown = !onStage();
        if (layersKnown) layers.insert(layers.begin() + idx, d.layer);
    }
}

void Clip::setPlaying(bool on) {
    playing_ = on;
    // A clip with one frame has nothing to advance to, even while playing. This reads total_, so
    // build sets that first.
    setAdvances(playing_ && total_ > 1);
}

void Clip::advanceTimeline() {
    if (!playing_ || total_ <= 1) return;
    // The last frame wraps to 1, whose actions and scripts run again on each loop.
    enterFrame(cur_ >= total_ ? 1 : cur_ + 1);
}

}  // namespace rt

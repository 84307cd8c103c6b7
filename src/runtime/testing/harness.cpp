/*
 * Drives a game runtime from test code by stepping its clock, delivering input and looking up
 * nodes on the stage. A tap by path resolves the path to a node, samples that node for a point
 * where a press would really reach it, then sends a begin and an end to the runtime's input. Work
 * handed to the runtime is bracketed by a scope object that tells an optional watcher when it
 * starts and ends. The lookup and tap-point functions also work without a harness, since they go
 * through the process's current runtime and stage.
 */
#include "runtime/testing/harness.hpp"

#include <cmath>
#include <sstream>

#include "runtime/device/device.hpp"

namespace rt::testing {

Harness::Harness(HarnessOptions o) {
    RuntimeOptions ro;
    // A seed of 0 is taken as 1, so both values start the same run.
    ro.seed = o.seed ? o.seed : 1;
    ro.captureLog = true;
    ro.echoLog = o.echoLog;
    rt_ = std::make_unique<Runtime>(ro);
    rt_->setFrameRate(o.fps);
    setAudioBackend(std::make_unique<RecordingAudio>());
    if (o.loadArt) art::ensureLoaded();
    // The reset precedes the two settings below so that it cannot undo them.
    device::resetForTests();
    device::setRecordURLs(true);
    device::startWallClockAt(o.wallClock);
}

// The stand-ins let go of what the test gave them while its runtime exists;
// a test program never opens a browser.
Harness::~Harness() {
    device::resetForTests();
    device::setRecordURLs(true);
}

// Throws once a test has installed a backend of another type over the one the constructor set.
RecordingAudio& Harness::audio() const {
    auto* r = dynamic_cast<RecordingAudio*>(&rt::audio());
    if (!r) throw Error("harness: the audio backend is not the recording one");
    return *r;
}

// A stretch of the game's own work (a tick, timers, an input delivered),
// told to the watcher of it.
class Harness::GameWork {
public:
    // The end is reported by the destructor, so the watcher hears it even when the runtime throws
    // in between.
    GameWork(const Harness& h, bool input) : h_(h), input_(input) {
        if (h_.gameWork_) h_.gameWork_(true, input_);
    }
    ~GameWork() {
        if (h_.gameWork_) h_.gameWork_(false, input_);
    }
    // A copy would report the end of the same stretch twice.
    GameWork(const GameWork&) = delete;
    GameWork& operator=(const GameWork&) = delete;

private:
    const Harness& h_;
    bool input_;
};

// What the last frame let go of goes before the next, as in the window's
// wait between frames.
void Harness::frames(int n) {
    for (int i = 0; i < n; ++i) {
        const double at = rt_->nextTickAt();
        if (!std::isfinite(at)) throw Error("harness: the frame clock is 0; no frame can run (move time with ms())");
        rt_->releasePending();
        {
            // The inner block ends the stretch before afterFrame_ runs, so the hook's own work is
            // not counted as the game's.
            const GameWork work(*this, false);
            rt_->runUntil(at, 1);
        }
        if (afterFrame_) afterFrame_();
    }
}

void Harness::ms(double d) {
    rt_->releasePending();
    // The end is fixed once, before any tick. From 100 with d = 50 it is 150, and a tick due
    // exactly at 150 still runs and is shown.
    const double until = rt_->now() + d;
    // Watched frames go tick by tick, each shown as frames() shows it.
    if (afterFrame_)
        for (double at = rt_->nextTickAt(); at <= until; at = rt_->nextTickAt()) {
            {
                const GameWork work(*this, false);
                rt_->runUntil(at, 1);
            }
            afterFrame_();
            rt_->releasePending();
        }
    // Covers what is left after the last watched tick, or the whole of d when no afterFrame_ is
    // set.
    const GameWork work(*this, false);
    rt_->runUntil(until);
}

void Harness::touchBegin(int f, double x, double y) {
    const GameWork work(*this, true);
    rt_->input().touchBegin(f, x, y);
}
void Harness::touchMove(int f, double x, double y) {
    const GameWork work(*this, true);
    rt_->input().touchMove(f, x, y);
}
void Harness::touchEnd(int f, double x, double y) {
    const GameWork work(*this, true);
    rt_->input().touchEnd(f, x, y);
}

// No tick or timer runs between the two calls, so the game sees both at the same clock time.
void Harness::tap(double x, double y, int f) {
    touchBegin(f, x, y);
    touchEnd(f, x, y);
}

// One hidden ancestor is enough to hide the node. Covers and position are not looked at here;
// tapPointOn deals with those.
bool visibleOnStage(const Node& n) {
    for (const Node* p = &n; p; p = p->parentRaw())
        if (!p->visible()) return false;
    return n.onStage();
}

static std::string label(const Node& n) {
    return (n.name().empty() ? "(unnamed)" : "'" + n.name() + "'") + " (" + n.className() + ")";
}

Point Harness::pointOn(const Ptr<Node>& node) const { return tapPointOn(node); }

// Throws TapFailure when no sampled point works. finestGrid caps the search: 10 tries grids 1 and
// 5 only.
Point tapPointOn(const Ptr<Node>& node, int finestGrid) {
    if (!node) throw TapFailure("harness: no node to tap");
    if (!node->onStage()) throw TapFailure("harness: " + label(*node) + " is not on stage");
    if (!visibleOnStage(*node)) throw TapFailure("harness: " + label(*node) + " is not visible");
    const Rect b = node->getBounds(nullptr);
    Ptr<Node> takenBy;
    Point takenAt;
    // Sample the bounds from the centre outwards, ever finer.
    for (int grid : {1, 5, 17, 49}) {
        if (grid > finestGrid) break;
        for (int i = 0; i < grid; ++i) {
            for (int j = 0; j < grid; ++j) {
                // Samples sit in the middle of the grid's cells: with b.x = 100, width 50 and grid
                // 5, x takes 105, 115, 125, 135 and 145. Grid 1 gives the centre.
                const double x = b.x + b.width * (i + 0.5) / grid, y = b.y + b.height * (j + 0.5) / grid;
                if (x < 0 || y < 0 || x > kStageWidth || y > kStageHeight) continue;
                if (!node->hitTestPoint(x, y, true)) continue;
                Ptr<Node> t = Runtime::get().input().targetAt(x, y);
                // A real press here must reach the node or a child of it: an
                // ancestor that keeps its children's taps, or a cover, takes
                // the tap from the node and from the player alike.
                if (t && (t.get() == node.get() || node->contains(t))) return {x, y};
                // The first taker is kept for the failure message. A null target leaves it empty,
                // so a later point can still fill it.
                if (!takenBy) {
                    takenBy = t;
                    takenAt = {x, y};
                }
            }
        }
    }
    if (takenBy) {
        std::ostringstream os;
        os << "harness: the tap on " << label(*node) << " is taken by " << label(*takenBy) << " at (" << takenAt.x
           << ", " << takenAt.y << ")";
        throw TapFailure(os.str());
    }
    throw TapFailure("harness: " + label(*node) + " has no shape on the stage to tap");
}

// The point is found before any touch is sent, so a TapFailure leaves the game without a
// half-finished tap.
void Harness::tap(const Ptr<Node>& node, int f) {
    const Point p = pointOn(node);
    tap(p.x, p.y, f);
}

void Harness::tap(const std::string& path, int f) { tap(at(path), f); }

// Leaves the touch down; the returned point lets the caller move or end it from where it began.
Point Harness::press(const std::string& path, int f) {
    const Point p = pointOn(at(path));
    touchBegin(f, p.x, p.y);
    return p;
}

bool Harness::back() {
    const GameWork work(*this, true);
    return rt_->input().back();
}
void Harness::deactivate() {
    const GameWork work(*this, true);
    rt_->input().deactivate();
}
void Harness::activate() {
    const GameWork work(*this, true);
    rt_->input().activate();
}

Ptr<Node> Harness::find(const std::string& path) const { return findOnStage(path); }
Ptr<Node> Harness::at(const std::string& path) const { return atOnStage(path); }

// The part before the first dot is searched for in the whole tree, the rest from the node found:
// "menu.play.icon" looks for "menu" anywhere, then "play.icon" under it. The stage's own name wins
// over a descendant's. Returns null when a part is missing.
Ptr<Node> findOnStage(const std::string& path) {
    const size_t dot = path.find('.');
    const std::string first = path.substr(0, dot);
    Ptr<Stage> st = rt::stage();
    Ptr<Node> head = st->name() == first ? Ptr<Node>(st) : st->findDeep(first);
    if (!head || dot == std::string::npos) return head;
    return head->find(path.substr(dot + 1));
}

Ptr<Node> atOnStage(const std::string& path) {
    Ptr<Node> n = findOnStage(path);
    if (!n) {
        const size_t dot = path.find('.');
        Ptr<Node> head = rt::stage()->findDeep(path.substr(0, dot));
        if (!head) throw MissingChild("harness: nothing named '" + path.substr(0, dot) + "' on stage");
        // A path without a dot cannot get here, because its head would already have been the
        // result, so dot is a real position.
        head->at(path.substr(dot + 1));  // throws naming the missing link
    }
    return n;
}

// Writes one line per node, parents before children, indented two spaces a level. Frame numbers
// appear only for clips with more than one frame. Hidden nodes are marked and their children still
// listed.
static void dumpNode(const Node& n, int depth, int maxDepth, std::ostringstream& os) {
    os << std::string(static_cast<size_t>(depth) * 2, ' ') << (n.name().empty() ? "-" : n.name()) << " ["
       << n.className() << "]";
    if (auto* c = dynamic_cast<const Clip*>(&n)) {
        if (c->totalFrames() > 1) {
            os << " " << c->currentFrame() << "/" << c->totalFrames();
            const std::string l = c->currentFrameLabel();
            if (!l.empty()) os << " '" << l << "'";
            if (!c->isPlaying()) os << " stopped";
        }
    }
    if (!n.visible()) os << " hidden";
    if (auto* t = dynamic_cast<const TextField*>(&n)) os << " \"" << t->text() << "\"";
    os << "\n";
    // The limit is inclusive: a maxDepth of 0 prints the root alone, 1 adds its children.
    if (depth >= maxDepth) return;
    for (auto& c : n.children()) dumpNode(*c, depth + 1, maxDepth, os);
}

std::string dumpTree(const Node& root, int maxDepth) {
    std::ostringstream os;
    dumpNode(root, 0, maxDepth, os);
    return os.str();
}

// A null root dumps the whole stage.
std::string Harness::dump(const Ptr<Node>& root, int maxDepth) const {
    return dumpTree(root ? *root : *stage(), maxDepth);
}

}  // namespace rt::testing

// The headless harness tests drive: a runtime with a virtual clock (the
// device's wall clock moves with it), a fixed seed and a temporary data
// folder of its own, stepped frame by frame and
// millisecond by millisecond, touched by stage point or by node path, and
// read back as a tree dump and a log.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/device/device.hpp"
#include "runtime/rt.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/store/store.hpp"

namespace rt::testing {

struct HarnessOptions {
    uint64_t seed = 1;
    bool loadArt = true;   // load assets/art (once per process)
    bool echoLog = false;  // also print log lines
    double fps = 48;
    // The device's wall clock starts here and moves with the virtual time.
    double wallClock = device::kHeadlessClockStart;
};

// A tap that another node took, or a node that cannot be tapped.
struct TapFailure : Error {
    using Error::Error;
};

class Harness {
public:
    explicit Harness(HarnessOptions o = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Runtime& runtime() { return *rt_; }
    // The recording audio backend each harness installs (fresh per harness);
    // throws when a test has installed another backend.
    RecordingAudio& audio() const;
    // The temporary data folder the stores use while the harness lives.
    const std::string& dataDir() const { return dataDir_.path(); }
    Ptr<Stage> stage() const { return rt_->stage(); }

    // --- time
    // Runs n frame ticks (time moves to each tick; due items are delivered
    // between them). Throws while the frame clock is 0.
    void frames(int n = 1);
    // Called after each frame frames() and ms() run (null: nothing), e.g.
    // to show it.
    void setAfterFrame(std::function<void()> f) { afterFrame_ = std::move(f); }
    // Called with begins true as a stretch of the game's own work begins (a
    // tick, timers coming due, or, `input`, an input delivered) and false as
    // it ends, so that a benchmark can tell it from the test's own (null:
    // nothing).
    void setGameWork(std::function<void(bool begins, bool input)> f) { gameWork_ = std::move(f); }
    // Moves time on by `ms`; ticks run at the frame clock's pace.
    void ms(double ms);
    double now() const { return rt_->now(); }

    // --- input (stage points)
    void touchBegin(int finger, double x, double y);
    void touchMove(int finger, double x, double y);
    void touchEnd(int finger, double x, double y);
    void tap(double x, double y, int finger = 0);
    // Taps a node found by path (see find) at a point where a real press is
    // dispatched to the node or a child of it. Fails when the node is not
    // visible or another node (a cover, or an ancestor that keeps its
    // children's taps) takes the tap at every point of its shape.
    void tap(const std::string& path, int finger = 0);
    void tap(const Ptr<Node>& node, int finger = 0);
    // Puts a finger down on a node (to hold it); returns the stage point.
    Point press(const std::string& path, int finger = 0);
    // A stage point on the node's shape at which the node gets the tap.
    Point pointOn(const Ptr<Node>& node) const;
    bool back();
    void deactivate();
    void activate();

    // --- reading
    // A path whose first name is searched anywhere in the tree (top-most
    // first) and whose further names are children: "hud.buttons.fire".
    Ptr<Node> find(const std::string& path) const;
    Ptr<Node> at(const std::string& path) const;  // throws MissingChild
    template <class T>
    Ptr<T> at(const std::string& path) const { return at(path).cast<T>(); }
    // One line per node: indented name, class, frame/total (label), hidden,
    // text. `root` defaults to the stage.
    std::string dump(const Ptr<Node>& root = nullptr, int maxDepth = 64) const;
    const std::vector<std::string>& log() const { return rt_->log().lines(); }
    bool logged(const std::string& part) const { return rt_->log().contains(part); }
    size_t logCount(const std::string& part) const { return rt_->log().count(part); }
    void clearLog() { rt_->log().clear(); }

private:
    store::TempDataDir dataDir_;  // outlives the runtime
    std::unique_ptr<Runtime> rt_;
    class GameWork;
    std::function<void()> afterFrame_;
    std::function<void(bool, bool)> gameWork_;
};

// The lookups and the tap point of a harness, on the current runtime (usable
// without a harness: the command line's scripts use them).
Ptr<Node> findOnStage(const std::string& path);
Ptr<Node> atOnStage(const std::string& path);  // throws MissingChild
// The point is sought from the centre of the node's bounds outwards on ever
// finer grids, up to `finestGrid` points a side (1, 5, 17 or 49: the finer,
// the more a node mostly covered is still found, at more picks).
Point tapPointOn(const Ptr<Node>& node, int finestGrid = 49);  // throws TapFailure

// The dump of one subtree (usable without a harness).
std::string dumpTree(const Node& root, int maxDepth = 64);
// Whether the node and all its ancestors are visible.
bool visibleOnStage(const Node& n);

}  // namespace rt::testing

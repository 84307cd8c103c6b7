#include "runtime/runtime.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>

#include "runtime/display/clip.hpp"
#include "runtime/display/stage.hpp"
#include "runtime/events/input.hpp"
#include "runtime/lookup_misses.hpp"
#include "runtime/net/download.hpp"
#include "runtime/time/tween.hpp"

namespace rt {

namespace {
Runtime* gCurrent = nullptr;
}

Runtime::Runtime(RuntimeOptions opts) : opts_(opts) {
    log_.setEcho(opts.echoLog);
    log_.setCapture(opts.captureLog);
    uint64_t seed = opts.seed;
    if (seed == 0) seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    random_.seed(seed);
    previous_ = gCurrent;
    gCurrent = this;
    tweens_ = std::make_unique<TweenManager>();
    input_ = std::make_unique<InputRouter>();
    transfers_ = std::make_unique<net::Transfers>();
    sched_.setTimeHook([this](double t) { tweens_->sampleAll(t); });
    stage_ = rt::make<Stage>();
    stage_->onStage_ = true;
    nextTick_ = 1000.0 / fps_;
}

Runtime::~Runtime() {
    // Tear the tree down while this runtime is still current, so removal
    // handlers and destructors can reach it.
    releasePending();
    transfers_->cancelAll();
    input_->reset();
    tweens_->clear();
    frameListeners_.clear();
    if (stage_) {
        stage_->listeners_.clear();
        stage_->removeChildren();
    }
    stage_.reset();
    gCurrent = previous_;
}

Runtime& Runtime::get() {
    if (!gCurrent) throw Error("no runtime");
    return *gCurrent;
}

Runtime* Runtime::current() { return gCurrent; }

Ptr<Stage> Runtime::stage() const { return stage_; }

void Runtime::setFrameRate(double fps) {
    if (!(fps >= 0) || !std::isfinite(fps)) fps = 0;
    const bool wasStopped = fps_ <= 0;
    const double old = fps_;
    fps_ = fps;
    if (fps_ > 0 && (wasStopped || fps != old)) {
        tickBase_ = now();
        tickIndex_ = 1;
        nextTick_ = tickBase_ + 1000.0 / fps_;
    }
}

double Runtime::nextTickAt() const {
    return fps_ > 0 ? nextTick_ : std::numeric_limits<double>::infinity();
}

void Runtime::reportError(const std::string& where, const std::string& what) noexcept {
    try {
        if (errorHandler_ && !inErrorHandler_) {
            inErrorHandler_ = true;
            try {
                errorHandler_(where, what);
            } catch (...) {
                log_.write("error handler failed while reporting: " + what);
            }
            inErrorHandler_ = false;
        } else {
            log_.write("uncaught error in " + where + ": " + what);
        }
    } catch (...) {
    }
}

ItemHandle Runtime::callLater(double ms, const char* where, std::function<void()> fn, const Node* owner) {
    return sched_.after(ms, [this, where, fn = std::move(fn)] { guard(where, fn); }, owner);
}

void Runtime::advanceTree(Node& n) {
    // A subtree with no timeline to advance is passed by: walking it would
    // run nothing, so nothing in it can change while it is passed.
    if (n.advancingInTree_ == 0) return;
    if (n.advances_ && n.bornTick_ != tick_) guard("timeline", [&] { n.advanceTimeline(); });
    if (n.children_.empty()) return;
    // Children as they are after the parent moved; new ones skip this tick.
    // Every child is held, even one with nothing to advance yet: a script
    // run in an earlier sibling may start it, or remove and drop it. The
    // snapshots of every level share one stack, so a tick allocates
    // nothing once it has grown.
    const size_t from = advancing_.size();
    advancing_.insert(advancing_.end(), n.children_.begin(), n.children_.end());
    const size_t to = advancing_.size();
    for (size_t i = from; i < to; ++i) {
        Node& c = *advancing_[i];
        if (c.parent_ == &n) advanceTree(c);
    }
    advancing_.resize(from);
}

void Runtime::tick() {
    ++tick_;
    inTick_ = true;
    transfers_->deliver();
    // (1) timelines
    advanceTree(*stage_);
    // (2) per-frame listeners, a snapshot in registration order
    const std::vector<ListenerList::Entry> snap = frameListeners_.snapshot(Ev::EnterFrame);
    for (auto& l : snap) {
        if (!l->live()) continue;
        Ptr<Node> host = l->host ? l->host->self() : Ptr<Node>();
        Ptr<Node> owner = l->owner && l->owner != l->host ? const_cast<Node*>(l->owner)->self() : Ptr<Node>();
        Event e;
        e.type = Ev::EnterFrame;
        e.target = host;
        e.currentTarget = host;
        guard("enterFrame", [&] { l->fn(e); });
    }
    frameListeners_.prune();
    inTick_ = false;
    // (3) draw
    if (drawHook_) guard("draw", drawHook_);
    endIfOutOfMemory();
}

void Runtime::endIfOutOfMemory() {
    if (*outOfMemoryIn_) throw OutOfMemory(std::string("out of memory in ") + outOfMemoryIn_);
}

int Runtime::runUntil(double t, int maxTicks) {
    endIfOutOfMemory();  // input handled since the last run of time, say
    int ticks = 0;
    while (true) {
        const double due = sched_.nextDue();
        const double tickAt = nextTickAt();
        if (due <= t && due <= tickAt) {
            sched_.deliverOne(t);
            endIfOutOfMemory();
            continue;
        }
        if (tickAt <= t) {
            if (ticks >= maxTicks) {
                // Behind real time: drop the missed ticks rather than jump.
                tickBase_ = t;
                tickIndex_ = 1;
                nextTick_ = t + 1000.0 / fps_;
                break;
            }
            sched_.setNow(tickAt);
            sched_.runTimeHook();
            nextTick_ = tickBase_ + static_cast<double>(++tickIndex_) * (1000.0 / fps_);
            tick();
            ++ticks;
            continue;
        }
        break;
    }
    sched_.setNow(t);
    sched_.runTimeHook();
    return ticks;
}

uint64_t Runtime::addFrameListener(std::shared_ptr<Listener> l) { return frameListeners_.add(std::move(l)); }

void Runtime::removeFrameListener(const Node* owner, const std::string& key, const Node* host) {
    frameListeners_.remove(Ev::EnterFrame, owner, key, host);
    if (!inTick_) frameListeners_.prune();
}

void Runtime::removeFrameListenerId(uint64_t id) {
    frameListeners_.removeId(id);
    if (!inTick_) frameListeners_.prune();
}

size_t Runtime::frameListenerCount() const { return frameListeners_.liveCount(); }

void Runtime::releaseLater(std::shared_ptr<const void> p) {
    if (p) releases_.push_back(std::move(p));
}

void Runtime::releasePending() {
    // Oldest first; a destructor may hand more over, which go after these.
    for (size_t i = 0; i < releases_.size(); ++i) {
        std::shared_ptr<const void> p = std::move(releases_[i]);
        p.reset();
    }
    releases_.clear();
}

// ---------------------------------------------------------------------------
// shorthands

Ptr<Stage> stage() { return Runtime::get().stage(); }
double now() { return Runtime::get().now(); }
double random() { return Runtime::get().random().next(); }
int randomInt(int n) {
    // random() * n can round up to n itself just below 1.
    return std::min(n - 1, static_cast<int>(std::floor(random() * n)));
}
void log(const std::string& line) {
    if (auto* r = Runtime::current())
        r->log().write(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}
namespace {
struct MissLog {
    bool on = false;
    std::vector<LookupMiss> misses;
    std::set<std::string> seen;
};
MissLog& misses() {
    static MissLog m;
    return m;
}
}  // namespace

void recordLookupMisses(bool on) { misses().on = on; }
bool recordingLookupMisses() { return misses().on; }
void noteLookupMiss(const char* kind, const std::string& name, const std::string& where) {
    MissLog& m = misses();
    if (!m.on) return;
    if (m.seen.insert(std::string(kind) + '\n' + name + '\n' + where).second) m.misses.push_back({kind, name, where});
}
const std::vector<LookupMiss>& lookupMisses() { return misses().misses; }
void clearLookupMisses() {
    misses().misses.clear();
    misses().seen.clear();
}

void setFrameRate(double fps) { Runtime::get().setFrameRate(fps); }
double frameRate() { return Runtime::get().frameRate(); }

void post(std::function<void()> fn, const Node* owner) {
    Runtime::get().callLater(0, "posted call", std::move(fn), owner);
}

}  // namespace rt

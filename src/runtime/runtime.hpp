// The runtime: one per process (one per test under the harness). It owns the
// stage, the frame clock, the scheduler of timed items, the per-frame
// listeners, the random generator and the debug log, and runs the frame tick.
#pragma once

#include <functional>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core.hpp"
#include "runtime/device/log.hpp"
#include "runtime/device/random.hpp"
#include "runtime/events/listener_list.hpp"
#include "runtime/time/scheduler.hpp"

namespace rt {

class Node;
class Stage;
class InputRouter;
class TweenManager;
namespace net {
class Transfers;
}

struct RuntimeOptions {
    uint64_t seed = 0;          // 0: seeded from the wall clock
    bool captureLog = false;    // keep every log line in memory (tests)
    bool echoLog = true;        // write log lines to stderr
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions opts = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime; throws when none exists.
    static Runtime& get();
    static Runtime* current();

    Ptr<Stage> stage() const;

    // Frame clock: frames per second, read back exactly as set. 0 stops ticks.
    void setFrameRate(double fps);
    double frameRate() const { return fps_; }

    // Time in milliseconds since the runtime started (real or virtual).
    double now() const { return sched_.now(); }
    Scheduler& scheduler() { return sched_; }
    TweenManager& tweens() { return *tweens_; }
    InputRouter& input() { return *input_; }
    // Downloads: delivered at the start of each tick, cancelled when the runtime goes.
    net::Transfers& transfers() { return *transfers_; }
    Random& random() { return random_; }
    Log& log() { return log_; }

    // Ticks run so far; a clip made during tick t first advances in tick t+1.
    uint64_t tickCount() const { return tick_; }
    bool inTick() const { return inTick_; }

    // Runs one frame tick now: finished downloads are delivered, then (1) every playing clip on stage advances one
    // frame, (2) per-frame listeners in registration order, (3) the draw hook.
    void tick();

    // Moves time forward to `t` ms, delivering due items in due-time order
    // and running frame ticks at the frame clock's pace in between. At most
    // `maxTicks` ticks run; further missed ticks are dropped (never skipped
    // frames: a playhead only ever advances one frame per tick).
    // Returns the number of ticks run.
    int runUntil(double t, int maxTicks = 1 << 30);
    // Time at which the next tick is due (infinity at frame clock 0).
    double nextTickAt() const;

    // Runs `fn` as an entry point: an exception abandons the call and goes
    // to the installed error handler (or the log). Returns false on error.
    // Memory running out is reported too, and then ends the run: the tick
    // or the run of time it happened in throws OutOfMemory when it is over.
    template <class F>
    bool guard(const char* where, F&& fn) noexcept {
        try {
            fn();
            return true;
        } catch (const std::bad_alloc& e) {
            if (!*outOfMemoryIn_) outOfMemoryIn_ = where;
            reportError(where, e.what());
        } catch (const std::exception& e) {
            reportError(where, e.what());
        } catch (...) {
            reportError(where, "unknown exception");
        }
        return false;
    }
    void reportError(const std::string& where, const std::string& what) noexcept;
    // Schedules `fn` to run `ms` from now as an entry point (inside
    // guard(where)); it is dropped when `owner` has gone by then.
    ItemHandle callLater(double ms, const char* where, std::function<void()> fn, const Node* owner = nullptr);

    // The uncaught-error handler the game installs: (where, message).
    using ErrorHandler = std::function<void(const std::string& where, const std::string& what)>;
    void setErrorHandler(ErrorHandler h) { errorHandler_ = std::move(h); }

    // Called after each tick's listeners (step 3); the backend draws here.
    void setDrawHook(std::function<void()> h) { drawHook_ = std::move(h); }

    // Per-frame listener list (managed by Node::addEventListener). Adding
    // returns the listener's id (an equal keyed one's, when registered).
    uint64_t addFrameListener(std::shared_ptr<Listener> l);
    void removeFrameListener(const Node* owner, const std::string& key, const Node* host);
    void removeFrameListenerId(uint64_t id);
    size_t frameListenerCount() const;
    uint64_t nextListenerId() { return ++listenerSeq_; }

    // Objects let go of later, where no frame waits for their destruction:
    // the window's loop once a frame is shown (before it waits for the next
    // tick), the harness before each frame and time step, and this runtime's
    // end. Meant for what nothing can see any more (a closed screen off the
    // tree, its handlers and timers stopped): only its memory waits. Released
    // in the order given; what a destructor hands here goes in the same pass.
    void releaseLater(std::shared_ptr<const void> p);
    void releasePending();
    size_t pendingReleases() const { return releases_.size(); }

private:
    void advanceTree(Node& n);
    // Throws OutOfMemory once an entry point ran out of memory.
    void endIfOutOfMemory();

    RuntimeOptions opts_;
    Log log_;
    Random random_;
    Scheduler sched_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<InputRouter> input_;
    std::unique_ptr<net::Transfers> transfers_;
    Ptr<Stage> stage_;
    double fps_ = 48;
    double nextTick_ = 0;
    double tickBase_ = 0;  // tick k is due at tickBase_ + k * period (no drift)
    uint64_t tickIndex_ = 1;
    uint64_t tick_ = 0;
    bool inTick_ = false;
    uint64_t listenerSeq_ = 0;
    ListenerList frameListeners_;
    std::vector<Ptr<Node>> advancing_;  // advanceTree's snapshots of children
    std::vector<std::shared_ptr<const void>> releases_;  // releaseLater's, oldest first
    ErrorHandler errorHandler_;
    bool inErrorHandler_ = false;
    const char* outOfMemoryIn_ = "";  // the entry point that ran out of memory first
    std::function<void()> drawHook_;
    Runtime* previous_ = nullptr;
};

// Shorthands for the current runtime.
Ptr<Stage> stage();
double now();
double random();          // uniform in [0, 1)
int randomInt(int n);     // uniform in 0 .. n-1 (n > 0), from one random()
void log(const std::string& line);
void setFrameRate(double fps);
double frameRate();

// Runs `fn` between frames, in turn with timers and input (the next time the
// runtime delivers due items). Used for load completions and service notices.
// When `owner` is given and has been destroyed by then, nothing runs.
void post(std::function<void()> fn, const Node* owner = nullptr);

}  // namespace rt

// Repeating timers and one-shot delays on real time (virtual under test).
// They run whatever the frame clock says, at 0 too.
#pragma once

#include <functional>
#include <memory>

#include "runtime/time/scheduler.hpp"

namespace rt {

class Node;

// A repeating timer: fires every `delay` ms, `repeatCount` times (0: forever).
// Destroying the timer cancels it.
class Timer {
public:
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    static std::shared_ptr<Timer> create(double delayMs, int repeatCount = 0) {
        return std::make_shared<Timer>(delayMs, repeatCount);
    }

    void onTimer(std::function<void()> fn) { onTimer_ = std::move(fn); }
    // After the last tick's callback, unless that callback reset the timer
    // or started it again.
    void onComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }

    void start();  // no effect while running
    void stop();   // keeps the count
    void reset();  // stops and zeroes the count
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    int repeatCount() const { return repeat_; }
    void setRepeatCount(int n) { repeat_ = n; }
    double delay() const { return delay_; }
    // A new period restarts the wait of a running timer.
    void setDelay(double ms);

private:
    void arm();
    void fire();
    double delay_;
    int repeat_;
    int count_ = 0;
    bool running_ = false;
    ItemHandle item_;
    std::function<void()> onTimer_, onComplete_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A one-shot delayed call. Cancel through the handle; the call is also
// dropped when `owner` has been destroyed by the time it comes due.
class Delay {
public:
    Delay() = default;
    explicit Delay(ItemHandle h) : h_(std::move(h)) {}
    void cancel() {
        if (h_) h_->cancel();
    }
    bool pending() const { return h_ && !h_->done() && !h_->cancelled(); }

private:
    ItemHandle h_;
};

Delay delay(double ms, std::function<void()> fn, const Node* owner = nullptr);

}  // namespace rt

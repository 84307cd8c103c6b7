#include "runtime/time/timer.hpp"

#include "runtime/runtime.hpp"

namespace rt {

Timer::Timer(double delayMs, int repeatCount) : delay_(delayMs < 0 ? 0 : delayMs), repeat_(repeatCount) {}

Timer::~Timer() {
    *alive_ = false;
    if (item_) item_->cancel();
}

void Timer::arm() {
    if (item_) item_->cancel();
    std::weak_ptr<bool> alive = alive_;
    item_ = Runtime::get().scheduler().after(delay_, [this, alive] {
        auto a = alive.lock();
        if (a && *a) fire();
    });
}

void Timer::start() {
    if (running_) return;
    if (repeat_ > 0 && count_ >= repeat_) count_ = 0;
    running_ = true;
    arm();
}

void Timer::stop() {
    running_ = false;
    if (item_) item_->cancel();
    item_.reset();
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::setDelay(double ms) {
    delay_ = ms < 0 ? 0 : ms;
    if (running_) arm();
}

void Timer::fire() {
    if (!running_) return;
    ++count_;
    const bool last = repeat_ > 0 && count_ >= repeat_;
    if (last) {
        running_ = false;
        item_.reset();
    } else {
        arm();  // next period counts from this delivery
    }
    // Keep this timer alive across its own callbacks only as long as its
    // owner does: a callback may destroy the timer.
    std::weak_ptr<bool> alive = alive_;
    auto onTimer = onTimer_;
    if (onTimer) Runtime::get().guard("timer", onTimer);
    auto a = alive.lock();
    if (!a || !*a) return;
    // A tick callback that reset the timer or started it again cancels the
    // completion: the timer has not ended its count.
    if (last && !running_ && count_ >= repeat_ && onComplete_) {
        auto onComplete = onComplete_;
        Runtime::get().guard("timer complete", onComplete);
    }
}

Delay delay(double ms, std::function<void()> fn, const Node* owner) {
    return Delay(Runtime::get().callLater(ms, "delayed call", std::move(fn), owner));
}

}  // namespace rt

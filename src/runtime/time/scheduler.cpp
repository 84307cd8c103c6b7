/*
 * Keeps timed callbacks in a queue ordered by due time and delivers them one per call. Delivery
 * first moves the clock to the item's due time, then runs the time hook, then the callback, so
 * both see that moment as now.
 */
#include "runtime/time/scheduler.hpp"

#include <limits>

namespace rt {

ItemHandle Scheduler::at(double due, std::function<void()> fn, const Node* owner) {
    auto item = std::make_shared<ScheduledItem>();
    item->due_ = due < now_ ? now_ : due;
    item->seq_ = ++seq_;
    item->fn_ = std::move(fn);
    if (owner) item->ownerAlive_ = ownerToken(owner);
    queue_.push(item);
    return item;
}

// Cancelled items lower in the queue stay until they reach the top, so pending() can count them.
void Scheduler::dropDead() {
    while (!queue_.empty()) {
        const auto& top = queue_.top();
        if (top->cancelled_ || (top->ownerAlive_ && !*top->ownerAlive_)) {
            top->done_ = true;
            queue_.pop();
        } else {
            break;
        }
    }
}

double Scheduler::nextDue() {
    dropDead();
    return queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.top()->due_;
}

bool Scheduler::deliverOne(double t) {
    dropDead();
    if (queue_.empty() || queue_.top()->due_ > t) return false;
    ItemHandle item = queue_.top();
    queue_.pop();
    setNow(item->due_);
    runTimeHook();
    item->done_ = true;
    // The owner may have gone while the time hook ran.
    if (item->cancelled_ || (item->ownerAlive_ && !*item->ownerAlive_)) return true;
    auto fn = std::move(item->fn_);
    if (fn) fn();
    return true;
}

}  // namespace rt

// The scheduler of timed items: everything that comes due on real (or, under
// test, virtual) time is delivered between frames in due-time order, ties in
// the order the items were scheduled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

namespace rt {

class Node;
// The life token of a node: true while the node exists (defined with Node).
std::shared_ptr<const bool> ownerToken(const Node* n);

// A scheduled item; cancel() makes it do nothing.
class ScheduledItem {
public:
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    bool done() const { return done_; }
    double due() const { return due_; }

private:
    friend class Scheduler;
    double due_ = 0;
    uint64_t seq_ = 0;
    bool cancelled_ = false;
    bool done_ = false;
    std::function<void()> fn_;
    std::shared_ptr<const bool> ownerAlive_;  // null: no owner
};
using ItemHandle = std::shared_ptr<ScheduledItem>;

class Scheduler {
public:
    double now() const { return now_; }
    // Schedules fn at absolute time `due` (never before now).
    ItemHandle at(double due, std::function<void()> fn, const Node* owner = nullptr);
    ItemHandle after(double ms, std::function<void()> fn, const Node* owner = nullptr) {
        return at(now_ + ms, std::move(fn), owner);
    }
    // Due time of the earliest live item, or infinity.
    double nextDue();
    // Delivers the earliest item if it is due at or before `t`; time moves to
    // its due time first. Returns false when nothing was due.
    bool deliverOne(double t);
    // Moves time forward (never backward) without delivering anything.
    void setNow(double t) {
        if (t > now_) now_ = t;
    }
    // A hook run whenever time moves, before an item is delivered (tweens).
    void setTimeHook(std::function<void(double)> h) { timeHook_ = std::move(h); }
    void runTimeHook() {
        if (timeHook_) timeHook_(now_);
    }
    size_t pending() const { return queue_.size(); }

private:
    struct Cmp {
        bool operator()(const ItemHandle& a, const ItemHandle& b) const {
            if (a->due_ != b->due_) return a->due_ > b->due_;
            return a->seq_ > b->seq_;
        }
    };
    void dropDead();
    double now_ = 0;
    uint64_t seq_ = 0;
    std::priority_queue<ItemHandle, std::vector<ItemHandle>, Cmp> queue_;
    std::function<void(double)> timeHook_;
};

}  // namespace rt

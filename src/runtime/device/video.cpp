// The rewarded-video stand-in: scripted outcomes for tests, and an
// interactive placeholder over the stage for players; the reader of the
// service's failure text.
#include <cmath>
#include <nlohmann/json.hpp>

#include "runtime/device/device.hpp"
#include "runtime/device/internal.hpp"
#include "runtime/display/shape.hpp"
#include "runtime/display/stage.hpp"
#include "runtime/display/text_field.hpp"
#include "runtime/runtime.hpp"

namespace rt::device {

namespace {

constexpr double kTickMs = 100;  // the placeholder's progress steps
const char* const kNoVideo = R"({"error_code":1,"error_description":"no video available"})";
const char* const kBusy = R"({"error_code":2,"error_description":"a video is already showing"})";

// The placeholder "video": a dark panel over the whole stage with the word
// VIDEO, a progress bar, a countdown and a close control. It takes every
// tap on the stage while it shows.
class VideoPlaceholder : public Node {
public:
    VideoPlaceholder();
    void start();
    void stop() { timer_->stop(); }

protected:
    std::string kindName() const override { return "VideoPlaceholder"; }

private:
    void step();
    std::shared_ptr<Timer> timer_;
    Ptr<Shape> bar_;
    Ptr<TextField> countdown_;
};

// Shared by the functions below. The placeholder is held weakly because the stage owns it: once
// the node is gone the pointer expires and no video counts as showing.
struct VideoState {
    VideoOutcome outcome = VideoOutcome::Interactive;
    std::string failureJson;
    VideoListener listener;
    bool initialised = false;
    int requests = 0;
    std::weak_ptr<Node> placeholder;
};

VideoState& V() {
    static VideoState v;
    return v;
}

// Queues one event for the listener, so nothing is delivered inside the caller. The event and its
// text are captured by value, as the caller's strings may be gone by then. With no listener set at
// delivery, the event is dropped.
void notify(VideoEvent e, const std::string& json = "") {
    detail::schedule([e, json] {
        // The listener as it is at delivery; a copy, as it may replace itself.
        VideoListener l = V().listener;
        if (l) l(e, json);
    });
}

Ptr<TextField> label(const std::string& name, const std::string& text, double size, double x, double y,
                     double width) {
    auto t = rt::make<TextField>();
    t->setName(name);
    TextFormat f;
    f.size = size;
    f.color = 0xFFFFFF;
    f.bold = true;
    f.align = TextAlign::Center;
    t->setDefaultTextFormat(f);
    t->setWidth(width);
    t->setHeight(size * 1.2 + 2 * TextField::kGutter);
    t->setPosition(x, y);
    t->setText(text);
    return t;
}

constexpr double kBarX = 268, kBarY = 430, kBarW = 600, kBarH = 14;

// The repeat count comes from the two constants: 5 s * 1000 / 100 ms = 50 ticks, after which the
// timer completes and the reward is due.
VideoPlaceholder::VideoPlaceholder() : timer_(Timer::create(kTickMs, static_cast<int>(kVideoSeconds * 1000 / kTickMs))) {
    setName("rt_video");
    graphics().beginFill(0x0B0E14, 0.96);
    graphics().drawRect(0, 0, kStageWidth, kStageHeight);
    graphics().endFill();

    addChild(label("rt_video_title", "VIDEO", 110, 0, 220, kStageWidth));

    auto track = rt::make<Shape>();
    track->graphics().beginFill(0x3A3F4B);
    track->graphics().drawRect(kBarX, kBarY, kBarW, kBarH);
    track->graphics().endFill();
    addChild(track);
    bar_ = rt::make<Shape>();
    bar_->setName("rt_video_bar");
    bar_->graphics().beginFill(0xE8B23A);
    // Drawn from x = 0, with the node itself moved to kBarX, so that scaling x grows the bar from
    // its left edge. The track never scales and can hold the offset in its drawing.
    bar_->graphics().drawRect(0, kBarY, kBarW, kBarH);
    bar_->graphics().endFill();
    bar_->setPosition(kBarX, 0);
    bar_->setScaleX(0);
    addChild(bar_);
    countdown_ = label("rt_video_countdown", "", 30, 0, kBarY + 30, kStageWidth);
    addChild(countdown_);

    auto close = rt::make<Node>();
    close->setName("rt_video_close");
    close->graphics().lineStyle(2, 0xFFFFFF);
    close->graphics().beginFill(0x4A505C);
    close->graphics().drawRoundRect(0, 0, 56, 56, 12);
    close->graphics().endFill();
    close->setPosition(kStageWidth - 80, 24);
    close->setButtonMode(true);
    // The X label inside must not take the tap itself; the listener sits on the control.
    close->setMouseChildren(false);
    close->addChild(label("rt_video_x", "X", 34, 0, 4, 56));
    close->addEventListener(Ev::TouchTap, "rt_video_close", [](Event&) { closeVideo(); });
    addChild(close);
}

// Needs V().placeholder to name this node before the timer completes, since the reward is sent
// only if it still does. The direct step() fills in the countdown at once; otherwise it would stay
// blank until the first tick.
void VideoPlaceholder::start() {
    timer_->onTimer([this] { step(); });
    timer_->onComplete([this] {
        // Watched to the end: the reward, once, and only for the video showing.
        if (V().placeholder.lock().get() == this) notify(VideoEvent::Reward);
    });
    timer_->start();
    step();
}

void VideoPlaceholder::step() {
    const double total = kVideoSeconds * 1000;
    const double done = std::min(total, timer_->currentCount() * kTickMs);
    bar_->setScaleX(done / total);
    // Rounds up to whole seconds: after 1 tick 4.9 s are left and "5" shows, after 10 ticks
    // exactly 4 are left and "4" shows. The tiny subtraction stops a rounding error just above a
    // whole number from showing one second too many.
    countdown_->setText(std::to_string(static_cast<int>(std::ceil((total - done) / 1000 - 1e-9))));
}

// Numbers and flags are written as their JSON text, so 1 gives "1" and true gives "true"; null,
// arrays and objects give "". Strings go through forLog, which cuts and escapes them.
std::string fieldText(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) return "";
    if (it->is_string()) return forLog(it->get_ref<const std::string&>());
    if (it->is_number() || it->is_boolean()) return forLog(it->dump());
    return "";
}

}  // namespace

const char* videoEventName(VideoEvent e) {
    switch (e) {
        case VideoEvent::Opened: return "opened";
        case VideoEvent::Reward: return "reward";
        case VideoEvent::Closed: return "closed";
        case VideoEvent::Failed: return "failed";
    }
    return "event";
}

// The key is neither stored nor logged. The flag does not gate anything here: a request made
// without it is logged and still runs.
void initAds(const std::string& appKey) {
    V().initialised = true;
    rt::log(std::string("ads: initialised, ") + (appKey.empty() ? "no application key set" : "application key set"));
}

bool adsInitialised() { return V().initialised; }
void setVideoListener(VideoListener l) { V().listener = std::move(l); }
int videoRequests() { return V().requests; }

void scriptVideo(VideoOutcome o, const std::string& failureJson) {
    V().outcome = o;
    V().failureJson = failureJson;
}

// Being alive is not enough: a placeholder that something still holds but that has left the stage
// does not count, so a new request may then replace it.
bool videoShowing() {
    auto p = V().placeholder.lock();
    return p && p->onStage();
}

// Every request is counted, failed ones included. A scripted outcome queues its whole sequence
// before returning. The interactive one queues only Opened; Reward comes later from the timer and
// Closed from closeVideo().
void showRewardedVideo() {
    VideoState& v = V();
    ++v.requests;
    if (!v.initialised) rt::log("ads: a video was asked for before initAds");
    switch (v.outcome) {
        case VideoOutcome::Watched:
            notify(VideoEvent::Opened);
            notify(VideoEvent::Reward);
            notify(VideoEvent::Closed);
            return;
        case VideoOutcome::Skipped:
            notify(VideoEvent::Opened);
            notify(VideoEvent::Closed);
            return;
        case VideoOutcome::Failed:
            notify(VideoEvent::Failed, v.failureJson.empty() ? kNoVideo : v.failureJson);
            return;
        case VideoOutcome::Interactive: break;
    }
    if (videoShowing()) {
        notify(VideoEvent::Failed, kBusy);
        return;
    }
    auto p = rt::make<VideoPlaceholder>();
    rt::stage()->addChild(p);
    // Recorded before start(), whose completion handler compares the node with this pointer.
    v.placeholder = p.shared();
    p->start();
    notify(VideoEvent::Opened);
}

void closeVideo() {
    auto p = std::static_pointer_cast<VideoPlaceholder>(V().placeholder.lock());
    if (!p) return;
    // Cleared first, so a second call returns early and Closed is sent once per placeholder. It
    // also makes the completion check fail, so no reward can be queued after this point. The local
    // pointer keeps the node alive while it is removed.
    V().placeholder.reset();
    p->stop();
    p->removeFromParent();
    notify(VideoEvent::Closed);
}

VideoFailure parseVideoFailure(const std::string& json) {
    VideoFailure out;
    try {
        // With exceptions off, malformed text yields a discarded value, which is not an object and
        // so returns valid = false. {"error_code":1} gives valid = true, code "1" and an empty
        // description.
        const auto j = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
        if (!j.is_object()) return out;
        out.valid = true;
        out.code = fieldText(j, "error_code");
        out.description = fieldText(j, "error_description");
    } catch (...) {
        // A fresh result, so that a throw halfway through cannot leave valid set with only some
        // fields filled.
        return VideoFailure{};
    }
    return out;
}

namespace detail {

// Unlike closeVideo(), sends no Closed event. The timer is stopped even when the node is left
// where it is, so an old placeholder no longer ticks.
void resetVideo() {
    VideoState& v = V();
    if (auto p = std::static_pointer_cast<VideoPlaceholder>(v.placeholder.lock())) {
        p->stop();
        // Only a placeholder of the current runtime's stage is taken down.
        Runtime* r = Runtime::current();
        if (r && r->stage()->contains(p.get())) p->removeFromParent();
    }
    // Drops the listener too, so an event delivered after this finds nobody to call until a new
    // one is set.
    v = VideoState{};
}

}  // namespace detail

}  // namespace rt::device

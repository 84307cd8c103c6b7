/*
 * Runs the credit overlay. Once on the stage it hears keys and releases there and refreshes itself
 * every frame: released turns a control's name into a page change or a video request, and update
 * keeps the credit, the wait and the caption in step with the global state. A video is requested
 * through the root clip, which comes back to rewardCash to pay it. The paths meet in
 * globalVar::cashKeep, the clock second at which the wait ends, or 0 for no wait.
 */
#include "shell/supplies_overlay.hpp"

#include <cmath>
#include <cstdio>

#include "shell/screen_manager.hpp"
#include "shell/startup.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

namespace {
// The listeners are added and removed under these names, so landed and remover must use the same
// ones.
const char* const kBack = "ammo.checkKeypress";
const char* const kRelease = "ammo.released";
const char* const kFrame = "ammo.update";
}  // namespace

ammoClip::ammoClip(the_game* main) : rt::Clip("ammoClip"), main_class(main) {
    setName("ammo");
    showFrame(1);
    // The credit animation rests on its last frame until a caller plays it.
    if (auto anim = find<rt::Clip>("moneyAnim")) anim->showFrame(anim->totalFrames());
    probeFile_ = the_game::storageProbeFile();
    rt::onFirstAddedToStage(*this, "ammo.landed", [this] { landed(); });
}

void ammoClip::landed() {
    auto st = rt::stage();
    st->addEventListener(rt::Ev::KeyDown, this, kBack, [this](rt::Event& e) { checkKeypress(e); });
    st->addEventListener(rt::Ev::MouseUp, this, kRelease, [this](rt::Event& e) { released(e); });
    addEventListener(rt::Ev::EnterFrame, kFrame, [this](rt::Event&) { update(); });
}

void ammoClip::remover() {
    globalVar::saveShared();
    auto st = rt::stage();
    st->removeEventListener(rt::Ev::KeyDown, this, kBack);
    st->removeEventListener(rt::Ev::MouseUp, this, kRelease);
    removeEventListener(rt::Ev::EnterFrame, kFrame);
    // An overlay taken down before it reached the stage must not attach its listeners on a later
    // arrival.
    rt::cancelFirstAddedToStage(*this, "ammo.landed");
    permission_.cancel();
}

std::string ammoClip::ammoText(int index) const { return main_class->myXML.text("ammo", index); }

void ammoClip::setTitle(const std::string& text) {
    if (auto t = find<rt::TextField>("title1")) t->setText(text);
}

void ammoClip::showLoading(bool on) {
    for (const char* n : {"cashVidLoading", "cashVidClose"})
        if (auto c = find(n)) c->setVisible(on);
}

void ammoClip::restoreVolume() {
    if (globalVar::soundsOn) rt::SoundMixer::setVolume(1);
}

void ammoClip::update() {
    if (auto t = find<rt::TextField>("money")) t->setText(std::to_string(globalVar::money));
    // No wait is longer than one video's: an end further ahead comes from a
    // clock set back since the video, and is taken as an hour from now.
    const int64_t latest = static_cast<int64_t>(std::floor(rt::device::wallClock())) + kCashWaitSeconds;
    // With the clock at 10000, latest is 13600: a stored end of 50000 becomes 13600, while 12000
    // or 0 stays as it is.
    if (globalVar::cashKeep > latest) globalVar::cashKeep = latest;
    const int page = currentFrame();
    // Done once per return from page 2, not in every frame, which would lift the silence that an
    // opening video sets.
    if (page == 1 && !volumeFlag_) {
        restoreVolume();
        volumeFlag_ = true;
    }
    if (page == 2) {
        const double now = rt::device::wallClock();
        // Cleared before the caption is chosen, so the frame that reaches the end already shows
        // the ordinary caption, and cashVid responds again.
        if (globalVar::cashKeep != 0 && now >= globalVar::cashKeep) globalVar::cashKeep = 0;
        volumeFlag_ = false;
        // Only the first frame of a visit hides the loading box; later it may be showing because
        // playCashVid asked for a video.
        if (!firstFrame_) {
            showLoading(false);
            firstFrame_ = true;
        }
        auto loading = find("cashVidLoading");
        if (globalVar::cashKeep != 0)
            setTitle(countdown(globalVar::cashKeep - now));
        else if (!loading || !loading->visible())
            setTitle(ammoText(5));
        // While the loading box shows, the caption keeps its loading text.
    } else {
        firstFrame_ = false;
    }
}

std::string ammoClip::countdown(double s) {
    // Written as a negation so that NaN becomes 0 too, not just negative values.
    if (!(s > 0)) s = 0;
    // Part seconds are dropped: 3725.9 gives 3725, which is 1 h, 2 min and 5 s, shown as
    // "01:02:05". From 3599.9 the hours are 0 and the text is "59:59".
    const long long total = static_cast<long long>(std::floor(s));
    const long long hours = total / 3600, minutes = (total % 3600) / 60, seconds = total % 60;
    char buf[48];
    if (hours > 0)
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
    return buf;
}

void ammoClip::released(rt::Event& e) {
    // A release without a target gets an empty name, which matches no branch.
    const std::string name = e.target ? e.target->name() : std::string();
    const int page = currentFrame();
    if (name == "upgrade") {
        if (page == 1) {
            showFrame(2);
        } else if (page == 2) {
            backSound_.play();
            showFrame(1);
            main_class->setX(kNudgeX);
        }
    } else if (name == "backOut") {
        backSound_.play();
        showFrame(1);
        main_class->setX(kNudgeX);
        restoreVolume();
    } else if (name == "cashVid") {
        if (globalVar::cashKeep == 0) {
            // The video does not wait for the user's answer, which is only logged.
            askStoragePermission();
            playCashVid();
        }
    } else if (name == "cashVidClose") {
        // Puts back the display and the volume only. The request already made stands, and a reward
        // that still arrives is paid.
        restoreVolume();
        showLoading(false);
        setTitle(ammoText(5));
    }
}

void ammoClip::askStoragePermission() {
    permission_.cancel();
    permission_ = rt::device::requestStoragePermission(
        probeFile_,
        [](bool granted) { rt::log(std::string("User's decision: ") + (granted ? "granted" : "denied")); }, this);
}

void ammoClip::playCashVid() {
    tapSound_.play();
    // The box has to be visible for the loading text to last: when no wait is running, update
    // restores caption 5 in any frame of page 2 that finds it hidden.
    showLoading(true);
    setTitle(ammoText(11));
    if (root_clip* root = main_class->root())
        root->adRewardShow("cash");
    else
        rt::log("AMMO - > no root clip to show the credit video");
    globalVar::saveShared();
}

void ammoClip::creditCashVideo() {
    // A wait already running keeps its end: with cashKeep at 13600, a video paid at 11000 does not
    // move it. The credit is added either way.
    if (globalVar::cashKeep == 0)
        globalVar::cashKeep = static_cast<int64_t>(std::floor(rt::device::wallClock())) + kCashWaitSeconds;
    credit::earn(kCashReward);
}

void ammoClip::rewardCash() {
    creditCashVideo();
    showFrame(1);
    purchaseSound_.play();
    playMoneyAnim("+" + std::to_string(kCashReward));
    rt::log("CASH VIDEO CLICKED");
    globalVar::saveShared();
}

void ammoClip::playMoneyAnim(const std::string& amount, int fromFrame) {
    if (auto anim = find<rt::Clip>("moneyAnim")) anim->playFrom(fromFrame);
    if (auto t = find<rt::TextField>("moneyAnim.anim.money")) t->setText(amount);
}

void ammoClip::checkKeypress(rt::Event& e) {
    // On other pages the key is not consumed here and stays available to other listeners.
    if (e.keyCode != rt::key::Back || currentFrame() != 2) return;
    e.consume();
    showFrame(1);
    backSound_.play();
}

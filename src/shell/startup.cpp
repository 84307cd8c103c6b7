/*
 * Builds the root clip, which brings up the device, the saved state and the screen manager, then
 * stays on as the receiver of two callbacks. For a video, adRewardShow notes the reward type,
 * videoNotice follows the service's events, and adRewardComplete pays by that type once the video
 * closes. For errors, catchError logs one and disarms itself until a delayed addError arms it
 * again. Both callbacks hold the root weakly, so neither reaches a destroyed clip.
 */
#include "shell/startup.hpp"

#include <algorithm>
#include <cctype>

#include "runtime/sound/sound.hpp"
#include "shell/play_screen.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

void game::start() {
    auto root = rt::make<root_clip>();
    rt::stage()->addChild(root);
    // Start-up takes weak handles to the root, so it has to run on the finished object: inside the
    // constructor weak_from_this would still be empty.
    root->startApplication();
}

root_clip::root_clip() {
    setClassName("root_clip");
    setName("root");
    stop();
}

void root_clip::startApplication() {
    if (started_) return;
    started_ = true;
    // (The renderer has a single quality: there is no stage quality to lower.)
    rt::device::keepAwake(true);
    rt::device::setFullScreen(true);
    // The first use of the global state loads it from the save stores.
    globalVar::ensureLoaded();
    // Comes after the load, so a stored language is kept and only the mark "na" is replaced by one
    // derived from the device.
    if (globalVar::local == "na") {
        rt::log("LOCAL = NA");
        globalVar::local = localFor(rt::device::language());
    }
    // The advertising key is a setting; none is built in.
    rt::device::initAds(rt::device::setting("ad_app_key"));
    std::weak_ptr<rt::Node> weak = weak_from_this();
    rt::device::setVideoListener([weak](rt::device::VideoEvent e, const std::string& failure) {
        if (auto n = weak.lock()) static_cast<root_clip&>(*n).videoNotice(e, failure);
    });
    rewardAwarded = false;
    addError();
    // (Sound always mixes with the other audio of the desktop: no audio mode to set.)
    game = rt::make<the_game>();
    game->setName("game");
    game->setPosition(the_game::kHomeX, the_game::kHomeY);
    addChild(game);
}

std::string root_clip::localFor(const std::string& deviceCode) {
    struct Row {
        const char* device;
        const char* local;
    };
    static const Row table[] = {{"en", "en"}, {"zh-cn", "ch"}, {"es", "sp"}, {"ru", "ru"},
                                {"de", "gr"}, {"it", "it"},    {"tr", "tk"}, {"fr", "fr"}};
    std::string code = deviceCode;
    // Brings the code into the table's form: "zh_CN" becomes "zh-cn" and gives "ch" at once.
    // "de_AT" becomes "de-at", matches no row, is cut to "de" and gives "gr". "pt_BR" fails both
    // passes and ends as "en".
    std::replace(code.begin(), code.end(), '_', '-');
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const Row& r : table)
        if (code == r.device) return r.local;
    // A region the table does not name ("de-AT", "fr-CA") keeps its language;
    // Chinese is only the simplified "zh-CN".
    const std::string language = code.substr(0, code.find('-'));
    if (language != "zh")
        for (const Row& r : table)
            if (language == r.device) return r.local;
    return "en";
}

// ---------------------------------------------------------------------------
// rewarded videos

void root_clip::adRewardShow(const std::string& type) {
    // The video events carry no reward type, so it is held here until the video closes; a later
    // request overwrites it.
    rewardType = type;
    rt::device::showRewardedVideo();
}

void root_clip::videoNotice(rt::device::VideoEvent e, const std::string& failure) {
    using rt::device::VideoEvent;
    switch (e) {
        case VideoEvent::Opened:
            rt::log("ROOT - > VIDEO OPENED");
            // Closed leaves the mark set, so it is cleared for each new video; otherwise one
            // closed early would be paid on the strength of the video before it.
            rewardAwarded = false;
            rt::SoundMixer::setVolume(0);
            break;
        case VideoEvent::Reward:
            rt::log("ROOT - > VIDEO REWARD");
            // Only noted here: the payment waits for Closed, which first brings the volume back.
            rewardAwarded = true;
            break;
        case VideoEvent::Closed:
            rt::log("ROOT - > VIDEO CLOSED");
            if (globalVar::soundsOn) rt::SoundMixer::setVolume(1);
            if (rewardAwarded) adRewardComplete("");
            break;
        case VideoEvent::Failed: {
            const rt::device::VideoFailure f = rt::device::parseVideoFailure(failure);
            rt::log("ROOT - > VIDEO FAILED");
            rt::log("error_code: " + f.code);
            rt::log("error_description: " + f.description);
            break;
        }
        default: rt::log(std::string("ROOT - > VIDEO ") + rt::device::videoEventName(e)); break;
    }
}

void root_clip::adRewardComplete(const std::string&) {
    if (rewardType == "cash") {
        // rewardCash saves by itself, while creditCashVideo leaves that to its caller, hence the
        // save in the other branch.
        if (game && game->ammo) {
            game->ammo->rewardCash();
        } else {
            // The overlay that asked is gone: pay all the same.
            ammoClip::creditCashVideo();
            rt::log("ROOT - > CASH VIDEO PAID WITHOUT AN OVERLAY");
            globalVar::saveShared();
        }
    } else if (rewardType == "bonus") {
        rt::Ptr<PlayScreen> screen = game ? game->play_screen.handle() : nullptr;
        // A handle alone is not enough: with the screen off the stage or without children the
        // bonus is paid directly, so the credit is not lost.
        if (screen && screen->onStage() && screen->numChildren() > 0)
            screen->rewardBonus();
        else
            payBonusVideo();
    } else {
        rt::log("ROOT - > NO REWARD FOR '" + rewardType + "'");
    }
}

void root_clip::payBonusVideo() {
    credit::earn(kBonusReward);
    globalVar::showBonusNum = -1;
    rt::log("ROOT - > BONUS VIDEO PAID WITHOUT THE END SCREEN");
    globalVar::saveShared();
}

// ---------------------------------------------------------------------------
// uncaught errors

void root_clip::addError() {
    // Runs at start-up and again after each silent period. Every call arms the handler and reports
    // what was held back, but the runtime's handler is set only the first time.
    armed_ = true;
    // If five errors come within one period, the first is logged in full and the other four are
    // counted, so this reports "4 more errors". The count then starts again from 0.
    if (suppressed_ > 0) {
        rt::log("ERROR: " + std::to_string(suppressed_) + (suppressed_ == 1 ? " more error" : " more errors") +
                " in the " + std::to_string(static_cast<int>(kErrorRearmMs)) + " ms after it, not shown");
        suppressed_ = 0;
    }
    if (installed_) return;
    installed_ = true;
    std::weak_ptr<rt::Node> weak = weak_from_this();
    rt::Runtime::get().setErrorHandler([weak](const std::string& where, const std::string& what) {
        if (auto n = weak.lock())
            static_cast<root_clip&>(*n).catchError(where, what);
        else
            rt::log("ERROR: " + what);
    });
}

void root_clip::catchError(const std::string& where, const std::string& what) {
    // Consumed in every case; while disarmed it is only counted, and the
    // count is logged when the handler re-arms.
    if (!armed_) {
        ++suppressed_;
        return;
    }
    rt::log("ERROR: " + what + "\n    at " + where);
    // From here until the delay runs addError, errors are only counted. They return before they
    // touch interval, so a steady stream of errors cannot prolong the silence.
    armed_ = false;
    interval.cancel();
    interval = rt::delay(kErrorRearmMs, [this] { addError(); }, this);
}

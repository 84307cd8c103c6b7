// Start-up and application events: the root clip, the application's
// outermost clip for the whole run. Its startApplication prepares the
// device, decides the language on the first run, sets up the rewarded-video
// service and the uncaught-error handler, and creates the screen manager.
// It also dispatches rewarded videos: a screen asks for one with
// adRewardShow, and the reward is paid through that screen when the service
// reports it.
#pragma once

#include <string>
#include <vector>

#include "runtime/device/device.hpp"
#include "runtime/rt.hpp"

class the_game;

namespace game {
// Builds the root clip on the stage and runs startApplication.
void start();
// The symbols of the first screens (the start-up clip, the trophy pop-up
// made with it, the title): the window's first frame waits for their art
// only, the rest loads behind it.
inline const std::vector<std::string> kFirstArt{"introClip", "trophyDingClip", "splash"};
}  // namespace game

class root_clip : public rt::Clip {
public:
    root_clip();

    static constexpr double kErrorRearmMs = 1000;
    static constexpr int kBonusReward = 200;

    rt::Ptr<the_game> game;       // the one screen manager
    std::string rewardType;       // "cash" or "bonus": the video asked for last
    bool rewardAwarded = false;   // the service reported the reward of the video showing
    rt::Delay interval;           // the pending re-arm of the error handler

    // Runs once.
    void startApplication();

    // Remembers the reward type and asks the service for a rewarded video.
    void adRewardShow(const std::string& type);
    // Pays the reward of rewardType through the screen that asked; when that
    // screen is gone the reward is still credited and saved, only its
    // animation is lost.
    void adRewardComplete(const std::string& ignored = "");

    // The uncaught-error handler: logs "ERROR: " and the message, then stays
    // silent for 1000 ms, counting the errors it does not show; re-armed,
    // it logs their number.
    void catchError(const std::string& where, const std::string& what);
    void addError();

    // The program's language code for a device language code ("en", "ch",
    // "sp", "ru", "gr", "it", "tk", "fr"; "en" for any other).
    static std::string localFor(const std::string& deviceCode);

    // The end screen's bonus video paid without its animation: +200 credit,
    // the next offer at the third win after it, and a save.
    static void payBonusVideo();

private:
    void videoNotice(rt::device::VideoEvent e, const std::string& failureJson);
    bool started_ = false;
    bool armed_ = false;
    bool installed_ = false;
    int suppressed_ = 0;  // errors while disarmed
};

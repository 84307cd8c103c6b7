// The supplies overlay: the layer the screen manager keeps on top of the
// menus. Its frames are its pages: 1 the credit bar, 2 the credit page with
// the rewarded credit video, 11 and 12 the rating prompt, 13 a notice. It
// carries the credit animation `moneyAnim` through which every credit change
// is shown, hears releases on the whole stage and acts by control name, and
// saves the global state when it is taken down.
#pragma once

#include <string>

#include "runtime/device/device.hpp"
#include "runtime/rt.hpp"
#include "runtime/sound/sound.hpp"

class the_game;

class ammoClip : public rt::Clip {
public:
    explicit ammoClip(the_game* main);

    static constexpr int kCashReward = 400;          // credit paid by the credit video
    static constexpr int kCashWaitSeconds = 3600;    // wait before the next credit video
    static constexpr double kNudgeX = 550;           // the view nudge of upgrade and backOut

    the_game* main_class;

    // Saves the global state and drops every listener of the overlay.
    void remover();
    // Pays a watched credit video: the credit, the wait, page 1, the sound,
    // the animation "+400", and a save.
    void rewardCash();
    // The credit and the wait of a watched credit video, without anything
    // shown (the overlay's rewardCash, and the root clip when no overlay
    // exists any more). The caller saves.
    static void creditCashVideo();

    // Plays the credit animation with an amount text ("+400", "-690"), from
    // its frame 1 (the armoury's purchases play it from frame 2).
    void playMoneyAnim(const std::string& amount, int fromFrame = 1);

    // The caption of the wait: [hh:]mm:ss of the seconds left.
    static std::string countdown(double secondsLeft);

private:
    void landed();
    void update();
    void released(rt::Event& e);
    void checkKeypress(rt::Event& e);
    void playCashVid();
    void askStoragePermission();
    void restoreVolume();
    void showLoading(bool on);
    void setTitle(const std::string& text);
    std::string ammoText(int index) const;

    bool firstFrame_ = false;  // the first frame of a visit to page 2 has run
    bool volumeFlag_ = true;   // false after a frame of page 2, until page 1 restores the volume
    std::string probeFile_;
    rt::Delay permission_;
    rt::Sound backSound_{"ui_back"};
    rt::Sound tapSound_{"ui_previous"};
    rt::Sound purchaseSound_{"ui_purchase"};
};

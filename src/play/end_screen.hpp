// The end screen of the three play screens: the HUD child `ender`, an
// instance of the art symbol `endScreenClip` (assets/art/play_end.json):
//   frame 1  win page   frame 2  fail page   frame 4  mini-game result page
// It settles an attempt: counts wins and fails, judges the accuracy and
// headshot medals of the screen's weapon (50 credit each, once per row),
// pays the scene's credit, re-creates the supplies overlay, saves, and then
// runs the controls: continue, retry, menu, armoury, the kill photo, the
// hint box (1000 credit, or the walkthrough page), the sniper's bonus video
// and the weapon-variant picker of the pistol and assault-rifle screens.
//
// How a play screen uses it (PlayScreenBase does all of this; after the HUD
// is added; `photo` is the screen's KillPhoto; see docs/end-screen.md):
//   end = std::make_unique<EndScreen>(*this, scene, *photo,
//             EndScreenSettings::sniper(),   // or pistol(gametype), assaultRifle()
//             EndScreen::Hooks{
//                 .halt = [this] { endSlowMotion(); gun->at<rt::Clip>("main")->stop(); },
//                 .dropKeypress = [this] { removeKeypress(); },
//                 .goToMenu = [this] { goToMenu(); },
//                 .restartMission = [this] { restartMission(); },
//                 .continueMission = [this] { /* stop sounds, ui_click, remover, nextMission */ }});
//   per frame, at the win / fail steps:
//       if (scene->win && gamePlay) end->showWin();
//       if (scene->fail && gamePlay) end->showFail();
//   per frame, at the credit-animation step:   end->update();
//   hudButtons():                              end->arm();
//   rewardBonus() (sniper):                    end->rewardBonus();
//   back key:   if (end->shown()) { e.consume(); end->backKey(); } else { pause ... }
//   remover():                                 end->remover();
// The constructor parks `anim` at frame 55 and `gunPick` at 38 and hides
// `ender`. Retry saves the global state before it calls restartMission.
//
// A scene without a hint (the tutorial) leaves hintNum at EndScreen::kNoHint:
// its end screen shows no hint control, and the hint controls do nothing and
// charge nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "play/hint_box.hpp"
#include "runtime/rt.hpp"
#include "shell/weapon_picker.hpp"

class PlayScreen;
class MissionScene;
class KillPhoto;

// How the end screen differs among the play screens.
struct EndScreenSettings {
    // The weapon's medal lists of globalVar and its lifetime totals, which
    // a win that counted more hits than shots takes the excess from.
    std::string accList = "bonusAcc";
    std::string headList = "bonusHead";
    std::string weaponShots = "sniperShots";
    std::string weaponHits = "sniperHits";
    // The weapon state the win page leaves (the fail page always "idle").
    std::string winAction = "idle";
    // The bonus-replay cover over continue: its `img` frame and the caption
    // bonus[blockerTitle] (bonus[4] below it).
    int blockerFrame = 4;
    int blockerTitle = 0;
    // The rewarded bonus video offered from the second win of a run on
    // (wins count showBonusNum only where it is offered).
    bool bonusVideo = true;

    // The weapon-variant picker `gunPick` of the end screen.
    struct Picker {
        bool enabled = false;
        PickGun::Page page = PickGun::Page::None;  // the page `pick` opens
        int pickFrame = 0;                         // `pick` opens it only at this frame
        std::vector<std::pair<int, int>> everyFrame;  // per frame: frame a becomes b
        int armedFrame = 0;                        // shown once armed (0: left as is)
        PickGun::Rules rules;                      // back key
    } picker;

    static EndScreenSettings sniper();
    static EndScreenSettings pistol(int gametype);  // 2 the pistol, 4 the .22
    static EndScreenSettings assaultRifle();
};

class EndScreen {
public:
    static constexpr int kWinPage = 1, kFailPage = 2, kResultPage = 4;
    static constexpr int kAnimCredit = 50, kAnimRest = 55;
    static constexpr int kStarHeld = 90, kStarEarned = 2;
    static constexpr int kMedalBonus = 50, kHintPrice = 1000;
    static constexpr double kEndViewY = 280, kHintViewX = HintBox::kViewX;
    static constexpr int kNoHint = -1;

    // The parts of settling an attempt and of leaving that belong to the screen.
    struct Hooks {
        std::function<void()> halt;             // win/fail: slow motion ends, the weapon clip stops
        std::function<void()> dropKeypress;     // the screen's back-key handler off
        std::function<void()> goToMenu;         // mainMenu, and the back key on the end screen
        std::function<void()> restartMission;   // retry, after the save
        std::function<void()> continueMission;  // cont
    };

    EndScreen(PlayScreen& screen, rt::Ptr<MissionScene> scene, KillPhoto& photo, EndScreenSettings settings,
              Hooks hooks);
    ~EndScreen();
    EndScreen(const EndScreen&) = delete;
    EndScreen& operator=(const EndScreen&) = delete;

    // The win and fail branches; each ends with the screen's hudButtons().
    void showWin();
    void showFail();
    // hudButtons(): the photo placed, the overlay re-created ahead of the
    // screen's back-key handler, the state saved, the controls live.
    void arm();
    // Per frame: the credit animation at anim frame 50 (once per showing),
    // and the picker's closed frames.
    void update();
    // The end screen shows (any page).
    bool shown() const;
    // The back key while it shows: the menu when the overlay is collapsed
    // and neither the hint box nor the picker is open; else they close.
    void backKey();
    // The bonus video's reward: +200, the next offer three wins on; saved.
    void rewardBonus();
    // The controls' handler dropped (the screen's remover).
    void remover();

    // A tap on an end-screen control, by name (the touch-begin handler).
    void control(const std::string& name);

    int earning = 0;  // credit earned on this end screen
    int accNum = 0;   // accuracy of the attempt in per cent (before the cap)
    bool armed() const { return armed_; }
    const rt::Ptr<rt::Clip>& ender() const { return ender_; }
    PickGun* picker() const { return picker_.get(); }
    const EndScreenSettings& settings() const { return settings_; }

    // Accuracy in whole per cent: floor(hits × 100 / shots); with no shots
    // 100 when hits were counted, else 0.
    static int accuracyPercent(int hits, int shots);

private:
    void stopPlay();
    void medals();
    void recreateOverlay();
    void playCredit(const std::string& amount, int fromFrame);
    bool hasHint() const;
    void showHintControl();
    void closeHint();
    void openCreditPage();
    void closeMessage();
    void offerVideo();
    void hideVideoBox();   // the video's waiting box back at its frame 1, hidden
    void closeVideoBox();
    std::string text(const std::string& element, int index) const;
    void setText(const std::string& path, const std::string& value) const;
    rt::Ptr<rt::Clip> clip(const std::string& path) const;

    PlayScreen& screen_;
    rt::Ptr<MissionScene> scene_;
    KillPhoto& photo_;
    EndScreenSettings settings_;
    Hooks hooks_;
    rt::Ptr<rt::Clip> ender_;
    rt::Ptr<rt::Clip> anim_;  // the credit animation `anim`
    std::unique_ptr<PickGun> picker_;
    std::unique_ptr<HintBox> hint_;
    bool armed_ = false;
};

// PlayScreenBase: what the sniper, pistol and assault-rifle play screens
// share. A screen derived from it builds its own weapon and runs its own
// per-frame update in its own order; the base gives it the scene slot, the
// HUD with its side menu, pause and leave countdown, the back key, the
// background notices, the killed animation and the end-flag polling, the
// statistics fold into the screen's own weapon totals, the ways out (menu,
// retry, continue), the end screen's arming and every timer and delay the
// screen owns, which `remover` cancels.
//
// A derived screen's constructor, in its own order:
//   placeScene(...); <its weapon>; placeHud(); <its HUD details>;
//   listenHudMenu(); <its own handlers>;
// and its on-stage handler calls onStageCommon(). Its per-frame update
// calls the step functions below where its order puts them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/rt.hpp"
#include "shell/mission_scene.hpp"
#include "shell/play_screen.hpp"

class the_game;
class EndScreen;  // play/end_screen.hpp: the win, fail and result pages
class KillPhoto;  // play/kill_photo.hpp: the headshot souvenir and its badge

class PlayScreenBase : public PlayScreen {
public:
    // Whose lifetime statistics an attempt folds into.
    enum class Weapon { Sniper, Pistol, AssaultRifle };

    // The points where the three screens differ in the shared parts.
    struct Traits {
        Weapon weapon = Weapon::Sniper;
        std::string className;           // "the_game_itself", "the_game_itself2", ...
        int hudFrame = 1;                // 1 the sniper layout, 2 the pistol / assault-rifle layout
        rt::Ev menuEvent = rt::Ev::TouchBegin;  // the HUD's side-menu dispatch: touch-begin or tap
        double pauseDelayMs = 40;        // pause: the clock goes to 0 this long after the overlay shows
        bool pauseNeedsCanPause = true;  // "btn_pause" only while canPause holds, with ui_tap
        bool resumeCancelsPause = false; // resume cancels a pending pause step
        bool removesEveryChild = false;  // remover takes off every child, the scene too
        std::string removerLog;          // the tear-down's debug line ("game_1_REMOVER()"); empty: none
    };

    PlayScreenBase(the_game* main, Traits traits);
    ~PlayScreenBase() override;

    const Traits& traits() const { return traits_; }

    // --- state shared by the three screens
    rt::Ptr<MissionScene> bg;        // the hosted scene, missionArray[0] when built
    rt::Ptr<rt::Clip> badge;         // the kill photo's stamp (gui_badge), above the HUD
    rt::Ptr<rt::Node> rifleClip;     // the armoury opened from the end screen
    bool canPause = true;            // a pause may be requested
    bool keypressOn = false;         // this screen's back-key handler is registered
    rt::Delay interval;              // the pending pause step
    // The aim pad: the finger's start and current stage point, start minus current.
    int touchStartX = 0, touchStartY = 0, touchEndX = 0, touchEndY = 0, touchDiffX = 0, touchDiffY = 0;

    // --- PlayScreen
    void hudButtons() override;      // arms the end screen (and saves)
    bool launchRifle() override;     // the armoury over the screen
    void remover() override;         // tear-down; cancels every timer and delay of the screen
    void addKeypress() override;     // registers the back-key handler unless registered
    void rewardBonus() override;     // the end screen's bonus video
    void headshot() override;        // schedules a kill photo

    // --- shared operations
    void removeKeypress();           // drops the back-key handler (keypressOn off)
    void setPause();                 // only while the HUD exists and the end screen is hidden
    void setUnpause();
    // Leave to the hub: the scene's remover, the scene off, the screen's
    // remover, all sound stops, ui_click, the manager's remove_ and
    // select_the_level.
    void goToMenu();
    // Retry: all sound stops, the scene's endCode (a fresh copy into
    // missionArray), the screen's remover, the scene off, ui_click, the
    // manager's reset_ (a new screen on the fresh scene).
    void restartMission();
    // Continue after a win: all sound stops, ui_click, the attempt folded
    // into the weapon totals, the scene's nextMission, the screen's remover.
    void continueMission();

    // A finger moved on the aim pad: its current point and the difference.
    void trackTouch(const rt::Event& e);
    // The finger left the aim pad: the six touch values to 0, touchActive off.
    void clearTouch();

    // One shot at the stage point (568 + x, 320 + y), the weapon's aim off
    // the stage centre, spread by `accuracy` (dx, dy drawn apart, each a
    // whole number from -accuracy to accuracy - 1): into the scene's
    // tracerX, tracerY in its own coordinates, then its bulletPlace.
    void shotAt(double x, double y);

    bool removed() const { return removed_; }
    // Torn down, or emptied by the screen manager without a tear-down: the
    // screen then takes no key and runs no step.
    bool inert() const;
    bool endScreenShowing() const;   // the HUD's `ender` shows (any page)
    rt::Ptr<rt::Clip> hudClipAt(const std::string& path) const;  // a clip of the HUD, empty when missing
    // The HUD's loading screen (empty before placeHud or when the layout has none).
    const rt::Ptr<rt::Clip>& loadScreen() const { return loadScreen_; }
    // The end screen and the kill photo of this screen, built with the HUD
    // (placeHud) for the screen's weapon; null before.
    EndScreen* endScreen() const { return endScreen_.get(); }
    KillPhoto* killPhoto() const { return killPhoto_.get(); }
    // Credit earned on this end screen; accuracy of the attempt in per cent.
    int earning() const;
    int accNum() const;

    // The armoury (`rifles`, built with the screen manager) registers its
    // maker here, as scenes register with the scene factory; without one
    // launchRifle() keeps the end screen as it is.
    using ArmouryMaker = std::function<rt::Ptr<rt::Node>(the_game*)>;
    static bool setArmouryMaker(ArmouryMaker maker);

    // --- timers and delays the screen owns: remover cancels them all, and a
    // callback that comes due after it does nothing.
    rt::Delay schedule(double ms, std::function<void()> fn);
    std::shared_ptr<rt::Timer> makeTimer(double ms, std::function<void()> onTick);

protected:
    // --- building blocks
    // The scene from missionArray[0] as the bottom child (at scale 1 when
    // `resetScale`); currentMission takes its text form.
    void placeScene(bool resetScale);
    // A new hudClip at the layout frame, added; pauser hidden; the end
    // screen built on its `ender` (hidden, `anim` parked at frame 55,
    // `gunPick` at 38); the badge (frame 1, hidden) added above the HUD.
    // The HUD stays at that frame, so the displays the per-frame steps
    // poll are looked up here once.
    void placeHud();
    // The side menu and pause, dispatched by control name on the HUD.
    void listenHudMenu();
    // When the screen comes on stage: missionAdd unless games, activate and
    // deactivate notices, the frame clock at 48, and the back key when
    // `withKeypress`.
    void onStageCommon(bool withKeypress);

    // A listener the screen owns: remover removes it.
    void listen(const rt::Ptr<rt::Node>& node, rt::Ev type, const std::string& key, rt::Handler fn);
    void unlisten(const rt::Ptr<rt::Node>& node, rt::Ev type, const std::string& key);

    // --- per-frame steps
    // The screen's own x and y each lose a twelfth; within one unit they snap to 0.
    void easeOwnShake();
    // The scene's death while the killed animation is at frame 1: onDeath(),
    // then the animation plays from frame 2.
    void pollDeath();
    // The scene's win, then its fail, while gamePlay holds: the end screen's pages.
    void pollWin();
    void pollFail();
    // The end screen's own step: its credit animation once `anim` is at
    // frame 50, and the picker's closed frames.
    void pollEndCredit();
    // The killed animation at frame 220 or later sets the scene's fail.
    void pollKilledEnd();
    // The leave countdown at frame 100: leave when the scene neither won,
    // failed nor died, else resume play.
    void pollLeaveCountdown();

    // --- hooks of the derived screens
    virtual void onDeath();          // default: action "idle", all sound stops
    virtual void onPause() {}        // sniper: the sway stops
    virtual void onResume() {}       // sniper: the sway runs
    virtual void beforeLeaving() {}  // sniper: slow motion ends (menu and retry)
    virtual void onEndScreen() {}    // the end screen opens: sniper ends slow motion, stops the scope
    virtual bool slowMotion() const { return false; }  // the kill photo's longer wait in slow motion
    virtual void tearDownWeapon() {} // remover: the weapon's timers off and the weapon removed
    virtual void removeFromManager() = 0;  // the manager's remove_play / remove_play2 / remove_play3
    virtual void resetOnManager() = 0;     // reset_play / reset_play2 / reset_play3
    // The per-frame update's key on the HUD, removed first by the leave countdown.
    virtual std::string updateKey() const { return traits_.className + ".update"; }

    // --- the back key and the background
    virtual void checkKeypress(rt::Event& e);
    virtual void deactivated();
    virtual void activated();

    // The attempt into the weapon's lifetime totals, once per screen.
    void foldStatistics();

private:
    void menuTouched(rt::Event& e);
    void buildEndScreen();
    void stopPlayForEndScreen();

    struct Owned {
        std::weak_ptr<rt::Node> node;
        rt::Ev type;
        std::string key;
    };
    Traits traits_;
    bool removed_ = false;
    bool folded_ = false;
    std::vector<Owned> listeners_;
    std::vector<rt::Delay> delays_;
    std::vector<std::shared_ptr<rt::Timer>> timers_;
    rt::Ptr<rt::Clip> deathClip_, count_, loadScreen_;  // the HUD's polled displays
    std::unique_ptr<KillPhoto> killPhoto_;
    std::unique_ptr<EndScreen> endScreen_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

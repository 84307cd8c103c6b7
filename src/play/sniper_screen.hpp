// The sniper play screen (game type 1): the player looks through a rifle
// scope fixed at the stage centre while the scene behind it is dragged,
// zoomed and kicked. It owns aiming (the aim pad as a virtual joystick),
// zoom, fire, the bolt and reload cycles, recoil, slow motion, the silent
// warm-up shot behind the loading screen, and, through PlayScreenBase, the
// side menu, pause, leave countdown, back key, background and end screen.
//
// Children, bottom to top: the scene, the scope `gun`, the HUD `hud`
// (hudClip at frame 1), the photo badge; later the kill photo and an
// armoury opened from the end screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "play/play_screen_base.hpp"
#include "play/scope.hpp"
#include "runtime/sound/sound.hpp"

class the_game_itself : public PlayScreenBase {
public:
    explicit the_game_itself(the_game* main);
    ~the_game_itself() override;

    void stopScope() override;

    static constexpr int kSlowMoHold = 25;       // frames the fire button is held
    static constexpr double kTouchTickMs = 100;  // the aim anchor's resampling
    static constexpr int kLoadingEnd = 175;      // the loading screen's last frame
    static constexpr int kWarmUpX = 2000, kWarmUpY = 1000;

    rt::Ptr<scope> scopeClip;  // the same clip as `gun`

    // --- weapon
    double zoomMax = 2;
    int magCap = 0;
    double recoil = 0;
    int frameShot = 0, frameBolt = 0, frameReload = 0;
    int gunSel = 1;
    bool supp = false;

    // --- aim pad (the touch points are the base's)
    int bgX = 0, bgY = 0;          // the aim anchor
    double bgScaleX = 1, bgScaleY = 1;

    // --- recoil return
    bool yUp = false;
    int ySpot = 0;
    int yUpNum = 0;

    // --- fire button and slow motion
    int tapNum = 0;
    bool rightTouching = false;
    bool slowed = false;
    int slowMoDelay = 0;
    bool slowMoTimerStarted = false;
    int slowMos = 1;

    // --- the warm-up shot: what the scene's bulletPlace() added to the
    // attempt and lifetime shot counts, taken back when the loading ends
    bool warmUpFired = false;
    int warmUpMshots = 0, warmUpShots = 0;
    bool loadingEnded = false;

    // --- operations
    void fire();            // one shot, if the weapon is ready
    void zoom(const std::string& control);  // "zoomIn" / "zoomOut"
    void reload();
    void endSlowMotion();   // acts only while the frame clock is above 5
    void placeButtons();    // the buttons on the side `buttonRight` chooses
    void update();          // the per-frame update, in its fixed order

    std::shared_ptr<rt::Timer> touchTimer() const { return touchTimer_; }
    std::shared_ptr<rt::Timer> slowMoTimer() const { return slowMoTimer_; }

protected:
    void onDeath() override;
    void onPause() override;
    void onResume() override;
    void beforeLeaving() override;
    void onEndScreen() override;
    bool slowMotion() const override { return slowed; }
    void tearDownWeapon() override;
    void removeFromManager() override;
    void resetOnManager() override;

private:
    void buildScope();
    void applyItems();
    void buildHud();
    void placeMarks();
    void arrived();

    void weaponCycle();
    void keepHudSteady();
    void aimStep();
    void recoilReturn();
    void clamps();
    void slowMotionTrigger();
    void warmUpShot();
    void endOfLoading();

    void padBegin(rt::Event& e);
    void padMove(rt::Event& e);
    void padEnd();
    void fireBegin();
    void fireEnd();
    void fireOut();
    void startSlowMotion();
    void setBreathing(bool on);

    const rt::Ptr<rt::Clip>& scopeMain() const { return scopeMain_; }
    const rt::Ptr<rt::Node>& blur() const { return blur_; }

    rt::Ptr<rt::Clip> scopeMain_;   // the scope's image `main` at the rifle's frame
    rt::Ptr<rt::Node> blur_;        // the scope's soft edge
    rt::Ptr<rt::Node> measure_;     // the scope's range and wind box, kept steady with the HUD
    rt::Point measureHome_;         // where it stands at scale 1
    // The view as the last shot left: the scene's and the screen's place and
    // the scope's scale before the recoil, the jolt and the scope's kick.
    struct ShotView {
        double bgX = 0, bgY = 0, x = 0, y = 0, scopeScale = 1;
    };
    ShotView shotView_;
    bool shotViewKept_ = false;
    std::function<void()> viewAtShot();
    rt::Ptr<rt::Clip> bulletMark_;  // the magazine mark, buttons.bullets.mark
    std::shared_ptr<rt::Timer> touchTimer_;
    std::shared_ptr<rt::Timer> slowMoTimer_;
    rt::ChannelPtr slowMoChannel_;
};

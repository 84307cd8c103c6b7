// What the pistol screen (the_game_itself2) and the assault-rifle screen
// (the_game_itself3) share beyond PlayScreenBase: one finger on the touch
// pad raises and aims the weapon held in view, a second finger on `fire`
// shoots; the shot, empty-magazine and reload cycles count frames in
// `shotTiming`; shots go to the scene at once and jolt the whole view
// through the screen manager; the magazine display and the loading screen's
// end. Each screen runs these steps in its own per-frame order.
#pragma once

#include <memory>
#include <string>

#include "play/drifting_weapon.hpp"
#include "play/play_screen_base.hpp"

class HandWeaponScreen : public PlayScreenBase {
public:
    // The cycle of one weapon, in frames of `shotTiming`.
    struct Cycle {
        int magCap = 17;
        int shotTimer = 15;     // a shot's cycle ends at half of it; an empty magazine reloads at it
        int reloadSoundAt = 30; // the reload counter values: the reload sound,
        int fullAt = 45;        // the magazine full again,
        int readyAt = 90;       // back to "shot" (and "aiming" half a shot cycle later)
        std::string reloadSound;
    };

    // --- weapon state (scenes read action, mag, accuracy, touchActive)
    int magCap = 17;
    int shotTimer = 15;
    int shotTiming = 0;
    bool drawSoundPlayed = false;  // the raise sound has played for this raise
    std::string shotSound;

    // --- the touch pad (its points are the base's): the aim anchor sampled every 100 ms
    int gunX = 0, gunY = 0;
    bool invertX = false, invertY = false;  // invertXp, invertYp when built

    // The weapon clip (gunClip or gunAR) and its drawing `main`, whose y is
    // the raise height (0 = fully raised).
    rt::Ptr<DriftingWeapon> weapon() const { return gun.as<DriftingWeapon>(); }
    virtual rt::Ptr<rt::Clip> weaponMain() const = 0;
    double height() const;
    void setHeight(double h);
    bool reloading() const { return action == "reload"; }

protected:
    HandWeaponScreen(the_game* main, Traits traits, Cycle cycle);
    // The two screens' traits: the HUD's layout 2, the side menu on taps, no
    // canPause test or sound on btn_pause, every child removed at tear-down.
    static Traits handTraits(Weapon weapon, std::string className, double pauseDelayMs, bool resumeCancelsPause);

    // Inversion flags, then the scene from missionArray[0] at the bottom.
    void placeSceneAndFlags(bool resetScale);
    // The HUD's button group on the player's side, the magazine display's
    // parts (its frame set), the objective on the loading screen.
    void placeControls();
    // The touch pad, fire and reload handlers; the per-frame update.
    void listenControls();
    virtual void update() = 0;
    virtual void fire() = 0;
    virtual void anchorTick() = 0;

    // --- per-frame steps
    // The shot cycle, the empty magazine and the reload, in that order.
    void cycleStep();
    // While a finger holds the pad: the raise sound once per raise and,
    // unless reloading, height -= (height + 1) / divisor; at readyHeight or
    // below an "idle" weapon becomes "aiming".
    void raiseStep(double divisor, double readyHeight);
    // The loading screen hidden once it has reached frame 175.
    void loadScreenEndStep();
    // `magDisplay`: `bullets` at frame rounds + 1 and "x " + rounds.
    void magDisplayStep();

    // The shot at the weapon's aim (shotAt the weapon clip's x, y); one round used.
    void shoot();
    // The whole view jolted through the screen manager (it eases back).
    void joltView();

    void tearDownWeapon() override;

private:
    void padBegin(rt::Event& e);
    void padMove(rt::Event& e);
    void padEnd();
    void reload();

    Cycle cycle_;
    rt::Ptr<rt::Clip> magBullets_;     // magDisplay.bullets
    rt::Ptr<rt::TextField> magText_;   // magDisplay.txt_mag
    std::shared_ptr<rt::Timer> anchorTimer_;
};

// The assault-rifle play screen (game type 3): the twin of the pistol
// screen with three variants of one rifle (`m4`), each with its own spread,
// rate of fire and optic. The optic magnifies the scene by itself while the
// weapon is raised; a shot kicks the weapon drawing (its scale) instead of
// a recoil tween; the magazine holds 30 rounds.
#pragma once

#include "play/hand_weapon_screen.hpp"
#include "play/rifle_weapon.hpp"

class the_game_itself3 : public HandWeaponScreen {
public:
    struct Variant {
        int frame;         // gunAR's main frame
        double accuracy;   // spread
        double zoom;       // the optic's magnification
        int shotTimer;     // frames of the shot cycle (the next shot after half of it)
    };
    static constexpr int kMagazine = 30;
    static constexpr double kLowered = 900;
    static constexpr double kKick = 1.4;
    static Variant variant();  // by `m4`

    explicit the_game_itself3(the_game* main);

    rt::Ptr<gunAR> rifleClip() const { return gun.as<gunAR>(); }
    rt::Ptr<rt::Clip> weaponMain() const override;

protected:
    void update() override;
    void fire() override;
    void anchorTick() override;
    void onDeath() override;
    void removeFromManager() override;
    void resetOnManager() override;

private:
    void aimStep();
    void kickStep();
    void loadScreenFlourish();
};

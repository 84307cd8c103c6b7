// The pistol play screen (game types 2 and 4): one finger on the touch pad
// raises the pistol and drags it to aim while the scene moves the other way
// at 0.3 of the weapon's offset; a second finger on `fire` shoots. The
// magazine holds 17 rounds and magazines never run out; aiming down the
// sights (`zoomer`) halves the spread and shows the scene at 1.2. Game type
// 4 plays the .22 rifle here, whatever `pistol` holds.
#pragma once

#include "play/hand_weapon_screen.hpp"
#include "play/pistol_weapon.hpp"

class the_game_itself2 : public HandWeaponScreen {
public:
    // The weapons of this screen.
    struct Variant {
        int frame;         // gunClip frame (the aimed frame is the next one, but for the .22)
        double accuracy;   // spread, halved while aimed
        const char* sound;
    };
    static constexpr int kMagazine = 17;
    static constexpr double kStartHeight = 450;
    static constexpr double kLowered = 350;
    static constexpr double kAimedScale = 1.2;
    // The weapon of the game type and `pistol`.
    static Variant variant();

    explicit the_game_itself2(the_game* main);

    rt::Ptr<gunClip> pistolClip() const { return gun.as<gunClip>(); }
    rt::Ptr<rt::Clip> weaponMain() const override;
    bool aimed() const;  // aiming down the sights

protected:
    void update() override;
    void fire() override;
    void anchorTick() override;
    void removeFromManager() override;
    void resetOnManager() override;

private:
    void aimDownSights();
    void kickTweens();
    void loadScreenFlourish();
};

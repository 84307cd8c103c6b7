// The apartment across the street: four men at a table, quiet until one of
// them is alarmed, and the pop-up gunman they call. He rises when an alarm
// goes up or once all four are dead, fires volleys at the player, ducks at
// a near miss and comes back at another window each time his death has
// played out, until his count runs out. The man by the window shoots too
// once alerted. The player takes 15 hits; the danger meter shows what is left.
#pragma once

#include <array>

#include "missions/chapter1/baydoor_gunman.hpp"
#include "shell/shot_model.hpp"

class bg_apartment : public ShotModel {
public:
    static constexpr int kHealth = 15;
    static constexpr int kGunmen = 7;  // the count a quiet start begins with: six deaths win
    // The quiet men's frames on their alarm (frame 2): the alarm at body
    // frame 90, then held on 85; targets4's death rises the gunman at 90
    // and is held on 115; targets2 fires at 160 and aims again from 120..134.
    static constexpr int kAlarmFrame = 90, kAlarmHeld = 85, kFourthHeld = 115;
    static constexpr int kFireFrame = 160, kAimAgain = 120, kAimSpread = 15;
    // The gunman's frame before his first rise.
    static constexpr int kGunmanHeld = 5;
    static constexpr double kGunmanScale = 1.45, kTurnBelowX = -270;
    static constexpr std::array<double, 7> xArray{-273, -38, 182, 423, 147, 152, 322};
    static constexpr std::array<double, 7> yArray{33, 35, 35, 45, 35, 35, 37};
    static constexpr std::array<double, 7> scaleArray{1.45, 1.45, 1.45, 1.45, -1.45, -1.45, -1.45};

    explicit bg_apartment(the_game* main);
    static shot::Settings values();

    void endCode() override;
    void remover() override;

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4;  // the four at the table
    rt::Ptr<bg_baydoor2_t1> targets5;                         // the gunman
    int enemy = kGunmen;  // +1 per alarm, -1 per played-out gunman death

protected:
    void landOn(size_t index, const rt::Point& p) override;
    // The meter, the fire of targets2 and the player's death run among the rules.
    void returnFireStep() override {}
    void rules() override;

private:
    void shotOnGunman(const rt::Point& p);
    void comeBack();
    void alarm(rt::Clip& raiser, std::initializer_list<rt::Clip*> others);
};

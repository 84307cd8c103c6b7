// The trailer park, in the rain, with the assault rifle. A walker crosses
// to x 241 and leaves through his exit; once past his body's frame 150 the
// fail follows 3000 ms later. Once he is down two riflemen come up behind
// the trailers and fire at the player every 62 to 76 frames; each one shot
// reappears at one of its four spots when its death animation ends, six
// times in all, and every reappearance sets the player's hits left to 3.
// Two gunmen fire once alerted: the first after a near miss, the second at
// the first real shot. The player dies at the fourth hit (or a gunman's kill
// shot); the win follows 3000 ms after the eleventh kill.
#pragma once

#include "shell/shot_model.hpp"

class bg_trailer : public ShotModel {
public:
    static constexpr int kEnemies = 11, kHits = 4, kHitsAfterReappearance = 3;
    static constexpr double kVerdictMs = 3000;
    // The riflemen's bodies: the shot at 230, the loop back at 290 to 215 +
    // floor(random x 15); their death animations end at 370 or 470.
    static constexpr int kRifleShot = 230, kRifleLoop = 290, kRifleLoopBack = 215, kRifleSpread = 15;
    static constexpr int kRifleDown1 = 370, kRifleDown2 = 470, kSecondRiflemanStart = 35;
    // The walker: he walks while his body is below 75 (his exit from 75), is
    // gone past 150, and lies still at 310 or 400.
    static constexpr double kWalkStep = 0.4, kExitX = 241;
    static constexpr int kExitFrame = 75, kGoneFrame = 150, kDown1 = 310, kDown2 = 400;
    static constexpr int kLoadedFrame = 120;  // the loading screen's frame after which he starts
    // The gunmen on their frame 2: the first fires at 80 (back to 65), kills
    // at 100; the second fires at 110 (back to 75 + floor(random x 15)), kills at 136.
    static constexpr int kGunman1Fire = 80, kGunman1Back = 65, kGunman1Kill = 100;
    static constexpr int kGunman2Fire = 110, kGunman2Back = 75, kGunman2Kill = 136;
    static const double kSpotX[8], kSpotY[8];

    explicit bg_trailer(the_game* main);
    static shot::Settings values();
    void remover() override;

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4, targets5;  // riflemen, walker, gunmen
    rt::Ptr<rt::Clip> cover2, sparker, fx;
    int enemy = kEnemies;
    int enemyPlaced = kEnemies - 5;  // reappearances still to come
    bool timeStart = false, killed = false;
    std::shared_ptr<rt::Timer> endTimer, failTimer;

protected:
    void rules() override;
    void returnFireStep() override {}  // run among the rules, in their order
    void playerDeath() override;
    void onKill(size_t index, bool head) override;
    void showKill(size_t index, rt::Clip& target, bool head) override;
    void showPanic(size_t index, rt::Clip& target) override;

private:
    void riflemanStep(const rt::Ptr<rt::Clip>& rifleman);
    void reappear(const rt::Ptr<rt::Clip>& rifleman, int firstSpot, double scaleX);
    void walk();
    // Every figure's body still: the riflemen's on frame 1 (their steps idle), the others stopped.
    void stillBodies(bool riflemenToFrame1);
    static bool isRifleOrWalker(size_t index) { return index <= 2; }
};

/*
 * Sets up a night scene with four soldiers and runs its alarm logic. values() fills the settings
 * handed to ShotModel, and the constructor then looks up the placed clips by the field names given
 * there and starts two of them on their rounds. rules() settles win or fail first and only then
 * moves the walkers and spreads panic. Panic spreads in a fixed order, so a state set early in a
 * pass can already be seen by the checks further down.
 */
#include "missions/chapter3/factory_scene.hpp"

#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
// The name must match sceneClass in the factory briefing's settings.
const bool registered = scenes::add<bg_flash_factory>("bg_flash_factory");

constexpr int kRow = 31, kHint = 12, kObjectiveLine = 32;
const char* const kNextPanel = "bg_captain_panel";

}  // namespace

shot::Settings bg_flash_factory::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 2.6;
    s.wind = -0.2;
    s.ambience = "ambience_night1";
    s.ambienceAt = 0;
    s.trailOpacity = 0.5;
    s.headLabel = "headshot";
    // Every soldier bleeds: the placed spray, the two puffs restacked at the
    // soldier hit, and a splat just behind him.
    s.blood.sprayFromZero = true;
    s.blood.puffs = {{"puff1", shot::Blood::Puff::Restack::AtTarget},
                     {"puff2", shot::Blood::Puff::Restack::AtTargetThenSwap}};
    s.blood.scale = 0.3;
    s.blood.alpha = 0.8;
    shot::Placement cover1 = shot::cover("bg_flash_factory_c1", 76, 198);
    cover1.field = "cover1";
    // The second argument is the name that the constructor and remover() pass to field(), so both
    // sides must change together.
    s.placements = {shot::target("bg_flash_school_t3", "targets1", -53, 120, 0.13),
                    shot::clip("bg_flash_factory_c2", "cover2", -20, 110),
                    shot::target("bg_flash_school_t1", "targets2", 28, 138, 0.14),
                    shot::target("bg_flash_factory_t3", "targets3", 104, 163, 0.15).flipped(),
                    shot::target("bg_flash_factory_t3", "targets4", -207, 168, 0.15).flipped(),
                    cover1,
                    shot::clip("fx_fog2", "fog", 0, 0)};
    s.surfaces.clear();  // a landing on no soldier leaves no mark
    s.rulesBeforeTrail = true;
    s.credit = 340;
    s.nextLock = "lock_captain";
    // The captain's briefing follows in chapter 3, through the factory of panels.
    s.nextPanel = shot::panelIfBuilt(kNextPanel);
    s.objectivePath = "objective";
    s.objectiveLine = kObjectiveLine;
    // The same row, 31, as cardRow in the factory briefing.
    s.bonusArray = kRow;
    s.hintNum = kHint;
    s.totalHeadshots = 4;
    s.enemyCount = 4;
    return s;
}

bg_flash_factory::bg_flash_factory(the_game* main) : ShotModel(main, "bg_flash_factory", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    if (auto b = body(*targets1)) b->playFrom(kFirstIdleFrom);
    // Each flag must agree with the walk set below. targets4 starts at x -207, left of its own
    // left bound of -170; it walks right first, and only the right bound is tested on that leg.
    walkers = {Walker{targets3, 0.25, 55, 235, false}, Walker{targets4, 0.3, -170, -85, true}};
    for (Walker& w : walkers) {
        w.clip->showFrame(w.facingRight ? kWalkRight : kWalkLeft);
        if (auto b = body(*w.clip)) b->playFrom(1 + rt::randomInt(kStepFrames));
    }
}

const char* bg_flash_factory::otherWay(int frame) {
    switch (frame) {
        case 2: return "panic2";
        case 3: return "death2";
        case 4: return "headshot2";
        default: return nullptr;
    }
}

// Frames 5 and 6 lie between the two ranges because they are ordinary states of a round, walking
// and idling to the right: 5 gives false, 8 gives true.
bool bg_flash_factory::alarmedOrDead(const rt::Clip& walker) {
    const int f = walker.currentFrame();
    return (f >= 2 && f <= 4) || (f >= 7 && f <= 9);
}

// Idle facing left, walking right to the right bound, idle facing right,
// walking left to the left bound; a turn waits for the step cycle to
// restart. A walker that panics or lies dead does not move.
void bg_flash_factory::walk(Walker& w) {
    rt::Clip& c = *w.clip;
    const int bodyAt = bodyFrame(c);
    switch (c.currentFrame()) {
        case kIdleLeft:
            if (bodyAt == idleEnd) {
                c.showFrame(kWalkRight);
                // The flag changes only when a walk starts, so it still holds during the idle at
                // the far end.
                w.facingRight = true;
            }
            break;
        case kWalkRight:
            c.setX(c.x() + w.speed);
            // The walker goes on past the bound until its step cycle is back on 1, so the bound is
            // the earliest turning point and not a limit on x.
            if (atOrAbove(c.x(), w.rightBound) && bodyAt == 1) c.showFrame(kIdleRight);
            break;
        case kIdleRight:
            if (bodyAt == idleEnd) {
                c.showFrame(kWalkLeft);
                w.facingRight = false;
            }
            break;
        case kWalkLeft:
            c.setX(c.x() - w.speed);
            if (atOrBelow(c.x(), w.leftBound) && bodyAt == 1) c.showFrame(kIdleLeft);
            break;
        default: break;
    }
}

// rules() puts a panicking walker on frame 2 whichever way it faced; the flag, which stays set,
// picks the right-facing state instead. Any frame outside 2 to 4 gives null and is left alone.
void bg_flash_factory::faceRight(Walker& w) {
    if (!w.facingRight) return;
    if (const char* label = otherWay(w.clip->currentFrame())) w.clip->showFrame(label);
}

void bg_flash_factory::rules() {
    const std::array<rt::Clip*, 4> all{targets1.get(), targets2.get(), targets3.get(), targets4.get()};
    bool over = true;
    // The win waits for the last fall to end: three bodies on 150 and a fourth on 149 still leave
    // this false.
    for (rt::Clip* t : all) over = over && isDead(*t) && bodyFrame(*t) == kDeathEnd;
    if (over) {
        declareWin();
        return;
    }
    // Frame 7 counts for the walkers alone, since faceRight() never turns the standing two.
    const auto panicsOut = [](const rt::Clip& t, bool walker) {
        const int f = t.currentFrame();
        return (f == 2 || (walker && f == 7)) && bodyFrame(t) == kAlarmFrame;
    };
    if (panicsOut(*targets1, false) || panicsOut(*targets2, false) || panicsOut(*targets3, true) ||
        panicsOut(*targets4, true)) {
        declareFail();
        return;
    }
    for (Walker& w : walkers) walk(w);
    // Only a panic of targets2 passes straight to targets1; its death does not. Otherwise the
    // standing two alarm each other by way of targets3.
    if (targets2->currentFrame() == 2 && targets1->currentFrame() == 1) targets1->showFrame("panic");
    for (Walker& w : walkers) faceRight(w);
    // Who sees whom: the standing two see targets3; targets3 sees the
    // standing two and targets4 while it faces left, targets4 sees the
    // others while it faces right.
    if (alarmedOrDead(*targets3)) {
        if (targets1->currentFrame() == 1) targets1->showFrame(2);
        if (targets2->currentFrame() == 1) targets2->showFrame(2);
    }
    // Read after the changes above, so fresh panics count. If targets2 panics while targets1 is
    // idle, targets1 panics too, and in the same pass so do targets3 if it faces left and targets4
    // if it faces right.
    const bool standingStirred = targets1->currentFrame() != 1 || targets2->currentFrame() != 1;
    const int f3 = targets3->currentFrame();
    if ((f3 == kIdleLeft || f3 == kWalkLeft) && (standingStirred || alarmedOrDead(*targets4))) targets3->showFrame(2);
    const int f4 = targets4->currentFrame();
    // Frame 2 is the left-facing panic; faceRight() turns it on the next pass.
    if ((f4 == kWalkRight || f4 == kIdleRight) && (standingStirred || alarmedOrDead(*targets3)))
        targets4->showFrame(2);
}

void bg_flash_factory::remover() {
    if (auto c2 = field("cover2")) c2->removeFromParent();
    ShotModel::remover();
}

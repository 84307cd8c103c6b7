#include "missions/chapter4/fountain_scene.hpp"

#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_fountain>("bg_fountain");
constexpr int kMen = 3;
constexpr double kSplatAlpha = 0.8;
}  // namespace

shot::Settings bg_fountain::values() {
    shot::Settings s(shot::Preset::Standard);
    s.distActual = 1.3;
    s.wind = 0;
    s.ambience = "ambience_wind1";
    s.placements = {
        shot::target("bg_fountain_t1", "targets1", -272, 8),
        shot::target("bg_fountain_t2", "targets2", 38, -8),
        shot::target("bg_fountain_t3", "targets3", 240, 78),
        shot::cover("bg_fountain_c1", 44.5, 8),
        shot::target("bg_fountain_t4", "targets4", 67, 50),
    };
    s.ambienceAt = 3;  // the loop starts with the cover
    s.blood.alpha = kSplatAlpha;
    s.surfaces = {shot::impactByBounds("hitter")};
    s.deathOver = kDeathOver;
    s.credit = 710;
    s.nextLock = "lock_bridge";
    s.nextPanel = shot::panelIfBuilt("bg_bridge_panel");
    s.objectiveLine = 16;
    s.bonusArray = 15;
    s.hintNum = 21;
    s.totalHeadshots = 1;
    s.enemyCount = 1;
    return s;
}

// The killer is drawn when the scene is made, before anything is placed.
bg_fountain::bg_fountain(the_game* main) : bg_fountain(main, 1 + rt::randomInt(kMen)) {}

bg_fountain::bg_fountain(the_game* main, int killer) : ShotModel(main, "bg_fountain", values()), killerNum(killer) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    for (int i = 0; i < kMen; ++i) targetArray[static_cast<size_t>(i)]->showFrame(i + 1 == killerNum ? kApproach : 1);
    // The killer's approach runs from his placement.
    if (auto b = body(*this->killer())) b->playFrom(1);
}

void bg_fountain::showPanic(size_t index, rt::Clip& target) {
    if (target.currentFrame() == kApproach) return;  // the killer never flinches
    // Nor does the struck victim: a near miss must not take her off her
    // struck animation, whose end is the fail.
    if (index == 3 && target.currentFrame() == kStruck) return;
    ShotModel::showPanic(index, target);
}

void bg_fountain::rules() {
    const size_t k = static_cast<size_t>(killerNum - 1);
    rt::Clip& K = *targetArray[k];
    rt::Clip& P = *targetArray[(k + 1) % kMen];
    rt::Clip& Q = *targetArray[(k + 2) % kMen];
    rt::Clip& V = *targets4;
    const int strike = kStrike[k], early = kEarly[k];
    if (K.currentFrame() == kApproach && bodyFrame(K) >= strike && V.currentFrame() != kStruck) {
        V.showFrame(kStruck);
        for (rt::Clip* other : {&P, &Q})
            if (!isDead(*other)) other->showFrame(kAlarmed);
    }
    if (V.currentFrame() == kAlarmed && !isDead(K) && bodyFrame(K) < early) body(K)->playFrom(early);
    // The victim shot by the player counts as the others do: no win, and the
    // fail when her death is over.
    if (isDead(K) && bodyFrame(K) == kDeathOver && !isDead(P) && !isDead(Q) && !isDead(V) &&
        V.currentFrame() != kStruck) {
        stopBodies();
        declareWin();
    }
    if ((isDead(P) && bodyFrame(P) == kDeathOver) || (isDead(Q) && bodyFrame(Q) == kDeathOver) ||
        (isDead(V) && bodyFrame(V) == kDeathOver) || (V.currentFrame() == kStruck && bodyFrame(V) == kStruckOver)) {
        declareFail();
        stopBodies();
    }
}

void bg_fountain::stopBodies() {
    for (auto& t : targetArray)
        if (auto b = t ? body(*t) : nullptr) b->stop();
}

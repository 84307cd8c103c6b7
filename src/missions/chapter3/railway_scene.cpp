#include "missions/chapter3/railway_scene.hpp"

#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_flash_railway>("bg_flash_railway");

constexpr int kRow = 33, kHint = 16, kObjectiveLine = 34;
constexpr double kWagonY = -65, kLeavesAt = 77;

// What a shot on a wagon's solid part shows: the placed spark and dust at
// the point, each then at the place of the front leaves layer, and one
// impact sound.
shot::Surface wagonHit(const char* placed, bool sound) {
    shot::Surface s;
    s.placed = placed;
    s.placedAt = "fx2";
    s.sound = sound;
    return s;
}
}  // namespace

shot::Settings bg_flash_railway::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 4.9;
    s.wind = 0.25;
    s.ambience = "ambience_train1";
    s.ambienceAt = 0;
    s.trailOpacity = 0.5;
    s.headLabel = "headshot";
    s.bodyMask.clear();
    // The placed spray on a draw from 0, the two puffs restacked at the
    // soldier hit, no splat.
    s.blood.sprayFromZero = true;
    s.blood.puffs = {{"puff1", shot::Blood::Puff::Restack::AtTarget},
                     {"puff2", shot::Blood::Puff::Restack::AtTargetThenSwap}};
    s.blood.splat = shot::Blood::Splat::None;
    shot::Placement cover = shot::cover("bg_flash_railway_c1", 0, -61);
    s.placements = {shot::target("bg_flash_warehouse_t3", "targets1", 115, -63, 0.11),
                    shot::target("bg_flash_school_t3", "targets2", -11, -61, 0.11),
                    shot::clip("bg_flash_railway_c2", "car1", 0, kWagonY),
                    shot::clip("bg_flash_railway_c2", "car2", 0, kWagonY),
                    cover,
                    shot::clip("fx_leaves", "fx1", 0, kLeavesAt),
                    shot::clip("fx_leaves", "fx2", 0, kLeavesAt)};
    s.surfaces.clear();  // the wagons' own test stands before the targets
    s.rulesBeforeTrail = true;
    s.credit = 440;
    s.nextLock = "lock_flash_warehouse";
    s.nextPanel = shot::panelIfBuilt("bg_flash_warehouse_panel");
    s.objectivePath = "objective";
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = kRow;
    s.hintNum = kHint;
    s.totalHeadshots = 2;
    s.enemyCount = 2;
    return s;
}

bg_flash_railway::bg_flash_railway(the_game* main) : ShotModel(main, "bg_flash_railway", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    car1 = field("car1");
    car2 = field("car2");
    fx1 = field("fx1");
    fx2 = field("fx2");
    car2->setX(-car1->width());
    fx2->setX(fx1->width());
    if (auto b = body(*targets2)) b->playFrom(kFirstIdleFrom);
}

bool bg_flash_railway::onSolid(const rt::Point& p) const { return onZone("car1.hitter", p) || onZone("car2.hitter", p); }

bool bg_flash_railway::inOpening(const rt::Point& p) const { return onZone("car1.gap", p) || onZone("car2.gap", p); }

// A shot on a solid part stops there: no soldier is tested behind it.
bool bg_flash_railway::beforeTargets(const Shot&, const rt::Point& p) {
    if (!onSolid(p)) return true;
    showSurface(wagonHit("spark", true), p);
    showSurface(wagonHit("dust", false), p);
    return false;
}

void bg_flash_railway::onKill(size_t, bool) {
    if (!inOpening(tracerPoint)) return;
    if (++gapNum == 2) awardTrophy(kTrophy);
}

void bg_flash_railway::rules() {
    if (deathDone(*targets1) && deathDone(*targets2)) {
        declareWin();
        return;
    }
    if (alarmedAt(*targets1, kAlarmFrame) || alarmedAt(*targets2, kAlarmFrame)) {
        declareFail();
        return;
    }
    // The first soldier's panic or fall alarms the second, never the reverse.
    if (targets1->currentFrame() > 1 && targets2->currentFrame() == 1) targets2->showFrame(2);
    // The first soldier falls on frames of his own.
    if (targets1->currentFrame() == 3)
        targets1->showFrame(5);
    else if (targets1->currentFrame() == 4)
        targets1->showFrame(6);
    if (auto dust = field("dust"); dust && dust->currentFrame() < kDustRide) dust->setX(dust->x() - kTrainStep);
    runTrain();
    blowLeaves();
}

// Both wagons roll left; one gone a wagon's length past the left comes back
// a length to the right (both tested by car1's width), so the train never ends.
void bg_flash_railway::runTrain() {
    const double w = car1->width();
    for (rt::Clip* car : {car1.get(), car2.get()}) {
        car->setX(car->x() - kTrainStep);
        if (atOrBelow(car->x(), -w)) car->setX(w);
    }
}

// The leaves blow right and down; at most one layer gone past its width
// starts again at the left.
void bg_flash_railway::blowLeaves() {
    for (rt::Clip* l : {fx1.get(), fx2.get()}) {
        l->setPosition(l->x() + kLeavesX, l->y() + kLeavesY);
        l->setRotation(l->rotation() + kLeavesTurn);
    }
    for (rt::Clip* l : {fx1.get(), fx2.get()}) {
        if (l->x() <= l->width()) continue;
        l->setPosition(-l->width(), 0);
        l->setRotation(0);
        break;
    }
}

void bg_flash_railway::remover() {
    for (rt::Clip* c : {car1.get(), car2.get(), fx1.get(), fx2.get()})
        if (c) c->removeFromParent();
    ShotModel::remover();
}

#include "missions/chapter3/cabin_scene.hpp"

#include <array>

#include "missions/chapter3/cabin_briefing.hpp"
#include "missions/chapter3/school_briefing.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_flash_patrol>("bg_flash_patrol") && scenes::add<bg_tanks>("bg_tanks");

constexpr int kRow = 9, kHint = 14;

// Both stages: the wood's war ambience, a flying shot that leaves no mark
// off the figures, the leaves and the fog over everything.
shot::Settings cabinValues() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.ambience = "ambience_war1";
    s.ambienceAt = 0;
    s.trailOpacity = 0.9;
    s.nextLock = "lock_flash_school";
    s.hintNum = kHint;
    return s;
}

void addWeather(shot::Settings& s) {
    s.placements.push_back(shot::clip("fx_leaves", "leaves1", 0, cabin::Leaves::kY));
    s.placements.push_back(shot::clip("fx_leaves", "leaves2", 0, cabin::Leaves::kY));
    s.placements.push_back(shot::clip("fx_fog2", "fog", 0, 0));
}
}  // namespace

// ---------------------------------------------------------------------------
// the leaves

cabin::Leaves::Leaves(ShotModel& scene) : first(scene.field("leaves1")), second(scene.field("leaves2")) {
    if (first && second) second->setX(first->width());
}

void cabin::Leaves::drift() {
    if (!first || !second) return;
    for (rt::Clip* l : {first.get(), second.get()}) {
        l->setPosition(l->x() + kStepX, l->y() + kStepY);
        l->setRotation(l->rotation() + kTurn);
    }
    for (rt::Clip* l : {first.get(), second.get()}) {
        const double w = l->width();
        if (l->x() <= w) continue;
        l->setPosition(-w, 0);
        l->setRotation(0);
        break;
    }
}

void cabin::Leaves::remove() {
    for (rt::Ptr<rt::Clip>* l : {&first, &second})
        if (*l) {
            (*l)->removeFromParent();
            *l = nullptr;
        }
}

// ---------------------------------------------------------------------------
// the patrol

shot::Settings bg_flash_patrol::values() {
    shot::Settings s = cabinValues();
    s.phase = shot::Phase::First;
    s.distActual = 2.3;
    s.wind = 0.32;
    s.bodyMask.clear();  // no zone keeps a shot off a body
    s.headLabel = "headshot";
    // The spray and both puffs; bleed() stacks them at the soldier hit.
    s.blood.splat = shot::Blood::Splat::None;
    s.blood.puffs = {{"puff1"}, {"puff2"}};
    s.placements = {shot::target("bg_flash_school_t3", "targets1", kT1X, 92, 0.13),
                    shot::target("bg_flash_school_t4", "targets4", kT4X, 93, 0.13).flipped(),
                    shot::target("bg_flash_factory_t3", "targets2", -310, 93, 0.13),
                    shot::target("bg_flash_patrol_t3", "targets3", -260, 92, 0.14),
                    shot::cover("bg_tanks_c1", 0, -56)};
    addWeather(s);
    s.objectivePath = "objective2";
    s.objectiveLine = 2;
    s.bonusArray = 100;
    s.totalHeadshots = 4;
    s.enemyCount = 4;
    return s;
}

bg_flash_patrol::bg_flash_patrol(the_game* main) : ShotModel(main, "bg_flash_patrol", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    targets2->setX(-310 + 50 * rt::random());
    targets3->setX(targets2->x() + 50 + 25 * rt::random());
    targets2->showFrame(kWalker2Frame);
    for (rt::Clip* standing : {targets1.get(), targets4.get()})
        if (auto b = body(*standing)) b->playFrom(kStandFrom);
    for (rt::Clip* walker : {targets2.get(), targets3.get()})
        if (auto b = body(*walker)) b->playFrom(1 + rt::randomInt(kStepFrames));
    leaves_ = std::make_unique<cabin::Leaves>(*this);
}

// The spray and the first puff just above the soldier hit, the second puff just below him.
void bg_flash_patrol::bleed(size_t index, const rt::Point& p) {
    ShotModel::bleed(index, p);
    rt::Ptr<rt::Clip> t = index < targetArray.size() ? targetArray[index] : nullptr;
    if (!t || t->parentRaw() != this) return;
    for (const char* above : {"blood", "puff1"})
        if (auto c = field(above)) insertAbove(c, t);
    if (auto c = field("puff2")) insertBelow(c, t);
}

void bg_flash_patrol::rules() {
    for (rt::Clip* walker : {targets2.get(), targets3.get()})
        if (!isDead(*walker) && atOrAbove(walker->x(), kEscapeX)) {
            declareFail();
            return;
        }
    const std::array<rt::Clip*, 4> all{targets1.get(), targets2.get(), targets3.get(), targets4.get()};
    for (rt::Clip* t : all)
        if (alarmedAt(*t, kAlarmFrame)) {
            declareFail();
            return;
        }
    bool over = true;
    for (rt::Clip* t : all) over = over && isDead(*t) && bodyFrame(*t) == kDeathEnd;
    if (over) clear();
}

// Counted as a win here, with no win page; the tank stage pays, unlocks and
// judges the medals.
void bg_flash_patrol::clear() {
    globalVar::add(globalVar::wins);
    globalVar::lock_captain = false;
    handOver([](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_cabin2_panel>(g)); }, true);
}

void bg_flash_patrol::movement() {
    if (targets2->currentFrame() == kWalker2Frame) targets2->setX(targets2->x() + kWalk2);
    if (targets3->currentFrame() == 1) targets3->setX(targets3->x() + kWalk3);
    lookAround();
    leaves_->drift();
}

// Who sees whom, in this order: an alarmed watcher is off his normal frame
// himself, so the alarm can pass on down the list in the same frame.
void bg_flash_patrol::lookAround() {
    rt::Clip &t1 = *targets1, &t2 = *targets2, &t3 = *targets3, &t4 = *targets4;
    const auto off1 = [&] { return t1.currentFrame() != 1; };
    const auto off2 = [&] { return t2.currentFrame() != kWalker2Frame; };
    const auto off3 = [&] { return t3.currentFrame() != 1; };
    if (!off1() && ((off2() && t2.x() > kT1X) || (off3() && t3.x() > kT1X))) t1.showFrame(kAlarmed);
    if (!off2() && ((off1() && t2.x() < kT1X) || (off3() && t3.x() > t2.x()))) t2.showFrame(kAlarmed);
    if (!off3() && ((off1() && t3.x() < kT1X) || (off2() && t2.x() > t3.x()))) t3.showFrame(kAlarmed);
    if (t4.currentFrame() == 1 && off2() && t2.x() < kT4X) t4.showFrame(kAlarmed);
}

void bg_flash_patrol::remover() {
    if (leaves_) leaves_->remove();
    if (auto fog = field("fog")) fog->removeFromParent();
    ShotModel::remover();
}

// ---------------------------------------------------------------------------
// the tanks

shot::Settings bg_tanks::values() {
    shot::Settings s = cabinValues();
    s.phase = shot::Phase::Last;
    s.distActual = 2.1;
    s.wind = 0.3;
    // The commander's puff and spray, no splat.
    s.blood.spray = "spray";
    s.blood.puff = "puff";
    s.blood.splat = shot::Blood::Splat::None;
    s.placements = {shot::cover("bg_tanks_c1", 0, -56, 1, "dust"),
                    shot::target("bg_tanks_t1", "targets1", 1200, 44, 1.2, "cover"),
                    shot::target("bg_tanks_t2", "targets2", 1500, 56, 1.2, "cover")};
    addWeather(s);
    // A landing on a tank's own zone raises the dust, tilted, with no sound.
    for (const char* tank : {"targets1", "targets2"}) {
        shot::Surface dust;
        dust.zone = std::string(tank) + ".hitter";
        dust.placed = "dust";
        dust.placedTurn = shot::Surface::Turn::Tilt;
        s.surfaces.push_back(dust);
    }
    s.credit = 380;
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_flash_school_panel>(g)); };
    s.objectiveLine = 10;
    s.bonusArray = kRow;
    s.totalHeadshots = 6;  // the whole mission's: four soldiers and two commanders
    s.enemyCount = 2;
    return s;
}

bg_tanks::bg_tanks(the_game* main) : ShotModel(main, "bg_tanks", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets2->setX(1500 + rt::randomInt(150));
    for (rt::Clip* tank : {targets1.get(), targets2.get()}) tank->set("tankY", 46 + 10 * rt::random());
    leaves_ = std::make_unique<cabin::Leaves>(*this);
    tankTimer = sceneTimer(kBobMs, [this] { newBobTargets(); });
}

void bg_tanks::onStage() { tankTimer->start(); }

void bg_tanks::newBobTargets() {
    if (targets1) targets1->set("tankY", 130 + 11 * rt::random());
    if (targets2) targets2->set("tankY", 120 + 11 * rt::random());
}

void bg_tanks::rules() {
    if (rt::Ptr<rt::Clip> puff = field("puff"); puff && puff->x() > kPuffX && puff->currentFrame() < kPuffFrames)
        puff->setX(puff->x() + kPuffDrift);
    const std::array<rt::Clip*, 2> tanks{targets1.get(), targets2.get()};
    for (rt::Clip* t : tanks)
        if (!isDead(*t) && atOrBelow(t->x(), kEscapeX)) {
            declareFail();
            return;
        }
    for (rt::Clip* t : tanks)
        if (t->currentFrame() == kAlarmed && bodyFrame(*t) == kAlarmFrame) {
            declareFail();
            return;
        }
    if (deathDone(*targets1) && deathDone(*targets2)) declareWin();
}

// Each tank drives on, its commander alive or not, and bobs towards half its
// bob target: (2y - tankY) / 25 comes off y each frame.
void bg_tanks::movement() {
    for (rt::Clip* t : {targets1.get(), targets2.get()}) {
        if (t->x() > kStopX) t->setX(t->x() - kDrive);
        const double target = tankY(*t);
        if (t->y() != target) t->setY(t->y() - (2 * t->y() - target) / kBobEase);
    }
    leaves_->drift();
}

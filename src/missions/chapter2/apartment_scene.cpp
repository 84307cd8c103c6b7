#include "missions/chapter2/apartment_scene.hpp"

#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_apartment>("bg_apartment");

constexpr int kRow = 11, kHint = 10, kObjectiveLine = 12;
}  // namespace

shot::Settings bg_apartment::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 1.1;
    s.wind = 0;
    s.ambience = "ambience_city1";
    s.ambienceAt = 0;
    s.impactScale = 0.75;
    // The men at the table: a new spray at the point, no splat.
    s.blood = shot::Blood::none();
    s.blood.newSpray = true;
    s.blood.scale = 0.25;
    // The gunman: the placed spray on one of its drawings and the placed puff.
    shot::Blood gunmanBlood = shot::Blood::none();
    gunmanBlood.spray = "spray";
    gunmanBlood.sprayMain = false;
    gunmanBlood.puff = "puff";
    s.placements = {shot::cover("bg_apartment_c1", 55, 9, 1, "spray"),
                    shot::target("bg_apartment_t1", "targets1", -293, 33, 1, "cover").flipped(),
                    shot::target("bg_apartment_t2", "targets2", 180, 15, 0.9, "cover"),
                    shot::target("bg_apartment_t3", "targets3", -60, 16, 1, "cover"),
                    shot::target("bg_apartment_t4", "targets4", 350, 38, 1, "cover"),
                    shot::target("bg_baydoor2_t1", "targets5", xArray[0], yArray[0], kGunmanScale, "cover")
                        .withBlood(gunmanBlood)};
    // A shot into the walls raises dust; one through the glass leaves a hole
    // below the cover and glass dust.
    shot::Surface dust;
    dust.zone = "noHit";
    dust.placed = "dustUp";
    dust.placedTurn = shot::Surface::Turn::Tilt;
    shot::Surface glass = shot::hole("glass", "cover");
    glass.scale = 0.75;
    glass.placed = "glassDust";
    s.surfaces = {dust, glass};
    s.playerHealth = kHealth;
    s.returnFire = {{1, kFireFrame, kAimAgain, kAimSpread, 2}};
    s.credit = 450;
    s.nextLock = "lock_flash_range";
    // The range test's briefing, through the factory (chapter 3 opens it).
    s.nextPanel = shot::panelIfBuilt("bg_flash_range_panel");
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = kRow;
    s.hintNum = kHint;
    s.totalHeadshots = 10;
    s.enemyCount = 10;
    return s;
}

bg_apartment::bg_apartment(the_game* main) : ShotModel(main, "bg_apartment", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    targets5 = field("targets5").as<bg_baydoor2_t1>();
    // He waits below the sill until the first alarm.
    if (auto b = body(*targets5)) b->showFrame(kGunmanHeld);
}

void bg_apartment::landOn(size_t index, const rt::Point& p) {
    if (index == 4)
        shotOnGunman(p);
    else
        ShotModel::landOn(index, p);
}

// Only his body counts (no test of his whole clip), and every shot on it
// counts: one on a dying gunman counts again, one on his head restarts the
// head-shot death. Any other landing makes him duck while he stands exposed.
void bg_apartment::shotOnGunman(const rt::Point& p) {
    bg_baydoor2_t1& g = *targets5;
    rt::Ptr<rt::Clip> b = body(g);
    if (!b) return;
    if (!b->hitTestPoint(p.x, p.y, true) || onZone("noHit", p)) {
        if (!isDead(g) && g.canDuck()) b->playFrom(bg_baydoor2_t1::kDuckFrom);
        return;
    }
    rt::Ptr<rt::Node> head = b->find("head");
    if (head && head->hitTestPoint(p.x, p.y, true)) {
        countHeadShot(shot::Banner::PlayOn);
        b->playFrom(bg_baydoor2_t1::kHeadDeathFrom);
        setDead(g, true);
    }
    playHitSound();
    if (!isDead(g)) {
        b->playFrom(bg_baydoor2_t1::kBodyDeathFrom);
        if (g.x() < kTurnBelowX) g.setScaleX(-kGunmanScale);
        setDead(g, true);
    }
    ++globalVar::mhits;
    globalVar::add(globalVar::hits);
    globalVar::add(globalVar::kills);
    bleed(4, p);
}

void bg_apartment::comeBack() {
    if (win || fail || death) return;
    bg_baydoor2_t1& g = *targets5;
    const auto spot = static_cast<size_t>(rt::randomInt(static_cast<int>(xArray.size())));
    g.setPosition(xArray[spot], yArray[spot]);
    g.setScaleX(scaleArray[spot]);
    setDead(g, false);
    g.ammo = 5 + rt::randomInt(5);
    if (auto b = body(g)) b->playFrom(1);
}

void bg_apartment::alarm(rt::Clip& raiser, std::initializer_list<rt::Clip*> others) {
    if (!alarmedAt(raiser, kAlarmFrame)) return;
    if (auto b = body(*targets5)) b->play();
    ++enemy;
    body(raiser)->showFrame(kAlarmHeld);
    for (rt::Clip* o : others)
        if (o->currentFrame() == 1) o->showFrame(2);
}

void bg_apartment::rules() {
    dangerMeter();
    if (targets5->fallen() && --enemy > 1) comeBack();
    alarm(*targets1, {targets2.get(), targets3.get(), targets4.get()});
    alarm(*targets3, {targets1.get(), targets2.get(), targets4.get()});
    alarm(*targets4, {targets1.get(), targets2.get(), targets3.get()});
    if (targets2->currentFrame() == 2 && targets3->currentFrame() == 1) targets3->showFrame(2);
    if (isDead(*targets1) && isDead(*targets2) && isDead(*targets3) && isDead(*targets4) &&
        bodyFrame(*targets4) == kAlarmFrame) {
        if (auto b = body(*targets5)) b->play();
        body(*targets4)->showFrame(kFourthHeld);
    }
    // Stopped again on every frame while the player lies dead.
    if (hitCount <= 0) playerDeath();
    if (enemy == 0 && targets5->fallen() && !death) {
        declareWin();
        return;
    }
    fireBack();
}

void bg_apartment::endCode() {
    if (targets5) targets5->remove();
    ShotModel::endCode();
}

void bg_apartment::remover() {
    ShotModel::remover();
    if (targets5) targets5->remove();
}

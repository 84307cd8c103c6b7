/*
 * Builds the three phases of the raid as ShotModel scenes, each from a Settings value made by its
 * static values() and handed to the base constructor, which then lets the scene look up its
 * figures by field name. From there landOn() takes the shots and rules() decides when a phase is
 * over. The first two phases hand over once every gunman's death is done. In the last phase fallen
 * gunmen drain the shared `enemy` count, which at zero releases the boss, and his end frame or
 * position settles win or loss.
 */
#include "missions/chapter1/baydoor_scene.hpp"

#include "missions/chapter1/baydoor_briefing.hpp"
#include "missions/chapter1/fence_briefing.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
// The && stops at the first add that returns false, so a failed name also keeps the ones after it
// from being registered.
const bool registered = scenes::add<bg_baydoor_a>("bg_baydoor_a") && scenes::add<bg_baydoor>("bg_baydoor") &&
                        scenes::add<bg_baydoor2>("bg_baydoor2");

constexpr int kRow = 4, kHint = 4, kObjectiveLine = 5;
constexpr int kHealth = 2;  // every gunman's

shot::Placement gunman(const char* symbol, const char* field, double x, double y, double scale = 1,
                       const char* below = "cover") {
    return shot::target(symbol, field, x, y, scale, below, kHealth);
}
}  // namespace

// Each phase calls this first and then overwrites what differs, so a value set here holds only
// where values() leaves it alone; the last phase, for one, replaces the bonus array and the
// objective line.
shot::Settings baydoorValues(int playerHealth, double splatScale) {
    shot::Settings s(shot::Preset::ChapterOne);
    s.instantForm();
    s.ambience = "ambience_room1";
    s.ambienceAt = 0;
    s.blood.scale = splatScale;
    s.playerHealth = playerHealth;
    s.nextLock = "lock_flash_fence";
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = 100;
    s.hintNum = kHint;
    return s;
}

// ---------------------------------------------------------------------------
// the bay door: one gunman

shot::Settings bg_baydoor_a::values() {
    shot::Settings s = baydoorValues(6, 0.5);
    s.phase = shot::Phase::First;
    s.placements = {shot::cover("bg_baydoor_a_c1", -185, 119, 1, "impact"),
                    gunman("bg_baydoor_t1", "targets1", -141, 34, 1.25).flipped()};
    // This edits the last surface already in the list, so the shared values must have left at
    // least one there.
    shot::Surface& glass = s.surfaces.back();
    glass.scale = 0.6;
    glass.mirrored = true;
    s.returnFire = {{0, 85, 67}};
    s.totalHeadshots = 1;
    s.enemyCount = 1;
    return s;
}

bg_baydoor_a::bg_baydoor_a(the_game* main) : ShotModel(main, "bg_baydoor_a", values()) {
    targets1 = field("targets1");
}

void bg_baydoor_a::rules() {
    if (deathDone(*targets1)) handOver([](the_game* g) { return rt::Ptr<MissionScene>(rt::make<bg_baydoor>(g)); });
}

// ---------------------------------------------------------------------------
// the loading bay: three gunmen

shot::Settings bg_baydoor::values() {
    shot::Settings s = baydoorValues(10, 0.4);
    s.phase = shot::Phase::Middle;
    s.placements = {shot::cover("bg_baydoor_c1", -294, 133, 1, "impact"),
                    gunman("bg_baydoor_t1", "targets1", 214, 54), gunman("bg_baydoor_t2", "targets2", 28, 141),
                    gunman("bg_parkade_t3", "targets4", -33, 145, 1.1)};
    shot::Surface& glass = s.surfaces.back();
    glass.scale = 0.6;
    glass.below = "targets4";
    s.returnFire = {{0, 85, 67}, {1, 110, 72}, {2, 110, 90}};
    s.totalHeadshots = 3;
    s.enemyCount = 3;
    return s;
}

bg_baydoor::bg_baydoor(the_game* main) : ShotModel(main, "bg_baydoor", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets4 = field("targets4");
    // The art's own head-shot flash stands over everything placed.
    if (rt::Ptr<rt::Node> h = getChildByName("headshot")) setChildIndex(h, static_cast<int>(numChildren()) - 1);
}

// The index counts the targets in placement order and skips covers, so 1 is targets2 although it
// stands third in the placements.
void bg_baydoor::landOn(size_t index, const rt::Point& p) {
    ShotModel::landOn(index, p);
    // Trophy 3: the last gunman standing shot on the pistol, dead or alive.
    if (index != 1 || !targets2->hitTestPoint(p.x, p.y, true) || onZone("sparker", p)) return;
    if (isDead(*targets1) && isDead(*targets4) && globalVar::gametype == 2) awardTrophy(kTrophy);
}

void bg_baydoor::rules() {
    if (deathDone(*targets1) && deathDone(*targets2) && deathDone(*targets4))
        handOver([](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_baydoor2_panel>(g)); }, true);
}

// ---------------------------------------------------------------------------
// the warehouse floor: the pop-up gunmen, then the boss

shot::Settings bg_baydoor2::values() {
    shot::Settings s = baydoorValues(20, 0.3);
    s.phase = shot::Phase::Last;
    // Copied after baydoorValues() has set the splat scale, so the boss keeps 0.3 and loses only
    // the two effects switched off below.
    shot::Blood bossBlood = s.blood;  // the spray and the puff only
    bossBlood.sprayMain = false;
    bossBlood.splat = shot::Blood::Splat::None;
    s.placements = {shot::clip("bg_baydoor2_c2", "cover2", -53, -12).over("dustUp"),
                    shot::cover("bg_baydoor2_c1", 0, 155, 1, "impact"),
                    gunman("bg_baydoor2_t1", "targets1", 91, -15, 1, "cover2"),
                    gunman("bg_baydoor2_t1", "targets2", -123, -25, 1, "cover2"),
                    shot::target("bg_baydoor2_t3", "targets3", -330, -18, 1.4, "cover").withBlood(bossBlood)};
    shot::Surface& glass = s.surfaces.back();
    glass.scale = 0.5;
    glass.turned = true;
    glass.below = "targets3";
    s.credit = 410;
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_flash_fence_panel>(g)); };
    s.objectivePath = "objective2";
    s.objectiveLine = 0;
    s.bonusArray = kRow;
    s.totalHeadshots = 12;
    // The eight of kGunmen and the boss.
    s.enemyCount = 9;
    return s;
}

bg_baydoor2::bg_baydoor2(the_game* main) : ShotModel(main, "bg_baydoor2", values()) {
    targets1 = field("targets1").as<bg_baydoor2_t1>();
    targets2 = field("targets2").as<bg_baydoor2_t1>();
    targets3 = field("targets3");
    targets2->showFrame(2);
    for (auto* g : {targets1.get(), targets2.get()})
        if (auto b = body(*g)) b->showFrame(kHeldFrame);
    setDead(*targets3, true);  // inactive until the last gunman falls
    // Frame 265 lies past kImmuneFrom, so shotOnBoss() ignores him while he waits, and turnover()
    // reads the same frame as the sign that he has not been released yet.
    targets3->showFrame(kWaiting);
}

bool bg_baydoor2::bossActive() const { return !isDead(*targets3); }

// The base landOn() is not called here, so the two handlers must do the counting, bleeding, death
// flags and hit sound themselves.
void bg_baydoor2::landOn(size_t index, const rt::Point& p) {
    if (index == 0) shotOnGunman(index, *targets1, p);
    if (index == 1) shotOnGunman(index, *targets2, p);
    if (index == 2) shotOnBoss(p);
}

// Works by two nested hit tests: the whole clip first, then the body inside it. A point on the
// clip but off the body is the near miss; a point on both is a hit, judged as head or body.
void bg_baydoor2::shotOnGunman(size_t index, bg_baydoor2_t1& g, const rt::Point& p) {
    if (!g.hitTestPoint(p.x, p.y, true) || onZone("sparker", p)) return;
    rt::Ptr<rt::Clip> b = body(g);
    if (!b) return;
    if (!b->hitTestPoint(p.x, p.y, true)) {
        // A near miss: an exposed gunman ducks while more are to come.
        if (!isDead(g) && g.canDuck() && enemy > 0) b->playFrom(bg_baydoor2_t1::kDuckFrom);
        return;
    }
    // A body that is already falling takes no more hits; otherwise one gunman could add several
    // kills and restart his death.
    if (isDead(g)) return;
    ++globalVar::mhits;
    globalVar::add(globalVar::hits);
    bleed(index, p);
    rt::Ptr<rt::Node> head = b->find("head");
    if (head && head->hitTestPoint(p.x, p.y, true)) {
        b->playFrom(bg_baydoor2_t1::kHeadDeathFrom);
        countHeadShot(s_.banner);
        globalVar::add(globalVar::kills);
        setDead(g, true);
    } else {
        // With the starting health of 2 and a power of 1, the first body hit leaves 1 and plays
        // the wound, and the second leaves 0 and plays the body death. A head hit skips health
        // altogether.
        const int left = health(g) - power;
        setHealth(g, left);
        if (left > 0) {
            b->playFrom(bg_baydoor2_t1::kWoundFrom);
        } else {
            b->playFrom(bg_baydoor2_t1::kBodyDeathFrom);
            setDead(g, true);
            globalVar::add(globalVar::kills);
        }
    }
    playHitSound();
}

void bg_baydoor2::shotOnBoss(const rt::Point& p) {
    rt::Clip& boss = *targets3;
    // Both outcomes below jump to frame 45 or 155, past kImmuneFrom, so the first hit decides his
    // fate and later ones are dropped here.
    if (boss.currentFrame() >= kImmuneFrom || !boss.hitTestPoint(p.x, p.y, true) || onZone("sparker", p)) return;
    playHitSound();
    rt::Ptr<rt::Clip> b = body(boss);
    // Tested before playFrom() moves the boss to another frame, because the answer must come from
    // the pose the player shot at.
    const bool capture = b && b->hitTestPoint(p.x, p.y, true);
    if (bossActive()) {
        boss.playFrom(capture ? kCaptureFrom : kKillFrom);
        // Set for a capture too: the flag means out of action, and it stops rules() from moving
        // him along.
        setDead(boss, true);
        if (!capture) globalVar::add(globalVar::kills);
    }
    ++globalVar::mhits;
    globalVar::add(globalVar::hits);
    bleed(2, p);
}

void bg_baydoor2::returnFireStep() {
    // The meter only: the turnover, the death and the verdicts follow the
    // boss's run in rules().
    dangerMeter();
}

void bg_baydoor2::placeAgain(bg_baydoor2_t1& g, bool first) {
    // The first gunman draws from spots 0 to 2 and the second from 3 to 5, so they can't land on
    // the same one. A first gunman who draws 2 goes to (92, -20) and is the only one of his three
    // not mirrored.
    const int spot = first ? rt::randomInt(3) : 3 + rt::randomInt(3);
    const bool facesRight = first ? spot == 2 : spot != 5;
    g.setPosition(xArray[static_cast<size_t>(spot)], yArray[static_cast<size_t>(spot)]);
    g.setScaleX(facesRight ? 1 : -1);
    setDead(g, false);
    setHealth(g, kHealth);
    // Five to nine rounds.
    g.ammo = 5 + rt::randomInt(5);
    // Leaving the death frame is what makes fallen() false again, so turnover() counts this fall
    // just once.
    if (auto b = body(g)) b->playFrom(1 + rt::randomInt(40));
}

// Traced from eight: the first six falls bring `enemy` down to 2, and each puts the man up again.
// The seventh makes it 1 and he stays down, since the one still to come is the other gunman. As he
// lies there the count sinks to 0 and below, and the boss waits until the other is dead as well.
void bg_baydoor2::turnover(bg_baydoor2_t1& g, bool first, const bg_baydoor2_t1& other) {
    if (!g.fallen()) return;
    // Counted on every frame a fallen gunman lies there, not once per death.
    --enemy;
    if (enemy > 1) {
        // The test is for more than 1, not more than 0, because the last man counted is already on
        // the floor as the other gunman.
        placeAgain(g, first);
    } else if (enemy <= 0 && targets3->currentFrame() == kWaiting && isDead(other)) {
        // The kWaiting test above lets this happen once; both men keep lying there with the count
        // at or below zero, and without it the boss would start over on each frame.
        setDead(*targets3, false);
        targets3->playFrom(1);
    }
}

// The bodies play on their own timelines, so each is stopped separately from the clip that holds
// it.
void bg_baydoor2::stopAll() {
    for (auto* g : {targets1.get(), targets2.get()})
        if (auto b = body(*g)) b->stop();
    targets3->stop();
    if (auto b = body(*targets3)) b->stop();
}

void bg_baydoor2::playerDeath() {
    death = true;
    stopAll();
}

void bg_baydoor2::rules() {
    rt::Clip& boss = *targets3;
    // The boss's run: he slows once past his run's frames, and a hit stops him.
    if (accel > 0 && bossActive()) boss.setX(boss.x() + accel);
    // From 4 in steps of 0.1 he comes to rest after about forty such frames, and the test for a
    // speed above zero keeps him from sliding backwards.
    if (accel > 0 && boss.currentFrame() > kImmuneFrom && boss.currentFrame() < kWaiting) accel -= kSlowing;

    turnover(*targets1, true, *targets2);
    turnover(*targets2, false, *targets1);
    checkPlayerDeath();

    // A dead boss and an escaped one both lose. The kill is judged only on the last frame of his
    // death, so the animation is seen first.
    if (boss.currentFrame() == kKilled || boss.x() > kEscapeX) {
        stopAll();
        declareFail();
        return;
    }
    if (boss.currentFrame() == kCaptured) {
        declareWin();
        return;
    }
    // Runs until the loading screen is past its frame, or at once if there is none. The flag must
    // be cleared here, or the bodies would be thrown back to the held frame again and again.
    if (startEnemy) {
        rt::Ptr<rt::Clip> load = hud("loadScreen");
        if (!load || load->currentFrame() > kLoadFrame) {
            startEnemy = false;
            for (auto* g : {targets1.get(), targets2.get()})
                if (auto b = body(*g)) b->playFrom(kHeldFrame);
        }
    }
}

// The gunmen's own updates must end before the base takes the scene down; the pointers are tested
// because they may be empty by then.
void bg_baydoor2::remover() {
    for (auto* g : {targets1.get(), targets2.get()})
        if (g) g->remove();
    if (targets3) {
        targets3->stop();
        if (auto b = body(*targets3)) b->stop();
    }
    ShotModel::remover();
}

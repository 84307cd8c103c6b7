/*
 * Runs a timed shoot-out in which five men act out fixed routines. values() turns kRoutines into
 * fire frames and routine ends to suit the current game type, and the constructor keeps that type
 * for the later rules. returnFireStep() may send the fifth man back before the base step runs,
 * while rules() tests for the win and then lets kickDoor() wake the men. The targets must be
 * placed in the order of kRoutines, since both are reached by the same index.
 */
#include "missions/chapter5/skybar_scene.hpp"

#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_skybar>("bg_skybar");
constexpr double kBloodScale = 0.3;
}  // namespace

// targets1 to targets5; one pass of the four gunmen holds 13 fire frames.
const std::array<bg_skybar::Routine, bg_skybar::kEnemies> bg_skybar::kRoutines = {{
    {{46, 53}, 62, 62},
    {{51, 60, 68}, 82, 82},
    {{115, 125, 135, 144}, 158, 152},
    {{72, 79, 92, 109}, 145, 145},
    {{}, 195, 195},
}};

shot::Settings bg_skybar::values() {
    const bool sniper = globalVar::gametype == 1;
    shot::Settings s(shot::Preset::Standard);
    s.kind = shot::Kind::Instant;
    s.distActual = 1;
    s.wind = 0;
    s.ambience = "ambience_pier1";
    s.wounds = true;
    // Every body hit kills on the sniper screen.
    if (sniper) s.power.pistol1 = 2;
    s.banner = shot::Banner::FromFrame1;
    s.blood.scale = kBloodScale;
    s.blood.newPuff = true;
    s.blood.onDead = true;
    // Copied once the scale, the puff and `onDead` are set, so targets1 differs from the others
    // only in having no splat; a blood setting changed below this line would not reach him.
    shot::Blood noSplat = s.blood;
    noSplat.splat = shot::Blood::Splat::None;
    shot::Surface glass = shot::hole("glass", "targets1");
    glass.scale = 1;
    s.surfaces = {glass};
    s.placements = {
        shot::target("bg_skybar_t1", "targets1", -160, -106, 1, "", kHealth).withBlood(noSplat),
        shot::clip("bg_skybar_c2", "cover2", -181, -42),
        shot::target("bg_skybar_t2", "targets2", -121, -62, 1, "", kHealth),
        shot::target("bg_skybar_t3", "targets3", -247, -36, 1, "", kHealth),
        shot::target("bg_skybar_t4", "targets4", -70, -54, 1, "", kHealth),
        shot::target("bg_skybar_t5", "targets5", 294, -122, 1, "", kHealth),
        shot::cover("bg_skybar_c1", 47, 145),
        shot::clip("bg_skybar_intro", "intro", 0, 0),
        shot::clip("fx_impactEarth", "impact", 0, 330),
    };
    s.ambienceAt = 0;
    // One pass of all four gunmen takes at most 13 points, so 15 leaves 2; the sniper screen's 40
    // must last while their routines repeat.
    s.playerHealth = sniper ? kSniperHits : kPistolHits;
    for (int t = 0; t < kEnemies; ++t) {
        const Routine& r = kRoutines[static_cast<size_t>(t)];
        for (int f : r.fire) s.returnFire.push_back({t, f, 0});
        // On the sniper screen a gunman starts over; the fifth man's end
        // kills the player on every screen.
        if (sniper && t != kFifth)
            s.routineEnds.push_back({t, r.sniperEnd, 2, "start"});
        else
            s.routineEnds.push_back({t, r.end});
    }
    s.resetBodiesAtEnd = false;
    s.credit = 780;
    s.nextLock = "lock_highway";
    s.nextPanel = shot::panelIfBuilt("bg_highway_panel");
    s.objectiveLine = 26;
    s.bonusArray = 25;
    s.hintNum = 31;
    s.totalHeadshots = kEnemies;
    s.enemyCount = kEnemies;
    return s;
}

// `gametype` is declared before `loopNum` and so is set first, as the initialiser of `loopNum`
// needs.
bg_skybar::bg_skybar(the_game* main)
    : ShotModel(main, "bg_skybar", values()), gametype(globalVar::gametype), loopNum(gametype == 1 ? 1 : 0) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    targets5 = field("targets5");
    intro = field("intro");
}

// The fifth man's routine is sent back before the gunmen fire and the
// routines end.
void bg_skybar::returnFireStep() {
    // `>=` also catches a body that steps over frame 100. Going back to 30 gives him some 70
    // frames more before his end at 195; clearing `loopNum` keeps it to one return, or he would
    // circle and never get away.
    if (loopNum > 0 && targets5 && targets5->currentFrame() == 2 && bodyFrame(*targets5) >= kExtendAt) {
        body(*targets5)->playFrom(kExtendTo);
        loopNum = 0;
    }
    ShotModel::returnFireStep();
}

void bg_skybar::onBodyHit(size_t index, bool) {
    // Read before this hit is counted: the attempt's first hit.
    if (index == kFifth && globalVar::mhits == 0) achGot = true;
}

void bg_skybar::rules() {
    // False from the start unless all five targets are there, so an empty list cannot win. Each
    // body must then stand exactly on its last frame, 125 for the fifth man and 150 for the rest.
    bool done = targetArray.size() == kEnemies;
    for (size_t i = 0; done && i < targetArray.size(); ++i)
        done = isDead(*targetArray[i]) && bodyFrame(*targetArray[i]) == (i == kFifth ? kFifthDeathOver : kDeathOver);
    if (done && !win) {
        declareWin();
        if (achGot && gametype == 2) awardTrophy(kTrophy);
    }
    kickDoor();
}

void bg_skybar::kickDoor() {
    if (!intro) return;
    PlayScreen* scr = screen();
    if (intro->currentFrame() == 1 && scr && scr->touchActive) intro->play();
    if (intro->currentFrame() == kDoorJolt) {
        intro->play();
        // An absolute height, so a second update on frame 15 does not add to the jolt.
        if (main_class) main_class->setY(kJoltY);
    }
    // `doorKick` makes the waking happen once; a man no longer on frame 1 keeps the frame he has.
    if (!doorKick && intro->currentFrame() >= kDoorOpen) {
        for (auto& t : targetArray)
            if (t && t->currentFrame() == 1) t->showFrame(2);
        doorKick = true;
    }
}

// Every man back behind the door: each body to its frame 1, the update off.
void bg_skybar::playerDeath() {
    death = true;
    for (auto& t : targetArray)
        if (rt::Ptr<rt::Clip> b = t ? body(*t) : nullptr) b->showFrame(1);
    stopUpdate();
}

void bg_skybar::remover() {
    ShotModel::remover();
    if (rt::Ptr<rt::Clip> c2 = field("cover2")) c2->removeFromParent();
}

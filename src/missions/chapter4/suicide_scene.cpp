/*
 * Sets up the ledge and turns the frames of its two figures into a verdict. The constructor starts
 * both idles on one random frame, and rules() then follows the jumper. While he idles, each update
 * notes in `high` whether his idle is past frame 1030; when the second man dies, that flag picks
 * the rescue to show, and the rescue's frame in turn decides which of the two wins follows.
 */
#include "missions/chapter4/suicide_scene.hpp"

#include "missions/chapter4/in_step.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_suicide>("bg_suicide");
constexpr double kFigureScale = 0.65, kSprayScale = 0.35, kSprayAlpha = 0.5, kImpactScale = 0.4;
}  // namespace

shot::Settings bg_suicide::values() {
    shot::Settings s(shot::Preset::Standard);
    s.distActual = 1;
    s.wind = 0;
    s.ambience = "ambience_crime1";
    s.bulletScale = 0;  // the bullet clip's own scale
    s.bodyMask.clear();
    s.headPath.clear();  // no head shots
    s.placements = {
        shot::target("bg_suicide_t1", "targets1", 185, -108, kFigureScale),
        shot::target("bg_suicide_t2", "targets2", 163, -132, kFigureScale),
        shot::cover("bg_suicide_c1", 184, -47),
    };
    s.ambienceAt = 2;  // the ambience starts with the cover
    s.blood.sprayAlpha = kSprayAlpha;
    s.blood.scale = kSprayScale;
    s.blood.splat = shot::Blood::Splat::None;
    s.surfaces[0].scale = kImpactScale;  // the standard hitter impact
    s.resetBodiesAtEnd = false;
    s.credit = 510;
    s.nextLock = "lock_fountain";
    s.nextPanel = shot::panelIfBuilt("bg_fountain_panel");
    s.objectiveLine = 15;
    s.bonusArray = 14;
    s.hintNum = 20;
    s.totalHeadshots = 0;
    s.enemyCount = 1;
    return s;
}

bg_suicide::bg_suicide(the_game* main) : ShotModel(main, "bg_suicide", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    ranNum = chapter4::startInStep({targets1, targets2}, kIdleFrames);  // both idles in step
}

void bg_suicide::rules() {
    rt::Clip& jumper = *targets1;
    // Read once at the top, so a rescue shown at the end of this update is judged from the next
    // one on.
    const int f = bodyFrame(jumper);
    if (jumper.currentFrame() == kRescue && f >= kWinFrame) {
        setHeadMedals();  // the medals and, 800 ms on, the blank head line
        declareWin();
    }
    if (jumper.currentFrame() == kRescueSeated && f >= kWinFrame) {
        // This rescue sets no head medals, so the blanking of the line is scheduled by itself.
        sceneDelay(kHeadLineMs, [this] { blankHeadLine(); });
        declareWin();
    }
    if ((jumper.currentFrame() == kShot && f >= kShotOver) || (jumper.currentFrame() == kPanic && f >= kPanicOver))
        declareFail();
    // From body frame 45 of his panic he counts as dead, and killing the second man no longer
    // rescues him, although the fail waits for frame 150. A kill before that still does.
    if (jumper.currentFrame() == kPanic && f >= kLostAt && !isDead(jumper)) setDead(jumper, true);
    // Outside the idle the flag keeps its last value, so a rescue out of a panic goes by where the
    // idle had got to.
    if (jumper.currentFrame() == kIdle)
        high = bodyFrame(jumper) > kHighAfter;
    else
        targets2->showFrame(2);
    if (isDead(*targets2) && !isDead(jumper)) {
        if (!high) {
            jumper.showFrame("saved");
            if (PlayScreen* scr = screen()) scr->headshot();  // the kill photo, taken once the update stops
        } else {
            jumper.showFrame("saved2");
            if (globalVar::gametype == 1) awardTrophy(kTrophy);
        }
    }
}

void bg_suicide::blankHeadLine() {
    ShotModel::blankHeadLine();
    if (auto star = hud("ender.bonusHead")) star->showFrame(kStarBlank);
}

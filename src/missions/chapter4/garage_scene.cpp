/*
 * Sets up a hostage scene with two figures, the gunman targets2 and the hostage targets1, and
 * judges it from their frames. The constructor starts both idles together; after that rules()
 * compares the two at each update to tell a rescue from a loss.
 */
#include "missions/chapter4/garage_scene.hpp"

#include "missions/chapter4/in_step.hpp"
#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_garage>("bg_garage");
constexpr double kEffectScale = 0.6, kSplatScale = 0.35;
}  // namespace

shot::Settings bg_garage::values() {
    shot::Settings s(shot::Preset::Standard);
    s.distActual = 1.05;
    s.wind = 0;
    s.ambience = "ambience_crime1";
    s.placements = {
        shot::target("bg_garage_t2", "targets2", -17, -99),
        shot::target("bg_garage_t1", "targets1", -25, -99),
        shot::cover("bg_garage_c1", 91, -85),
    };
    s.ambienceAt = 2;  // the ambience starts with the cover
    // The placed spray, on one of its drawings (a draw of 0 shows frame 1),
    // and a new splat below the figure hit.
    s.blood.newSpray = false;
    s.blood.sprayFromZero = true;
    s.blood.scale = kSplatScale;
    shot::Surface hitter = shot::impact("hitter");
    hitter.scale = kEffectScale;
    s.surfaces = {hitter, s.glass("glass", "cover", kEffectScale)};
    s.resetBodiesAtEnd = false;  // the bodies keep their frames
    s.credit = 490;
    s.nextLock = "lock_trailer";
    s.nextPanel = shot::panelIfBuilt("bg_trailer_panel");
    s.objectiveLine = 13;
    s.bonusArray = 12;
    s.hintNum = 18;
    s.totalHeadshots = 1;
    s.enemyCount = 1;
    return s;
}

bg_garage::bg_garage(the_game* main) : ShotModel(main, "bg_garage", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    ranNum = chapter4::startInStep({targets1, targets2}, kIdleFrames);  // both idles in step
}

// The hostage's frame is read once at the top, so the fail test uses the state from before this
// update's change to "saved".
void bg_garage::rules() {
    const bool gunmanDead = isDead(*targets2);
    const int hostage = targets1->currentFrame();
    if (gunmanDead && bodyFrame(*targets2) == kWinFrame && !isDead(*targets1)) declareWin();
    if ((hostage == kPanic || hostage == kShot) && bodyFrame(*targets1) == kFailFrame) declareFail();
    // Has to come before the next test: a saved hostage has left the panic frame and can no longer
    // be marked dead below.
    if (gunmanDead && !isDead(*targets1)) targets1->showFrame("saved");
    // Past kLostAfter the hostage counts as dead, so shooting the gunman later brings neither the
    // win nor the "saved" frame.
    if (targets1->currentFrame() == kPanic && bodyFrame(*targets1) > kLostAfter) setDead(*targets1, true);
}

/*
 * Sets up a street of five figures with random starts and speeds, moves them each frame and judges
 * the result. values() draws the speeds along with the placements, so they travel through the
 * private constructor into `walk`, which movement() then applies by target order.
 */
#include "missions/chapter1/briefcase_scene.hpp"

#include <cmath>

#include "missions/chapter1/baydoor_briefing.hpp"
#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_briefcase>("bg_briefcase");
constexpr int kAlarmOver = 100;  // the body frame at which the mark's alarm loses the mission

// A random whole number 0..249 and a random real in [0, 1).
int randomStart() { return rt::randomInt(250); }
double u() { return rt::random(); }
}  // namespace

shot::Settings bg_briefcase::values(std::array<double, 5>& walks) {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 1.1;
    s.ambience = "ambience_traffic1";
    s.ambienceAt = 0;
    const double markX = -800 + randomStart();
    walks[0] = 0.4 + 0.4 * u();
    // The mark starts between -800 and -551 and this one between -1100 and -851, so he begins at
    // least 51 units behind.
    const double behindX = -1100 + randomStart();
    walks[1] = walks[0] + 0.2 * u();  // never slower than the mark
    const double leftX1 = 200 + randomStart();
    walks[2] = -(0.4 + 0.4 * u());
    const double leftX2 = 300 + randomStart();
    walks[3] = -(0.4 + 0.4 * u());
    // The fifth figure stands still.
    walks[4] = 0;
    s.placements = {
        shot::cover("bg_briefcase_c1", 0, -44, 1, "spray"),
        shot::target("bg_subway_t3", "targets1", markX, -7, 0.5, "cover"),
        shot::target("bg_subway_t4", "targets2", behindX, -4, 0.5, "cover"),
        shot::target("bg_subway_t2", "targets3", leftX1, -3, 0.5, "cover"),
        shot::target("bg_subway_t5", "targets4", leftX2, -1, 0.45, "cover"),
        shot::target("bg_briefcase_t5", "targets5", -232, -12, 1.1, "cover"),
    };
    s.surfaces = {shot::impact("noHit")};
    s.impactScale = 0.33;
    s.blood.spray = "spray";
    s.blood.puff = "puff";
    s.blood.splat = shot::Blood::Splat::None;
    s.credit = 270;
    s.nextLock = "lock_baydoor";
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_baydoor_panel>(g)); };
    s.objectiveLine = 4;
    s.bonusArray = 3;
    s.hintNum = 3;
    s.totalHeadshots = 1;
    s.enemyCount = 1;
    return s;
}

bg_briefcase::bg_briefcase(the_game* main) : bg_briefcase(main, std::array<double, 5>{}) {}

// `walks` is filled by values() while the base is built.
bg_briefcase::bg_briefcase(the_game* main, std::array<double, 5> walks)
    : ShotModel(main, "bg_briefcase", values(walks)) {
    // The member can't be passed to values() directly, because its own initialiser runs after the
    // base is built and would zero the speeds again.
    walk = walks;
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    targets5 = field("targets5");
}

void bg_briefcase::rules() {
    const rt::Clip& mark = *targets1;
    bool otherDead = false, otherDeathOver = false;
    // Starts at 1 because entry 0 is the mark.
    for (size_t i = 1; i < targetArray.size(); ++i) {
        otherDead = otherDead || isDead(*targetArray[i]);
        otherDeathOver = otherDeathOver || deathDone(*targetArray[i]);
    }
    // If another figure has been hit as well, this is skipped, and the loss follows once that
    // figure's death is over.
    if (deathDone(mark) && !otherDead) {
        declareWin();
        return;
    }
    if (alarmedAt(mark, kAlarmOver) || otherDeathOver) {
        declareFail();
        return;
    }
    // Gone unless he is dead, by a body or a head shot.
    if (!isDead(mark) && atOrAbove(mark.x(), kEscapeX)) declareFail();
}

void bg_briefcase::movement() {
    // Only a figure on frame 1 walks; on any other frame it stays where it is.
    for (size_t i = 0; i < targetArray.size() && i < walk.size(); ++i)
        if (targetArray[i]->currentFrame() == 1) targetArray[i]->setX(targetArray[i]->x() + walk[i]);
}

#include "missions/chapter3/range_scene.hpp"

#include "missions/chapter3/factory_briefing.hpp"
#include "missions/chapter3/range_briefing.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"
#include "state/held_loadout.hpp"

namespace {
const bool registered = scenes::add<bg_flash_range>("bg_flash_range");

constexpr int kRow = 30, kHint = 11, kObjectiveLine = 31;

// The spark of a hit on the plate and on the metal zone, and the dust of a
// shot into the ground.
shot::Surface sparks(std::string zone) {
    shot::Surface s;
    s.zone = std::move(zone);
    s.impact = "fx_sparker";
    s.scale = 1;
    s.tilt = 70;
    return s;
}
}  // namespace

shot::Settings bg_flash_range::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 1;
    s.wind = 0;
    s.ambience = "ambience_field1";
    s.ambienceAt = 0;
    s.blood = shot::Blood::none();
    s.placements = {shot::target("game_t1", "targets1", xArray[kFirstSpot], yArray[kFirstSpot]),
                    shot::cover("range100_c1", -35, -72)};
    shot::Surface dust;
    dust.zone = "duster";
    dust.impact = "fx_dustUp";
    dust.scale = 1.5;
    dust.tilt = 40;
    s.surfaces = {sparks("sparker"), dust};
    s.headMedalsAtWin = true;  // every win, story or bonus replay, and the head line blanked 800 ms later
    s.credit = 340;
    s.nextLock = "lock_flash_factory";
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_flash_factory_panel>(g)); };
    s.objectivePath = "objective";
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = kRow;
    s.hintNum = kHint;
    s.totalHeadshots = 0;
    s.enemyCount = 10;
    return s;
}

bg_flash_range::bg_flash_range(the_game* main) : ShotModel(main, "bg_flash_range", values()) {
    targets1 = field("targets1");
    // From the construction, not from the stage entry: the launch and the
    // retry show the scene in the same step.
    targetTimer = sceneTimer(kFirstDelay, [this] { targetTick(); }, shot::kPauseGuard);
    targetTimer->start();
}

// Every landing on the plate's hit zone counts, whatever the plate shows.
void bg_flash_range::landOn(size_t index, const rt::Point& p) {
    rt::Ptr<rt::Clip> plate = targetArray[index];
    rt::Ptr<rt::Clip> zone = body(*plate);
    if (!plate->hitTestPoint(p.x, p.y, true) || !zone || !zone->hitTestPoint(p.x, p.y, true) || onZone("noHit", p))
        return;
    targetTimer->start();  // one already running goes on unchanged
    plate->playFrom(kHitFrom);
    showSurface(sparks(""), p);
    if (++plateHits == kHitsToWin) {
        targetTimer->stop();
        targetTimer->setDelay(kWinDelay);
        targetTimer->start();
        setWin = true;
    }
    if (rt::randomInt(3) == 0) ricochet();
    ++globalVar::mhits;
    globalVar::add(globalVar::hits);
}

// A streak from where the latest shot was fired.
void bg_flash_range::ricochet() {
    if (!tracer) return;
    rt::Ptr<rt::Clip> ric = rt::Clip::make("ric_clip");
    ric->setPosition(tracer->x(), tracer->y());
    ric->setScaleY(0.5);
    ric->setScaleX(0.1 + rt::random() * 0.5);
    ric->setRotation(-120 + rt::random() * 100);
    addChild(ric);
    ric->playFrom(1);
}

void bg_flash_range::rules() {
    if (targets1->currentFrame() == kDownUnhit) declareFail();
}

void bg_flash_range::targetTick() {
    if (setWin) {
        targetTimer->stop();
        declareWin();  // the head medals of row 30 on every weapon, the line blanked 800 ms later
        return;
    }
    if (targetTimer->delay() != kNextDelay) {
        // The first plate, still at its first spot.
        targetTimer->setDelay(kNextDelay);
        targets1->play();
    } else {
        const auto spot = static_cast<size_t>(rt::randomInt(static_cast<int>(xArray.size())));
        targets1->setPosition(xArray[spot], yArray[spot]);
        targets1->playFrom(kRaise);
    }
    targetTimer->stop();
}

void bg_flash_range::endCode() {
    ShotModel::endCode();
    if (!globalVar::playBonus) lendTheRangeLoadout();
}

void bg_flash_range::remover() {
    if (!globalVar::playBonus) loadout::restore();
    if (targets1) targets1->showFrame(1);
    ShotModel::remover();
}

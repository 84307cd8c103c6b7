/*
 * Plays two short shooting scenes in a row on shared settings, twelve cans and then a single bird.
 * A shot comes in through landOn(), which tests its point against the target, marks a hit one dead
 * and starts the timer once the phase is settled. movement() animates what landOn() left behind,
 * going by the dead mark and the clip's values or frame. winTimed() closes the phase: the cans
 * hand over to the next briefing, and only the bird scene declares a win or a failure.
 */
#include "missions/chapter1/fence_scene.hpp"

#include "missions/chapter1/fence_briefing.hpp"
#include "missions/chapter1/tracks_briefing.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"
#include "state/held_loadout.hpp"

namespace {
const bool registered = scenes::add<bg_flash_fence>("bg_flash_fence") && scenes::add<bg_flash_fence2>("bg_flash_fence2");

constexpr int kRow = 29, kHint = 5;

// Both phases: a flying shot that lands at the aim point (the pistol screen
// writes no drop), the field's ambience, no blood, dust and a sound on the
// ground.
shot::Settings fenceValues() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.ambience = "ambience_field1";
    s.ambienceFade = 0.005;
    s.ambienceAt = 0;
    s.bodyTest = false;
    s.bodyMask.clear();
    s.blood = shot::Blood::none();
    s.surfaces = {shot::impact("hitter")};
    s.killPhoto = false;
    s.carryHeads = false;
    s.nextLock = "lock_tracks";
    s.hintNum = kHint;
    return s;
}

// A timer tick of the two phases: logged every time, and passed over while
// the frame clock stands (paused or in the background).
bool tickRuns() {
    rt::log("WIN TIMED");
    return rt::frameRate() > shot::kPauseGuard;
}
}  // namespace

// ---------------------------------------------------------------------------
// the cans

shot::Settings bg_flash_fence::values() {
    shot::Settings s = fenceValues();
    s.phase = shot::Phase::First;
    // Each can goes in at depth 2, so that every later can lies below the earlier ones.
    for (int i = 0; i < kCans; ++i)
        s.placements.push_back(
            shot::target("tar_can", "can" + std::to_string(i + 1), xArray[static_cast<size_t>(i)],
                         yArray[static_cast<size_t>(i)])
                .at(2));
    s.objectivePath = "objective";
    s.objectiveLine = kRow + 1;
    s.bonusArray = 100;
    s.totalHeadshots = 0;
    s.enemyCount = kCans;
    return s;
}

bg_flash_fence::bg_flash_fence(the_game* main) : ShotModel(main, "bg_flash_fence", values()) {
    // movement() reads setAccel as "already thrown up", so it starts false and the first step of a
    // jump draws the random values.
    for (auto& can : targetArray) can->set("setAccel", false);
    winTimer = sceneTimer(kWaitMs, [this] { winTimed(); });
}

void bg_flash_fence::landOn(size_t index, const rt::Point& p) {
    rt::Clip& can = *targetArray[index];
    // A dead can is passed over, so no can counts twice and the count reaches cansTotal once,
    // starting the timer a single time.
    if (isDead(can) || !can.hitTestPoint(p.x, p.y, true)) return;
    can.showFrame("death");
    rt::Sound("impact_can").play();
    setDead(can, true);
    ++globalVar::mhits;
    globalVar::add(globalVar::hits);
    if (++cansHit == cansTotal) winTimer->start();
}

void bg_flash_fence::movement() {
    for (auto& c : targetArray) {
        rt::Clip& can = *c;
        const bool flying = can.getBool("setAccel").value_or(false);
        if (isDead(can) && can.y() <= kFallenY) {
            if (!flying) {
                can.set("accel", 8.0 + rt::randomInt(10));
                can.set("xMove", -6.0 + rt::randomInt(12));
                can.set("rotate", -10.0 + rt::randomInt(20));
                can.set("setAccel", true);
            }
            // The speed loses 1 per call and is subtracted from y, which grows downwards: a draw
            // of 10 lifts the can by 9, 8, 7 and so on, holds it at 0 and then drops it by 1, 2,
            // 3.
            const double accel = can.getNum("accel").value_or(0) - 1;
            can.set("accel", accel);
            can.setX(can.x() - can.getNum("xMove").value_or(0));
            can.setY(can.y() - accel);
            can.setRotation(can.rotation() - 2 * can.getNum("rotate").value_or(0));
        } else if (flying && can.y() > kFallenY) {
            // Below kFallenY (120) the can is hidden. Clearing setAccel keeps this branch from
            // running again, and its height keeps the first branch closed.
            can.setVisible(false);
            can.set("setAccel", false);
        }
    }
}

void bg_flash_fence::winTimed() {
    // A tick passed over returns before stop(), so the timer is left running and a later tick can
    // still end the phase.
    if (!tickRuns()) return;
    winTimer->stop();
    // The carry holds the cans' hits and shots (no head shots).
    rt::log("HITS:" + std::to_string(globalVar::mhits) + ", " +
            std::to_string(globalVar::baydoorHits + globalVar::mhits));
    rt::log("SHOTS:" + std::to_string(globalVar::mshots) + ", " +
            std::to_string(globalVar::baydoorShots + globalVar::mshots));
    handOver([](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_flash_fence2_panel>(g)); }, true);
}

void bg_flash_fence::remover() {
    if (!globalVar::playBonus) loadout::restore();
    ShotModel::remover();
}

// ---------------------------------------------------------------------------
// the bird

shot::Settings bg_flash_fence2::values(int spot) {
    shot::Settings s = fenceValues();
    s.phase = shot::Phase::Last;
    const size_t i = static_cast<size_t>(spot);
    // Spots 0 to 3 lie on the right, x 318 to 78, and flip the bird. The constructor's `right`
    // uses the same limit of 4, so the two must change together.
    shot::Placement bird = shot::target("t_bird", "targets1", xArray[i], yArray[i], 0.5);
    if (spot < 4) bird.flipped();
    s.placements = {bird, shot::cover("bg_fence_c1", -26, 102)};
    s.credit = 440;
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_tracks_panel>(g)); };
    s.headMedalsAtWin = true;
    s.objectivePath = "objective2";
    s.objectiveLine = 1;
    s.bonusArray = kRow;
    s.totalHeadshots = 0;
    s.enemyCount = 1;
    return s;
}

bg_flash_fence2::bg_flash_fence2(the_game* main) : bg_flash_fence2(main, rt::randomInt(8)) {}

// The spot is drawn once and passed in, because the placement and the flight direction must come
// from the same number. Spot 5 puts the bird at (-290, 65) with `right` false.
bg_flash_fence2::bg_flash_fence2(the_game* main, int spot) : ShotModel(main, "bg_flash_fence2", values(spot)) {
    targets1 = field("targets1");
    right = spot < 4;
    winTimer = sceneTimer(kWaitMs, [this] { winTimed(); });
}

void bg_flash_fence2::landOn(size_t, const rt::Point& p) {
    rt::Clip& bird = *targets1;
    if (isDead(bird) || !bird.hitTestPoint(p.x, p.y, true)) return;
    rt::Ptr<rt::Clip> b = body(bird);
    const bool onBody = b && b->hitTestPoint(p.x, p.y, true);
    // Body hits count only on frame 1. On another frame a body hit matches neither branch and
    // changes nothing.
    if (onBody && bird.currentFrame() == 1) {
        rt::Ptr<rt::Node> head = b->find("head");
        if (head && head->hitTestPoint(p.x, p.y, true)) {
            bird.showFrame("headshot");
            countHeadShot(s_.banner);
            if (PlayScreen* scr = screen(); scr && globalVar::vibOn) scr->vibrate();
        } else {
            bird.showFrame("death");
        }
        setDead(bird, true);
        globalVar::add(globalVar::kills);
        ++globalVar::mhits;
        globalVar::add(globalVar::hits);
        const rt::Point at = globalToLocal(p);
        for (const char* fx : {"puff1", "puff2", "feathers"})
            if (rt::Ptr<rt::Clip> c = field(fx)) {
                c->setPosition(at.x, at.y);
                c->playFrom(1);
            }
        rt::Ptr<rt::Node> self = targets1;
        if (auto puff1 = field("puff1")) insertAbove(puff1, self);
        if (auto puff2 = field("puff2")) insertBelow(puff2, self);
        decide(true);
    } else if (!onBody) {
        // A near miss: it flies off and can no longer be shot.
        bird.showFrame("panic");
        // x moves by 1000 from where the bird sits, while y goes to the fixed height -850. Spot 0
        // flies from x 318 to 1318, spot 7 from -460 to -1460.
        sceneTween(targets1, rt::Prop::X, rt::Ease{rt::EaseKind::Sine, rt::EaseDir::In}, bird.x(), bird.x() + (right ? 1000 : -1000), 4);
        sceneTween(targets1, rt::Prop::Y, rt::Ease{rt::EaseKind::Sine, rt::EaseDir::In}, bird.y(), -850, 4);
        decide(false);
    }
}

void bg_flash_fence2::decide(bool win) {
    winSet = win;
    winTimer->start();
}

// Drops the bird while it shows frame 3. The speed grows by 0.2 per call: from y 5 the bird passes
// 118 on the 34th call (0.2 * 34 * 35 / 2 = 119) and is set back onto the ground line. Landing
// sets accel to -25, which the test for -20 or less catches on later calls, so the landing runs
// once.
void bg_flash_fence2::movement() {
    rt::Clip& bird = *targets1;
    if (bird.currentFrame() != 3 || accel <= -20) return;
    if (bird.y() < ground) {
        accel += 0.2;
        bird.setY(bird.y() + accel);
        bird.setRotation(bird.rotation() + 2);
    }
    if (bird.y() >= ground) {
        bird.setRotation(180);
        accel = -25;
        bird.setY(ground);
        if (rt::Ptr<rt::Clip> b = body(bird)) b->playFrom(20);
    }
}

void bg_flash_fence2::winTimed() {
    if (!tickRuns()) return;
    winTimer->stop();
    if (winSet)
        declareWin();  // the carry back, the head medals of every weapon, the first win on lock_tracks
    else
        declareFail();
}

// Lending here and restoring in remover() hang on the same playBonus test, so a bonus play does
// neither.
void bg_flash_fence2::endCode() {
    ShotModel::endCode();
    if (!globalVar::playBonus) lendTheRifle();
}

void bg_flash_fence2::remover() {
    if (!globalVar::playBonus) loadout::restore();
    ShotModel::remover();
}

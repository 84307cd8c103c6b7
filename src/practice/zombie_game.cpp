/*
 * Drives a wave game in which the zombies and the game share state through a few fields. The place
 * timer adds zombies to `targetArray` and gives each a clip step, which moves it and plays its
 * death. A shot only lowers `health`; the zombie's next step turns spent health into `dead`, and
 * the end of the death animation into `finished`. `rules` then counts and drops finished zombies
 * and starts the next wave once all are counted. A living zombie that gets too far right calls
 * back into `failure`, which empties the field and shows the result.
 */
#include "practice/zombie_game.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/sound/sound.hpp"
#include "runtime/time/timer.hpp"
#include "shell/fixed_on_screen.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"

namespace {

const bool registered = scenes::add<game_zombie>("game_zombie");
const bool bound = (rt::bindClass("game_zombie_t1", [] { return std::make_shared<game_zombie_t1>(); }),
                    rt::bindClass("game_zombie_t3", [] { return std::make_shared<game_zombie_t3>(); }),
                    rt::bindClass("game_zombie_t2", [] { return std::make_shared<game_zombie_t2>(); }), true);

constexpr double kCoverX = 0, kCoverY = -16;
const rt::Point kCivAt{500, 9};

int draw(int span) { return static_cast<int>(std::floor(rt::random() * span)); }

// A surface names one placed clip, so a zone that should leave two, as `glass` does, needs two
// entries in the list.
shot::Surface placedOn(const char* zone, const char* placed, bool tilted, bool byBounds = false) {
    shot::Surface s;
    s.zone = zone;
    s.placed = placed;
    s.byBounds = byBounds;
    if (tilted) s.placedTurn = shot::Surface::Turn::Tilt;
    return s;
}

shot::Settings zombieSettings() {
    shot::Settings s = practice::practiceSettings("games/line", 7);
    s.instantClip = "shotHitClip";
    s.instantScale = 2;
    s.countsShots = false;
    s.ambience = "ambience_crow1";
    // A point on a zombie's drawn shape is a hit unless it lies in `noHit`.
    s.bodyTest = false;
    s.shapeMask = "noHit";
    s.placements.push_back(shot::cover("game_zombie_c1", kCoverX, kCoverY, 1, "dust1"));
    s.surfaces = {placedOn("noHit", "dust1", true), placedOn("hitter", "dust2", true, true),
                  placedOn("glass", "glassDust", false), placedOn("glass", "glassHit", false)};
    s.blood = shot::Blood::placedOfEight(false);
    return s;
}

}  // namespace

namespace practice {

// A `Zombie` keeps a pointer to its row, so the table is static and outlives them all. With the
// draws, the first kind starts at x -389..160, the walker at -620..-521 and the runner at
// -860..-761. A type outside 0..2 is clamped to the nearest row.
const ZombieKind& zombieKind(int type) {
    static const ZombieKind kinds[] = {
        {"game_zombie_t1", 5, 0.4, 160, 550, -1, -5, "", 95, 179, 180, 225, {295}},
        {"game_zombie_t3", 10, 0.3, -620, 100, 1, 16, "game_z2_start", 1, 69, 70, 70, {135}},
        {"game_zombie_t2", 5, 1.5, -860, 100, 1, -5, "game_z3_start", 1, 34, 35, 70, {130, 195}},
    };
    return kinds[std::clamp(type, 0, 2)];
}

Zombie::Zombie(const ZombieKind& kind) : rt::Clip(kind.symbol), kind_(&kind) {
    speed = kind.speedBase + draw(4) / 10.0;
    health = kind.health;
}

void Zombie::step() {
    const ZombieKind& k = *kind_;
    if (!k.growl.empty() && !growled && x() > kGrowlX) {
        growled = true;
        rt::Sound(k.growl).play();
    }
    if (x() > kReach && !dead) {
        if (game) game->failure();
        remover();
        return;
    }
    setX(x() + accel);
    const int f = currentFrame();
    // Sums of tenths drift by rounding: the top speed counts as reached
    // within the model's slack.
    if (accel < speed - ShotModel::kSlack && f >= k.fasterFrom && f <= k.fasterTo) accel += kStep;
    if (f > k.slowerAbove) accel -= kStep;
    // Without this floor a zombie that has stopped would start walking left.
    if (accel < 0) accel = 0;
    if (health <= 0 && !dead) {
        dead = true;
        playFrom(k.deathFrame);
    }
    if (dead) {
        // Death frames above `slowerAbove` also meet the slowdown earlier in this step, so the
        // corpse loses 0.2 a frame: from 0.6 it stands still after three.
        if (accel > 0) accel -= kStep;
        // Read again because `playFrom` may have just moved the clip, which leaves `f` out of
        // date.
        const int now = currentFrame();
        if (std::find(k.deathEnds.begin(), k.deathEnds.end(), now) != k.deathEnds.end()) remover();
    }
}

void Zombie::remover() {
    finished = true;
    if (game) game->endZombieStep(*this);
}

}  // namespace practice

using practice::Zombie;

game_zombie::game_zombie(the_game* main)
    : PracticeScene(main, "game_zombie", zombieSettings()), BetStake("zombie") {
    placeTimer = sceneTimer(waveTime, [this] { placeEnemy(); });
    scoreTimer = sceneTimer(kScorePeriodMs, [this] { addScore(); });
    takeStake();
}

// Used from wave 2 on, which gets 5500 ms; wave 1 runs on the initial `waveTime` of 6000. Wave 22
// gets 500 and wave 23 reaches the floor of 250.
double game_zombie::placePeriod(int wave) {
    return std::max(kFirstPeriodMs - kPeriodStepMs * wave, kShortestPeriodMs);
}

Zombie* game_zombie::zombie(size_t index) const {
    return index < targetArray.size() ? dynamic_cast<Zombie*>(targetArray[index].get()) : nullptr;
}

void game_zombie::endZombieStep(Zombie& z) { endClipStep(z.self()); }

void game_zombie::onStage() {
    if (rt::Ptr<rt::Clip> load = hud("loadScreen")) load->playFrom(120);
    practice::setHudText(*this, "txt_score", std::to_string(score));
    practice::setHudText(*this, "txt_wave", std::to_string(waveNum));
    practice::setHudText(*this, "txt_time2", "/ " + std::to_string(scoreBeat));
    placeTimer->start();
    scoreTimer->start();
    civ = rt::Clip::make("game_zombie_civ");
    civ->setPosition(kCivAt.x, kCivAt.y);
    // The survivor goes behind the cover, but only when the cover is a direct child of this scene;
    // otherwise he is added as an ordinary child.
    if (cover && cover->parentRaw() == this)
        insertBelow(civ, cover);
    else
        addChild(civ);
}

// The three tests run in sequence and each may set the type for the next, so one tick can place
// several zombies: one in waves 1 and 2, up to two in waves 3 and 4, up to three from wave 5.
// `targetType` carries over between waves: wave 3 places 2, 2 and 1 of its five, so wave 4 opens
// with a walker.
void game_zombie::placeEnemy() {
    if (targetPlaced < targetMax && targetType == kFirstType) {
        placeZombie(kFirstType);
        if (waveNum > 2) targetType = kWalkerType;
    }
    if (targetPlaced < targetMax && targetType == kWalkerType) {
        placeZombie(kWalkerType);
        targetType = waveNum > 4 ? kRunnerType : kFirstType;
    }
    if (targetPlaced < targetMax && targetType == kRunnerType) {
        placeZombie(kRunnerType);
        targetType = kFirstType;
    }
}

void game_zombie::placeZombie(int type) {
    const practice::ZombieKind& k = practice::zombieKind(type);
    const double x = k.xBase + k.xStep * draw(k.xSpan);
    rt::Ptr<rt::Clip> c = placeNow(shot::target(k.symbol, "", x, k.y, 1, "cover"));
    ++targetPlaced;
    auto* z = dynamic_cast<Zombie*>(c.get());
    if (!z) return;
    z->game = this;
    z->dead = false;
    z->health = k.health;
    clipStep(c, [z] { z->step(); });
}

void game_zombie::landOn(size_t index, const rt::Point& p) {
    Zombie* z = zombie(index);
    // `dead` is set only in the zombie's step, so further hits before that step can take health
    // below zero; the step therefore tests for `<= 0`.
    if (!z || z->dead || !onTarget(index, p)) return;
    z->health -= 1;
    z->playFrom("hurt");
    playHitSound();
    bleed(index, p);
}

void game_zombie::rules() {
    if (rt::Ptr<rt::Node> h = getChildByName("hud")) onscreen::hold(*h, *this, 1, kHudEase);
    rt::Ptr<rt::Clip> danger = find<rt::Clip>("hud.danger");
    for (size_t i = 0; i < targetArray.size();) {
        Zombie* z = zombie(i);
        if (z && z->x() > kDangerX && !z->dead && danger) danger->play();
        if (z && z->finished) {
            ++targetKilled;
            // The index stays put after a drop, because another zombie may now be at `i`.
            dropTarget(i);
            continue;
        }
        ++i;
    }
    if (targetKilled == targetMax) waveCleared();
}

void game_zombie::waveCleared() {
    rt::Sound("ui_good").play();
    ++waveNum;
    if (rt::Ptr<rt::Clip> plus = find<rt::Clip>("hud.plus1")) plus->playFrom(1);
    score += kWaveBonus;
    practice::setHudText(*this, "txt_score", std::to_string(score));
    practice::setHudText(*this, "txt_wave", std::to_string(waveNum));
    // Uses the wave number already raised: wave 2 has 4 zombies, wave 3 has 5. Resetting the kill
    // count along with it keeps `rules` from clearing the new wave at once.
    targetMax = 2 + waveNum;
    targetPlaced = 0;
    targetKilled = 0;
    waveTime = placePeriod(waveNum);
    // The running timer restarts its wait with the new period.
    placeTimer->setDelay(waveTime);
}

void game_zombie::addScore() {
    if (score > 0) --score;
    practice::setHudText(*this, "txt_score", std::to_string(score));
}

void game_zombie::failure() {
    if (ended_) return;
    // Set before anything is removed, so another zombie's call cannot show a second result.
    ended_ = true;
    if (civ) civ->showFrame(kCivEnd);
    stopUpdate();
    while (!targetArray.empty()) {
        if (Zombie* z = zombie(targetArray.size() - 1)) {
            // `remover` needs `game` to end the clip step, so the pointer is cleared only
            // afterwards.
            z->remover();
            z->game = nullptr;
        }
        dropTarget(targetArray.size() - 1);
    }
    placeTimer->stop();
    scoreTimer->stop();
    showResult(*this, score);
}

void game_zombie::remover() {
    // Marks the game as over without a result: a later `failure` returns at once.
    ended_ = true;
    for (size_t i = 0; i < targetArray.size(); ++i)
        if (Zombie* z = zombie(i)) {
            z->remover();
            z->game = nullptr;
        }
    ShotModel::remover();
}

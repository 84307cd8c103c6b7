/*
 * Runs a defence against waves of soldiers who walk in, halt and shoot until the player's health
 * is gone. One timer places soldiers and another drains the score, while rules lets soldiersStep
 * take damage and drop finished soldiers, then ends a lost game or starts the next wave. A hit in
 * landOn lowers a soldier's health, but his own step turns that into a body death, and his remover
 * only marks him finished; the scene drops him afterwards. targetPlaced and targetKilled count the
 * current wave against targetMax.
 */
#include "practice/wave_game.hpp"

#include <cmath>
#include <stdexcept>

#include "runtime/sound/sound.hpp"
#include "runtime/time/timer.hpp"
#include "shell/fixed_on_screen.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {

// The comma expression runs the binding and yields true. placeTarget relies on it: a placed clip
// must really be a game_weapon_t1 for its cast to succeed.
const bool bound = (rt::bindClass("game_weapon_t1", [] { return std::make_shared<game_weapon_t1>(); }), true);
const bool registered = scenes::add<game_weapon>("game_weapon") && scenes::add<game_weapon2>("game_weapon2");

constexpr double kFogAlpha = 0.5;
constexpr double kHudEase = 10;       // the sniper game's HUD moves a tenth of the way a frame
constexpr double kSlowDown = 0.1;     // a halting or falling soldier's speed lost a frame
constexpr int kRiflePowerFrom = 10;   // the sniper game's body-hit damage: 10 - bullet drop

// Starts from the common practice settings and overrides them by weapon: flying bullets for the
// sniper, instant shots for the other game. No soldiers are placed here; they come from
// placeTarget.
shot::Settings waveSettings(const practice::WaveValues& v) {
    shot::Settings s = practice::practiceSettings("games/line", 7);
    s.ambience = "ambience_war1";
    if (v.sniper) {
        s.kind = shot::Kind::Flying;
        s.bulletScale = 2;
        s.distActual = 1;
        s.wind = 0;
        s.ambienceFade = 0.001;  // the sniper screen silences the loop at each shot
    } else {
        s.kind = shot::Kind::Instant;
        s.instantClip = "shotHitClip";
        s.instantScale = 2;
        s.ambienceFade = 0;
    }
    s.blood = shot::Blood::none();
    s.blood.spray = "blood";
    s.blood.sprayFrames = 8;
    s.blood.sprayFromZero = true;
    if (v.sniper) s.blood.puff = "puff";
    s.placements = {shot::cover(v.cover, 0, v.coverY, 1, "hud"), shot::clip("fx_fog2", "fog", 0, 0)};
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// the soldier

game_weapon_t1::game_weapon_t1() : rt::Clip("game_weapon_t1") {
    // The speed is one of 0.8, 0.9, up to 1.7, and dist, the x where he stops to attack, a whole
    // number from -420 to 99.
    speed = 0.8 + std::floor(rt::random() * 10) / 10;
    dist = -420 + static_cast<int>(std::floor(rt::random() * 520));
}

int game_weapon_t1::bodyFrame() const {
    rt::Ptr<rt::Clip> b = body();
    return b ? b->currentFrame() : 0;
}

// Advances one soldier by a frame: move, choose the walk or the attack, then check for death. Once
// finished he does nothing more, even if called again before the scene drops him.
void game_weapon_t1::step() {
    if (finished) return;
    setX(x() + speed);
    // Repeated subtraction of 0.1 can end slightly below zero; clamping after the move keeps that
    // to a single tiny step back.
    if (speed < 0) speed = 0;
    if (currentFrame() == kAlive) {
        if (rt::Ptr<rt::Clip> b = body()) {
            const int f = b->currentFrame();
            // The walk loops only from its last frame, so it isn't cut short, but at dist the
            // attack starts from whatever walk frame he is in. Later frames are left to play on.
            if (x() < dist && f == kWalkEnd)
                b->playFrom(1);
            else if (x() >= dist && f <= kWalkEnd)
                b->playFrom(kAttack);
            // Past the walk (the attack, or the hurt animation that leads
            // into it) he slows to a halt where he is.
            if (b->currentFrame() > kWalkEnd && speed > 0) speed -= kSlowDown;
        }
        // Tested only in the alive frame, so a soldier already showing his head death isn't
        // switched to the body death.
        if (health <= 0) {
            showFrame(kBodyDeath);
            dead = true;
        }
    }
    if (dead) {
        if (speed > 0) speed -= kSlowDown;
        if (bodyFrame() == kDeathEnd) remover();
    }
}

void game_weapon_t1::remover() {
    finished = true;
    // Moving the callback to a local keeps it alive while it runs, and clearing the member
    // afterwards makes a second call harmless, as when endGame and the scene's remover both reach
    // him.
    if (auto done = std::move(onRemoved)) done();
    onRemoved = nullptr;
}

namespace practice {

WaveValues waveValues(const std::string& name) {
    WaveValues v;
    v.name = name;
    if (name == "game_weapon") {
        v.key = "weapon";
        v.waveTime = 5000;
        v.placeAt = {-540, -4};
        v.maxSoldiers = 10;
        v.shotCost = 2;
        v.cover = "game_weapon_c1";
        v.coverY = -15;
        return v;
    }
    if (name == "game_weapon2") {
        v.key = "weapon2";
        v.sniper = true;
        v.waveTime = 6000;
        v.placeAt = {-980, 96};
        // Zero means no upper limit; waveCleared then derives the size from the wave number.
        v.maxSoldiers = 0;
        v.shotCost = 5;
        v.cover = "bg_tanks_c1";  // the cabin's cover
        v.coverY = -54;
        return v;
    }
    throw std::invalid_argument("no wave defence " + name);
}

// Both bases are initialised before v_, so they read values before it is moved from. The stake is
// taken before the timers start.
WaveDefence::WaveDefence(the_game* main, WaveValues values)
    : PracticeScene(main, values.name, waveSettings(values)), BetStake(values.key), v_(std::move(values)) {
    waveTime = v_.waveTime;
    if (v_.sniper) {
        power = 0;  // set from the rifle at the first place tick
        // The sniper's practice stays out of the sniper's totals.
        countsInTotals = false;
    }
    if (rt::Ptr<rt::Clip> fog = field("fog")) fog->setAlpha(kFogAlpha);
    takeStake();
    targetTimer = sceneTimer(waveTime, [this] { placeTarget(); });
    scoreTimer = sceneTimer(kScorePeriodMs, [this] { addScore(); }, kScoreGuard);
    targetTimer->start();
    scoreTimer->start();
}

game_weapon_t1* WaveDefence::soldier(size_t i) const {
    return i < targetArray.size() ? dynamic_cast<game_weapon_t1*>(targetArray[i].get()) : nullptr;
}

void WaveDefence::onStage() {
    if (rt::Ptr<rt::Clip> load = hud("loadScreen")) load->playFrom(120);
    if (v_.sniper)
        if (PlayScreen* s = screen()) s->action = "aiming";
    setHudText(*this, "txt_score", std::to_string(scoreNum));
    setHudText(*this, "txt_wave", std::to_string(waveNum));
    setHudText(*this, "txt_time2", "/ " + std::to_string(scoreBeat));
}

void WaveDefence::placeTarget() {
    if (v_.sniper) {
        // Zero stands for not set yet. A drop of 3 gives power 7; a drop of 10 gives 0 again and
        // is simply worked out anew at the next tick. The first soldier appears after this line,
        // so none can be hit before it has run.
        if (power == 0) power = kRiflePowerFrom - distNumber;
        rt::log("POWER :" + std::to_string(power));
    } else {
        rt::log("target has been placed " + std::to_string(waveTime));
    }
    // Once the wave is fully placed the timer keeps ticking without effect until waveCleared
    // resets the count.
    if (targetPlaced >= targetMax) return;
    ++targetPlaced;
    rt::Ptr<rt::Clip> c = placeNow(shot::target("game_weapon_t1", "", v_.placeAt.x, v_.placeAt.y, 1, "cover"));
    auto* s = dynamic_cast<game_weapon_t1*>(c.get());
    if (!s) return;
    // Health grows by one a wave and stops at kMostHealth: wave 0 gives 1, wave 1 gives 2 if the
    // cap allows.
    s->health = waveNum < kMostHealth ? 1 + waveNum : kMostHealth;
    clipStep(c, [s] { s->step(); });
    // The soldier holds this callback, so a strong pointer to himself would be a cycle that keeps
    // him alive; the weak one is locked only for the call.
    s->onRemoved = [this, w = std::weak_ptr<rt::Node>(c.shared())] {
        if (auto n = w.lock()) endClipStep(rt::Ptr<rt::Node>(n));
    };
}

void WaveDefence::addScore() {
    if (scoreNum > 0) --scoreNum;
    setHudText(*this, "txt_score", std::to_string(scoreNum));
}

// Tells head from body hits. A head hit kills at once, a body hit only lowers health. A shot on a
// falling soldier no longer changes him, yet still sounds, bleeds and counts as a hit.
void WaveDefence::landOn(size_t index, const rt::Point& p) {
    game_weapon_t1* s = soldier(index);
    if (!s || !s->hitTestPoint(p.x, p.y, true)) return;
    rt::Ptr<rt::Clip> b = s->body();
    rt::Ptr<rt::Node> head = b ? b->find("head") : nullptr;
    const bool onHead = b && b->hitTestPoint(p.x, p.y, true) && head && head->hitTestPoint(p.x, p.y, true);
    if (onHead) {
        if (!s->dead) {
            if (!v_.sniper)
                if (PlayScreen* scr = screen(); scr && scr->gun)
                    if (rt::Ptr<rt::Clip> banner = scr->gun->find<rt::Clip>("headshot")) banner->play();
            s->health = 0;
            s->dead = true;
            s->showFrame(game_weapon_t1::kHeadDeath);
        }
    } else if (!s->dead && s->health > 0 && b) {
        // The sniper's damage follows the rifle: none with the heaviest drop.
        if (v_.sniper) {
            // Health may go negative: 3 less power 7 is -4, and his next step tests for zero or
            // less.
            s->health -= power;
            b->playFrom(game_weapon_t1::kHurt);
        } else {
            s->health -= 1;
            b->playFrom("hurt");
        }
    }
    playHitSound();
    ++globalVar::mhits;
    bleed(index, p);
}

// Order matters: soldiersStep first updates the health and the kill count that the checks below
// read.
void WaveDefence::rules() {
    if (v_.sniper)
        if (rt::Ptr<rt::Node> h = getChildByName("hud")) onscreen::hold(*h, *this, onscreen::zoomOf(screen()), kHudEase);
    soldiersStep();
    if (healthNum <= 0 && !targetArray.empty()) endGame();
    // The frame that ends the game still clears a wave and shows the health.
    if (targetKilled == targetMax) waveCleared();
    if (rt::Ptr<rt::Clip> h = find<rt::Clip>("hud.healthHud")) {
        h->showFrame(healthNum);
        if (auto t = h->find<rt::TextField>("health")) t->setText(std::to_string(healthNum));
    }
}

void WaveDefence::soldiersStep() {
    // The index advances only when nothing was dropped, because the next soldier moves into the
    // freed place.
    for (size_t i = 0; i < targetArray.size();) {
        // A living soldier costs health in a frame where his body shows kShot. On wave 3 that is 3
        // + 2 = 5 in game_weapon and 3 + 5 = 8 in game_weapon2.
        game_weapon_t1* s = soldier(i);
        if (s && s->currentFrame() == game_weapon_t1::kAlive && s->bodyFrame() == game_weapon_t1::kShot)
            healthNum -= waveNum + v_.shotCost;
        if (!s || s->finished) {
            ++targetKilled;
            dropTarget(i);
            continue;
        }
        ++i;
    }
}

void WaveDefence::waveCleared() {
    rt::Sound("ui_good").play();
    // Raised first, since the new wave's size and the display below use the new number.
    ++waveNum;
    if (rt::Ptr<rt::Clip> plus = find<rt::Clip>("hud.plus1")) plus->playFrom(1);
    setHudText(*this, "txt_wave", std::to_string(waveNum));
    if (v_.maxSoldiers == 0)
        targetMax = kFirstWave + waveNum;
    else if (targetMax < v_.maxSoldiers)
        ++targetMax;
    targetPlaced = 0;
    targetKilled = 0;
    scoreNum += kWavePoints;
    setHudText(*this, "txt_score", std::to_string(scoreNum));
    if (waveTime > kShortestPeriod) {
        waveTime -= kPeriodStep;
        // The running place timer starts its wait again with the new period.
        targetTimer->setDelay(waveTime);
    }
}

// Runs once, guarded by ended_. Soldiers are told to finish before they are dropped, so their
// frame steps end first, and the timers stop before the result is read so that the score no longer
// drains.
void WaveDefence::endGame() {
    if (ended_) return;
    ended_ = true;
    for (size_t i = 0; i < targetArray.size(); ++i)
        if (game_weapon_t1* s = soldier(i)) s->remover();
    while (!targetArray.empty()) dropTarget(targetArray.size() - 1);
    targetTimer->stop();
    scoreTimer->stop();
    // The last shots may have pushed the health below zero; rules still displays it after this
    // call.
    healthNum = 0;
    stopUpdate();
    showResult(*this, scoreNum);
}

// Ends the soldiers' frame steps while the list still holds them, before the base class tears the
// scene down.
void WaveDefence::remover() {
    for (size_t i = 0; i < targetArray.size(); ++i)
        if (game_weapon_t1* s = soldier(i)) s->remover();
    ShotModel::remover();
}

}  // namespace practice

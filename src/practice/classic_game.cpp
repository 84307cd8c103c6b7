#include "practice/classic_game.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/events/stage_entry.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/time/timer.hpp"
#include "shell/fixed_on_screen.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {

const bool registered = scenes::add<game_classic>("game_classic");

const char* const kAdded = "game_classic.added";
const char* const kUpdate = "game_classic.update";

struct Place {
    int x, y;
    double scale;
};
const Place kPlaces[game_classic::kTargets] = {
    {-227, -53, 1},   {-9, -82, 0.8},    {99, -89, 0.8},   {155, -103, 0.6}, {-138, -109, 0.6}, {-183, -109, 0.6},
    {-93, -146, 0.6}, {33, -135, 0.5},   {86, -114, 0.5},  {107, -161, 0.35}, {-18, -175, 0.25},
};

// The sliding targets: index, axis, the turning points, the speed a frame.
struct Slide {
    size_t index;
    bool vertical;
    double low, high, speed;
};
const Slide kSlides[] = {
    {1, false, -9, 56, 0.5}, {3, false, 155, 230, 0.25}, {5, false, -184, -104, 0.25}, {7, true, -136, -124, 0.2}};

}  // namespace

game_classic::game_classic(the_game* main) : BetScene(main, "game_classic", "classic") {
    setClassName("game_classic");
    objective = main ? main->myXML.text("games/line", 7) : std::string();
    enemyCount = 100;
    distActual = 3;
    wind = 0;

    // 1. The stake.
    takeStake();

    // 2. The targets, each just above the bottom layer; target 0 and the dust
    // burst swap depths after each, so the dust lies in front of targets 1..10.
    auto impact = part("impact");
    for (int i = 0; i < kTargets; ++i) {
        const Place& p = kPlaces[i];
        placeArrayX.push_back(p.x);
        placeArrayY.push_back(p.y);
        auto t = rt::make<rt::Clip>("game_classic_t1");
        t->setPosition(p.x, p.y);
        t->setScale(p.scale);
        addChildAt(t, 1);
        targetArray.push_back({t, false, false});
        if (impact) swapChildren(targetArray[0].clip, impact);
    }

    // 3. The ambience and the cover beneath the counter.
    ambience = rt::Sound("ambience_creek1");
    ambTransform.volume = 1;
    ambChannel = ambience.play(0, 99, ambTransform);
    cover = rt::make<rt::Clip>("game_classic_c1");
    cover->setPosition(-5, -113);
    if (auto h = part("hud"))
        addChildAt(cover, getChildIndex(h));
    else
        addChild(cover);

    hudTimer = rt::Timer::create(kEndDelayMs);
    hudTimer->onTimer([this] { endDelayDone(); });
    rt::onFirstAddedToStage(*this, kAdded, [this] { added(); });
}

game_classic::~game_classic() {
    if (hudTimer) hudTimer->onTimer(nullptr);
}

// On the stage: the loading screen shortened (no warm-up shot), the fire
// control armed but the weapon held until the countdown ends.
void game_classic::added() {
    if (PlayScreen* screen = skipWarmUpShot()) screen->gamePlay = false;
    setHudText("txt_time", "");
    setHudText("txt_add", "");
    addEventListener(rt::Ev::EnterFrame, this, kUpdate, [this](rt::Event&) { update(); });
}

void game_classic::bulletPlace() {
    globalVar::mshots += 1;
    bullets_.fire(tracerX, tracerY, distNumber * 3, static_cast<int>(distNumber * distActual));
}

void game_classic::update() {
    // 1. The ambience comes back after each shot.
    if (ambTransform.volume < 1) {
        ambTransform.volume += 0.005;
        if (ambChannel) ambChannel->setSoundTransform(ambTransform);
    }

    // 2. The bullets, oldest first; each lands on its aimed point.
    bullets_.fly(wind, [this](const Bullet& b) { land(b); });

    PlayScreen* screen = dynamic_cast<PlayScreen*>(parentRaw());
    auto h = part("hud");

    // 3. The countdown's end frees the weapon and starts the clock.
    if (h && h->currentFrame() == kCountdownEnd && !scoreKeep && targetHits == 0) {
        if (screen) screen->gamePlay = true;
        scoreKeep = true;
    }

    // 4. The counter stays in the middle of the view whatever the aim and zoom.
    if (h) onscreen::hold(*h, *this, onscreen::zoomOf(screen), 6);

    // 5. The clock and the bull's-eye bonus.
    if (scoreKeep) {
        score += kClockStep;
        setHudText("txt_time", practice::timeText(score, practice::TimeUnit::Hundredths));
        setHudText("txt_add",
                   globalVar::mhits >= globalVar::mshots ? std::string() : "-" + std::to_string(goodHits) + " sec");
    }

    // 6. The last target down stops the clock; the result follows the delay.
    if (targetHits == kTargets && scoreKeep) {
        rt::Sound("chalUpgrade").play();
        hudTimer->start();
        scoreKeep = false;
        targetHits = kDone;
    }

    // 7. The sliders, downed or not.
    slide();
}

void game_classic::land(const Bullet& b) {
    const rt::Point at{b.clip->x(), b.clip->y()};
    const rt::Point stage = localToGlobal(at);
    auto noHit = find("noHit");
    const bool shielded = noHit && noHit->hitTestPoint(stage.x, stage.y, true);
    for (Target& t : targetArray) {
        if (shielded || t.dead || !t.clip->hitTestPoint(stage.x, stage.y, true)) continue;
        t.clip->play();
        t.dead = true;
        targetHits += 1;
        auto bull = t.clip->find("main");
        if (bull && bull->hitTestPoint(stage.x, stage.y, true)) {
            if (auto c = part("chalHit")) {
                c->setPosition(at.x, at.y);
                c->playFrom(1);
            }
            if (auto c = part("bonus")) {
                c->setPosition(at.x, at.y);
                c->play();
            }
            rt::Sound("hitGoodSound").play();
            goodHits += 1;
        }
    }
    auto hitter = find("hitter");
    if (auto impact = part("impact"); impact && hitter && b.clip->hitTestObject(*hitter)) {
        impact->setPosition(at.x, at.y);
        const double s = 0.75 - std::abs((at.y + 60) / 200);
        impact->setScale(s);
        impact->playFrom(1);
    }
}

void game_classic::slide() {
    for (const Slide& s : kSlides) {
        if (s.index >= targetArray.size()) continue;
        Target& t = targetArray[s.index];
        auto& c = *t.clip;
        const double pos = s.vertical ? c.y() : c.x();
        const double next = pos + (t.moved ? s.speed : -s.speed);
        if (s.vertical)
            c.setY(next);
        else
            c.setX(next);
        if (next < s.low) t.moved = true;
        if (next > s.high) t.moved = false;
    }
}

// The end delay has run: the final time onto the result page.
void game_classic::endDelayDone() {
    hudTimer->stop();
    finalTime = std::max(1.0, score - kBullseyeBonus * goodHits);
    showResult(finalTime);
}

void game_classic::endCode() {
    remover();
    globalVar::missionArray = {scenes::make("game_classic", main_class)};
}

void game_classic::remover() {
    if (removed_) return;
    removed_ = true;
    removeEventListener(rt::Ev::EnterFrame, this, kUpdate);
    rt::cancelFirstAddedToStage(*this, kAdded);
    if (hudTimer) hudTimer->stop();
    if (cover && cover->parentRaw() == this) removeChild(cover);
    for (Target& t : targetArray)
        if (t.clip->parentRaw() == this) removeChild(t.clip);
    targetArray.clear();
}

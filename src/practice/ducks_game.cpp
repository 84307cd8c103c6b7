/*
 * Runs a betting game in which pairs of ducks cross the sky and are shot for points. bulletPlace
 * fires a mark with no flight, and the next update hands it to land for scoring before the score
 * is shown and the ducks move. duckLive counts the unfinished ducks of the pair and duck the lives
 * left: at duckLive 0 the next pair is placed, and once duck is used up, end stops the updates and
 * shows the result. The constructor places the first pair, but it moves only once added has hooked
 * up update.
 */
#include "practice/ducks_game.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/events/stage_entry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {

const bool registered = scenes::add<game_ducks>("game_ducks");

const char* const kAdded = "game_ducks.added";
const char* const kUpdate = "game_ducks.update";

constexpr double kCoverX = 0, kCoverY = 206;
constexpr int kTopY = -220, kHeightSpan = 320;  // y and spot: -220 + floor(320 r)
constexpr int kStartX = 750, kStartSpan = 150;  // |x| at placing: 750 + floor(150 r)
constexpr double kDriftFrames = 800;            // frames to drift down to the spot
constexpr double kBrake = 0.01, kGravStep = 0.2, kSpin = 15;
constexpr int kWingFrames = 20;

// Gives whole numbers from 0 to span - 1, so kTopY + draw(320) covers -220 to 99.
int draw(int span) { return static_cast<int>(std::floor(rt::random() * span)); }

}  // namespace

game_ducks::game_ducks(the_game* main) : BetScene(main, "game_ducks", "ducks") {
    setClassName("game_ducks");
    enemyCount = 100;

    takeStake();

    ambience = rt::Sound("ambience_field1");
    ambTransform.volume = 1;
    ambChannel = ambience.play(0, 99, ambTransform);

    // The cover has to be a child before placeTargets runs, because each duck is inserted below
    // it.
    cover = rt::make<rt::Clip>("game_ducks_c1");
    cover->setPosition(kCoverX, kCoverY);
    if (auto h = part("hud"))
        insertBelow(cover, h);
    else
        addChild(cover);

    placeTargets();
    objective = main ? main->myXML.text("games/line", 7) : std::string();
    rt::onFirstAddedToStage(*this, kAdded, [this] { added(); });
}

game_ducks::~game_ducks() = default;

void game_ducks::added() {
    if (auto* screen = dynamic_cast<PlayScreen*>(parentRaw()); screen && screen->hud)
        if (auto load = screen->hud->find<rt::Clip>("loadScreen")) load->playFrom(120);
    setHudText("txt_score", "0");
    setHudText("txt_time2", "/ " + std::to_string(scoreBeat));
    addEventListener(rt::Ev::EnterFrame, this, kUpdate, [this](rt::Event&) { update(); });
}

void game_ducks::placeTargets() {
    rt::Sound("duckStartSound").play();
    for (int i = 0; i < 2; ++i) {
        Duck d;
        d.clip = rt::make<rt::Clip>("t_duck");
        const int y = kTopY + draw(kHeightSpan);
        // Frames count from 1, so a draw of 0 becomes 1; the random start lets the two ducks flap
        // out of step.
        if (auto wings = d.clip->find<rt::Clip>("main")) wings->playFrom(std::max(1, draw(kWingFrames)));
        d.spot = kTopY + draw(kHeightSpan);
        // update subtracts this from y each frame: a duck at 80 with its spot at -80 gets 0.2 and
        // climbs 160 units in 800 frames.
        d.yMove = (y - d.spot) / kDriftFrames;
        const int x = kStartX + draw(kStartSpan);
        // update subtracts xMove as well, so a positive value flies left from the right side, and
        // a negative one flies right with the clip mirrored.
        if (left) {
            d.clip->setPosition(x, y);
            d.xMove = speed;
        } else {
            d.clip->setPosition(-x, y);
            d.clip->setScaleX(-1);
            d.xMove = -speed;
        }
        d.clip->setRotation(0);
        d.clip->showFrame(1);
        insertBelow(d.clip, cover);
        targetArray.push_back(d);
    }
}

void game_ducks::bulletPlace() {
    shotNum += 1;
    marks_.fire(tracerX, tracerY, 0, 0);
}

void game_ducks::land(const practice::Bullet& b) {
    const rt::Point at{b.clip->x(), b.clip->y()};
    const rt::Point stage = localToGlobal(at);
    for (Duck& d : targetArray) {
        // The loop goes on after a hit, so one shot can down both ducks where they overlap.
        if (!d.clip->hitTestPoint(stage.x, stage.y, true)) continue;
        if (!d.dead) {
            hitTotal += kPoints;
            d.clip->showFrame(kHitFrame);
            d.dead = true;
            shotHit += 1;
        }
        // The feathers' first frame is their empty rest.
        if (auto feathers = part("birdHit")) {
            feathers->setPosition(at.x, at.y);
            feathers->playFrom(2);
        }
        // shotNum was counted at firing. Two shots with a hit each give 5 + 5 + 5 = 15 points, and
        // so does one shot through both ducks.
        if (shotHit == 2 && shotNum <= 2) {
            hitTotal += kDoubleBonus;
            if (auto bonus = part("bonusClip")) {
                bonus->setPosition(d.clip->x(), d.clip->y());
                bonus->play();
            }
            rt::Sound("hitGoodSound").play();
            shotNum = 0;
            shotHit = 0;
        }
    }
}

void game_ducks::update() {
    // 1. The shots of the last frame, oldest first.
    marks_.fly(0, [this](const practice::Bullet& b) { land(b); });

    // 2. The counters.
    setHudText("txt_score", std::to_string(hitTotal));
    // Frame 1 stands for no lives, so three lives show frame 4.
    if (auto lives = part("dhud")) lives->showFrame(std::max(duck, 0) + 1);

    // 3. The pair; a finished pair is replaced at once and the loop goes on
    // over the new one.
    for (size_t i = 0; i < targetArray.size(); ++i) {
        Duck& d = targetArray[i];
        rt::Clip& c = *d.clip;
        c.setX(c.x() - d.xMove);
        if (c.y() < kDriftBelow) c.setY(c.y() - d.yMove);
        if (d.dead && c.y() < kGroundY) {
            if (d.xMove > 0) d.xMove -= kBrake;
            d.grav += kGravStep;
            c.setRotation(c.rotation() - kSpin * rt::random());
            c.setY(c.y() + d.grav);
        }
        const bool escaped = left ? c.x() < -kEscapeX : (c.x() > kEscapeX && c.y() < kLandY);
        // An xMove of 0 marks a duck that has finished, by escaping or by landing, so neither this
        // test nor the landing below counts it twice.
        if (!d.dead && d.xMove != 0 && escaped) {
            rt::Sound("hitBadSound").play();
            duckLive -= 1;
            duck -= 1;
            d.xMove = 0;
        }
        if (d.dead && c.y() >= kGroundY && d.xMove != 0) {
            rt::Sound("birdFallSound").play();
            duckLive -= 1;
            d.grav = 0;
            c.setY(kLandY);
            d.yMove = 0;
            d.dead = false;
            d.xMove = 0;
        }
        // clearPair destroys the ducks that d and c refer to, so nothing in the loop body may use
        // them after this block.
        if (duckLive == 0) {
            clearPair();
            speed += kSpeedStep;
            shotNum = 0;
            shotHit = 0;
            left = !left;
            placeTargets();
            duckLive = 2;
        }
    }

    // 4. No life left: the end, whatever is still falling.
    if (duck <= 0) end();
}

void game_ducks::clearPair() {
    for (Duck& d : targetArray)
        if (d.clip->parentRaw() == this) removeChild(d.clip);
    targetArray.clear();
}

// Both ducks can escape in one update, taking duck from 1 to -1 and bringing a new pair just
// before this call, which clearPair then takes away.
void game_ducks::end() {
    if (ended_) return;
    ended_ = true;
    clearPair();
    removeEventListener(rt::Ev::EnterFrame, this, kUpdate);
    showResult(hitTotal);
}

// The fresh scene's constructor takes the stake again, so a restart is a new bet.
void game_ducks::endCode() {
    remover();
    globalVar::missionArray = {scenes::make("game_ducks", main_class)};
}

void game_ducks::remover() {
    if (removed_) return;
    removed_ = true;
    removeEventListener(rt::Ev::EnterFrame, this, kUpdate);
    rt::cancelFirstAddedToStage(*this, kAdded);
    if (cover && cover->parentRaw() == this) removeChild(cover);
    clearPair();
}

/*
 * Each frame drives a small simulation of one ball. bulletPlace hands a shot to marks_, and a
 * later update passes it to kick, which tests the hit and records speed, drift, spin and counters.
 * update then turns these into score text, size bonuses, the stake and movement, so kicks have to
 * be judged before scoring and flight. Two flags keep the ending and the clean-up to one run each.
 */
#include "practice/kickups_game.hpp"

#include "runtime/events/stage_entry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {

const bool registered = scenes::add<game_kickUps>("game_kickUps");

const char* const kAdded = "game_kickUps.added";
const char* const kUpdate = "game_kickUps.update";

}  // namespace

game_kickUps::game_kickUps(the_game* main) : BetScene(main, "game_kickUps", "kickUps") {
    setClassName("game_kickUps");
    enemyCount = 100;

    ambience = rt::Sound("ambience_room1");
    ambTransform.volume = 1;
    ambChannel = ambience.play(0, 99, ambTransform);

    ball = rt::make<rt::Clip>("kickUpBall");
    ball->setPosition(0, 0);
    // Kept before any shrinking, so the reset copies the starting scale back instead of adding
    // steps of 0.1.
    origX = ball->scaleX();
    origY = ball->scaleY();
    ballDead = false;
    addChild(ball);

    objective = main ? main->myXML.text("games/line", 7) : std::string();
    rt::onFirstAddedToStage(*this, kAdded, [this] { added(); });
}

void game_kickUps::added() {
    if (auto* screen = dynamic_cast<PlayScreen*>(parentRaw())) {
        screen->mag = kRounds;
        if (screen->hud) {
            if (auto rounds = screen->hud->find("magDisplay")) rounds->setVisible(false);
            if (auto load = screen->hud->find<rt::Clip>("loadScreen")) load->playFrom(120);
        }
    }
    setHudText("txt_score", "0");
    setHudText("txt_time2", "/ " + std::to_string(scoreBeat));
    addEventListener(rt::Ev::EnterFrame, this, kUpdate, [this](rt::Event&) { update(); });
}

void game_kickUps::bulletPlace() { marks_.fire(tracerX, tracerY, 0, 0); }

void game_kickUps::kick(const practice::Bullet& b) {
    const rt::Point at{b.clip->x(), b.clip->y()};
    // The hit test takes stage coordinates, while the impact clip is a child of this scene and
    // needs the local point.
    const rt::Point stage = localToGlobal(at);
    auto body = ball->find("main");
    if (!body || !body->hitTestPoint(stage.x, stage.y, true)) return;
    rt::Sound("hitGoodSound").play();
    globalVar::chalHits += 1;
    ballDead = true;
    // A hit replaces the speed outright, even in mid-fall. A draw of 0.5 gives a force of 15,
    // which gravity of 0.6 a frame uses up in 25 frames.
    force = 10 + 10 * rt::random();
    xMove = static_cast<int>(-10 + 20 * rt::random());
    ballRotation = static_cast<int>(-15 + 30 * rt::random());
    hitNum += 1;
    hitTotal += 1;
    auto fx = rt::make<rt::Clip>("impactChal");
    fx->setPosition(at.x, at.y);
    addChild(fx);
}

void game_kickUps::update() {
    // 1. The shots of the last frame, oldest first.
    marks_.fly(0, [this](const practice::Bullet& b) { kick(b); });

    // 2. The score.
    setHudText("txt_score", std::to_string(hitTotal));

    // 3. The size bonus of every 10th kick; the 30th restores the size.
    if (hitNum == kBonusEvery) {
        hitNum = 0;
        // Bonus points raise hitTotal but not hitNum, so they bring no bonus nearer: 10, 20 and 30
        // kicks give totals of 11, 22 and 34.
        if (shrinkNum < kShrinks) {
            ball->setScaleX(ball->scaleX() - kShrink);
            ball->setScaleY(ball->scaleY() - kShrink);
            hitTotal += 1;
            rt::Sound("chalUpgrade").play();
            shrinkNum += 1;
        } else {
            ball->setScaleX(origX);
            ball->setScaleY(origY);
            hitTotal += 2;
            rt::Sound("chalUpgrade").play();
            rt::Sound("chalUpgrade").play();
            shrinkNum = 0;
        }
    }

    // 4. The first kick: the counter settles and the stake is taken.
    if (ballDead && !ballLive) {
        globalVar::chalHits = 0;
        if (auto h = part("hud")) h->showFrame(1);
        takeStake();
        ballLive = true;
    }

    // 5. The flight.
    if (!ballLive) return;
    // Positive force moves the ball up. The limit is tested before the subtraction, so the speed
    // can pass -35 by less than one step.
    if (force > kFastestFall) force -= grav;
    ball->setY(ball->y() - force);
    // x falls by xMove, so a positive value drifts left: at x -330 a drift of 8 turns to -8 and
    // the next x is -322.
    if (ball->x() <= -kWall || ball->x() >= kWall) xMove = -xMove;
    ball->setX(ball->x() - xMove);
    if (auto img = ball->find("ballImg")) img->setRotation(img->rotation() + ballRotation);
    if (ball->y() >= kBottom) end();
}

void game_kickUps::end() {
    if (ended_) return;
    ended_ = true;
    removeEventListener(rt::Ev::EnterFrame, this, kUpdate);
    showResult(hitTotal);
}

void game_kickUps::endCode() {
    remover();
    globalVar::missionArray = {scenes::make("game_kickUps", main_class)};
}

void game_kickUps::remover() {
    if (removed_) return;
    removed_ = true;
    removeEventListener(rt::Ev::EnterFrame, this, kUpdate);
    // Cancelled too, because the scene may be removed before it has reached the stage.
    rt::cancelFirstAddedToStage(*this, kAdded);
    if (ball && ball->parentRaw() == this) removeChild(ball);
}

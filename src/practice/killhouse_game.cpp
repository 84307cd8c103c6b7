/*
 * A spawn timer and a frame loop share one list of cut-outs. spawn takes the last figure off,
 * places a random one and stops the timer; kill starts it again, so a new figure comes only after
 * a kill. bulletPlace queues shots in bullets_, and update lands them through land, which calls
 * kill for a hit, before it moves the figure still alive. removeNum remembers which figure was
 * placed last, and remover stops the timer and empties the list.
 */
#include "practice/killhouse_game.hpp"

#include "runtime/events/stage_entry.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/time/timer.hpp"
#include "shell/fixed_on_screen.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

namespace {

// Registered during static initialisation under the same name that endCode later passes to the
// factory for a fresh scene.
const bool registered = scenes::add<game_killhouse>("game_killhouse");

const char* const kAdded = "game_killhouse.added";
const char* const kUpdate = "game_killhouse.update";

// The room's edges: a cut-out moving past one is put back a unit inside and
// turns.
constexpr double kTop = -325, kBottom = 325, kLeft = -475, kRight = 475;

}  // namespace

const std::array<const char*, game_killhouse::kCutouts> game_killhouse::kCutoutClasses = {
    "bg_apartment_t1", "bg_apartment_t2", "bg_apartment_t3", "bg_apartment_t4", "bg_baydoor_t1",  "bg_baydoor_t2",
    "bg_tracks_t2",    "bg_cabin_t3",     "bg_cafe_t1",      "bg_court_t1",     "bg_creek_t1",    "bg_fountain_t1",
    "bg_fountain_t2",  "bg_fountain_t3",  "bg_fountain_t4",  "bg_hospital_t1",  "bg_laundry_t1",  "bg_laundry_t2",
    "bg_parkade_t2",   "bg_parkade_t3",   "bg_parkade_t4",   "bg_safehouse_t1", "bg_safehouse_t2", "bg_safehouse_t3",
    "bg_skybar_t1",    "bg_skybar_t2",    "bg_skybar_t3",    "bg_skybar_t4",    "bg_skybar_t5",   "bg_subway_t1",
    "bg_subway_t2",    "bg_subway_t3",    "bg_subway_t4",    "bg_subway_t5"};

game_killhouse::game_killhouse(the_game* main) : BetScene(main, "game_killhouse", "killhouse") {
    setClassName("game_killhouse");
    // 1. The cut-outs (the tier was copied by BetScene).
    for (const char* cls : kCutoutClasses) targetArray.push_back({rt::make<rt::Clip>(cls)});
    // 2. The objective and the rest of what the screen reads.
    objective = main ? main->myXML.text("games/line", 7) : std::string();
    enemyCount = 100;
    distActual = 1;
    wind = 0;
    ambience = rt::Sound("ambience_room1");
    // 3. The first cut-out after the spawn delay.
    myTimer = rt::Timer::create(kSpawnMs);
    myTimer->onTimer([this] { spawn(); });
    myTimer->start();
    // 4. The stake.
    takeStake();
    // 5. The best so far.
    setHudText("txt_most", "/" + std::to_string(globalVar::score_killhouse));
    // 6. The room's loop on a channel of its own.
    roomChannel = ambience.play(0, 99);
    rt::onFirstAddedToStage(*this, kAdded, [this] { added(); });
}

game_killhouse::~game_killhouse() {
    // The callback captures this, and the timer is held by a shared pointer that could outlive the
    // scene, so the callback is dropped here.
    if (myTimer) myTimer->onTimer(nullptr);
}

// On the stage: the loading screen shortened (no warm-up shot) and the
// weapon free at once.
void game_killhouse::added() {
    skipWarmUpShot();
    setHudText("txt_score", "0");
    setHudText("txt_time2", "/ " + std::to_string(scoreBeat));
    addEventListener(rt::Ev::EnterFrame, this, kUpdate, [this](rt::Event&) { update(); });
}

void game_killhouse::bulletPlace() {
    // The shot counts as soon as it is fired; a hit is added in kill, when the bullet lands.
    globalVar::mshots += 1;
    bullets_.fire(tracerX, tracerY, distNumber, static_cast<int>(distNumber * distActual));
}

void game_killhouse::spawn() {
    // A tick after removal must do nothing: remover has emptied targetArray, and the indexing
    // below would run out of range.
    if (removed_) return;
    rt::Sound("hitBadSound").play();
    // Until the first kill no figure has been shown before this one, so the starting 0 in
    // removeNum means nothing yet.
    if (kills > 0) {
        const rt::Ptr<rt::Clip>& shown = targetArray[static_cast<size_t>(removeNum)].clip;
        if (shown->parentRaw() == this) removeChild(shown);
    }
    // The same figure may be drawn twice running, so its flags, pose and position are all set
    // anew.
    ran = rt::randomInt(kCutouts);
    Cutout& c = targetArray[static_cast<size_t>(ran)];
    c.clip->setX(-250 + rt::randomInt(500));
    c.clip->setY(-150 + rt::randomInt(300));
    c.placed = true;
    c.dead = false;
    num = rt::randomInt(2);
    // One draw sets both directions: a figure starts either up and right or down and left, and the
    // other diagonals come only from bounces.
    c.up = c.right = num == 0;
    c.clip->showFrame(1);
    addChild(c.clip);
    removeNum = ran;
    // Stopped so that no second figure appears while this one lives.
    myTimer->stop();
}

void game_killhouse::update() {
    // 1. The bullets, oldest first; each lands on its aimed point.
    bullets_.fly(wind, [this](const Bullet& b) { land(b); });

    // 2. The counter keeps its place on the screen whatever the aim and zoom.
    if (auto h = part("hud")) onscreen::hold(*h, *this, onscreen::zoomOf(dynamic_cast<PlayScreen*>(parentRaw())), 10);

    // 3. The living cut-out drifts and spins.
    for (Cutout& c : targetArray)
        if (c.alive()) drift(c);
}

void game_killhouse::land(const Bullet& b) {
    const rt::Point at{b.clip->x(), b.clip->y()};
    const rt::Point stage = localToGlobal(at);
    // The loop runs on after a kill but finds no second victim, because spawn keeps at most one
    // figure alive.
    for (Cutout& c : targetArray) {
        if (!c.alive() || !c.clip->hitTestPoint(stage.x, stage.y, true)) continue;
        auto body = c.clip->find("main");
        if (!body || !body->hitTestPoint(stage.x, stage.y, true)) continue;
        kill(c, at, stage);
    }
    if (auto impact = part("impact")) {
        impact->setPosition(at.x, at.y);
        impact->playFrom(1);
    }
    rt::Sound("impactSound1").play();
    if (auto dust = part("dustUp")) {
        dust->setPosition(at.x, at.y);
        dust->setRotation(-70 + 140 * rt::random());
        dust->playFrom(1);
    }
}

void game_killhouse::kill(Cutout& c, const rt::Point& at, const rt::Point& stage) {
    auto head = c.clip->find("main.head");
    // A figure without a head part, or a hit elsewhere on the body, takes the plain death pose;
    // the counting below is shared by both.
    if (head && head->hitTestPoint(stage.x, stage.y, true)) {
        auto* screen = dynamic_cast<PlayScreen*>(parentRaw());
        if (screen && screen->hud)
            if (auto banner = screen->hud->find<rt::Clip>("headshot")) banner->play();
        c.clip->showFrame("head");
        globalVar::add(globalVar::headshots);
        globalVar::mheadshots += 1;
    } else {
        c.clip->showFrame("death");
    }
    // Set before the next bullet is judged, so two bullets landing in the same update cannot kill
    // one figure twice.
    c.dead = true;
    globalVar::mhits += 1;
    kills += 1;

    // With a stored best of 12, the 13th kill plays the sound and stores 13; the 14th stores 14 in
    // silence, since upgradePlayed stays set for this scene.
    if (kills > globalVar::score_killhouse) {
        if (!upgradePlayed) {
            upgradePlayed = true;
            rt::Sound("chalUpgrade").play();
        }
        globalVar::score_killhouse = kills;
        setHudText("txt_most", "/" + std::to_string(kills));
    }
    auto h = part("hud");
    // The counter's frame doubles as the paid mark: once it shows the won bet this test fails, so
    // later kills earn nothing more.
    if (h && kills >= globalVar::scoreBeat && h->currentFrame() == kBetOpen) {
        credit::earn(betWin);
        h->showFrame(kBetWon);
        if (auto chip = h->find<rt::Clip>("chip")) chip->showFrame(1);
        setHudText("txt_bet", "WON YOUR BET");
        setHudText("txt_add", "+" + std::to_string(betWin));
    }
    setHudText("txt_score", std::to_string(kills));
    // Reset before the start, so the next figure waits the full delay counted from this kill.
    myTimer->reset();
    myTimer->start();

    // The blood: a spray and a splat drawn at random (a draw of 0 shows the
    // first frame).
    if (auto spray = part("spray")) {
        spray->setPosition(at.x, at.y);
        spray->showFrame(rt::randomInt(7));
    }
    if (auto splat = part("splat")) {
        splat->setPosition(at.x, at.y);
        splat->setRotation(rt::randomInt(360));
        splat->showFrame(rt::randomInt(7));
    }
}

void game_killhouse::drift(Cutout& c) {
    rt::Clip& k = *c.clip;
    k.setRotation(k.rotation() - 0.5);
    k.setY(k.y() + (c.up ? -1 : 1));
    k.setX(k.x() + (c.right ? 1 : -1));
    // Going up from y -325 gives -326, which is past the edge: the figure is put at -324 and
    // turned, so the next frame moves it to -323.
    if (c.up && k.y() < kTop) {
        k.setY(kTop + 1);
        c.up = false;
    } else if (!c.up && k.y() > kBottom) {
        k.setY(kBottom - 1);
        c.up = true;
    }
    if (c.right && k.x() > kRight) {
        k.setX(kRight - 1);
        c.right = false;
        rt::log("RIGHT > 475");
    } else if (!c.right && k.x() < kLeft) {
        k.setX(kLeft + 1);
        c.right = true;
        rt::log("!RIGHT < -475");
    }
}

void game_killhouse::endCode() {
    remover();
    globalVar::missionArray = {scenes::make("game_killhouse", main_class)};
}

void game_killhouse::remover() {
    if (removed_) return;
    removed_ = true;
    removeEventListener(rt::Ev::EnterFrame, this, kUpdate);
    rt::cancelFirstAddedToStage(*this, kAdded);
    // Before the first spawn this picks figure 0, which has no parent yet, and the parent test
    // skips it.
    if (removeNum < static_cast<int>(targetArray.size())) {
        const rt::Ptr<rt::Clip>& shown = targetArray[static_cast<size_t>(removeNum)].clip;
        if (shown->parentRaw() == this) removeChild(shown);
    }
    targetArray.clear();
    if (myTimer) myTimer->stop();
}

/*
 * Builds a small shooting scene from inline art and runs each shot from trigger to tally.
 * bulletPlace() queues a bullet in flying_, the per-frame update() moves it, and land() tests
 * where it ends and turns the figures it hits to a fallen frame. A figure's current frame is the
 * record of whether it still stands, and both the hit test and the win check read it. remover()
 * stops the updates and empties the scene, and endCode() calls it before putting a replacement
 * with the same settings into globalVar::missionArray.
 */
#include "test_range.hpp"

#include <cmath>

#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/startup.hpp"
#include "state/global_state.hpp"

namespace {

// Each target frame holds a clip named "main": frame 1 is the standing body with its nested
// "head", frames 2 and 3 the fallen drawing. land() looks these names and the labels up, so they
// must match the strings there.
const char* const kArt = R"({
 "symbols": {
  "test_range_head": {"graphics": {"fill": "#e0b090", "stroke": [1.5, "#5a3a20", 1], "circle": [0, 0, 13]}},
  "test_range_body": {"children": [
    {"shape": [
      {"fill": "#2a2a38", "paths": [{"poly": [-14, 0, -4, 0, -6, 62, -16, 62]}, {"poly": [4, 0, 14, 0, 16, 62, 6, 62]}]},
      {"fill": "#7a2a22", "stroke": [1.5, "#2a0a08", 1], "roundRect": [-17, -58, 34, 62, 8]},
      {"fill": "#7a2a22", "paths": [{"poly": [-17, -54, -28, -10, -22, -8, -12, -44]}, {"poly": [17, -54, 28, -10, 22, -8, 12, -44]}]}
    ]},
    {"name": "head", "symbol": "test_range_head", "y": -72}
  ]},
  "test_range_fallen": {"graphics": [
    {"fill": "#5a1a16", "stroke": [1.5, "#2a0a08", 1], "roundRect": [-60, 38, 96, 26, 8]},
    {"fill": "#2a2a38", "rect": [36, 42, 34, 18]},
    {"fill": "#8a0a0a", "alpha": 0.8, "ellipse": [-40, 66, 40, 8]}
  ]},
  "test_range_target": {"frames": 3, "labels": {"death": 2, "head": 3}, "actions": {"1": "stop", "2": "stop", "3": "stop"},
    "children": [
      {"name": "main", "symbol": "test_range_body", "at": 1},
      {"name": "main", "symbol": "test_range_fallen", "at": 2},
      {"name": "main", "symbol": "test_range_fallen", "at": 3},
      {"text": {"text": "HEADSHOT", "size": 12, "color": "#ffdf60", "width": 100, "align": "center", "bold": true},
       "x": -50, "y": 10, "at": 3}
    ]},
  "test_range_impact": {"frames": 24, "actions": {"24": "stop"},
    "children": [{"shape": {"fill": "#d8c8a0", "circle": [0, 0, 6]}, "keys": [[1, {"alpha": 0.9, "scale": 0.6}], [24, {"alpha": 0.0, "scale": 2.0}]]}]},
  "test_range": {
    "graphics": [
      {"fill": "#7fa8c8", "rect": [-1300, -800, 2600, 840]},
      {"fill": "#5a6a50", "rect": [-1300, 40, 2600, 760]},
      {"fill": "#8a8478", "rect": [-1300, 100, 2600, 60]},
      {"fill": "#6a5a4a", "stroke": [2, "#3a3028", 1], "rect": [-700, -380, 360, 420]},
      {"fill": "#7a6a58", "stroke": [2, "#3a3028", 1], "rect": [-260, -300, 300, 340]},
      {"fill": "#5e5448", "stroke": [2, "#3a3028", 1], "rect": [120, -460, 420, 500]},
      {"fill": "#8a7a64", "stroke": [2, "#3a3028", 1], "rect": [620, -250, 280, 290]},
      {"fill": "#2a3a4a", "paths": [
        {"rect": [-660, -340, 60, 70]}, {"rect": [-560, -340, 60, 70]}, {"rect": [-460, -340, 60, 70]},
        {"rect": [-660, -220, 60, 70]}, {"rect": [-560, -220, 60, 70]}, {"rect": [-460, -220, 60, 70]},
        {"rect": [-220, -260, 60, 70]}, {"rect": [-120, -260, 60, 70]}, {"rect": [-220, -140, 60, 70]},
        {"rect": [160, -420, 70, 80]}, {"rect": [280, -420, 70, 80]}, {"rect": [400, -420, 70, 80]},
        {"rect": [160, -290, 70, 80]}, {"rect": [280, -290, 70, 80]}, {"rect": [400, -290, 70, 80]},
        {"rect": [660, -210, 60, 60]}, {"rect": [780, -210, 60, 60]}
      ]},
      {"fill": "#3a3028", "rect": [-1300, 40, 2600, 4]}
    ],
    "children": [
      {"text": {"text": "TEST RANGE", "size": 28, "color": "#f0e8d0", "width": 300, "align": "center", "bold": true}, "x": -240, "y": -360}
    ]}
 }
})";

struct Spot {
    double x, y, scale;
};
// The scale also shrinks the hit areas: at 0.7 the head centre, 72 above the body's origin, sits
// 50.4 above the figure's y of 40, at -10.4.
const Spot kTargets[] = {{-160, 40, 0.7}, {230, 30, 0.6}, {470, 40, 0.5}};

// Registration happens as a side effect of initialising this constant; the constructor mentions it
// only so that it counts as used.
const bool registered = scenes::add<test_range>(test_range::kClass);

}  // namespace

void loadTestRangeArt() {
    static bool done = false;
    if (done) return;
    done = true;
    rt::art::loadString(kArt, "test_range_art.json");
}

// The comma expression loads the art before the base class is constructed with the symbol name,
// which is defined in that art.
test_range::test_range(the_game* main) : MissionScene(main, (loadTestRangeArt(), "test_range")) {
    (void)registered;
    setClassName(kClass);
    ++built;
    objective = "TEST RANGE: KILL THE THREE FIGURES";
    enemyCount = 3;
    distActual = 1;
    wind = 0;
    money = 0;
    bonusArray = 100;
    totalHeadshots = 1;
    hintNum = 0;
    ambience = rt::Sound("ambience_street1");
    ambChannel = ambience.play(0, 99);
    int n = 0;
    for (const Spot& s : kTargets) {
        auto t = rt::Clip::make("test_range_target");
        t->setName("target" + std::to_string(++n));
        t->setPosition(s.x, s.y);
        t->setScale(s.scale);
        addChild(t);
        targets.push_back(t);
    }
    // The rest of the setup waits for the stage because arrived() reaches the play screen through
    // parent().
    rt::onFirstAddedToStage(*this, "test_range.added", [this] { arrived(); });
}

test_range::~test_range() = default;

void test_range::arrived() {
    addEventListener(rt::Ev::EnterFrame, "test_range.update", [this](rt::Event&) { update(); });
    if (skipsLoading) {
        if (auto screen = parent().as<PlayScreen>()) {
            if (auto load = screen->hud ? screen->hud->find<rt::Clip>("loadScreen") : nullptr) load->playFrom(120);
            screen->action = "aiming";
        }
    }
}

// A bullet starts distNumber above the aim point and falls 1 per frame. With distNumber 30 and
// distActual 1.5 it flies 45 frames and lands 15 below the aim point; a wind of 0.2 carries it 9
// sideways. At distActual 1 a whole distNumber lands level with the aim. A fractional step count
// is rounded up.
void test_range::bulletPlace() {
    ++bulletPlaces;
    shotsAt.emplace_back(tracerX, tracerY);
    if (countsMshots) globalVar::mshots += 1;
    if (countsShots) globalVar::shots += 1;
    flying_.push_back({static_cast<double>(tracerX), static_cast<double>(tracerY - distNumber),
                       static_cast<int>(std::ceil(distNumber * distActual))});
}

void test_range::update() {
    // The ambience comes back after each shot.
    if (ambTransform.volume < 1) {
        ambTransform.volume = std::min(1.0, ambTransform.volume + 0.01);
        if (ambChannel) ambChannel->setSoundTransform(ambTransform);
    }
    // The index moves on only when a bullet stays, since erasing shifts the next one into the same
    // slot.
    for (size_t i = 0; i < flying_.size();) {
        Bullet& b = flying_[i];
        if (b.steps > 0) {
            b.steps -= 1;
            b.y += 1;
            b.x += wind;
        }
        if (b.steps <= 0) {
            // Copied first, because erasing invalidates the reference b.
            const Bullet landed = b;
            flying_.erase(flying_.begin() + static_cast<long>(i));
            land(landed);
        } else {
            ++i;
        }
    }
    // An empty target list would count as cleared, so remover() drops the listener that runs this
    // before it clears the list. A failed scene can no longer win here.
    if (winsWhenCleared && !win && !fail) {
        bool cleared = true;
        for (auto& t : targets) cleared = cleared && t->currentFrame() != 1;
        if (cleared) win = true;
    }
}

void test_range::land(const Bullet& b) {
    // Bullets are kept in scene coordinates, while the hit tests take the global point.
    const rt::Point p = localToGlobal({b.x, b.y});
    auto screen = parent().as<PlayScreen>();
    // The loop goes on after a hit, so one bullet fells and counts each standing figure under its
    // landing point.
    for (auto& t : targets) {
        // Fallen figures are skipped, so they are not counted twice.
        if (t->currentFrame() != 1) continue;
        auto body = t->find("main");
        if (!body || !body->hitTestPoint(p.x, p.y, true)) continue;
        // The head is a child of the body, so it is tested only once the body is hit, and before
        // the frame change replaces both.
        auto head = t->find("main.head");
        if (head && head->hitTestPoint(p.x, p.y, true)) {
            t->showFrame("head");
            globalVar::mheadshots += 1;
            globalVar::headshots += 1;
            if (screen && screen->hud)
                if (auto banner = screen->hud->find<rt::Clip>("headshot")) banner->playFrom(2);
            if (screen) screen->headshot();
        } else {
            t->showFrame("death");
        }
        globalVar::mhits += 1;
        globalVar::hits += 1;
        globalVar::kills += 1;
    }
    // Shown for misses as well as hits.
    auto impact = rt::Clip::make("test_range_impact");
    impact->setPosition(b.x, b.y);
    addChild(impact);
}

void test_range::endCode() {
    ++endCodes;
    remover();
    auto fresh = rt::make<test_range>(main_class);
    fresh->countsMshots = countsMshots;
    fresh->countsShots = countsShots;
    fresh->skipsLoading = skipsLoading;
    fresh->winsWhenCleared = winsWhenCleared;
    // The constructor resets distActual to 1 and wind to 0, so both are copied after the new scene
    // is built. The call counters start again from zero, except the static built.
    fresh->distActual = distActual;
    fresh->wind = wind;
    globalVar::missionArray = {fresh};
}

// Bullets still in flight stay queued but stop moving, as their listener is gone. A second call
// finds no targets left to remove.
void test_range::remover() {
    ++removers;
    removeEventListener(rt::Ev::EnterFrame, "test_range.update");
    for (auto& t : targets)
        if (t->parentRaw() == this) removeChild(t);
    targets.clear();
}

void test_range::nextMission() {
    ++nextMissions;
    remover();
    // No story follows the range: back to the hub.
    main_class->select_the_level();
}

// The scene goes into missionArray, and gametype is set where needed, before the play call opens
// the screen. "pistol" and "22" share one call and differ only in gametype; an unrecognised name
// opens the sniper screen.
rt::Ptr<test_range> test_range::open(const std::string& screen) {
    game::start();
    for (int i = 0; i < the_game::kIntroLastFrame; ++i) rt::Runtime::get().tick();
    the_game* main = rt::stage()->find<root_clip>("root")->game.get();
    auto scene = rt::make<test_range>(main);
    globalVar::missionArray = {scene};
    if (screen == "pistol" || screen == "22") {
        globalVar::gametype = screen == "22" ? 4 : 2;
        main->play_the_game2();
    } else if (screen == "rifle") {
        globalVar::gametype = 3;
        main->play_the_game3();
    } else {
        main->play_the_game();
    }
    return scene;
}

#include "missions/chapter5/highway_scene.hpp"

#include <cmath>

#include "shell/explosion.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_highway>("bg_highway");

constexpr int kRow = 26, kHint = 32, kObjectiveLine = 27;
constexpr double kLeavesY = 77, kLeavesScale = 1.5;
// The explosion placed far outside the view as the scene is built, and the blast's.
constexpr double kOffViewAt = 1500, kOffViewScale = 0.7;
constexpr double kBlastX = -58, kBlastY = 60, kBlastScale = 1.5, kBlastYPos = -40;
// The blast jolts the view to x 538 + random x 60, y 390.
constexpr double kJoltX = 538, kJoltSpread = 60, kJoltY = 390;

int drawFrame(double from, double spread) { return static_cast<int>(std::floor(from + rt::random() * spread)); }
}  // namespace

shot::Settings bg_highway::values() {
    shot::Settings s(shot::Preset::Standard);
    s.distActual = 8.5;
    s.wind = -0.6;
    s.ambience = "ambience_desert1";
    s.secondAmbience = "ambience_wind1";
    s.trailOpacity = 0.5;
    // No figures: the landing is tested against the car and the bomb first
    // (beforeTargets), then the road shows an impact below the car.
    s.bodyMask.clear();
    s.blood = shot::Blood::none();
    s.impactScale = 0.5;
    s.surfaces = {shot::impact("noHit", "car")};
    s.placements = {shot::clip("bg_highway_car", "car", kStartX, kRoadY, kCarScale),
                    shot::clip("fx_leaves2", "fx1", 0, kLeavesY, kLeavesScale),
                    shot::clip("fx_leaves2", "fx2", 0, kLeavesY, kLeavesScale),
                    shot::cover("bg_highway_c1", 0, -210)};
    s.credit = 720;
    s.nextLock = "lock_driveway";
    s.nextPanel = shot::panelIfBuilt("bg_driveway_panel");
    s.headMedalsAtWin = true;  // the row's head-shot medal on all four lists, the line blanked 800 ms on
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = kRow;
    s.hintNum = kHint;
    s.totalHeadshots = 1;
    s.enemyCount = 1;
    return s;
}

double bg_highway::newSpeed() { return 7 + rt::random(); }

bg_highway::bg_highway(the_game* main) : ShotModel(main, "bg_highway", values()) {
    car = field("car");
    fx1 = field("fx1");
    fx2 = field("fx2");
    explo = field("explo");
    speed = newSpeed();
    car->showFrame(drawFrame(2, 3));  // never the black car first
    fx2->setX(fx1->width());
    // Far outside the view; it runs out by itself.
    bomb = explode(kOffViewAt, kOffViewAt, kOffViewScale, kOffViewAt, "car");
    if (explo) explo->showFrame(1);
    // A tick while the game is paused waits for the next one.
    winTimer = sceneTimer(kVerdictMs, [this] { verdict(); }, shot::kPauseGuard);
}

bool bg_highway::beforeTargets(const Shot&, const rt::Point& p) {
    if (car->hitTestPoint(p.x, p.y, true)) {
        panic = true;
        wins = false;
        winTimer->start();
    }
    if (explo && explo->currentFrame() == 1 && onZone("boomer", p)) blast();
    return true;
}

void bg_highway::blast() {
    if (PlayScreen* scr = screen()) scr->vibrate();
    rt::Sound("boom").play();
    if (rt::Ptr<rt::Clip> f = hud("flasher")) f->playFrom(2);
    bomb = explode(kBlastX, kBlastY, kBlastScale, kBlastYPos, "car");
    if (explo) explo->play();
    if (main_class) main_class->setPosition(kJoltX + rt::random() * kJoltSpread, kJoltY);
    // The wind loop falls silent and fades back in.
    ambTransform.volume = 0;
    if (ambChannel) ambChannel->setSoundTransform(ambTransform);
    if (inWindow()) {
        wins = car->currentFrame() == kBlackCar;
        car->showFrame(kWreck);
    } else {
        wins = false;
    }
    winTimer->start();
    panic = true;
    ++globalVar::mhits;
    globalVar::add(globalVar::hits);
}

void bg_highway::verdict() {
    if (wins) {
        globalVar::add(globalVar::kills);
        declareWin();
    } else {
        declareFail();
    }
    winTimer->stop();
}

void bg_highway::rules() {
    rt::Clip& c = *car;
    if (c.currentFrame() != kWreck) {
        c.setX(c.x() - speed);
        if (panic) {
            if (rt::Ptr<rt::Clip> a = c.find<rt::Clip>("anim")) a->stop();
            // Right of x 0 a car brakes to a standstill; left of it, it speeds away.
            if (c.x() < 0 && speed < kTopSpeed)
                speed += kSpeedStep;
            else if (c.x() > 0 && speed > 0)
                speed -= kSpeedStep;
        }
    }
    if (speed < 0) speed = 0;
    if (c.x() >= kGoneX) return;
    ++carPass;
    if (c.currentFrame() == kBlackCar) {
        // The black car got away; it does not come back.
        wins = false;
        winTimer->start();
        return;
    }
    speed = newSpeed();
    c.setX(kStartX);
    int next = c.currentFrame();
    if (carPass < 3) next = drawFrame(2, 3);
    if (carPass > 2) next = drawFrame(1, 4);
    if (carPass > 4) next = kBlackCar;
    c.showFrame(next);
}

void bg_highway::movement() {
    for (const auto& [leaves, drift] : {std::pair{fx1, -kLeavesDrift}, std::pair{fx2, kLeavesDrift}}) {
        leaves->setX(leaves->x() - kLeavesStep);
        leaves->setRotation(leaves->rotation() + kLeavesTurn);
        leaves->setY(leaves->y() + drift);
    }
    // At most one layer goes back to the right in a frame.
    for (const auto& leaves : {fx1, fx2}) {
        const double w = leaves->width();
        if (leaves->x() < -w) {
            leaves->setX(w);
            leaves->setY(0);
            leaves->setRotation(0);
            break;
        }
    }
}

void bg_highway::remover() {
    ShotModel::remover();  // both timers, the update, the cover, every explosion still listed
    for (rt::Ptr<rt::Clip>* c : {&fx1, &fx2}) {
        if (*c) (*c)->removeFromParent();
        *c = nullptr;
    }
}

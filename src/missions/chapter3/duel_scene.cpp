#include "missions/chapter3/duel_scene.hpp"

#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_flash_warehouse2>("bg_flash_warehouse2");

constexpr int kRow = 34, kObjectiveLine = 3;
constexpr double kEnemyScale = 0.16;
constexpr double kWarmupY = 900;  // the sniper screen's warm-up shot aims below this

// The two flights of the enemy's bullet: how large it grows and where it
// comes down.
struct Flight {
    double scale, x, y;
};
constexpr Flight kWarning{50, 0, 200}, kLethal{75, 0, 150};
}  // namespace

shot::Settings bg_flash_warehouse2::values() {
    shot::Settings s = yard::settings({shot::target("bg_flash_warehouse_t1", "targets1", 0, 0, kEnemyScale)});
    s.headPath.clear();  // every kill counts as a head kill (onKill) and shows "death"
    s.phase = shot::Phase::Last;
    s.credit = 340;
    s.nextLock = "lock_garage";
    // The garage opens chapter 4, through the factory of panels.
    s.nextPanel = shot::panelIfBuilt("bg_garage_panel");
    s.objectivePath = "objective2";
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = kRow;
    s.totalHeadshots = 7;
    s.enemyCount = 1;
    return s;
}

// The spot is drawn once; the enemy takes its place, its darkening and
// whether he leaves a splat there.
bg_flash_warehouse2::bg_flash_warehouse2(the_game* main) : ShotModel(main, "bg_flash_warehouse2", values()) {
    targets1 = field("targets1");
    cover1 = field("cover1");
    cover2 = field("cover2");
    bullet = field("bullet");
    impact = field("impact");
    num = rt::randomInt(kSpots);
    const auto spot = static_cast<size_t>(num);
    targets1->setPosition(xArray[spot], yArray[spot]);
    targets1->setBrightness(brightnessArray[spot]);
    if (!splatArray[spot]) bloodOf(0).splat = shot::Blood::Splat::None;
    flakeArray = yard::addSnowAndFog(*this);
    fog = field("fog");
    if (impact) impact->playFrom(1);
}

bool bg_flash_warehouse2::beforeTargets(const Shot&, const rt::Point&) {
    killed_ = false;
    return true;
}

void bg_flash_warehouse2::onKill(size_t, bool) {
    killed_ = true;
    countHeadShot(shot::Banner::PlayOn);
}

// A shot that leaves the living enemy standing betrays the player, unless
// it is the warm-up shot; the ground's dust follows.
void bg_flash_warehouse2::afterTargets(const Shot& shot, const rt::Point& p) {
    if (!killed_ && !isDead(*targets1) && tracerY < kWarmupY) {
        ++shotNum;
        sniperShot();
    }
    ShotModel::afterTargets(shot, p);
}

void bg_flash_warehouse2::sniperShot() {
    targets1->showFrame("panic");
    if (auto b = body(*targets1)) b->playFrom(1);
    if (bullet) {
        bullet->setPosition(targets1->x(), targets1->y());
        bullet->setScaleX(1);
        bullet->setScaleY(1);
        bullet->playFrom(1);
        moveToIndexOf(bullet, fog);
    }
    // Hard left or right beyond the edge (the sound layer clamps the pan to 1).
    const double o = x() / scaleX() + targets1->x();
    shotTransform.pan = o < -kPanEdge ? -2 : (o > kPanEdge ? 2 : 0);
    shotChannel = distantShotgun.play(0, 0, shotTransform);
    if (!bullet) return;
    // A new flight replaces the one still running: the bullet starts again
    // from the enemy, and only the last flight lands.
    const bool lethal = shotNum != 0;
    const Flight& f = lethal ? kLethal : kWarning;
    const rt::Ease e = rt::ease::ExpoIn;
    sceneTween(bullet, rt::Prop::X, e, bullet->x(), f.x, kFlightSeconds);
    sceneTween(bullet, rt::Prop::Y, e, bullet->y(), f.y, kFlightSeconds);
    sceneTween(bullet, rt::Prop::ScaleY, e, 1, f.scale, kFlightSeconds);
    sceneTween(bullet, rt::Prop::ScaleX, e, 1, f.scale, kFlightSeconds, [this, lethal] { land(lethal); });
}

// The enemy's bullet comes down: the view jolts, the ground takes the
// impact; a warning sends the enemy back to his aim, a lethal one kills the player.
void bg_flash_warehouse2::land(bool lethal) {
    setPosition(x() - 20, y() + 10);
    if (impact && !lethal) {
        impact->setX(-400 + rt::randomInt(800));
        impact->playFrom(1);
    }
    impactConcrete.play();
    moveToIndexOf(impact, fog);
    if (globalVar::vibOn)
        if (PlayScreen* scr = screen()) scr->vibrate();
    if (main_class) main_class->setPosition(548 + 40 * rt::random(), 320 + 60 * rt::random());
    bullet->setX(kParkX);
    bullet->setScaleX(1);
    bullet->setScaleY(1);
    if (lethal) {
        death = true;
        rt::log("TRACER FINISH : DEATH");
        return;
    }
    if (!isDead(*targets1)) {
        targets1->showFrame(1);
        if (auto b = body(*targets1)) b->playFrom(kRestFrom);
    }
    ++shotNum;
    rt::log("TRACER FINISH : SURVIVAL");
}

void bg_flash_warehouse2::rules() {
    yard::fall(flakeArray);
    if (deathDone(*targets1) && !death) {
        if (shotNum == 0) awardTrophy(kTrophy);
        declareWin();
        return;
    }
    if (bodyFrame(*targets1) == kFireFrame) sniperShot();
}

void bg_flash_warehouse2::remover() {
    yard::clear(flakeArray);
    ShotModel::remover();
}

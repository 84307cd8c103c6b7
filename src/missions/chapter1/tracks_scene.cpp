#include "missions/chapter1/tracks_scene.hpp"

#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_tracks>("bg_tracks");
const char* const kTutClick = "bg_tracks.tutClick";
constexpr const char* kNextPanel = "bg_hospital_panel";
}  // namespace

shot::Settings bg_tracks::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 3.2;
    s.ambience = "ambience_field1";
    s.trailOpacity = 0.8;
    s.placements = {shot::target("bg_tracks_t3", "targets3", -62, 28),
                    shot::clip("bg_tracks_cover2", "cover2", -121, 103),
                    shot::target("bg_tracks_t1", "targets1", 146, 57),
                    shot::target("bg_tracks_t2", "targets2", -9, 73),
                    shot::cover("bg_tracks_cover1", 124, 73)};
    s.ambienceAt = 4;  // after the crew, before the front cover
    // The ground by the bounds of the bullet, its hole just below the guard;
    // glass by its shape, the hole on top as it is; noHit shows nothing.
    shot::Surface ground = shot::impact("hitter", "targets3");
    ground.byBounds = true;
    shot::Surface glass;
    glass.zone = "glass";
    glass.impact = "glassHitImpact";
    s.surfaces = {ground, glass};
    s.blood.spray = "blood";
    s.blood.sprayFrames = 7;
    s.blood.splat = shot::Blood::Splat::Placed;
    s.blood.splatMask = "bloodMask";
    s.credit = 310;
    s.nextLock = "lock_hospital";
    // Chapter 2's first briefing, once it is there; until then the hub.
    s.nextPanel = shot::panelIfBuilt(kNextPanel);
    s.objectiveLine = 6;
    s.bonusArray = 5;
    s.hintNum = 6;
    s.totalHeadshots = 3;
    s.enemyCount = 3;
    return s;
}

bg_tracks::bg_tracks(the_game* main) : ShotModel(main, "bg_tracks", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    if (globalVar::tut3)
        if (auto b = body(*targets3)) b->stop();  // he stands still through the lesson
}

void bg_tracks::onStage() {
    if (main_class) main_class->removeAmmo();
    if (!globalVar::tut3) return;
    // The distance lesson: the view starts lower in the scene.
    setY(-100);
    rt::Ptr<rt::Clip> tut = hud("tutorial");
    if (!tut) return;
    tut->showFrame(kTutorialFrame);
    if (main_class) {
        if (auto t = tut->find<rt::TextField>("txt_distance")) t->setText(main_class->myXML.text("chapter1/OLDtracks/line", 22));
        if (auto t = tut->find<rt::TextField>("txt_distdesc")) t->setText(main_class->myXML.text("chapter1/OLDtracks/line", 23));
    }
    tut->addEventListener(rt::Ev::Click, this, kTutClick, [this](rt::Event& e) { tutClick(e); });
}

void bg_tracks::tutClick(rt::Event& e) {
    if (!e.target || e.target->name() != "btn_ok") return;
    if (main_class) main_class->removeAmmo();
    rt::Sound("ui_tap").play();
    if (rt::Ptr<rt::Clip> tut = hud("tutorial")) {
        tut->showFrame(1);
        tut->removeEventListener(rt::Ev::Click, this, kTutClick);
    }
    if (auto b = body(*targets3)) b->play();
    globalVar::tut3 = false;
}

void bg_tracks::onBodyHit(size_t index, bool head) {
    // Trophy 4: the guard taken through the head while he walks left, on the rifle.
    if (index == 0 && head && targets3->currentFrame() == kWalkLeft && globalVar::gametype == 1) awardTrophy(kTrophy);
}

void bg_tracks::guard() {
    rt::Clip& g = *targets3;
    // The shared model's states take the side he faces.
    const char* side = left ? "Left" : "Right";
    switch (g.currentFrame()) {
        case kPanic: g.showFrame(std::string("panic") + side); break;
        case kDeath: g.showFrame(std::string("death") + side); break;
        case kHead: g.showFrame(std::string("head") + side); break;
        default: break;
    }
    const int f = g.currentFrame();
    if (f == kWalkLeft) g.setX(g.x() - kStep);
    if (f == kWalkRight) g.setX(g.x() + kStep);
    if (f == kWalkLeft && g.x() <= kLeftEnd) g.showFrame(kWaitLeft);
    if (f == kWalkRight && g.x() >= kRightEnd) g.showFrame(kStand);
    const int now = g.currentFrame();
    if (now == kWaitLeft && bodyFrame(g) == kWaitOver) {
        left = false;
        g.showFrame(kWalkRight);
    } else if (now == kStand && bodyFrame(g) == kWaitOver) {
        left = true;
        g.showFrame(kWalkLeft);
    }
    // Facing the crew, he sees a body.
    const int facing = g.currentFrame();
    if ((facing == kStand || facing == kWalkRight) && (isDead(*targets1) || isDead(*targets2))) g.showFrame(kAlarmRight);
}

void bg_tracks::rules() {
    guard();
    const rt::Clip& g = *targets3;
    const bool guardAlarmOver =
        (g.currentFrame() == kAlarmRight || g.currentFrame() == kAlarmLeft) && bodyFrame(g) == kGuardAlarmOver;
    if (alarmedAt(*targets1, kAlarm1Over) || guardAlarmOver || alarmedAt(*targets2, kAlarm2Over)) {
        declareFail();
        return;
    }
    if (deathDone(*targets1) && deathDone(*targets2) && deathDone(*targets3)) declareWin();
}

void bg_tracks::remover() {
    if (rt::Ptr<rt::Clip> tut = hud("tutorial")) tut->removeEventListener(rt::Ev::Click, this, kTutClick);
    ShotModel::remover();
    // Nothing of the scene stays: bullets, trails, holes and its own art go too.
    removeChildren();
}

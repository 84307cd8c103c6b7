#include "missions/chapter1/laundry_scene.hpp"

#include "missions/chapter1/briefcase_briefing.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_laundry>("bg_laundry");
constexpr const char* kTutClick = "bg_laundry.tutClick";
// The body frames at which each guard's alarm loses the mission.
constexpr int kAlarmFirst = 60, kAlarmSecond = 75, kAlarmThird = 115;
constexpr int kStepOutAfter = 70;  // the first guard's death frame after which the third steps out
constexpr int kWaiting = 1, kAlarmed = 2, kSteppingOut = 5;
constexpr int kHintPage = 8;
}  // namespace

shot::Settings bg_laundry::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 1.05;
    s.ambience = "ambience_city1";
    s.ambienceAt = 0;
    s.placements = {
        shot::target("bg_laundry_t3", "targets3", -184, 100),
        shot::clip("bg_laundry_c2", "cover2", -160, 35),
        shot::target("bg_laundry_t1", "targets1", -26, 130),
        shot::target("bg_laundry_t2", "targets2", -142, 102),
        shot::cover("bg_laundry_c1", -40, 123),
    };
    // noHit only shields the guards; the glass is not mirrored.
    s.surfaces = {shot::impact("hitter", "targets2"), shot::glassHole("glass", "cover", false, 0.6)};
    s.impactScale = 0.6;
    s.blood.splat = shot::Blood::Splat::Placed;
    s.credit = 200;
    s.nextLock = "lock_briefcase";
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_briefcase_panel>(g)); };
    s.objectiveLine = 3;
    s.bonusArray = 2;
    s.hintNum = 2;
    s.totalHeadshots = 3;
    s.enemyCount = 3;
    return s;
}

bg_laundry::bg_laundry(the_game* main) : ShotModel(main, "bg_laundry", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    cover2 = field("cover2");
}

// The second guard killed after the first, on the sniper screen: trophy 2.
void bg_laundry::onKill(size_t index, bool) {
    if (index == 2 && isDead(*targetArray[1]) && globalVar::gametype == 1) awardTrophy(2);
}

void bg_laundry::rules() {
    rt::Clip& third = *targets3;
    if (deathDone(third) && isDead(*targets1) && isDead(*targets2)) {
        declareWin();
        return;
    }
    if (alarmedAt(*targets1, kAlarmFirst) || alarmedAt(*targets2, kAlarmSecond) || alarmedAt(third, kAlarmThird)) {
        declareFail();
        return;
    }
    if (isDead(*targets1) && bodyFrame(*targets1) > kStepOutAfter && third.currentFrame() == kWaiting) {
        live = true;
        third.showFrame(kSteppingOut);
    }
    if (third.currentFrame() == kSteppingOut) third.setX(third.x() - kStepOut);
    if (!isDead(third) && atOrBelow(third.x(), kAlarmX)) third.showFrame(kAlarmed);
    // A near miss before he steps out has no effect: he stays in hiding.
    if (third.currentFrame() == kAlarmed && !isDead(third) && !live) third.showFrame(kWaiting);
}

void bg_laundry::onWin() {
    if (!globalVar::tutrifle) return;
    hint_ = hud("tutorial");
    if (!hint_) return;
    hint_->showFrame(kHintPage);
    // The hint shows together with the end screen: over it, so its button
    // takes the tap.
    if (auto hud = hint_->parent()) hud->setChildIndex(hint_, hud->numChildren() - 1);
    if (auto t = hint_->find<rt::TextField>("txt_distance"); t && main_class)
        t->setText(main_class->myXML.text("check", 0));
    hint_->addEventListener(rt::Ev::TouchTap, this, kTutClick, [this](rt::Event& e) { tutClick(e); });
}

void bg_laundry::tutClick(rt::Event& e) {
    if (!e.target || e.target->name() != "btn_rifle") return;
    // The armoury is built inside launchRifle while tutrifle is still set,
    // so it opens its own lesson; only then is the lesson used up. With no
    // armoury to open the lesson stays for the next laundry win.
    PlayScreen* scr = screen();
    const bool opened = scr && scr->launchRifle();
    if (hint_) {
        hint_->showFrame(1);
        hint_->removeEventListener(rt::Ev::TouchTap, this, kTutClick);
    }
    if (opened) globalVar::tutrifle = false;
}

void bg_laundry::remover() {
    if (hint_) hint_->removeEventListener(rt::Ev::TouchTap, this, kTutClick);
    ShotModel::remover();
}

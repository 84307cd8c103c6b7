/*
 * Runs the barn mission on top of ShotModel: values() lays out the scene, the constructor picks up
 * the placed clips, and rules() drifts the leaves, steers the guard and decides between win and
 * fail. The guard's state is the current frame of his clip, so each block of rules() works on what
 * the blocks before it have set. While globalVar::tut4 is set, the constructor stops the guard's
 * body and onStage() opens a lesson, and a tap on its OK button sets him going.
 */
#include "missions/chapter2/barn_scene.hpp"

#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_barn>("bg_barn");
constexpr const char* kTutorialClick = "bg_barn.tutorialClicked";
constexpr int kPauseOver = 315;                                 // the guard's body frame that ends a pause
constexpr int kGuardAlarm = 75, kLoftAlarm = 110, kTroughAlarm = 90;  // alarm body frames
constexpr int kHeadLeft = 12, kHeadRight = 13, kTroughHead = 4;     // the head kills trophy 7 asks for
constexpr int kTrophy = 7;
constexpr int kLessonPage = 7, kNoLesson = 1;
constexpr double kLessonLift = -100;  // the scene's y while the lesson shows
constexpr double kLeavesY = 5, kLeavesStep = 9, kLeavesTurn = -0.1, kLeavesRise = 0.5, kLeavesSink = 1;
}  // namespace

shot::Settings bg_barn::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 2.6;
    s.wind = 0.4;
    s.ambience = "ambience_rain1";
    s.ambienceFade = 0.01;
    s.trailOpacity = 0.7;
    s.bodyMask.clear();  // a point on a body counts even inside noHit
    s.placements = {
        shot::clip("fx_dustUp", "dust", 0, 0, 0.35),
        shot::target("bg_tracks_t2", "targets2", 217, -45, 0.7),
        shot::target("bg_apartment_t3", "targets3", 154, 52, 0.5),
        shot::target("bg_cabin_t2", "targets1", 245, 60, 0.8),
        shot::cover("bg_barn_c1", 183, -5),
        shot::clip("fx_leaves2", "leaves1", 0, kLeavesY),
        shot::clip("fx_leaves2", "leaves2", 0, kLeavesY),
        shot::clip("fx_rain", "rain", 0, 0, 4).flipped(),
        shot::clip("fx_fog", "fog", 0, 0),
    };
    s.ambienceAt = 0;
    // noHit is the ground: a shot there raises dust, without a mark or a sound.
    shot::Surface ground;
    ground.zone = "noHit";
    // This is the name of the dust clip placed above, so the two must be renamed together.
    ground.placed = "dust";
    ground.placedTurn = shot::Surface::Turn::Full;
    s.surfaces = {ground};
    s.blood = shot::Blood::placedOfSeven();
    s.credit = 450;
    s.nextLock = "lock_apartment";
    s.nextPanel = shot::panelIfBuilt("bg_apartment_panel");  // it lives beside the apartment mission
    s.objectiveLine = 9;
    s.bonusArray = 8;
    s.hintNum = 9;
    s.totalHeadshots = 3;
    s.enemyCount = 3;
    return s;
}

bg_barn::bg_barn(the_game* main) : ShotModel(main, "bg_barn", values()) {
    // The names are those given to the placements in values().
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    leaves1 = field("leaves1");
    leaves2 = field("leaves2");
    rain = field("rain");
    fog = field("fog");
    // The second layer starts one full width to the left of the first and follows it across the
    // scene.
    leaves2->setX(-leaves1->width());
    rain->setRotation(-7);
    fog->setAlpha(0.3);
    // His pause ends only when his body reaches kPauseOver, so a stopped body keeps him from
    // setting off.
    if (globalVar::tut4)
        if (auto b = body(*targets1)) b->stop();
}

// The distance lesson on the first play: the scene lifted, the guard held.
void bg_barn::onStage() {
    if (!globalVar::tut4) return;
    setY(kLessonLift);
    tutorial_ = hud("tutorial");
    if (!tutorial_) return;
    tutorial_->showFrame(kLessonPage);
    if (main_class) {
        if (auto t = tutorial_->find<rt::TextField>("txt_distance")) t->setText(main_class->myXML.text("chapter2/barn/line", 17));
        if (auto t = tutorial_->find<rt::TextField>("txt_distdesc")) t->setText(main_class->myXML.text("chapter2/barn/line", 18));
    }
    tutorial_->addEventListener(rt::Ev::TouchTap, this, kTutorialClick, [this](rt::Event& e) { tutorialClicked(e); });
}

void bg_barn::tutorialClicked(rt::Event& e) {
    // The listener sits on the whole lesson clip, so taps on its other parts arrive here too and
    // are dropped.
    if (!e.target || e.target->name() != "btn_ok") return;
    tapSound_.play();
    tutorial_->showFrame(kNoLesson);
    tutorial_->removeEventListener(rt::Ev::TouchTap, this, kTutorialClick);
    if (auto b = body(*targets1)) b->play();
    // With the flag down, the next scene built starts without the lesson and with the guard's body
    // running.
    globalVar::tut4 = false;
}

// Both layers move 9 to the right and turn by -0.1 a frame, while the first rises by 0.5 and the
// second sinks by 1.
void bg_barn::moveLeaves() {
    for (rt::Clip* l : {leaves1.get(), leaves2.get()}) {
        l->setX(l->x() + kLeavesStep);
        l->setRotation(l->rotation() + kLeavesTurn);
    }
    leaves1->setY(leaves1->y() - kLeavesRise);
    leaves2->setY(leaves2->y() + kLeavesSink);
    // Each layer wraps round to the far left once past its own width.
    for (rt::Clip* l : {leaves1.get(), leaves2.get()}) {
        // At most one layer wraps in a call. Resetting y and rotation keeps the slow rise, sink
        // and turn from adding up from one pass to the next.
        if (l->x() <= l->width()) continue;
        l->setPosition(-l->width(), kLeavesY);
        l->setRotation(0);
        break;
    }
}

void bg_barn::rules() {
    rt::Clip& guard = *targets1;
    rt::Clip& loft = *targets2;
    rt::Clip& trough = *targets3;
    moveLeaves();
    // The test for frame 1 lets the panic start once instead of being restarted on every frame
    // after the death.
    if ((isDead(guard) || isDead(trough)) && loft.currentFrame() == 1) loft.showFrame("panic");
    // Trouble at the trough: the guard sees it only while he walks towards it.
    if (trough.currentFrame() != 1 && !isDead(guard)) {
        const int f = guard.currentFrame();
        // The trough must lie ahead of him. At x 200 he is alerted while walking left, since 200
        // is beyond 155, but not while walking right; at x 130 it is the other way round.
        if ((f == kWalkLeft || f == kLeftEndStand) && guard.x() > kTroughX)
            guard.showFrame(kAlertLeft);
        else if ((f == kRightEndStand || f == kWalkRight) && atOrBelow(guard.x(), kTroughX))
            guard.showFrame(kAlertRight);
    }
    // The model's panic and kill frames turn into the side he faces.
    switch (guard.currentFrame()) {
        // walkingLeft changes only when he sets off, so during a pause it still holds the side he
        // arrived by: killed while standing at the left end, he falls with deathLeft.
        case kPanic: guard.showFrame(walkingLeft ? "panicLeft" : "panicRight"); break;
        case kDeath: guard.showFrame(walkingLeft ? "deathLeft" : "deathRight"); break;
        case kHead: guard.showFrame(walkingLeft ? "headLeft" : "headRight"); break;
        default: break;
    }
    // The patrol.
    switch (guard.currentFrame()) {
        case kWalkLeft:
            // One crossing from 245 to 110 at 0.2 a frame takes about 675 frames.
            guard.setX(guard.x() - kStep);
            if (atOrBelow(guard.x(), kLeftEnd)) guard.showFrame(kLeftEndStand);
            break;
        case kWalkRight:
            guard.setX(guard.x() + kStep);
            if (atOrAbove(guard.x(), kRightEnd)) guard.showFrame(kRightEndStand);
            break;
        case kLeftEndStand:
            if (bodyFrame(guard) == kPauseOver) {
                // The side is switched together with the walk frame; if the two disagreed, a later
                // panic or death would be drawn facing the wrong way.
                walkingLeft = false;
                guard.showFrame(kWalkRight);
            }
            break;
        case kRightEndStand:
            if (bodyFrame(guard) == kPauseOver) {
                walkingLeft = true;
                guard.showFrame(kWalkLeft);
            }
            break;
        default: break;
    }
    // Read afresh, because the blocks above may have changed his frame during this call.
    const int g = guard.currentFrame();
    // The alarm is tested before the win and returns, so an alarm in the same frame as the last
    // finished death still fails the mission.
    if (((g == kAlertRight || g == kAlertLeft) && bodyFrame(guard) == kGuardAlarm) || alarmedAt(loft, kLoftAlarm) ||
        alarmedAt(trough, kTroughAlarm)) {
        declareFail();
        return;
    }
    if (deathDone(guard) && deathDone(loft) && deathDone(trough)) {
        // The trophy asks for head shots on the guard, facing either way, and on the man at the
        // trough; how the man in the loft died does not matter.
        if (trough.currentFrame() == kTroughHead && (g == kHeadLeft || g == kHeadRight) && globalVar::gametype == 1)
            awardTrophy(kTrophy);
        declareWin();
    }
}

void bg_barn::remover() {
    // The handler captures this scene, and the lesson clip comes from the HUD, so the listener
    // must not outlive the scene.
    if (tutorial_) tutorial_->removeEventListener(rt::Ev::TouchTap, this, kTutorialClick);
    for (rt::Ptr<rt::Clip>* c : {&fog, &leaves1, &leaves2})
        if (*c) {
            (*c)->removeFromParent();
            *c = nullptr;
        }
    ShotModel::remover();
}

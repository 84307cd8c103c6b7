// The factory: who sees whom among the four soldiers, the walkers' rounds
// and their facing, the alarm of a panic that runs its course, the blood of
// a kill restacked at the soldier, and the win when the fourth death ends.
#include "missions/chapter3/factory_scene.hpp"
#include "missions/chapter3/range_scene.hpp"
#include "scene_fixture.hpp"
#include "shell/briefing_panel.hpp"

using namespace scenetest;

namespace {

// Plays the four-soldier scene with aimed shots and counted frames, then reads back what each
// soldier shows. A test calls start() before it touches scene, kill() or the walkers, and
// setWalker() after that to overrule the round a walker has begun. Two counters matter throughout:
// a soldier's own frame gives his state (2 is panic, 3 death, 4 headshot), while his body's frame
// tells how far that state has run. A shot fired through kill() spends one frame itself, and the
// exact frame counts in the tests include it.
class Factory : public ChapterTest {
protected:
    rt::Ptr<bg_flash_factory> scene;
    // Sets the frame rate and game type before the scene is made, so a second call after
    // resetForTests() begins from the same settings as the first.
    void start() {
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<bg_flash_factory>(game.get()));
    }
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) {
        shootAt(*scene, pointOnBody(fig, 0, head ? kHeadY : kChestY));
    }
    // The index is not the soldier's number: walkers[0] belongs to targets3 and walkers[1] to
    // targets4.
    bg_flash_factory::Walker& walker3() { return scene->walkers[0]; }
    bg_flash_factory::Walker& walker4() { return scene->walkers[1]; }
    // Puts a walker in a state of its round, its body on a frame.
    void setWalker(bg_flash_factory::Walker& w, int frame, int bodyFrame) {
        // Showing a frame starts that state's body afresh, so playFrom has to come after it.
        w.clip->showFrame(frame);
        // The facing is a field of its own beside the frame. Staging must set both, or the walker
        // would show one direction and record the other.
        w.facingRight = frame == bg_flash_factory::kWalkRight || frame == bg_flash_factory::kIdleRight;
        ShotModel::body(*w.clip)->playFrom(bodyFrame);
    }
    int frameOf(const rt::Ptr<rt::Clip>& t) { return t->currentFrame(); }
};

TEST_F(Factory, TheSoldiersStartOnTheirRoundsBehindTheCoversAndTheFog) {
    globalVar::lock_captain = true;
    start();
    EXPECT_EQ(scene->money, 340);
    EXPECT_EQ(scene->objective, game->myXML.text("objective", 32));
    ASSERT_EQ(scene->targetArray.size(), 4u);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), bg_flash_factory::kFirstIdleFrom);
    EXPECT_EQ(frameOf(scene->targets3), bg_flash_factory::kWalkLeft);
    EXPECT_EQ(frameOf(scene->targets4), bg_flash_factory::kWalkRight);
    EXPECT_FALSE(walker3().facingRight);
    EXPECT_TRUE(walker4().facingRight);
    EXPECT_DOUBLE_EQ(scene->targets3->scaleX(), -0.15);
    // Only a range is checked, so the walker may begin on any step within it.
    const int b3 = ShotModel::bodyFrame(*scene->targets3);
    EXPECT_GE(b3, 1);
    EXPECT_LE(b3, 200);
    // Depth: targets1, cover2, targets2, the walkers, cover1, the fog on top.
    auto at = [&](const char* f) { return scene->getChildIndex(scene->field(f)); };
    EXPECT_LT(at("targets1"), at("cover2"));
    EXPECT_LT(at("cover2"), at("targets2"));
    EXPECT_LT(at("targets4"), at("cover1"));
    EXPECT_LT(at("cover1"), at("fog"));
    h->frames(10);
    // Ten frames at 0.25 take targets3 from 104 to 101.5, and ten at 0.3 take targets4 from -207
    // to -204: they walk towards each other at different speeds.
    EXPECT_NEAR(scene->targets3->x(), 104 - 10 * 0.25, 1e-9);
    EXPECT_NEAR(scene->targets4->x(), -207 + 10 * 0.3, 1e-9);
}

// Runs the same alarm twice, first with both standing men shot, then with targets1 alone. A panic
// cut short by death raises nothing, but a single survivor is enough to fail the mission.
TEST_F(Factory, KillingTheWalkerOnTheRightAlarmsBothStandingMenWhoMustDieBeforeFrame110) {
    for (bool inTime : {true, false}) {
        SCOPED_TRACE(inTime ? "both die" : "one lives");
        globalVar::resetForTests();
        // On the second pass the old scene is taken down before start() hosts another; on the
        // first pass scene is still null.
        if (scene) scene->remover();
        start();
        setWalker(walker4(), bg_flash_factory::kWalkLeft, 1);  // looking away
        kill(scene->targets3);
        ASSERT_TRUE(ShotModel::isDead(*scene->targets3));
        EXPECT_EQ(frameOf(scene->targets1), 2) << "at once";
        EXPECT_EQ(frameOf(scene->targets2), 2);
        EXPECT_EQ(frameOf(scene->targets4), bg_flash_factory::kWalkLeft) << "facing away";
        // A panic begins on body frame 1, so 100 frames bring it to 101 and leave room for both
        // shots before 110.
        h->frames(100);
        kill(scene->targets1, true);
        EXPECT_EQ(frameOf(scene->targets1), 4) << "the headshot frame";
        if (inTime) kill(scene->targets2);
        // When both men die the condition is not met and the 20 frames simply run out, well past
        // the 8 a survivor needs. Those 8 count from 102: 101 after the wait, plus the frame spent
        // by the headshot.
        const int n = until([&] { return scene->fail; }, 20);
        if (inTime) {
            EXPECT_FALSE(scene->fail);
        } else {
            EXPECT_TRUE(scene->fail);
            EXPECT_EQ(ShotModel::bodyFrame(*scene->targets2), bg_flash_factory::kAlarmFrame);
            EXPECT_EQ(n, 8) << "the panic's body from 102 to frame 110";
        }
    }
}

// The walkers are on opposite sides of the others, so targets3 notices a death only when facing
// left and targets4 only when facing right. A death missed while looking away is not forgotten; it
// is noticed on the turn.
TEST_F(Factory, AWalkerSeesTheOthersOnlyWhileItFacesThemAndPanicsOnTheFrameItTurnsBack) {
    start();
    // targets3 idle facing right, about to turn; targets4 walking left.
    setWalker(walker3(), bg_flash_factory::kIdleRight, bg_flash_factory::idleEnd - 6);
    setWalker(walker4(), bg_flash_factory::kWalkLeft, 1);
    kill(scene->targets1);
    EXPECT_EQ(frameOf(scene->targets3), bg_flash_factory::kIdleRight);
    EXPECT_EQ(frameOf(scene->targets4), bg_flash_factory::kWalkLeft) << "facing left it notices nothing";
    EXPECT_EQ(frameOf(scene->targets2), 1) << "the standing man does not react to the other";
    const int n = until([&] { return frameOf(scene->targets3) != bg_flash_factory::kIdleRight; }, 20);
    // The body was put on idleEnd - 6, the shot moved it to idleEnd - 5, and five more frames
    // reach idleEnd, where the walker turns.
    EXPECT_EQ(n, 5);
    EXPECT_EQ(frameOf(scene->targets3), 2) << "turned towards the others: panic in the same frame";
    // targets3's panic alarms the standing man in the next frame; targets4 still looks away.
    h->frames(1);
    EXPECT_EQ(frameOf(scene->targets2), 2);
    EXPECT_EQ(frameOf(scene->targets4), bg_flash_factory::kWalkLeft);
    // Turning right again, targets4 panics too, facing right.
    setWalker(walker4(), bg_flash_factory::kIdleLeft, bg_flash_factory::idleEnd - 1);
    walker4().facingRight = false;
    // One frame takes the body from idleEnd - 1 to idleEnd, which is what sets off the turn.
    h->frames(1);
    EXPECT_EQ(frameOf(scene->targets4), 2) << "turned right: panic in the same frame";
    // Frame 2 comes up first and gives way to the right-facing panic an update later, hence one
    // more frame before the label is read.
    h->frames(1);
    EXPECT_EQ(scene->targets4->currentLabel(), "panic2");
}

TEST_F(Factory, AWalkerAlarmedFacingRightShowsThePanicAndDeathFacingRight) {
    start();
    // targets4 walks right from the start, facing the standing men.
    kill(scene->targets2);
    EXPECT_EQ(frameOf(scene->targets4), 2) << "it faces the others";
    h->frames(1);
    EXPECT_EQ(scene->targets4->currentLabel(), "panic2");
    kill(scene->targets4, true);
    h->frames(1);
    EXPECT_EQ(scene->targets4->currentLabel(), "headshot2");
    // targets2 was shot in the chest, so only the shot on targets4 counts here.
    EXPECT_EQ(globalVar::headshots, 1);
    EXPECT_EQ(screen->headshots, 1);
}

TEST_F(Factory, ATurnWaitsForTheStepCycleToRestart) {
    start();
    // Body frame 2 is just past the restart, which leaves nearly a whole step cycle still to walk.
    setWalker(walker4(), bg_flash_factory::kWalkRight, 2);
    // At 0.3 a frame the walker passes -85 on its fourth step (-84.8), long before the cycle is
    // over.
    scene->targets4->setX(-86);
    const int n = until([&] { return frameOf(scene->targets4) != bg_flash_factory::kWalkRight; }, 200);
    EXPECT_EQ(frameOf(scene->targets4), bg_flash_factory::kIdleRight);
    EXPECT_GT(n, 3) << "walks on past the bound until its step cycle restarts";
    // The limit works out at -84.1. From -86 that takes at least seven steps, since six reach only
    // -84.2.
    EXPECT_GT(scene->targets4->x(), -85 + 3 * 0.3);
    const double x = scene->targets4->x();
    h->frames(20);
    EXPECT_DOUBLE_EQ(scene->targets4->x(), x) << "idle";
}

TEST_F(Factory, ANearMissPanicsTheSoldierAndAShotOnNothingLeavesNoMark) {
    start();
    // Both walkers look away from the standing men, so they play no part in what the two shots
    // cause.
    setWalker(walker3(), bg_flash_factory::kWalkRight, 1);
    setWalker(walker4(), bg_flash_factory::kWalkLeft, 1);
    const size_t children = scene->numChildren();
    shootAt(*scene, {-600, -400});
    EXPECT_EQ(scene->numChildren(), children) << "no impact";
    EXPECT_EQ(frameOf(scene->targets1), 1);
    // A shot beside targets1, on its outline but off its body.
    shootAt(*scene, pointOnBody(scene->targets1, 36, 0));
    EXPECT_EQ(frameOf(scene->targets1), 2);
    EXPECT_FALSE(ShotModel::isDead(*scene->targets1));
}

TEST_F(Factory, KillsBleedBehindTheSoldierAndTheWinComesWhenTheFourthDeathEnds) {
    // Set beforehand so that finding it false at the end proves the win cleared it.
    globalVar::lock_captain = true;
    start();
    // targets3 walking away from the others: it sees none of the first three kills.
    setWalker(walker3(), bg_flash_factory::kWalkRight, 1);
    // targets4 goes first because it starts out facing the standing men and would panic at their
    // deaths.
    kill(scene->targets4);
    auto puff1 = scene->field("puff1"), puff2 = scene->field("puff2");
    // The placed puffs lie below the soldiers: the first ends just above
    // him, the second swapped below him, and the splat goes just behind him.
    const int t4 = scene->getChildIndex(scene->targets4);
    // From bottom to top the order is puff2, splat, soldier, puff1. His index is read after the
    // kill, because the restacking can shift it.
    EXPECT_EQ(scene->getChildIndex(puff1), t4 + 1);
    EXPECT_EQ(scene->getChildAt(t4 - 1)->className(), "bloodSplat");
    EXPECT_EQ(scene->getChildIndex(puff2), t4 - 2);
    kill(scene->targets2, true);
    kill(scene->targets1);
    EXPECT_EQ(frameOf(scene->targets3), bg_flash_factory::kWalkRight) << "it saw nothing";
    kill(scene->targets3);
    EXPECT_EQ(scene->targets3->currentLabel(), "death2");
    EXPECT_EQ(globalVar::kills, 4);
    // The last death starts on body frame 1, so 149 frames bring it to 150. The other three
    // arrived up to three frames sooner and rest there, which lets all four be checked together.
    const int n = until([&] { return scene->win; }, 300);
    EXPECT_TRUE(scene->win);
    EXPECT_FALSE(scene->fail);
    EXPECT_EQ(n, 149) << "the frame the last death reaches 150";
    for (auto* t : {scene->targets1.get(), scene->targets2.get(), scene->targets3.get(), scene->targets4.get()})
        EXPECT_EQ(ShotModel::bodyFrame(*t), bg_flash_factory::kDeathEnd);
    EXPECT_FALSE(globalVar::lock_captain);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));
}

TEST_F(Factory, TheTearDownTakesOffBothCoversAndTheSoldiers) {
    start();
    // Both clips are fetched before the tear-down, since afterwards the scene's own list is empty
    // and could not supply them.
    auto cover2 = scene->field("cover2");
    auto t1 = scene->targets1;
    scene->remover();
    EXPECT_FALSE(cover2->parent());
    EXPECT_FALSE(t1->parent());
    EXPECT_TRUE(scene->targetArray.empty());
}

TEST_F(Factory, TheRangeTestsContinueOpensTheFactoryBriefing) {
    auto range = rt::make<bg_flash_range>(game.get());
    // An ASSERT, because the next line calls nextPanel and an unset one must not be called.
    ASSERT_TRUE(range->settings().nextPanel);
    EXPECT_EQ(range->settings().nextPanel(game.get())->className(), "bg_flash_factory_panel");
    range->remover();
}

// The flashback soldiers' art, as the rules read it: the states and their
// labels, the head zone in the bodies a shot can meet, the panic passing 110,
// the deaths resting on 150, the idle resting on 560, the step cycle back at 1.
TEST_F(Factory, TheFlashbackSoldiersHaveTheFramesTheRulesRead) {
    struct Case {
        const char* symbol;
        bool walker;
    };
    for (const Case c : {Case{"bg_flash_school_t1", false}, Case{"bg_flash_school_t3", false},
                         Case{"bg_flash_factory_t3", true}}) {
        SCOPED_TRACE(c.symbol);
        auto fig = rt::Clip::make(c.symbol);
        h->stage()->addChild(fig);
        EXPECT_EQ(fig->frameOf("panic"), 2);
        EXPECT_EQ(fig->frameOf("death"), 3);
        EXPECT_EQ(fig->frameOf("headshot"), 4);
        if (c.walker) {
            // The right-facing versions sit five frames after the plain ones: 2 and 7, 3 and 8, 4
            // and 9.
            EXPECT_EQ(fig->frameOf("panic2"), 7);
            EXPECT_EQ(fig->frameOf("death2"), 8);
            EXPECT_EQ(fig->frameOf("headshot2"), 9);
            EXPECT_EQ(fig->totalFrames(), 10);
        }
        // The death frames 3, 4, 8 and 9 are left out, as the head zone is needed only while a
        // soldier can still be hit.
        const std::vector<int> alive = c.walker ? std::vector<int>{1, 2, 5, 6, 7, 10} : std::vector<int>{1, 2};
        for (int f : alive) {
            fig->showFrame(f);
            EXPECT_TRUE(ShotModel::body(*fig)->find("head")) << "frame " << f;
        }
        for (int idle : c.walker ? std::vector<int>{1, 6} : std::vector<int>{1}) {
            fig->showFrame(idle);
            // The 20 extra frames tell a body that rests on idleEnd from one that passes through
            // it or loops.
            h->frames(bg_flash_factory::idleEnd + 20);
            EXPECT_EQ(ShotModel::bodyFrame(*fig), bg_flash_factory::idleEnd) << "idle " << idle;
        }
        for (int panic : c.walker ? std::vector<int>{2, 7} : std::vector<int>{2}) {
            fig->showFrame(panic);
            // Starting from body frame 1, 109 frames land exactly on 110.
            h->frames(bg_flash_factory::kAlarmFrame - 1);
            EXPECT_EQ(ShotModel::bodyFrame(*fig), bg_flash_factory::kAlarmFrame) << "panic " << panic;
        }
        for (int kill : c.walker ? std::vector<int>{3, 4, 8, 9} : std::vector<int>{3, 4}) {
            fig->showFrame(kill);
            h->frames(200);
            EXPECT_EQ(ShotModel::bodyFrame(*fig), bg_flash_factory::kDeathEnd) << "kill " << kill;
        }
        if (c.walker) {
            for (int walk : {5, 10}) {
                fig->showFrame(walk);
                int restarts = 0;
                // The body stands on 1 right after showFrame, so i > 0 keeps that first look from
                // counting as a restart. Frames advance after each look.
                for (int i = 0; i < 130; ++i, h->frames(1)) restarts += i > 0 && ShotModel::bodyFrame(*fig) == 1;
                EXPECT_GE(restarts, 2) << "walk " << walk;
            }
        }
        fig->removeFromParent();
    }
}

}  // namespace

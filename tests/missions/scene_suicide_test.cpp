// The ledge: the two rescues and their wins, trophy 9 after the jumper's
// idle frame 1030 on the sniper screen only, the head-shot medals of every
// list after the frame-4 win only, the head line blanked 800 ms after either
// win, and the jumper's falls.
#include "missions/chapter4/suicide_scene.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Suicide : public StorySceneTest<bg_suicide> {
protected:
    rt::Clip& jumper() { return *scene->targets1; }
    rt::Clip& man() { return *scene->targets2; }
    void killTheMan() { shootAt(*scene, pointOn(scene->targets2, 0, kChestY)); }
    void hitTheJumper() { shootAt(*scene, pointOn(scene->targets1, 0, kChestY)); }
    // Beside the jumper's legs, clear of the man: his shape, not his body.
    void grazeTheJumper() { shootAt(*scene, pointOn(scene->targets1, 30, 40)); }
    // A scene point inside both figures' bodies.
    rt::Point inBoth() {
        for (int y = -200; y < -40; ++y)
            for (int x = 100; x < 260; ++x) {
                const rt::Point g = scene->localToGlobal({double(x), double(y)});
                auto b1 = ShotModel::body(jumper()), b2 = ShotModel::body(man());
                if (b1->hitTestPoint(g.x, g.y, true) && b2->hitTestPoint(g.x, g.y, true)) return {double(x), double(y)};
            }
        ADD_FAILURE() << "the figures do not overlap";
        return {};
    }
    void expectBlankLine(bool blank) {
        auto line = screen->hud->at<rt::TextField>("ender.headshots");
        auto star = screen->hud->at<rt::Clip>("ender.bonusHead");
        EXPECT_EQ(line->text().empty(), blank);
        EXPECT_EQ(!star->visible(), blank);
        if (blank) { EXPECT_EQ(star->currentFrame(), bg_suicide::kStarBlank); }
    }
    bool anyHeadMedal() {
        for (auto* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"})
            if (globalVar::list(list)[14]) return true;
        return false;
    }
};

TEST_F(Suicide, AnEarlyRescueWinsOnFrame4WithEveryHeadMedalAndTheLineBlanked800msOn) {
    ASSERT_TRUE(globalVar::lock_fountain);
    EXPECT_EQ(scene->money, 510);
    EXPECT_EQ(scene->totalHeadshots, 0);
    killTheMan();
    ASSERT_TRUE(ShotModel::isDead(man()));
    EXPECT_EQ(jumper().currentFrame(), bg_suicide::kRescue);
    EXPECT_TRUE(ShotModel::shows(jumper(), "saved"));
    EXPECT_EQ(man().currentFrame(), 2) << "over the sill once the jumper leaves his idle";
    EXPECT_GE(screen->headshots, 1) << "the kill photo";
    EXPECT_EQ(globalVar::mheadshots, 0);
    EXPECT_FALSE(anyHeadMedal());
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->win);
    EXPECT_GE(ShotModel::bodyFrame(jumper()), bg_suicide::kWinFrame);
    for (auto* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"})
        EXPECT_EQ(globalVar::list(list)[14], 1) << list;
    EXPECT_EQ(globalVar::trophyArray[bg_suicide::kTrophy], 0);
    EXPECT_FALSE(globalVar::lock_fountain);
    h->ms(790);
    expectBlankLine(false);
    h->ms(20);
    expectBlankLine(true);
}

// After the idle's frame 1030 the rescue is the seated one: trophy 9 on the
// sniper screen only, no medal lists, and the line blanked all the same.
TEST_F(Suicide, ALateRescueWinsOnFrame5WithTrophy9OnTheSniperScreenOnly) {
    for (int type : {1, 2, 3, 4}) {
        SCOPED_TRACE(type);
        restartAs(type);
        ShotModel::body(jumper())->playFrom(bg_suicide::kHighAfter - 1);
        h->frames(1);
        EXPECT_FALSE(scene->high) << "frame 1030 is not past it";
        h->frames(1);
        EXPECT_TRUE(scene->high);
        killTheMan();
        EXPECT_TRUE(ShotModel::shows(jumper(), "saved2"));
        EXPECT_EQ(jumper().currentFrame(), bg_suicide::kRescueSeated);
        EXPECT_EQ(globalVar::trophyArray[bg_suicide::kTrophy], type == 1 ? 1 : 0);
        until([&] { return scene->decided(); });
        EXPECT_TRUE(scene->win);
        EXPECT_FALSE(anyHeadMedal()) << "the end page's own rule gives the medal of this weapon";
        h->ms(810);
        expectBlankLine(true);
    }
}

TEST_F(Suicide, TheJumperShotFailsAtFrame120AndOneShotThroughBothFailsToo) {
    hitTheJumper();
    ASSERT_TRUE(ShotModel::isDead(jumper()));
    EXPECT_EQ(jumper().currentFrame(), bg_suicide::kShot);
    EXPECT_EQ(man().currentFrame(), 2);
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(ShotModel::bodyFrame(jumper()), bg_suicide::kShotOver);

    start();
    const rt::Point p = inBoth();
    shootAt(*scene, p);
    EXPECT_TRUE(ShotModel::isDead(jumper()));
    EXPECT_TRUE(ShotModel::isDead(man()));
    EXPECT_FALSE(ShotModel::shows(jumper(), "saved"));
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
}

// A graze makes him slip: he is lost at his frame 45 (no rescue after it)
// and the fail comes at 150.
TEST_F(Suicide, AGrazedJumperIsLostAtFrame45AndFailsAt150) {
    for (bool early : {true, false}) {
        SCOPED_TRACE(early);
        start();
        grazeTheJumper();
        ASSERT_EQ(jumper().currentFrame(), bg_suicide::kPanic);
        ASSERT_FALSE(ShotModel::isDead(jumper()));
        if (early) {
            killTheMan();  // before frame 45: still a rescue
            EXPECT_TRUE(ShotModel::shows(jumper(), "saved"));
            until([&] { return scene->decided(); });
            EXPECT_TRUE(scene->win);
            continue;
        }
        until([&] { return ShotModel::isDead(jumper()); });
        EXPECT_EQ(ShotModel::bodyFrame(jumper()), bg_suicide::kLostAt);
        killTheMan();
        EXPECT_EQ(jumper().currentFrame(), bg_suicide::kPanic) << "no rescue for a lost jumper";
        until([&] { return scene->decided(); });
        EXPECT_TRUE(scene->fail);
        EXPECT_EQ(ShotModel::bodyFrame(jumper()), bg_suicide::kPanicOver);
    }
}

// Leaving within 800 ms of the win ends the blanking with the scene.
TEST_F(Suicide, TheTearDownEndsTheHeadLineDelayAndKeepsTheBodies) {
    killTheMan();
    until([&] { return scene->decided(); });
    const int frame = ShotModel::bodyFrame(jumper());
    scene->remover();
    h->ms(900);
    expectBlankLine(false);
    EXPECT_EQ(ShotModel::bodyFrame(jumper()), frame);
}

TEST_F(Suicide, BothFiguresStartTheirIdleOnOneRandomFrame) {
    for (int i = 0; i < 5; ++i) {
        start();
        EXPECT_GE(scene->ranNum, 1);
        EXPECT_LE(scene->ranNum, bg_suicide::kIdleFrames);
        EXPECT_EQ(ShotModel::bodyFrame(jumper()), ShotModel::bodyFrame(man()));
    }
}

}  // namespace

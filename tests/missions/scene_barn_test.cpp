// The barn: the guard's patrol and his line of sight to the trough, the
// loft man's panic at a body, the alarms, the win and the distance lesson.
#include "missions/chapter2/barn_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

class Barn : public ChapterTest {
protected:
    rt::Ptr<bg_barn> scene;
    void start(bool lesson) {
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        globalVar::tut4 = lesson;
        scene = host(rt::make<bg_barn>(game.get()));
    }
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) { shootAt(*scene, pointOn(fig, 0, head ? kHeadY : kChestY)); }
    rt::Clip& guard() { return *scene->targets1; }
};

TEST_F(Barn, TheGuardPatrolsBetween110And245) {
    start(false);
    EXPECT_EQ(guard().currentFrame(), bg_barn::kRightEndStand);
    EXPECT_EQ(until([&] { return guard().currentFrame() == bg_barn::kWalkLeft; }), 314) << "his body first at 315";
    EXPECT_TRUE(scene->walkingLeft);
    // 135 units at 0.2 a frame.
    EXPECT_EQ(until([&] { return guard().currentFrame() == bg_barn::kLeftEndStand; }), 675);
    EXPECT_NEAR(guard().x(), bg_barn::kLeftEnd, 1e-6);
    until([&] { return guard().currentFrame() == bg_barn::kWalkRight; });
    EXPECT_FALSE(scene->walkingLeft);
    EXPECT_EQ(until([&] { return guard().currentFrame() == bg_barn::kRightEndStand; }), 675);
    EXPECT_NEAR(guard().x(), bg_barn::kRightEnd, 1e-6);
    EXPECT_FALSE(scene->decided());
}

TEST_F(Barn, TheGuardIsAlertedOnlyWalkingTowardsADeadTroughMan) {
    start(false);
    // Walking left above 155: the trough lies ahead, he sees the body at once.
    until([&] { return guard().currentFrame() == bg_barn::kWalkLeft && guard().x() < 200; });
    kill(scene->targets2);  // the loft man first, so that only the guard can give the alarm
    kill(scene->targets3);
    EXPECT_EQ(guard().currentFrame(), bg_barn::kAlertLeft);
    EXPECT_EQ(until([&] { return scene->decided(); }, 200), 74);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(ShotModel::bodyFrame(guard()), 75);

    // Standing at the right end he does not look; he notices only once he walks left.
    globalVar::resetForTests();
    scene->remover();
    start(false);
    kill(scene->targets2);
    kill(scene->targets3);
    EXPECT_EQ(guard().currentFrame(), bg_barn::kRightEndStand);
    until([&] { return guard().currentFrame() != bg_barn::kRightEndStand; });
    EXPECT_EQ(guard().currentFrame(), bg_barn::kWalkLeft);
    h->frames(1);
    EXPECT_EQ(guard().currentFrame(), bg_barn::kAlertLeft) << "alerted the frame after he sets off";
}

TEST_F(Barn, ADeathMakesTheLoftManPanicAndHisAlarmFails) {
    start(false);
    kill(scene->targets3);
    EXPECT_EQ(scene->targets2->currentFrame(), 2);
    // The guard, on his pause at the right end, sees nothing yet: the loft raises the alarm.
    EXPECT_EQ(until([&] { return scene->decided(); }, 200), 109);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets2), 110);
}

TEST_F(Barn, AllThreeDeadWinsOnceTheLastDeathHasPlayedAndPays450) {
    start(false);
    ASSERT_EQ(scene->money, 450);
    kill(scene->targets2, true);
    kill(scene->targets3, true);
    kill(scene->targets1, true);  // standing at the right end: the headRight frame
    EXPECT_EQ(guard().currentFrame(), 13);
    EXPECT_EQ(until([&] { return scene->decided(); }, 300), 149);
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::trophyArray[7], 1);
    EXPECT_FALSE(globalVar::lock_apartment);
    EXPECT_EQ(globalVar::won, 1);
}

TEST_F(Barn, TheLessonHoldsTheGuardUntilItsOkAndSavesTut4False) {
    start(true);
    auto lesson = scene->hud("tutorial");
    ASSERT_TRUE(lesson);
    EXPECT_EQ(lesson->currentFrame(), 7);
    EXPECT_DOUBLE_EQ(scene->y(), -100);
    EXPECT_EQ(lesson->at<rt::TextField>("txt_distance")->text(), game->myXML.text("chapter2/barn/line", 17));
    EXPECT_FALSE(lesson->at<rt::TextField>("txt_distdesc")->text().empty());
    h->frames(400);
    EXPECT_EQ(guard().currentFrame(), bg_barn::kRightEndStand) << "held on frame 1";
    EXPECT_EQ(ShotModel::bodyFrame(guard()), 1);
    h->tap(lesson->at("btn_ok"));
    EXPECT_EQ(lesson->currentFrame(), 1);
    EXPECT_FALSE(globalVar::tut4);
    EXPECT_EQ(until([&] { return guard().currentFrame() == bg_barn::kWalkLeft; }), 314);
    // The next play shows no lesson.
    scene->remover();
    scene = host(rt::make<bg_barn>(game.get()));
    EXPECT_EQ(scene->hud("tutorial")->currentFrame(), 1);
    EXPECT_DOUBLE_EQ(scene->y(), 0);
}

}  // namespace

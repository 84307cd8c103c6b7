// The safehouse: the win at the end of the window man's death, the alarm at
// panic frame 80, the shield of noHit, and trophy 6 for the kill order.
#include "missions/chapter2/safehouse_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

class Safehouse : public ChapterTest {
protected:
    rt::Ptr<bg_safehouse> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<bg_safehouse>(game.get()));
    }
    void kill(const rt::Ptr<rt::Clip>& fig) { shootAt(*scene, pointOn(fig, 0, kChestY)); }
};

TEST_F(Safehouse, TheKillOrderDecidesTrophy6) {
    struct Case {
        const char* order;  // 1, 2, 3: targets1..3
        bool trophy;
    };
    // Trophy 6 when the window man (targets2) is the second kill.
    for (const Case c : {Case{"123", true}, Case{"321", true}, Case{"213", false}, Case{"231", false},
                         Case{"132", false}, Case{"312", false}}) {
        SCOPED_TRACE(c.order);
        globalVar::resetForTests();
        globalVar::gametype = 1;
        scene->remover();
        scene = host(rt::make<bg_safehouse>(game.get()));
        const rt::Ptr<rt::Clip> figs[] = {scene->targets1, scene->targets2, scene->targets3};
        for (const char* k = c.order; *k; ++k) kill(figs[*k - '1']);
        ASSERT_EQ(globalVar::mhits, 3);
        until([&] { return scene->decided(); }, 300);
        EXPECT_TRUE(scene->win);
        EXPECT_EQ(globalVar::trophyArray[6], c.trophy ? 1 : 0);
        EXPECT_EQ(globalVar::kills, 3);
        EXPECT_FALSE(globalVar::lock_barn);
    }
}

TEST_F(Safehouse, TheWinWaitsForTheWindowMansDeathToEnd) {
    kill(scene->targets1);
    kill(scene->targets3);
    kill(scene->targets2);  // the last, and the second is not him: no trophy
    const int waited = until([&] { return scene->decided(); }, 300);
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(waited, 149) << "149 frames after the kill";
    EXPECT_EQ(globalVar::trophyArray[6], 0);
    // Killed first, his death rests on frame 150 and the last kill wins at once.
    globalVar::resetForTests();
    scene->remover();
    scene = host(rt::make<bg_safehouse>(game.get()));
    kill(scene->targets2);
    h->frames(200);
    kill(scene->targets1);
    EXPECT_FALSE(scene->decided());
    kill(scene->targets3);
    EXPECT_TRUE(scene->win) << "in the frame of the last kill";
}

TEST_F(Safehouse, APanicRaisesTheAlarmAtFrame80UnlessHeDiesFirst) {
    // A shot on the window man's legs lands inside noHit: no kill, a panic.
    shootAt(*scene, pointOn(scene->targets2, 0, 40));
    ASSERT_FALSE(ShotModel::isDead(*scene->targets2));
    ASSERT_EQ(scene->targets2->currentFrame(), 2);
    const int waited = until([&] { return scene->decided(); }, 300);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets2), 80);
    EXPECT_EQ(waited, 79);

    globalVar::resetForTests();
    scene->remover();
    scene = host(rt::make<bg_safehouse>(game.get()));
    shootAt(*scene, pointOn(scene->targets1, 36, 0));
    ASSERT_EQ(scene->targets1->currentFrame(), 2);
    h->frames(40);
    kill(scene->targets1);
    h->frames(100);
    EXPECT_FALSE(scene->decided()) << "killed before the alarm: the mission goes on";
}

TEST_F(Safehouse, ABulletOfRifleOneFlies50Frames) {
    const rt::Point p = pointOn(scene->targets1, 0, kChestY);
    fire(*scene, static_cast<int>(p.x), static_cast<int>(p.y) - 42, 8);
    h->frames(49);
    EXPECT_FALSE(ShotModel::isDead(*scene->targets1));
    h->frames(1);
    EXPECT_TRUE(ShotModel::isDead(*scene->targets1));
}

TEST_F(Safehouse, TheRemoverTakesBothCoversOff) {
    auto front = scene->cover;
    auto fence = scene->cover2;
    scene->remover();
    EXPECT_FALSE(front->parent());
    EXPECT_FALSE(fence->parent());
    EXPECT_TRUE(scene->targetArray.empty());
}

}  // namespace

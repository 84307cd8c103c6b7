// The fence flashback on the real screens: the briefing lends the .22, the
// cans hand over to the middle briefing, the bird's win pays on the .22's
// end screen, and the player's own pistol comes back whatever the armoury
// did with its scratch list meanwhile, while no save ever holds the .22.
#include "pistol_run_fixture.hpp"

#include "armoury_stand_in.hpp"
#include "missions/chapter1/fence_briefing.hpp"
#include "missions/chapter1/fence_scene.hpp"
#include "state/held_loadout.hpp"

namespace {

class FenceRun : public pistolrun::PistolRun {
protected:
    void SetUp() override {
        PistolRun::SetUp();
        testsupport::useScribblingArmoury();
    }
    void TearDown() override {
        PlayScreenBase::setArmouryMaker(nullptr);
        PistolRun::TearDown();
    }
    // Briefing, cans and middle briefing: on the bird's phase.
    rt::Ptr<bg_flash_fence2> toTheBird() {
        globalVar::panelArray = {rt::make<bg_flash_fence_panel>(main())};
        main()->play_the_panel();
        h->frames(80);
        h->tap("exit");
        h->frames(80);
        h->tap("execute");
        h->frames(60);
        auto fence = scene().as<bg_flash_fence>();
        if (!fence) return nullptr;
        for (auto& can : std::vector<rt::Ptr<rt::Clip>>(fence->targetArray)) shoot(can, 0, -15);
        h->ms(3100);
        if (!waitFor([&] { return main()->panel_screen != nullptr; })) return nullptr;
        h->frames(80);
        h->tap("exit");
        h->frames(60);
        return scene().as<bg_flash_fence2>();
    }
};

TEST_F(FenceRun, TheBirdsWinPays490OnAFirstRunAndThePlayersOwnPistolComesBack) {
    globalVar::pistol = 2;
    const int money = globalVar::money;
    auto bird = toTheBird();
    ASSERT_TRUE(bird);
    EXPECT_EQ(globalVar::pistol, 2) << "the cans' tear-down gave the pistol back; game type 4 alone plays the .22";
    EXPECT_EQ(globalVar::pistolShots, 12);
    shoot(bird->targets1, 0, 0);
    h->ms(3100);
    ASSERT_TRUE(bird->win);
    ASSERT_TRUE(waitFor([&] { return pistolScreen()->hud->at("ender")->visible(); }));
    h->frames(120);
    EXPECT_EQ(globalVar::money, money + 490) << "440 and the accuracy medal; the head medal was set before the page";
    EXPECT_EQ(main()->ammo->at<rt::TextField>("moneyAnim.anim.money")->text(), "+490");
    EXPECT_EQ(globalVar::bonusAcc_4[29], 1);
    EXPECT_EQ(globalVar::bonusHead_4[29], 1);
    EXPECT_EQ(pistolScreen()->hud->at<rt::TextField>("ender.moneyHead")->text(), "");

    // The armoury over the end screen, and back.
    h->tap("hud.ender.rifle");
    h->frames(2);
    ASSERT_TRUE(pistolScreen()->rifleClip);
    EXPECT_EQ(globalVar::gunSaver, std::vector<int>{5});
    pistolScreen()->rifleClip->removeFromParent();
    h->tap("hud.ender.cont");
    h->frames(2);
    EXPECT_EQ(globalVar::pistol, 2) << "the player's own variant, not the armoury's scope";
    EXPECT_FALSE(loadout::held());
    EXPECT_EQ(globalVar::pistolShots, 13) << "each shot of both phases folded once";
    EXPECT_EQ(saved<int64_t>("pistol"), 2);
}

TEST_F(FenceRun, NoSaveDuringTheFlashbackHoldsThe22) {
    globalVar::pistol = 2;
    globalVar::panelArray = {rt::make<bg_flash_fence_panel>(main())};
    main()->play_the_panel();
    h->frames(80);
    h->tap("exit");
    h->frames(80);
    h->tap("execute");  // the launch saves
    h->frames(2);
    EXPECT_EQ(globalVar::pistol, 3);
    EXPECT_EQ(saved<int64_t>("pistol"), 2);
    globalVar::saveShared();
    EXPECT_EQ(saved<int64_t>("pistol"), 2);
}

}  // namespace

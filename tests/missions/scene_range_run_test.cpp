// The range test on the real sniper screen: the briefing lends rifle 8,
// scope 5 and items 1 and 4; the launch, the notice's close, the end screen
// and the retry all save the player's own loadout; the retry lends again;
// the menu gives the player's own back whatever the armoury did with its
// scratch list.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <functional>

#include "armoury_stand_in.hpp"
#include "missions/chapter3/range_briefing.hpp"
#include "missions/chapter3/range_scene.hpp"
#include "play/sniper_screen.hpp"
#include "state/held_loadout.hpp"

namespace {

class RangeRun : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        start(the_game::kIntroLastFrame + 1);
        testsupport::useScribblingArmoury();
    }
    void TearDown() override {
        PlayScreenBase::setArmouryMaker(nullptr);
        GameFixture::TearDown();
    }
    rt::Ptr<bg_flash_range> scene() const {
        auto s = main()->play_screen ? main()->play_screen.handle().as<the_game_itself>() : nullptr;
        return s && s->bg ? s->bg.as<bg_flash_range>() : nullptr;
    }
    bool waitFor(const std::function<bool()>& done, int max = 2000) {
        for (int i = 0; i < max && !done(); ++i) h->frames(1);
        return done();
    }
    // The shot as the screen sends it, straight onto the plate.
    void hitPlate() {
        auto s = scene();
        const rt::Point p = s->globalToLocal(s->targets1->localToGlobal({0, -18}));
        s->tracerX = static_cast<int>(p.x);
        s->tracerY = static_cast<int>(p.y);
        s->distNumber = 0;
        s->bulletPlace();
        h->frames(1);
    }
    void expectOwnSaved() {
        EXPECT_EQ(saved<int64_t>("gunSelect"), 2);
        EXPECT_EQ(saved<int64_t>("scopeSelect"), 1);
        EXPECT_EQ(saved<bool>("item1o"), false);
        EXPECT_EQ(saved<bool>("item4o"), false);
        EXPECT_EQ(saved<bool>("item2o"), true);
    }
};

TEST_F(RangeRun, EverySavePointWritesThePlayersOwnLoadoutAndTheMenuGivesItBack) {
    globalVar::gunSelect = 2;
    globalVar::scopeSelect = 1;
    globalVar::item1o = false;
    globalVar::item2o = true;
    globalVar::item4o = false;
    auto panel = rt::make<bg_flash_range_panel>(main());
    globalVar::panelArray = {panel};
    main()->play_the_panel();
    h->frames(80);
    EXPECT_EQ(globalVar::gunSelect, 8);
    h->tap("exit");
    h->frames(80);
    EXPECT_EQ(panel->currentFrame(), bg_flash_range_panel::kChapterCard);
    h->tap("exit");
    h->frames(2);
    EXPECT_EQ(panel->currentFrame(), bg_flash_range_panel::kCard);
    h->tap("btn_ok");  // the overlay's removal saves
    h->frames(60);
    expectOwnSaved();
    h->tap("execute");  // the launch saves
    h->frames(2);
    expectOwnSaved();
    ASSERT_TRUE(scene());
    EXPECT_EQ(globalVar::gunSelect, 8) << "the sniper screen is built with the lent rifle";
    EXPECT_EQ(globalVar::scopeSelect, 5);

    h->ms(4000);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(waitFor([&] { return scene()->targets1->currentFrame() >= 20; }, 400));
        hitPlate();
        h->ms(1000);
    }
    ASSERT_TRUE(waitFor([&] { return scene()->win; }, 400));
    auto screen = main()->play_screen.handle().as<the_game_itself>();
    ASSERT_TRUE(waitFor([&] { return screen->hud->at("ender")->visible(); }));
    h->frames(120);
    expectOwnSaved();  // the end screen saves
    EXPECT_EQ(globalVar::bonusHead[30], 1);

    h->tap("hud.ender.retry");  // the retry saves, then lends again
    h->frames(2);
    expectOwnSaved();
    EXPECT_TRUE(loadout::held());
    EXPECT_EQ(globalVar::gunSelect, 8);
    ASSERT_TRUE(scene());

    // The fresh attempt fails: its plate drops unhit.
    h->ms(4000);
    ASSERT_TRUE(waitFor([&] { return scene() && scene()->fail; }, 600));
    screen = main()->play_screen.handle().as<the_game_itself>();
    ASSERT_TRUE(waitFor([&] { return screen->hud->at("ender")->visible(); }));
    h->frames(120);
    h->tap("hud.ender.rifle");  // the armoury over the end screen writes its scratch list
    h->frames(2);
    EXPECT_EQ(globalVar::gunSaver, std::vector<int>{5});
    if (screen->rifleClip) screen->rifleClip->removeFromParent();
    h->tap("hud.ender.mainMenu");
    h->frames(2);
    EXPECT_FALSE(loadout::held());
    EXPECT_EQ(globalVar::gunSelect, 2) << "the player's own rifle, not the armoury's scratch";
    EXPECT_EQ(globalVar::scopeSelect, 1);
    EXPECT_FALSE(globalVar::item1o);
    EXPECT_TRUE(globalVar::item2o);
    expectOwnSaved();
}

}  // namespace

// The held loadout: what a mission lends and gives back, the player's own
// values kept apart from the armoury's scratch list, and the saves written
// with the player's own values while the loan lasts.
#include "state/held_loadout.hpp"

#include "state_fixture.hpp"

using namespace state_test;

namespace {

struct HeldLoadout : StateTest {
    void SetUp() override { globalVar::load(); }
};

TEST_F(HeldLoadout, LendingAndGivingBackThePistolVariant) {
    globalVar::pistol = 2;
    loadout::lend({{"pistol", 3, 1, 2}});
    EXPECT_TRUE(loadout::held());
    EXPECT_EQ(globalVar::pistol, 3);
    // The armoury writes its scope memory into its scratch list meanwhile.
    globalVar::gunSaver = {1};
    globalVar::gunSaver[0] = 5;
    // Lent again (a retry): the player's own stays the one first held.
    loadout::lend({{"pistol", 3, 1, 2}});
    loadout::restore();
    EXPECT_FALSE(loadout::held());
    EXPECT_EQ(globalVar::pistol, 2);
    loadout::restore();  // nothing held: nothing happens
    EXPECT_EQ(globalVar::pistol, 2);
}

TEST_F(HeldLoadout, OnlyAPistolVariantIsHeld) {
    globalVar::pistol = 3;  // an older save written during the flashback
    loadout::lend({{"pistol", 3, 1, 2}});
    loadout::restore();
    EXPECT_EQ(globalVar::pistol, 1) << "the new-game variant in place of the .22";
}

TEST_F(HeldLoadout, TheRangeTestsLoadoutRifleScopeAndFourItems) {
    globalVar::gunSelect = 12;
    globalVar::scopeSelect = 4;
    globalVar::item1o = false;
    globalVar::item2o = true;
    globalVar::item3o = true;
    globalVar::item4o = false;
    loadout::lend({{"gunSelect", 8},
                   {"scopeSelect", 5},
                   {"item1o", true},
                   {"item2o", false},
                   {"item3o", false},
                   {"item4o", true}});
    EXPECT_EQ(globalVar::gunSelect, 8);
    EXPECT_EQ(globalVar::scopeSelect, 5);
    EXPECT_TRUE(globalVar::item1o);
    EXPECT_FALSE(globalVar::item2o);
    loadout::restore();
    EXPECT_EQ(globalVar::gunSelect, 12);
    EXPECT_EQ(globalVar::scopeSelect, 4);
    EXPECT_FALSE(globalVar::item1o);
    EXPECT_TRUE(globalVar::item2o);
    EXPECT_TRUE(globalVar::item3o);
    EXPECT_FALSE(globalVar::item4o);
}

TEST_F(HeldLoadout, ANameThatIsNoFieldOfThatTypeIsRefused) {
    EXPECT_THROW(loadout::lend({{"pistl", 3}}), rt::Error);
    EXPECT_THROW(loadout::lend({{"pistol", true}}), rt::Error);
    EXPECT_FALSE(loadout::held());
}

// A run killed while the .22 is lent: every save of the loan wrote the
// player's own values, so the next run starts with them and nothing else
// in the store changed form.
TEST_F(HeldLoadout, EverySaveWhileLentWritesThePlayersOwnValues) {
    globalVar::pistol = 2;
    globalVar::gunSelect = 7;
    globalVar::saveShared();
    const auto keys = keysOf(*onDisk(state::kStore1));
    loadout::lend({{"pistol", 3, 1, 2}, {"gunSelect", 8}});
    globalVar::money = 555;
    globalVar::saveShared();
    EXPECT_EQ(globalVar::pistol, 3) << "the loan stands in memory";
    EXPECT_EQ(onDisk(state::kStore1)->getAs<int64_t>("pistol"), 2);
    EXPECT_EQ(onDisk(state::kStore1)->getAs<int64_t>("gunSelect"), 7);
    EXPECT_EQ(onDisk(state::kStore1)->getAs<int64_t>("money"), 555);
    EXPECT_EQ(keysOf(*onDisk(state::kStore1)), keys);
    restart();  // the kill: nothing was given back
    EXPECT_FALSE(loadout::held());
    EXPECT_EQ(globalVar::pistol, 2);
    EXPECT_EQ(globalVar::gunSelect, 7);
    EXPECT_EQ(globalVar::money, 555);
}

}  // namespace

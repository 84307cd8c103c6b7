// The catalogue's rules on the global state alone: buying, the fixed sight
// and its scope memory, rifle 12 and item 3, items 5 and 6, the bars.
#include <gtest/gtest.h>

#include "armoury/catalogue.hpp"
#include "state/global_state.hpp"

using namespace armoury;

namespace {

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { globalVar::resetForTests(); }
    void TearDown() override { globalVar::resetForTests(); }
    ScopeMemory memory;
};

}  // namespace

TEST_F(Catalogue, ANewGameAffordsItems4To6AndNothingElse) {
    for (Kind kind : {Kind::Rifle, Kind::Scope, Kind::Item})
        for (int n = 1; n <= count(kind); ++n) {
            if (owned(kind, n)) continue;
            globalVar::resetForTests();
            const bool affordable = kind == Kind::Item && (n == 4 || n == 5 || n == 6);
            EXPECT_EQ(buy(kind, n, memory), affordable ? Buy::Bought : Buy::Short) << static_cast<int>(kind) << " " << n;
            EXPECT_EQ(globalVar::money, affordable ? 200 - price(kind, n) : 200);
            EXPECT_EQ(owned(kind, n), affordable);
        }
}

TEST_F(Catalogue, TheExactPriceBuysOnceAndOneLessChangesNothing) {
    globalVar::money = 449;
    EXPECT_EQ(buy(Kind::Rifle, 2, memory), Buy::Short);
    EXPECT_FALSE(globalVar::gun2h);
    EXPECT_EQ(globalVar::gunSelect, 1);
    globalVar::money = 450;
    EXPECT_EQ(buy(Kind::Rifle, 2, memory), Buy::Bought);
    EXPECT_EQ(globalVar::money, 0);
    EXPECT_EQ(globalVar::gunSelect, 2);
    globalVar::money = 450;
    EXPECT_EQ(buy(Kind::Rifle, 2, memory), Buy::Owned);
    EXPECT_EQ(globalVar::money, 450);
}

TEST_F(Catalogue, Rifle12SwitchesItem3OffAndRefusesIt) {
    globalVar::money = 5000;
    globalVar::item3h = globalVar::item3o = true;
    EXPECT_EQ(buy(Kind::Rifle, 12, memory), Buy::Bought);
    EXPECT_EQ(globalVar::gunSelect, 12);
    EXPECT_TRUE(globalVar::item3h);
    EXPECT_FALSE(globalVar::item3o);
    EXPECT_FALSE(switchItem(3));
    EXPECT_FALSE(switchItemOn(3));
    EXPECT_FALSE(globalVar::item3o);
    // Another rifle lets item 3 be switched again.
    equipRifle(1, memory);
    EXPECT_TRUE(switchItem(3));
    EXPECT_TRUE(globalVar::item3o);
    // Equipping rifle 12 from its page switches it off again.
    equipRifle(12, memory);
    EXPECT_FALSE(globalVar::item3o);
}

TEST_F(Catalogue, Items5And6ExcludeEachOther) {
    globalVar::item5h = globalVar::item6h = true;
    EXPECT_TRUE(switchItem(5));
    EXPECT_TRUE(switchItem(6));
    EXPECT_TRUE(globalVar::item6o);
    EXPECT_FALSE(globalVar::item5o);
    EXPECT_TRUE(switchItem(6));  // off touches nothing else
    EXPECT_FALSE(globalVar::item6o);
    EXPECT_FALSE(globalVar::item5o);
    EXPECT_FALSE(switchItem(7));  // not owned
    // A saved state with both on keeps item 5.
    globalVar::item5o = globalVar::item6o = true;
    tieBreak();
    EXPECT_TRUE(globalVar::item5o);
    EXPECT_FALSE(globalVar::item6o);
    // Buying one takes the other off.
    globalVar::item6h = false;
    globalVar::item5o = true;
    globalVar::money = 150;
    EXPECT_EQ(buy(Kind::Item, 6, memory), Buy::Bought);
    EXPECT_TRUE(globalVar::item6o);
    EXPECT_FALSE(globalVar::item5o);
}

TEST_F(Catalogue, TheFixedSightRemembersTheScopeAndGivesItBack) {
    globalVar::gun5h = globalVar::gun3h = globalVar::gun17h = true;
    globalVar::scopeSelect = 4;
    equipRifle(5, memory);
    EXPECT_EQ(globalVar::scopeSelect, kFixedSight);
    EXPECT_EQ(memory.scope, 4);
    EXPECT_TRUE(scopeLocked());
    // From one fixed-sight rifle to the other the memory keeps scope 4.
    equipRifle(17, memory);
    EXPECT_EQ(memory.scope, 4);
    giveScopeBack(memory);  // still a fixed-sight rifle: nothing
    EXPECT_EQ(globalVar::scopeSelect, kFixedSight);
    equipRifle(3, memory);
    giveScopeBack(memory);
    EXPECT_EQ(globalVar::scopeSelect, 4);
    EXPECT_FALSE(scopeLocked());
    // A new opening's memory gives scope 1; a memory that is no scope, too.
    equipRifle(5, memory);
    ScopeMemory fresh;
    equipRifle(3, fresh);
    giveScopeBack(fresh);
    EXPECT_EQ(globalVar::scopeSelect, 1);
    globalVar::scopeSelect = kFixedSight;
    giveScopeBack(ScopeMemory{kFixedSight});
    EXPECT_EQ(globalVar::scopeSelect, 1);
}

TEST_F(Catalogue, BuyingAScopeEquipsItAndRemembersIt) {
    globalVar::money = 1020;
    EXPECT_EQ(buy(Kind::Scope, 9, memory), Buy::Bought);
    EXPECT_EQ(globalVar::scopeSelect, 9);
    EXPECT_EQ(memory.scope, 9);
    EXPECT_EQ(globalVar::money, 0);
    // Equipping an owned scope leaves the memory.
    equipScope(1);
    EXPECT_EQ(globalVar::scopeSelect, 1);
    EXPECT_EQ(memory.scope, 9);
}

TEST_F(Catalogue, TheBarsTakeTheBonusesOfItems1_3And4) {
    auto b = bars(16);
    EXPECT_EQ(b[Accuracy].value, 100);
    EXPECT_EQ(b[Accuracy].number, 100);
    EXPECT_FALSE(b[Accuracy].bonus);
    globalVar::item1o = globalVar::item3o = globalVar::item4o = true;
    b = bars(16);
    EXPECT_EQ(b[Accuracy].value, 100);
    EXPECT_EQ(b[Accuracy].number, 110);
    EXPECT_TRUE(b[Accuracy].bonus);
    EXPECT_EQ(b[Reload].number, 42);
    EXPECT_EQ(b[Recoil].number, 20);
    EXPECT_EQ(b[Range].number, 100);
    EXPECT_FALSE(b[Range].bonus);
    EXPECT_FALSE(b[RateOfFire].bonus);
}

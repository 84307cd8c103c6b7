// The whole story end to end in one run: from NEW GAME over an old save
// (its warning answered yes, the intro skipped) through the tutorial and
// every built mission in story order, each briefing's story read or skipped
// and each scene won as a player wins it, each continue opening the next
// briefing. At each chapter's end: every lock up to the next chapter open
// and the next one's still closed, the wins counted and the credit earned;
// at every end screen both stores on disk holding exactly the state the
// next run would load. From chapter 2 on the player buys, as the credit
// allows, the rifle, scope and suppressor the chapter segments play with.
// The missions are played by the steps of story_play.hpp; a mission not
// built yet ends the run where the chain meets it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "armoury/catalogue.hpp"
#include "e2e_player.hpp"
#include "frontend/mission_registry.hpp"
#include "frontend/title_screen.hpp"
#include "runtime/device/device.hpp"
#include "runtime/store/store.hpp"
#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"
#include "state/held_loadout.hpp"
#include "story_play.hpp"

namespace {

using e2e::Player;
using e2e::StoryPlay;

class WholeStory : public e2e::StoryFixture {
protected:
    // An old game saved: some progress, which NEW GAME must not carry into
    // the new story (the credit and trophies it keeps are the first start's).
    void beforeStart() override {
        for (const char* l : {"lock_lot", "lock_court", "lock_laundry"}) globalVar::flag(l) = false;
        globalVar::won = 2;
        globalVar::saveShared();
    }
    void SetUp() override {
        StoryFixture::SetUp();
        play->atEndScreen = [this] { onEndScreen(); };
    }

    // The end of a chapter, with the briefing of `nextKey`'s mission showing
    // (or the hub where it is not built): every lock before that mission's
    // row open, its own still closed, `won` wins, saved, and credit earned
    // (what the armoury took counted back).
    void expectChapterEnd(const char* chapter, const char* nextKey, int won) {
        SCOPED_TRACE(std::string("the end of ") + chapter);
        for (const char* lock : StoryPlay::locksBefore(nextKey)) {
            EXPECT_FALSE(globalVar::flag(lock)) << lock;
        }
        const MissionRow* next = MissionRegistry::byKey(nextKey);
        ASSERT_TRUE(next);
        EXPECT_TRUE(globalVar::flag(next->nextLock)) << next->nextLock << " is the next mission's to open";
        EXPECT_EQ(globalVar::won, won);
        EXPECT_GT(globalVar::money + spent_, chapterCredit_) << "the chapter's credit";
        EXPECT_EQ(play->onDisk<int64_t>("won"), won);
        chapterCredit_ = globalVar::money;
        spent_ = 0;
    }
    // On every end screen: the stores hold the state (the end screen is a
    // save point); from chapter 2 on, the armoury over it buys the next of
    // the rifle of small spread, the scope of high zoom and the suppressor
    // that the credit covers, as a player saves up for them.
    void onEndScreen() {
        SCOPED_TRACE("an end screen");
        expectStoresHoldTheState();
        if (!shopping_ || loadout::held() || !p->screen() || !p->endScreenShows()) return;
        // The bank's siege wants a rifle quick to fire again, not the slow
        // one of small spread: the second rifle for it, and back after.
        const std::string scene = p->scene() ? p->scene()->className() : "";
        if (scene == "bg_runway") return equipRifle(2);
        if (scene == "bg_bank") return equipRifle(7);
        struct Buy {
            bool* owned;
            int price;
            std::vector<const char*> taps;
        };
        const Buy plan[] = {
            {&globalVar::gun7h, 2200, {"btnRifles", "btnNext", "btnNext", "btnNext", "btnNext", "btnNext", "buy_gun7"}},
            {&globalVar::scope6h, 2250, {"btnScopes", "scope6", "buy_scope6"}},
            {&globalVar::item2h, 680, {"btnItems", "item2", "buy_item2"}},
        };
        for (const Buy& b : plan) {
            if (*b.owned) continue;
            if (globalVar::money < b.price) return;
            p->tapEnd("rifle");
            h->frames(30);
            const int before = globalVar::money;
            for (const char* c : b.taps) {
                h->tap(c);
                h->frames(2);
            }
            EXPECT_TRUE(*b.owned);
            EXPECT_EQ(globalVar::money, before - b.price);
            spent_ += b.price;
            h->tap("backOut");  // a purchase goes back to the overview
            h->frames(30);
            expectStoresHoldTheState();
            return;  // one purchase an end screen
        }
    }
    // Both stores as the next run reads them: every saved field as it is in
    // memory now (the player's own value of a lent one; the play time runs on).
    void expectStoresHoldTheState() const {
        rt::store::setDataDir(h->dataDir());
        auto one = rt::store::Store::open(state::kStore1), two = rt::store::Store::open(state::kStore2);
        for (const state::Field& f : state::fields()) {
            if (std::string(f.name) == "masterTime") continue;
            const std::optional<state::FieldValue> own = loadout::own(f.name);
            const rt::store::Value want = stored(own ? *own : f.get());
            if (f.writtenTo1()) {
                EXPECT_EQ(one->get(f.name), want) << f.name << " in store 1";
            }
            if (f.inStore2()) {
                EXPECT_EQ(two->get(f.name), want) << f.name << " in store 2";
            }
        }
    }
    static rt::store::Value stored(const state::FieldValue& v) {
        return std::visit(
            [](const auto& x) -> rt::store::Value {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, int>) {
                    return static_cast<int64_t>(x);
                } else if constexpr (std::is_same_v<T, std::vector<int>>) {
                    return std::vector<int64_t>(x.begin(), x.end());
                } else {
                    return x;
                }
            },
            v);
    }

    // The armoury over the end screen fits rifle `n`, owned already.
    void equipRifle(int n) {
        ASSERT_TRUE(armoury::owned(armoury::Kind::Rifle, n));
        p->tapEnd("rifle");
        h->frames(30);
        h->tap("btnRifles");
        h->frames(2);
        for (int g = globalVar::gunSelect; g != n; g += g < n ? 1 : -1) {
            h->tap(g < n ? "btnNext" : "btnPrev");
            h->frames(2);
        }
        h->tap("owned");
        h->frames(2);
        EXPECT_EQ(globalVar::gunSelect, n);
        h->tap("backOut");
        h->frames(30);
        expectStoresHoldTheState();
    }

    int chapterCredit_ = 0;
    int spent_ = 0;         // in the armoury since the chapter began
    bool shopping_ = false;  // from chapter 2 on
};

TEST_F(WholeStory, FromNewGameThroughEveryBuiltMissionInStoryOrder) {
    // ----- the title screen: CONTINUE on for the old save; NEW GAME warns,
    // and its yes resets the game and starts the story intro
    ASSERT_TRUE(p->game()->splash_screen);
    ASSERT_TRUE(p->game()->splash_screen->sharedCheck);
    h->tap("newGame");
    ASSERT_TRUE(h->at("newWarning")->visible());
    h->tap("touchYes");
    EXPECT_TRUE(globalVar::lock_court);
    EXPECT_TRUE(globalVar::lock_lot);
    EXPECT_EQ(globalVar::won, 0);
    EXPECT_EQ(play->onDisk<bool>("lock_court"), true);
    EXPECT_EQ(play->onDisk<int64_t>("won"), 0);
    ASSERT_TRUE(p->game()->splash_screen->intro);
    chapterCredit_ = globalVar::money;

    // ----- chapter 1: the tutorial, the cafe, the court, the laundry, the
    // briefcase, the baydoor, the fence flashback, the tracks
    play->playInOrder({&StoryPlay::tutorial, &StoryPlay::cafe, &StoryPlay::court, &StoryPlay::laundry,
                       &StoryPlay::briefcase, &StoryPlay::baydoor, &StoryPlay::fence, &StoryPlay::tracks});
    ASSERT_FALSE(HasFatalFailure());
    expectChapterEnd("chapter 1", "hospital", 7);
    shopping_ = true;

    // ----- chapter 2: the hospital, the safehouse, the barn, the apartment
    play->playInOrder({&StoryPlay::hospital, &StoryPlay::safehouse, &StoryPlay::barn, &StoryPlay::apartment});
    ASSERT_FALSE(HasFatalFailure());
    expectChapterEnd("chapter 2", "flash_range", 11);

    // ----- chapter 3: the range test, the factory, the captain, the cabin,
    // the school, the railway, the warehouse
    play->playInOrder({&StoryPlay::rangeTest, &StoryPlay::factory, &StoryPlay::captain, &StoryPlay::cabin,
                       &StoryPlay::school, &StoryPlay::railway, &StoryPlay::warehouse});
    ASSERT_FALSE(HasFatalFailure());
    expectChapterEnd("chapter 3", "garage", 18);

    // ----- chapter 4: the garage, the trailer park, the ledge, the fountain,
    // the bridge, the airfield, the bank
    play->playInOrder({&StoryPlay::garage, &StoryPlay::trailer, &StoryPlay::suicide, &StoryPlay::fountain,
                       &StoryPlay::bridge, &StoryPlay::runway, &StoryPlay::bank});
    ASSERT_FALSE(HasFatalFailure());
    expectChapterEnd("chapter 4", "creek", 25);

    // ----- chapter 5: the creek, the brawl, the subway, the cellphone, the
    // field, the parkade, the skybar, the highway, the driveway, the
    // marshland; then the ending to the credits and the title screen
    play->playInOrder({&StoryPlay::creek, &StoryPlay::brawl, &StoryPlay::subway, &StoryPlay::cellphone,
                       &StoryPlay::field, &StoryPlay::parkade, &StoryPlay::skybar, &StoryPlay::highway,
                       &StoryPlay::driveway, &StoryPlay::marshland});
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("the end of the story");
        for (const MissionRow& r : MissionRegistry::rows())
            if (!r.nextLock.empty()) {
                EXPECT_FALSE(globalVar::flag(r.nextLock)) << r.nextLock;
            }
        EXPECT_EQ(globalVar::won, 35);
        EXPECT_EQ(play->onDisk<int64_t>("won"), 35);
        EXPECT_GT(globalVar::money + spent_, chapterCredit_) << "the chapter's credit";
    }
    play->ending();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(p->game()->splash_screen) << "the title screen after the credits";
    EXPECT_EQ(play->onDisk<int64_t>("won"), 35);
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace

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
    // An old game saved, whose progress NEW GAME must not carry into the
    // new story.
    void beforeStart() override { StoryPlay::saveOldGame(); }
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
    // save point); from chapter 2 on, the armoury over it buys what the
    // credit covers (StoryPlay::shop), the stores checked after each visit.
    void onEndScreen() {
        SCOPED_TRACE("an end screen");
        expectStoresHoldTheState();
        if (shopping_) spent_ += play->shop([this] { expectStoresHoldTheState(); });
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

    // ----- the chapters (StoryPlay::chapters): chapter 1 from the tutorial
    // to the tracks, chapter 2 from the hospital, chapter 3 from the range
    // test, chapter 4 from the garage, chapter 5 from the creek to the
    // marshland; then the ending to the credits and the title screen
    for (const StoryPlay::Chapter& c : StoryPlay::chapters()) {
        play->playInOrder(c.steps);
        ASSERT_FALSE(HasFatalFailure()) << c.name;
        if (c.nextKey) expectChapterEnd(c.name, c.nextKey, c.won);
        shopping_ = true;  // from chapter 2 on
    }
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

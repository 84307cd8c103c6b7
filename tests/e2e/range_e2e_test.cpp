// The practice ranges as a player plays them: from the title screen's
// CONTINUE to the hub, its ranges page, each of the five ranges in turn,
// aimed and fired through the play screens' own controls (a plate knocked
// down, the paper target holed, a drum blown up), and home by the side menu
// each time, the board's count and the weapon totals right.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "e2e_player.hpp"
#include "practice/range.hpp"
#include "state/global_state.hpp"

namespace {

using e2e::Player;
using practice::PracticeRange;

class RangesE2E : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A player well into the story: every range open.
        globalVar::lock_lot = globalVar::lock_hospital = globalVar::lock_barn = false;
        globalVar::lock_tracks = globalVar::lock_suicide = false;
        globalVar::saveShared();
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
    }
    void TearDown() override {
        p.reset();
        GameFixture::TearDown();
    }
    std::unique_ptr<Player> p;

    rt::Ptr<PracticeRange> range() const {
        // The sniper screen stays in its slot, emptied, after the player left it.
        if (auto s = p->handScene()) return s.as<PracticeRange>();
        return p->screen() && p->screen()->bg ? p->screen()->bg.as<PracticeRange>() : nullptr;
    }
    // The middle of a target's hit shape, in range coordinates.
    rt::Point centreOf(const rt::Ptr<rt::Clip>& t) const {
        const rt::Rect b = t->at("main")->getBounds(range().get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    // Fires at a target until `hit` holds, as a player would try again; on
    // the sniper screen the aim allows for the drop and the wind the HUD shows.
    bool shootUntil(const std::function<rt::Point()>& where, const std::function<bool()>& hit, int tries = 12) {
        auto r = range();
        for (int i = 0; i < tries && !hit(); ++i) {
            if (r->values().kind == shot::Kind::Flying) {
                const double n = std::ceil(r->distNumber * r->distActual);
                auto aim = [&] {
                    const rt::Point q = where();
                    return rt::Point{q.x - n * r->wind, q.y + r->distNumber - n};
                };
                if (!p->shootAt(aim, 1500, false)) continue;
                p->waitFor([&] { return r->tracerArray.empty(); }, 100);
            } else {
                if (!p->aimHandAt(where, 1.0, 400)) continue;
                p->fireHand();
                h->frames(12);  // the weapon's cycle
            }
        }
        return hit();
    }
};

TEST_F(RangesE2E, FromTheHubThroughEachRangeAndHomeAgain) {
    struct Row {
        const char* control;
        const char* scene;
    };
    const Row rows[] = {{"range1", "range100"},
                        {"range2", "range200"},
                        {"range3", "range800"},
                        {"rangePistol", "rangePistol"},
                        {"rangeM4", "rangeM4"}};
    globalVar::pistol = 2;  // the steadier pistol and assault rifle
    globalVar::m4 = 3;
    h->tap("continueGame");
    h->frames(1);
    ASSERT_TRUE(main()->level_select_screen);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        const int lifetime = globalVar::shots;
        const int weapon = globalVar::sniperShots + globalVar::pistolShots + globalVar::arShots;
        h->tap("range");
        h->tap(row.control);
        h->frames(1);
        auto r = range();
        ASSERT_TRUE(r);
        ASSERT_EQ(r->className(), row.scene);
        const bool sniper = r->values().kind == shot::Kind::Flying;
        if (sniper) {
            ASSERT_TRUE(p->throughLoading());
            p->zoomIn();
            p->zoomIn();
            p->zoomIn();
        } else {
            h->frames(180);
        }

        // A plate that stands still, the paper target, a drum.
        auto plate = r->plate(r->plateCount() - 2);
        EXPECT_TRUE(shootUntil([&] { return centreOf(plate); }, [&] { return plate->currentFrame() > 1; }))
            << "no plate knocked down";
        const rt::Point paper = r->globalToLocal(r->paper()->localToGlobal({76, 114}));
        auto holed = [&] {
            auto holder = r->img2 ? r->img2 : rt::Ptr<rt::Clip>(r);
            for (int i = 0; i < holder->numChildren(); ++i)
                if (holder->getChildAt(i)->className() == "rangeHole") return true;
            return false;
        };
        EXPECT_TRUE(shootUntil([&] { return paper; }, holed)) << "the paper was never holed";
        if (r->img2) {
            EXPECT_DOUBLE_EQ(r->img2->alpha(), 1) << "the close-up shows";
        }
        auto drum = r->drum(0);
        EXPECT_TRUE(shootUntil([&] { return centreOf(drum); }, [&] { return !drum->visible(); }))
            << "the drum never went up";
        EXPECT_FALSE(r->bombArray.empty());
        h->frames(2);
        const auto fired = globalVar::mshots;
        EXPECT_GE(fired, 3);
        EXPECT_EQ(r->board()->at<rt::TextField>("shots")->text(), std::to_string(fired));
        EXPECT_EQ(r->board()->at<rt::TextField>("hits")->text(), std::to_string(globalVar::mhits));

        ASSERT_TRUE(p->leaveByMenu());
        EXPECT_EQ(globalVar::shots, lifetime) << "a range leaves the lifetime count alone";
        EXPECT_EQ(globalVar::sniperShots + globalVar::pistolShots + globalVar::arShots, weapon + fired)
            << "the weapon's total takes the shots fired, not the warm-up";
        h->frames(30);
    }
}

}  // namespace

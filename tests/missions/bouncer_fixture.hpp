// The brawl's fixture: the hub, then the brawl's briefing launched from its
// card, so the brawl screen stands in the screen manager's special slot as
// in play; helpers that put a round's animation on a frame and tap the
// fighter, and that take the fight to its win or its knock-out.
#pragma once

#include "panel_fixture.hpp"

#include "missions/chapter5/bouncer_briefing.hpp"
#include "missions/chapter5/bouncer_screen.hpp"
#include "runtime/time/timer.hpp"

namespace bouncertest {

class BouncerTest : public paneltest::PanelTest {
protected:
    // The brawl launched from its briefing's card and through its intro.
    rt::Ptr<bg_bouncer> launch(bool throughIntro = true) {
        auto p = show<bg_bouncer_panel>();
        settle(p);
        h->tap("exit");
        settle(p);
        h->tap("execute");
        h->frames(1);
        auto b = brawl();
        if (b && throughIntro)
            for (int i = 0; i < 400 && b->at<rt::Clip>("loadScreen")->currentFrame() < bg_bouncer::kFightStarts; ++i)
                h->frames(1);
        return b;
    }
    rt::Ptr<bg_bouncer> brawl() const { return main()->special.as<bg_bouncer>(); }
    rt::Ptr<rt::Clip> anim() const { return brawl()->roundAnim(); }

    // The round's animation stopped on `frame`, then a tap on the fighter.
    void tapAt(int frame) {
        anim()->showFrame(frame);
        h->tap(brawl()->at("main"));
    }
    // Frames until `done` holds (at most `limit`); whether it did.
    template <class F>
    bool until(F done, int limit = 800) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            h->frames(1);
        }
        return done();
    }
    // A landed punch in the current round, played to the next round (or the win).
    void landRound() {
        const int r = brawl()->round();
        tapAt(brawl()->minFrame + 1);
        ASSERT_TRUE(until([&] { return brawl()->round() != r || brawl()->endShows(); })) << "round " << r;
    }
    // A blocked tap in the current round, played on to its check frame and past it.
    void blockOnce() {
        tapAt(2);
        const bg_bouncer::Round& r = bg_bouncer::rounds()[brawl()->round() - 1];
        ASSERT_TRUE(until([&] { return anim()->currentFrame() == r.checkFrame; }));
        h->frames(2);
    }
    void win() {
        for (int i = 0; i < 3; ++i) landRound();
        ASSERT_TRUE(brawl()->endShows());
    }
    // Three blocked taps in round 1, then the knock-out to the fail page.
    void lose() {
        for (int i = 0; i < 3; ++i) tapAt(2);
        ASSERT_TRUE(until([&] { return brawl()->endShows(); }, 1200)) << "no fail page";
    }
    int layout() const { return brawl()->at<rt::Clip>("ender")->currentFrame(); }
    std::string endText(const std::string& name) const {
        return brawl()->at<rt::TextField>("ender." + name)->text();
    }
    void tapEnd(const std::string& name) { h->tap(brawl()->at("ender." + name)); }
    static bool sent(const std::string& event) {
        const auto& r = gui_analytics::received();
        return std::find(r.begin(), r.end(), event) != r.end();
    }
    std::string moneyAnim() const { return main()->ammo->at<rt::TextField>("moneyAnim.anim.money")->text(); }
};

}  // namespace bouncertest

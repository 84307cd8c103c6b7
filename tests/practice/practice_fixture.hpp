// The practice tests' fixture: the front end's fresh run over a save, with
// the mini-game menu opened from the hub, a game's page, and the classic
// time trial started for a bet on its sniper screen; any game started from
// its page.
#pragma once

#include "frontend/frontend_fixture.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "play/hand_weapon_screen.hpp"
#include "play/sniper_screen.hpp"
#include "practice/classic_game.hpp"
#include "practice/games_menu.hpp"

namespace practicetest {

class PracticeTest : public fronttest::FrontTest {
protected:
    // The menu opened from the hub's games control, with `money` credit.
    rt::Ptr<MiniGameMenu> openMenu(int money = 200) {
        hubWithSave();
        globalVar::money = money;
        openAgain();
        return menu();
    }
    // The hub's games control (the menu it opened is the hub's child "games" too).
    void openAgain() {
        h->tap(hubPage()->findDeep("games"));
        h->frames(1);
    }
    rt::Ptr<MiniGameMenu> menu() const {
        auto hb = hub();
        return hb && hb->child ? hb->child.as<MiniGameMenu>() : nullptr;
    }
    rt::Ptr<rt::Node> menuPart(const std::string& name) const {
        return name.find('.') == std::string::npos ? menu()->findDeep(name) : menu()->find(name);
    }
    std::string menuText(const std::string& name) const {
        auto t = menuPart(name).as<rt::TextField>();
        return t ? t->text() : "<none>";
    }
    int menuFrame(const std::string& name) const { return menuPart(name).as<rt::Clip>()->currentFrame(); }
    void tapMenu(const std::string& name) {
        h->tap(menuPart(name));
        h->frames(1);
    }

    // A game started from its page at tier 1.
    void startGame(const std::string& key, int money = 200) {
        openMenu(money);
        tapMenu(key + "Go");
        tapMenu("deploy_" + key);
    }
    rt::Ptr<game_classic> startClassic(int money = 200) {
        startGame("classic", money);
        return classic();
    }
    rt::Ptr<the_game_itself> sniper() const { return main()->play_screen; }
    rt::Ptr<game_classic> classic() const {
        auto s = sniper();
        return s && s->bg ? s->bg.as<game_classic>() : nullptr;
    }
    rt::Ptr<rt::Clip> ender() const { return sniper()->hud->at<rt::Clip>("ender"); }
    std::string enderText(const std::string& name) const { return ender()->at<rt::TextField>(name)->text(); }

    // Through the countdown: the frame in which the clock makes its first step.
    void throughCountdown() {
        auto g = classic();
        for (int i = 0; i < 400 && !g->scoreKeep; ++i) h->frames(1);
        ASSERT_TRUE(g->scoreKeep);
    }
    // One shot at a scene point, as the screen fires it, and the frames of
    // its flight.
    void shootAt(rt::Point p) {
        auto g = classic();
        g->tracerX = static_cast<int>(std::lround(p.x));
        g->tracerY = static_cast<int>(std::lround(p.y));
        g->bulletPlace();
        h->frames(flight() + 1);
    }
    int flight() const { return static_cast<int>(classic()->distNumber * classic()->distActual); }
    // Where target i's board centre (bull: true) or its outer ring will be
    // when a bullet fired now lands: the bullet lands in the update of its
    // last flight step, after the sliders have moved flight - 1 times.
    rt::Point aimOn(size_t i, bool bull) {
        auto g = classic();
        const auto& t = g->targetArray[i];
        const double s = t.clip->scaleX();
        struct Slide {
            size_t index;
            bool vertical;
            double low, high, speed;
        };
        const Slide slides[] = {{1, false, -9, 56, 0.5}, {3, false, 155, 230, 0.25}, {5, false, -184, -104, 0.25},
                                {7, true, -136, -124, 0.2}};
        rt::Point p{t.clip->x(), t.clip->y()};
        for (const Slide& sl : slides) {
            if (sl.index != i) continue;
            bool moved = t.moved;
            double pos = sl.vertical ? p.y : p.x;
            for (int k = 0; k < flight() - 1; ++k) {
                pos += moved ? sl.speed : -sl.speed;
                if (pos < sl.low) moved = true;
                if (pos > sl.high) moved = false;
            }
            (sl.vertical ? p.y : p.x) = pos;
        }
        p.y -= 34 * s;
        if (!bull) p.x += 18 * s;
        return p;
    }
    // Every target down, the first `bulls` of them by a bull's-eye.
    void downAll(int bulls) {
        for (size_t i = 0; i < game_classic::kTargets; ++i) shootAt(aimOn(i, static_cast<int>(i) < bulls));
    }
};

// A hand-weapon game `G` started from its page (`key`), its result page,
// and shots as the screen sends them, each judged in the next update.
template <class G>
class HandGameTest : public PracticeTest {
protected:
    explicit HandGameTest(std::string key) : key_(std::move(key)) {}

    rt::Ptr<G> start(int money = 200) {
        startGame(key_, money);
        h->frames(1);
        return game();
    }
    // The pistol screen, or the assault rifle's.
    rt::Ptr<HandWeaponScreen> hand() const {
        if (main()->play_screen2) return main()->play_screen2.handle().template as<HandWeaponScreen>();
        if (main()->play_screen3) return main()->play_screen3.handle().template as<HandWeaponScreen>();
        return nullptr;
    }
    rt::Ptr<G> game() const {
        auto s = hand();
        return s && s->bg ? s->bg.template as<G>() : nullptr;
    }
    rt::Ptr<rt::Clip> ender() const { return hand()->hud->template at<rt::Clip>("ender"); }
    std::string enderText(const std::string& name) const { return ender()->template at<rt::TextField>(name)->text(); }
    void shootAt(rt::Point p) {
        auto g = game();
        g->tracerX = static_cast<int>(std::lround(p.x));
        g->tracerY = static_cast<int>(std::lround(p.y));
        g->bulletPlace();
        h->frames(1);
    }

private:
    std::string key_;
};

}  // namespace practicetest

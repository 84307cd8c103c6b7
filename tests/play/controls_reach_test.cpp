// Every control of the play screens takes a player's press at its centre
// and on its words: the sniper screen's HUD, its side menu and its pause,
// the pistol and assault-rifle screens' HUDs, and the end screen's pages.
#include "end_screen_fixture.hpp"
#include "hand_fixture.hpp"
#include "sniper_fixture.hpp"
#include "support/control_reach.hpp"

#include <functional>
#include <vector>

namespace {

// The sniper test copies this list and adds its two zoom controls, while the hand-weapon test uses
// it as it stands, so a path added here must exist and be pressable on the sniper, pistol and
// rifle screens alike.
const std::vector<std::string> kHud = {"hud.btn_pause", "hud.buttons.fire", "hud.buttons.reloader",
                                       "hud.menuClip.touchOut"};

class SniperReach : public snipertest::SniperTest {};

TEST_F(SniperReach, EverySniperScreenControlTakesAPressAtItsCentreAndOnItsWords) {
    std::vector<std::string> hud = kHud;
    hud.insert(hud.end(), {"hud.buttons.zoomer.zoomIn", "hud.buttons.zoomer.zoomOut"});
    // Each entry gives a state's name, the steps that lead to it and the controls to press there.
    // The steps count on a screen already in play with the side menu shut, which the restart and
    // openAndPlay callback below provides.
    const std::vector<testsupport::ControlsIn> states = {
        {"playing", [] {}, hud},
        {"side menu open",
         [this] {
             h->tap("hud.menuClip.touchOut");
             h->frames(14);
         },
         {"hud.menuClip.touchIn", "hud.menuClip.touchHome", "hud.menuClip.touchSound"}},
        {"paused",
         [this] {
             h->tap("hud.btn_pause");
             h->ms(40);
         },
         {"hud.pauser.btn_unpause"}},
    };
    testsupport::expectEveryStateReached(
        states,
        [this] {
            restart();
            openAndPlay();
        },
        [this](const std::string& p) { return h->find(p); });
}

using handtest::Screen;
class HandReach : public handtest::HandScreens {};

TEST_F(HandReach, EveryHandWeaponControlTakesAPressAtItsCentreAndOnItsWords) {
    for (Screen which : {Screen::Pistol, Screen::Rifle}) {
        SCOPED_TRACE(which == Screen::Pistol ? "pistol" : "rifle");
        // Each pass ends with the side menu tapped open, so the second weapon needs a fresh game
        // before its HUD is pressed in the playing state. For the same reason the HUD controls are
        // checked before touchOut is tapped.
        restart();
        ready(which);
        testsupport::expectEveryControlReached(*h, kHud);
        h->tap("hud.menuClip.touchOut");
        h->frames(14);
        testsupport::expectEveryControlReached(*h, {"hud.menuClip.touchIn", "hud.menuClip.touchHome",
                                                    "hud.menuClip.touchSound"});
    }
}

class EndReach : public endtest::EndScreenTest {};

TEST_F(EndReach, EveryEndScreenControlTakesAPressAtItsCentreAndOnItsWords) {
    // These paths are looked up inside the end clip, so they carry no "hud." prefix as the lists
    // above do.
    auto inEnder = [this](const std::string& path) { return ender()->find(path); };
    const std::vector<testsupport::ControlsIn> states = {
        {"won",
         [this] {
             win();
             throughCredit();
         },
         {"cont", "retry", "mainMenu"}},
        {"failed",
         [this] {
             fail();
             throughCredit();
         },
         {"retry", "mainMenu", "btn_hint"}},
        {"the hint offer",
         [this] {
             // The offer's controls belong to the open hint box, so this state first fails an
             // attempt and then touches btn_hint.
             fail();
             throughCredit();
             touch("btn_hint");
         },
         {"hint.btn_back", "hint.btn_buy"}},
    };
    testsupport::expectEveryStateReached(states, [this] { open(); }, inEnder);
}

}  // namespace

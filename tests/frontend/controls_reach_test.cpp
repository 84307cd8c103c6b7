// Every control of the front end's screens and panels takes a player's
// press at its centre and on its words: the title screen and its panels, the
// settings screen, the hub and its ranges page, the mission list and a
// mission's page, the statistics and the trophy gallery.
#include "frontend_fixture.hpp"
#include "support/control_reach.hpp"

#include <functional>
#include <vector>

#include "frontend/title_panels.hpp"

namespace {

using fronttest::FrontTest;

// Lists the front end's screens as a table and gives it to the shared reach checker. Each entry
// has a name for messages, a function that brings the game to that screen, and the paths of the
// controls to press there. Every opener writes a save and starts again from the title screen, so
// no entry relies on the one before it. A new control is covered once its path is added to the
// entry of its screen.
class ControlsReach : public FrontTest {};

TEST_F(ControlsReach, EveryFrontEndControlTakesAPressAtItsCentreAndOnItsWords) {
    const std::vector<std::string> socials = {"buttonX",         "buttonFacebook", "buttonTwitter", "buttonYoutube",
                                              "buttonInstagram", "buttonFacebook2", "buttonTwitter2"};
    const std::vector<testsupport::ControlsIn> screens = {
        {"title", [this] { titleWithSave(); },
         {"continueGame", "newGame", "btn_setup", "btn_music", "btn_sound", "btn_lang", "button_Merch",
          "buttonCredits", "buttonSocials"}},
        {"new-game warning",
         [this] {
             titleWithSave();
             h->tap("newGame");
         },
         {"touchYes", "touchNo"}},
        {"language picker",
         [this] {
             titleWithSave();
             h->tap("btn_lang");
         },
         {"lang.en", "lang.ch", "lang.sp", "lang.ru", "lang.gr", "lang.it", "lang.tk", "lang.fr"}},
        {"merchandise panel",
         [this] {
             // The panel's buttons are checked only after kMerchOpen frames have run. The wait
             // uses the panel's own constant, so it follows a change to that value.
             titleWithSave();
             h->tap("button_Merch");
             h->frames(TitlePanels::kMerchOpen);
         },
         {"button_MerchBuy", "button_MerchClose"}},
        {"credits page",
         [this] {
             titleWithSave();
             h->tap("buttonCredits");
             h->frames(1);
         },
         {"cred_back"}},
        {"social group",
         [this] {
             titleWithSave();
             h->tap("buttonSocials");
             // This wait is a plain 30 frames and not a shared constant, so a change to how long
             // the group takes to open may need a change here.
             h->frames(30);
         },
         socials},
        {"settings screen",
         [this] {
             titleWithSave();
             h->tap("btn_setup");
             h->frames(1);
         },
         {"btn_back", "btn_intro", "btn_test", "btn_hud", "btn_layout", "btn_vib", "btn_lot", "btn_invx", "btn_invy",
          "btn_invx2", "btn_invy2", "btn_plus", "btn_minus", "btn_plus2", "btn_minus2"}},
        {"hub", [this] { hubWithSave(); },
         {"selectMission", "rifles", "games", "btn_setup", "trophy", "stats", "back", "btn_music", "btn_sound", "range"}},
        {"supplies overlay", [this] { hubWithSave(); }, {"upgrade"}},
        {"supplies overlay's page",
         [this] {
             // The upgrade control opens the overlay's page and is itself listed again, since it
             // must still take a press once the page is showing.
             hubWithSave();
             h->tap("upgrade");
             h->frames(1);
         },
         {"upgrade", "backOut", "cashVid"}},
        {"ranges page",
         [this] {
             // hubWithSave cannot be used here: it writes the save and goes on to the hub in one
             // call, and the four locks have to be cleared in between. With a lock still set, the
             // cover over its range would take the press meant for the range's control.
             writeSave();
             for (const char* lock : {"lock_hospital", "lock_barn", "lock_tracks", "lock_suicide"})
                 globalVar::flag(lock) = false;
             // writeSave stored the flags before they were cleared, so a second save brings the
             // stores in line with memory.
             globalVar::saveShared();
             startToTitle();
             h->frames(1);
             h->tap("continueGame");
             h->frames(1);
             h->tap("range");
             h->frames(1);
         },
         {"back_starter", "range1", "range2", "range3", "rangePistol", "rangeM4"}},
        {"mission list",
         [this] {
             hubWithSave();
             openList();
         },
         {"back_out", "moveUp", "moveDown", "cafe"}},
        {"a mission's page",
         [this] {
             hubWithSave();
             openList();
             // The cafe's page is reached through the list, so openList has to run first; it
             // returns after one frame with the list in place.
             h->tap("cafe");
             h->frames(1);
         },
         {"back_start", "cafe_deploy"}},
        {"statistics",
         [this] {
             hubWithSave();
             h->tap("stats");
             h->frames(1);
         },
         {"back_out", "btn"}},
        {"trophy gallery",
         [this] {
             hubWithSave();
             h->tap("trophy");
             h->frames(1);
         },
         {"back_out"}},
    };
    // Both functions reach the harness through the fixture at the time of the call, so a lookup
    // made after a restart does not use one kept from before it.
    testsupport::expectEveryStateReached(screens, [this] { restart(); },
                                         [this](const std::string& p) { return h->find(p); });
}

}  // namespace

// The front-end tests' fixture: the game fixture's fresh run, with ways to
// reach the title screen with or without a save, the hub and the mission
// list, and to read them.
#pragma once

#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frontend/hub.hpp"
#include "frontend/mission_list.hpp"
#include "frontend/title_screen.hpp"
#include "runtime/rt.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace fronttest {

class FrontTest : public testsupport::GameFixture {
protected:
    // A save of a player past the tutorial, written to both stores.
    void writeSave() {
        globalVar::ensureLoaded();
        globalVar::lock_lot = false;
        globalVar::saveShared();
    }
    // The title screen with a save (CONTINUE enabled, no intro).
    void titleWithSave() {
        writeSave();
        startToTitle();
        h->frames(1);
    }
    // The hub over a save, through CONTINUE.
    void hubWithSave() {
        titleWithSave();
        h->tap("continueGame");
        h->frames(1);
    }
    // The mission list opened from the hub.
    rt::Ptr<MissionList> openList() {
        h->tap("selectMission");
        h->frames(1);
        return list();
    }

    rt::Ptr<splash> title() const { return main()->splash_screen; }
    rt::Ptr<level_selection> hub() const { return main()->level_select_screen; }
    // The list opened last (the hub keeps the one it opened last, emptied once closed).
    rt::Ptr<MissionList> list() const {
        auto hb = hub();
        return hb && hb->child ? hb->child.as<MissionList>() : nullptr;
    }
    rt::Ptr<rt::Clip> hubPage() const { return hub()->at<rt::Clip>("mission_selecter"); }
    // A child screen of the hub, opened by `open`, closes by its back control
    // and by the back key (not while the overlay shows a page, which takes
    // the key): the view nudged left, `ui_back`, the screen emptied, and the
    // hub hears the key again (it goes back to the title screen).
    void expectClosesToTheHub(const std::function<rt::Ptr<rt::Clip>()>& open) {
        for (const char* way : {"back control", "back key", "back key over the overlay's page"}) {
            SCOPED_TRACE(way);
            restart();
            rt::Ptr<rt::Clip> screen = open();
            const std::string w = way;
            if (w == "back key over the overlay's page") {
                ammo()->showFrame(2);
                h->back();
                EXPECT_EQ(ammo()->currentFrame(), 1);
                EXPECT_GT(screen->numChildren(), 0) << "still open";
                EXPECT_FALSE(hub()->keypressOn);
            }
            const int backs = h->audio().plays("ui_back");
            if (w == "back control")
                h->tap("back_out");
            else
                h->back();
            EXPECT_EQ(main()->x(), the_game::kFromLeftX);
            EXPECT_EQ(h->audio().plays("ui_back"), backs + 1);
            EXPECT_TRUE(hub()->keypressOn);
            EXPECT_EQ(screen->numChildren(), 0);
            h->frames(1);  // the dropped handlers do not run on the empty screen
            h->back();
            EXPECT_TRUE(title());
        }
    }

    std::string textOf(const std::string& path) const { return h->at<rt::TextField>(path)->text(); }
    int frameOf(const std::string& path) const { return h->at<rt::Clip>(path)->currentFrame(); }
};

}  // namespace fronttest

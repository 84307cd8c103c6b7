// The range test's briefing, which opens chapter 3 and the flashbacks: the
// memory told on 24 pages with the chapter card on page 17 (and its switch
// to track 3) and the mission card on page 25, where the supplies overlay
// shows the notice of the lent loadout. The rifle, scope and items are lent
// from the entry on and given back on the way home.
#pragma once

#include <string>

#include "missions/briefing_machine.hpp"

// The army's loadout lent for the range test in place of the player's own,
// which the held loadout keeps: rifle 8, scope 5, items 1 and 4 on, 2 and 3
// off. loadout::restore() gives it back.
void lendTheRangeLoadout();

class bg_flash_range_panel : public briefing::BriefingMachine {
public:
    static constexpr int kChapterCard = 17, kCard = 25;
    static constexpr int kArmPage = 8, kPicturePage = 11, kArmFrame = 20, kPictureFrames = 120;
    static constexpr int kNoticePage = 13;  // the supplies overlay's notice page

    explicit bg_flash_range_panel(the_game* main);
    static briefing::Settings values();

protected:
    void onEntry() override;
    void onPage(int page) override;
    void onCard() override;
    void onHome() override;

private:
    void noticeClicked(rt::Event& e);
    rt::Sound okSound_{"ui_forward"};
};

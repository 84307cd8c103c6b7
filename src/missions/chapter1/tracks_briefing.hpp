// The tracks briefing: story pages 1 to 11, the card on page 12 and the
// range-finder offer on page 13. Its first showing puts up the first rating
// prompt, which pays 800 credit at once; while the distance lesson is due
// (tut3) "execute" leads to the offer instead of the launch.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_tracks_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 12, kOffer = 13;
    static constexpr int kRangeFinderPrice = 690;

    explicit bg_tracks_panel(the_game* main);
    static briefing::Settings values();
    // The overlay off, then the launch.
    void endCode() override;

protected:
    void onExecute() override;
    void onControl(const std::string& name) override;
    void onPage(int page) override;

private:
    void setUpOffer();
    void buyRangeFinder();
    void closeMessage();
};

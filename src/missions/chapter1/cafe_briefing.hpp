// The cafe's briefing: it opens chapter 1 with the chapter card on page 1,
// tells the story on pages 2 to 24 and shows the mission card on page 25.
// Its first showing asks once for the storage permission.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_cafe_panel : public briefing::BriefingMachine {
public:
    explicit bg_cafe_panel(the_game* main);
    static briefing::Settings values();

    // The chapter card's bubble, the same in every language.
    static constexpr const char* kChapterLine = "Chapter 1.   present day...";

protected:
    void onEntry() override;

private:
    rt::Delay permission_;
};

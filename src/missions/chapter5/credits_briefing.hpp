// The story's ending: thirty pages of speech over the closing cut-scene,
// the final shot on frame 31, the closing card on 32 from which the panel
// plays the closing animation under the menu music, the trophy page (210)
// with the three end-of-story trophies, and the credits list (211), whose
// btn_home leaves for the title screen. It launches nothing: no card, no
// exit, and neither home nor the back key leaves it.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_credits_panel : public briefing::BriefingMachine {
public:
    static constexpr int kLastTurn = 29;      // taps turn pages below this
    static constexpr int kAnimPage = 25;      // moves on when anim.main reaches kAnimMainEnd
    static constexpr int kShot = 31;          // the final shot; on when the fader reaches kFaderEnd
    static constexpr int kCard = 32;          // the closing card; the panel plays on from here
    static constexpr int kAnimationEnd = 205;  // the last frame of the closing animation
    static constexpr int kTrophyPage = 210;
    static constexpr int kCreditsPage = 211;
    static constexpr int kAnimMainEnd = 160, kAnimEnd = 100, kFaderEnd = 100;
    static constexpr int kEarned = 50;  // a trophy icon's earned look
    static constexpr const char* kShotText = "XXX BOOM         ";
    static constexpr const char* kCardText = "credits!        ";

    explicit bg_credits_panel(the_game* main);
    static briefing::Settings values();

    // The ending cannot be left by the back key on its first page.
    void homer() override {}

protected:
    void onPage(int page) override;
    void onControl(const std::string& name) override;
    void onFrame() override;

private:
    void trophyPage();
    void fillCredits();
    void leave();
};

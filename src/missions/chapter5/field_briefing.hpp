// The field's briefing: eighteen story pages and the mission card on page
// 19, where "okButton" starts the mission as "execute" does and "ranger"
// opens the armoury on the scope-9 page over the briefing. The armoury
// takes no back key there: the panel host keeps it and closes the armoury
// first.
#pragma once

#include "missions/briefing_machine.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/menu_screen.hpp"

class bg_field_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 19;
    static constexpr int kScope9Page = 35;  // the armoury's page of scope 9

    explicit bg_field_panel(the_game* main);
    static briefing::Settings values();

    rt::Ptr<MenuScreen> rifleClip;  // the armoury `ranger` opened last

protected:
    void onControl(const std::string& name) override;

private:
    rt::Sound forward_{"ui_forward"};
};

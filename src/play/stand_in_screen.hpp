// MINIMAL STAND-IN for the three play screens, so that the screen manager's
// transitions can be built and tested before the play screens exist. It
// takes missionArray[0] as its scene, puts it at the bottom, shows a caption
// and leaves for the hub on the back key or its `btn_menu` control. The
// play-screen issue replaces the_game_itself, the_game_itself2 and
// the_game_itself3 (not the PlayScreen interface).
#pragma once

#include <string>

#include "play/mission_scene.hpp"
#include "play/play_screen.hpp"

class StandInPlayScreen : public PlayScreen {
public:
    // `keepsScene`: the sniper screen's remover leaves its scene in place;
    // the others remove every child, the scene too.
    StandInPlayScreen(the_game* main, const std::string& className, const std::string& caption, bool keepsScene);

    rt::Ptr<MissionScene> scene;  // missionArray[0] when built

    void hudButtons() override;
    void launchRifle() override;
    void remover() override;
    void addKeypress() override;

private:
    void checkKeypress(rt::Event& e);
    void leave();
    bool keepsScene_;
};

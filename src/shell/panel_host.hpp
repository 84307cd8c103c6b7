// The briefing-panel host: shows one briefing panel (panelArray[0]), owns
// the back key while it shows, plays the panel's music track and launches
// the mission: saves, builds the scene named by globalVar::mission through
// the scene factory and opens the play screen of the game type.
#pragma once

#include "runtime/rt.hpp"
#include "runtime/sound/sound.hpp"

class the_game;
class BriefingPanel;
class MissionScene;

class the_panel_itself : public rt::Clip {
public:
    explicit the_panel_itself(the_game* main);

    the_game* main_class;
    rt::Ptr<BriefingPanel> panel;   // the host's only child
    rt::Ptr<MissionScene> mission;  // the scene built by the last launch
    int musicNum = 1;               // written by the panel before playMusic
    rt::ChannelPtr musicChannel;
    rt::Sound startSound{"ui_click"};

    // The sound of a track number (1..6), empty for any other.
    static std::string trackName(int musicNum);

    // Plays track musicNum from its start (99 loops) while music is on; does
    // not stop a track already playing.
    void playMusic();
    void stopMusic();
    // Launch the mission; launch_game_2 is the middle briefings' launch.
    void launch_game();
    void launch_game_2();

    void addKeypress();
    void removeKeypress();
    // Drops the back-key handler; leaves the track and the panel alone.
    void remover();

private:
    void checkKeypress(rt::Event& e);
    void leaveByBackKey();
    void launch();
};

// The hub `level_selection`: the menu between missions. Every entry tidies
// the shot counters, saves, reopens the mission list after a briefing or a
// mission (`missionAdd`) and awards the chapter trophies. Its main page
// (the page clip's "starter", frame 4) opens the mission list, the armoury,
// the mini-game menu, the settings, the statistics and the trophy gallery,
// toggles music and sound and goes back to the title screen; its ranges
// page ("ranges", frame 1) starts the five practice ranges and hosts the
// weapon-variant picker.
//
// Child screens are built by class name through the screen factory ("mission",
// "rifles", "games", "setup", "trophy", "stats"), added at the hub's origin,
// and give the back key back through addKeypress when they close. A child
// or a range scene that this build does not hold is logged and its control
// does nothing.
#pragma once

#include <memory>
#include <string>

#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class the_game;
class MissionScene;
class PickGun;

class level_selection : public MenuScreen {
public:
    static constexpr int kRangesPage = 1, kMainPage = 4;

    explicit level_selection(the_game* main);
    ~level_selection() override;

    void addKeypress() override;
    void keyRemover();
    // Opens the mission list over the hub.
    void addMission();
    // Drops the back key and removes every child.
    void remover() override;

    bool keypressOn = false;
    rt::Ptr<rt::Clip> child;        // the child screen opened last
    rt::Ptr<MissionScene> range;    // the range scene built last

    // The chapter trophies (26, 27, 44, 28, 29, 37) whose medals are all held.
    void checkTrophy();

private:
    void entered();
    void clicked(rt::Event& e);
    void checkKeypress(rt::Event& e);
    rt::Ptr<rt::Clip> page() const;
    rt::Ptr<rt::Clip> part(const std::string& name) const;
    void showMainPage();
    void openRanges();
    void startRange(const std::string& className, int screen);
    void openChild(const std::string& className);
    void toggleMusic();
    void toggleSound();
    void setIcons();
    void award(int trophy, bool restartPopup);

    std::unique_ptr<PickGun> picker_;  // the ranges page's picker while that page shows
};

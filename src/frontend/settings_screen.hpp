// The settings screen `setup`: a child screen of the hub or of the title
// screen that changes the control settings of the global state at once (the
// HUD visibility, the button side, the sniper and the hand-weapon
// inversions, the three sensitivities, vibration, and whether an intro
// replay ends in the tutorial), replays the story intro and starts the
// controls test. The play screens read the settings when they are built; the
// next save point writes them.
//
// Its opener adds it at (0, 0) and gives up the back key; it owns the key
// until it closes, also during an intro replay (the key closes it then).
// Closing clears `lock_lot`, gives the key back to the opener
// (`addKeypress`) and removes the screen.
#pragma once

#include <string>

#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class the_game;
class MissionScene;
class introAnim;

class SettingsScreen : public MenuScreen {
public:
    // Frames of the on/off icons.
    static constexpr int kOff = 1, kOn = 2;          // layout (left/right), inversions
    static constexpr int kToggleOff = 5, kToggleOn = 6;  // vibration, tutorial after the intro

    explicit SettingsScreen(the_game* main);

    // Drops every handler of the screen.
    void remover() override;

    rt::Ptr<introAnim> intro;       // the intro while a replay plays
    rt::Ptr<MissionScene> lot;      // the tutorial a replay ended in
    rt::Ptr<MissionScene> fence;    // the controls test

private:
    void landed();
    void fill();
    void touched(rt::Event& e);
    bool toggleInversion(const std::string& control);  // true when `control` is one
    bool stepSensitivity(const std::string& control);  // true when a value changed
    void checkKeypress(rt::Event& e);
    void listenTaps();
    void close();
    void replayIntro();
    void introUpdate();
    void endReplay();
    void testControls();
    void stopIntro();
    void restoreOverlay();

    void showHud();
    void showLayout();
    void showSensitivity(const std::string& suffix, double value);
    void frame(const std::string& name, int f) const;
    void setText(const std::string& name, const std::string& text) const;

    bool ammoRemoved_ = false;   // the replay took the supplies overlay away
    bool closed_ = false;
};

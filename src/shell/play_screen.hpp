// The play-screen contract: what scenes (and the armoury and the root clip)
// use of the sniper, pistol and assault-rifle screens that host them.
#pragma once

#include <string>

#include "runtime/rt.hpp"

class the_game;
class MissionScene;

class PlayScreen : public rt::Clip {
public:
    explicit PlayScreen(the_game* main) : main_class(main) {}
    PlayScreen(the_game* main, const std::string& symbol) : rt::Clip(symbol), main_class(main) {}

    the_game* main_class = nullptr;

    rt::Ptr<rt::Clip> hud;   // the HUD (hudClip): frame 1 sniper layout, frame 2 the others
    rt::Ptr<rt::Clip> gun;   // the weapon clip: the scope, gunClip or gunAR

    double zoomNum = 1;      // sniper 1..3.5; pistol 1; assault rifle by variant
    bool gamePlay = false;   // cleared by mini-games for their start countdown
    std::string action;      // "startup", "aiming", "shot", "loading", "reload", "idle"
    int mag = 0;             // rounds left
    double accuracy = 0;     // spread
    double sen = 1;          // aim sensitivity
    int invertXnum = 1;      // 1 or -1 (sniper)
    int invertYnum = 1;
    bool touchActive = false;  // a finger is on the aim pad

    // A kill photo after a head shot (the screen decides whether and when).
    virtual void headshot() {}
    // No vibration on this platform.
    virtual void vibrate() {}
    // Arms the end screen (mini-games after filling their result page); saves.
    virtual void hudButtons() = 0;
    // Opens the armoury over the screen; false when there is no armoury to
    // open.
    virtual bool launchRifle() = 0;
    // Tears the screen down (the sniper screen leaves its scene in place).
    virtual void remover() = 0;
    // Registers the screen's back-key handler again.
    virtual void addKeypress() = 0;
    // Pays the end screen's bonus video (sniper screen only).
    virtual void rewardBonus() {}
    // The sniper screen: the scope's endCode (its breathing sway and its
    // per-frame update stop), as the sniper mini-games' result page asks.
    // The other screens have no scope.
    virtual void stopScope() {}
};

// The scene contract: what every mission scene, range, mini-game and the
// controls test offers the play screen that hosts it. The play screen moves,
// scales and shoots into the scene, polls its end flags every frame and
// settles the attempt on its end screen.
#pragma once

#include <string>
#include <vector>

#include "runtime/rt.hpp"
#include "runtime/sound/sound.hpp"

class the_game;
class bomb_clip;

class MissionScene : public rt::Clip {
public:
    // An empty scene, or one built from its art symbol.
    explicit MissionScene(the_game* main) : main_class(main) {}
    MissionScene(the_game* main, const std::string& symbol) : rt::Clip(symbol), main_class(main) {}

    the_game* main_class = nullptr;

    // --- every scene
    std::string objective;    // the loading screen's and the side menu's objective line
    int enemyCount = 0;       // spotter count on the sniper loading screen (below 100 with item 9)
    int tracerX = 0;          // the shot point in the scene's own coordinates,
    int tracerY = 0;          // written by the screen right before bulletPlace()
    bool win = false;         // only ever set, never cleared
    bool fail = false;
    bool death = false;
    rt::Sound ambience{""};   // the scene's looping place sound (99 loops)
    rt::ChannelPtr ambChannel;
    rt::SoundTransform ambTransform;

    // --- scenes that can run on the sniper screen
    int distNumber = 0;       // written by the sniper screen from the rifle table
    double distActual = 0;    // range in units of 100 m
    double wind = 0;          // sideways drift per flight frame

    // --- story scenes
    int money = 0;            // first-clear credit while the next lock is set, else 0
    int bonusArray = 100;     // medal row; 100 for phases that hand over, 50 the tutorial
    int totalHeadshots = 0;   // head-shot medal threshold
    int hintNum = -1;         // the row's story position: hint[hintNum]; -1 (EndScreen::kNoHint): no hint

    // --- the last phase of a multi-phase mission: set at its win when it has
    // added the carried counters (baydoorShots, baydoorHits) back into the
    // attempt counters, so the play screen folds only the phase's own shots
    // into its weapon totals (the carried ones reached them at their hand-over)
    bool carryAdded = false;

    // --- false: the attempt's shots and hits never reach the weapon's
    // lifetime totals when the play screen closes (the controls test)
    bool countsInTotals = true;

    // --- scenes that place explosions: live explosions, oldest first
    std::vector<rt::Ptr<bomb_clip>> bombArray;

    // One shot at (tracerX, tracerY).
    virtual void bulletPlace() = 0;
    // Retry: remover(), then a fresh instance of the same class into missionArray.
    virtual void endCode() = 0;
    // The scene's own per-frame step off, its targets and covers removed.
    virtual void remover() = 0;
    // Continue after a win (story scenes): the next briefing panel.
    virtual void nextMission() {}
    // A shooter target's shot reached the player (scenes with return fire).
    virtual void hitFunction() {}
    // Whether the end screen's retry may build a fresh copy: a mini-game
    // played for a bet needs the credit to cover the stake again. When it
    // does not, the end screen opens the overlay's credit page instead.
    virtual bool retryAllowed() const { return true; }
    // A scene shown as its own screen (the brawl) owns the back key: the
    // armoury opened over it hands the key back here when it closes.
    virtual void addKeypress() {}
};

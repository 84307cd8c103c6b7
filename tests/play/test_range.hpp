// A practice scene for the play screens' tests and for playing the sniper
// screen by hand (it lives in the tests, not in the game): a street with
// three figures. Shots fly as in the story scenes (drop and wind over
// distNumber x distActual frames, then a hit test of the landing point
// against the figures' bodies and heads), and it can be won, failed or
// killed on demand. It counts what its screen asks of it.
//
// Registered with the scene factory as "test_range".
#pragma once

#include <string>
#include <vector>

#include "runtime/rt.hpp"
#include "shell/mission_scene.hpp"

class test_range : public MissionScene {
public:
    static constexpr const char* kClass = "test_range";
    explicit test_range(the_game* main);
    // The application started and run to the title screen, then the play
    // screen of `screen` ("sniper", "pistol", "22" or "rifle") opened on a
    // fresh test range (the play tests and tools/play_range).
    static rt::Ptr<test_range> open(const std::string& screen = "sniper");
    ~test_range() override;

    // --- what the scene counts of a shot (the story scenes count both)
    bool countsMshots = true;
    bool countsShots = true;
    // Jumps the sniper loading screen to frame 120 when it comes on stage
    // and sets the screen's `action` to "aiming", as the mini-games do.
    bool skipsLoading = false;
    // Wins by itself once every figure is dead.
    bool winsWhenCleared = true;

    // --- what the screen did to it
    int bulletPlaces = 0;                 // bulletPlace() calls
    std::vector<std::pair<int, int>> shotsAt;  // (tracerX, tracerY) of each call
    int removers = 0, endCodes = 0, nextMissions = 0;
    static inline int built = 0;          // scenes made (retries make fresh ones)

    // --- on demand
    void winNow() { win = true; }
    void failNow() { fail = true; }
    void dieNow() { death = true; }

    void bulletPlace() override;
    void endCode() override;
    void remover() override;
    void nextMission() override;

    std::vector<rt::Ptr<rt::Clip>> targets;
    int bulletsInFlight() const { return static_cast<int>(flying_.size()); }

private:
    struct Bullet {
        double x, y;
        int steps;
    };
    void arrived();
    void update();
    void land(const Bullet& b);
    std::vector<Bullet> flying_;
};

// The scene's art (loaded once per process).
void loadTestRangeArt();

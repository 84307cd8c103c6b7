// The bank siege, on the sniper screen. Every 6 s a placement tick puts
// one enemy into the scene, 15 placements in all, on one of 23 spots of
// four spot lists (two rows, two facings) or, a walker, at one side. The
// gunmen wear the police strength down, the walker escapes at the far side,
// the hostage-takers execute their hostage unless the player kills them
// cleanly. The win comes 3000 ms after the fifteenth kill; the siege fails
// when the police strength or the three hostages are used up. The scene's
// own HUD `bg_bank_hud` shows the enemies and hostages left, the police
// meter and the arrival alerts, and on the sniper screen keeps its place
// and size on the screen at every zoom. The kinds are bank_kinds.hpp.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "missions/chapter4/bank_kinds.hpp"
#include "shell/shot_model.hpp"

class bg_bank : public ShotModel, public bank::Counters {
public:
    static constexpr int kPlacements = 15, kHostages = 3, kPolice = 70, kTrophy = 12;
    static constexpr double kPlaceMs = 6000, kWinMs = 3000;
    static constexpr double kTopY = -8, kBottomY = 251, kWalkerRightX = 530, kWalkerLeftX = -500;
    static constexpr int kWalkerWhileAbove = 10;
    // One spot list: its number, its row, its facing and its walker's start.
    struct SpotList {
        int number;
        double y;
        bool mirrored;
    };
    static const std::array<SpotList, 4> kLists;

    explicit bg_bank(the_game* main);
    static shot::Settings values();
    void remover() override;

    // One placement tick; the win tick.
    void placeEnemy();
    void winTimed();
    // What a tick places for its draws: list 0..3 (topRight, topLeft,
    // bottomLeft, bottomRight), kind 0..3 (t1, t2, walker, group).
    void place(int list, int kind);

    int enemy = kPlacements;  // enemies still to kill
    bool hostageOn = false;   // a hostage group is live
    std::vector<rt::Ptr<bg_bank_t4>> hostageArray;
    std::array<std::vector<int>, 4> spots;  // topRight, topLeft, bottomLeft, bottomRight
    rt::Ptr<rt::Clip> bankHud;  // the scene's own HUD
    std::shared_ptr<rt::Timer> placeTimer, winTimer;

protected:
    void rules() override;
    void onStage() override;
    void afterTargets(const Shot& shot, const rt::Point& p) override;
    void onKill(size_t index, bool head) override;
    void showKill(size_t index, rt::Clip& target, bool head) override;
    void showPanic(size_t index, rt::Clip& target) override;

private:
    // A kind on a free spot of list `list` (0..3); false when it has none.
    bool placeOnSpot(const char* symbol, int list);
    void placeWalker(int list);
    rt::Ptr<rt::Clip> put(const char* symbol, double x, double y, bool mirrored, bool target);
    void shotOnGroup(bg_bank_t4& g, const rt::Point& p);
    void giveBack(int spot, int x);
    void removeAll();
    bank::Kind* kindOf(size_t index) const;
};

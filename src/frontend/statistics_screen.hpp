// The statistics screen `stats`: the hub's child screen with seven rows of
// the player's record (wins, head shots, trophies, total, sniper, pistol and
// assault-rifle accuracy), each a count, a total, a percentage with one
// decimal rounded half up and a bar that moves one frame per frame towards
// it, in two views: this game (the run counters, since the last new game)
// and all time (the career totals plus the run counters). It opens on the
// run view; `btn` switches, `back_out` and the back key close it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class the_game;

class StatisticsScreen : public MenuScreen {
public:
    static constexpr int kRows = 7, kTrophyRow = 2;
    static constexpr double kRunArrowY = -133, kAllTimeArrowY = 57;
    static constexpr int kArrowFrame = 20;

    // A percentage with one decimal, rounded half up, and "%": 2 of 3 gives
    // "66.7%"; a total of 0 gives "0.0%".
    static std::string percentText(int64_t count, int64_t total);

    explicit StatisticsScreen(the_game* main);
    ~StatisticsScreen() override;

    // Closes the screen: the view nudged left, the hub takes the back key
    // again, every handler dropped, the children removed.
    void remover() override;

    bool nextIsAllTime = false;          // the view the next switch shows
    std::array<double, kRows> targets{};  // the bars' target percentages, by row

private:
    void entered();
    void showView(bool allTime);
    void update();
    void clicked(rt::Event& e);
    void checkKeypress(rt::Event& e);
    void setText(const std::string& name, const std::string& text) const;

    int trophiesAtBuild_ = 0;  // achGot when the screen was built
    bool removed_ = false;
};

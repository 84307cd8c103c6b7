// The mission list `mission`: the hub's child screen with the 35 story
// missions of the registry under five chapter headings, one scrolling list
// (`list`, y within [-3240, 0]) with a cover over every row not open yet and
// the medals each row holds. A tap on an open row shows its detail page (the
// clip's frame labelled by the row's key): the name, the objective, the start
// control that opens the row's briefing panel, and on finished rows the
// bonus-replay chooser. The list's y stays in `listPos` for the run.
//
// Scrolling: a press starts a 200-ms sampling of the finger; while dragging
// the step per frame is floor((sampled y - finger y) / 6), every frame the
// step moves one unit toward 0, and the buttons add or take 20. A row tap
// counts only within 350 ms of its press, so a drag opens nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class the_game;
class BriefingPanel;
class BonusChooser;
struct MissionRow;

class MissionList : public MenuScreen {
public:
    static constexpr double kTop = 0, kBottom = -3240;
    static constexpr double kSampleMs = 200, kTapWindowMs = 350;
    static constexpr double kButtonStep = 20, kTabTravel = 200, kUpLimit = 120;
    static constexpr int kListPage = 1;

    explicit MissionList(the_game* main);
    ~MissionList() override;

    // Ends the screen: every handler off, `listPos` kept, the view nudged
    // left, the children removed and the screen taken off the hub.
    void remover() override;
    bool closed() const override { return removed_; }

    std::vector<bool> lockArray;     // the lock array as it stood at the build
    int lockNum = 0;                 // the row tapped last
    int listNum = 0;
    std::string listString = "cafe";
    double accel = 0;                // units per frame; positive moves the list up
    double currY = 0, prevY = 0;
    bool dragging = false;
    bool tapOn = true;
    std::shared_ptr<rt::Timer> scrollTimer;
    std::shared_ptr<rt::Timer> tapTimer;
    rt::Ptr<BriefingPanel> panel;    // the panel a start control built

    rt::Ptr<rt::Clip> list() const { return find<rt::Clip>("list"); }
    bool onListPage() const { return currentFrame() == kListPage; }

private:
    // The list's children by name (the first of each name).
    class Rows {
    public:
        explicit Rows(const rt::Node& list);
        rt::Node* find(std::string_view name) const;

    private:
        std::vector<std::pair<std::string_view, rt::Node*>> byName_;  // sorted by name
    };
    void fill(const Rows& rows);
    void coversAndCascades(const Rows& rows);
    void clicked(rt::Event& e);
    void rowTapped(rt::Event& e);
    void pressed(rt::Event& e);
    void moved(rt::Event& e);
    void released(rt::Event& e);
    void update();
    void checkKeypress(rt::Event& e);
    void openRow(const MissionRow& row);
    void showListPage();
    void startStory(const MissionRow& row);
    void backToHub();
    void setText(const std::string& name, const std::string& text) const;

    std::unique_ptr<BonusChooser> chooser_;  // the detail page's chooser while it shows
    bool removed_ = false;
};

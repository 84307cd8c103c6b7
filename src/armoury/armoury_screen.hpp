// The armoury `rifles`: the shop of the sniper's equipment over its opener
// (the hub, an end screen, the laundry hint, a briefing panel). One clip
// whose frames are its pages: 1 the overview, 3 the scope grid, 4 the item
// grid, 6..26 the rifle pages, 27..36 the scope pages, 37..45 the item
// pages. It buys and fits through the catalogue, awards the two collection
// trophies on each return to the overview, runs the rifle tutorial while
// `tutrifle` is set and hosts the weapon-variant picker.
//
// The opener builds it with the screen manager, places it at (0, 0) and
// adds it as its topmost child, having given up its back key (a briefing
// panel gives none: see openOver). Closing (remover) saves, hands the key
// back through the opener's addKeypress, drops every listener and timer
// and empties the clip, and takes it off its opener.
#pragma once

#include <memory>
#include <string>

#include "armoury/catalogue.hpp"
#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class PickGun;

class rifles : public MenuScreen {
public:
    explicit rifles(the_game* main);
    ~rifles() override;

    static constexpr int kOverview = 1, kScopeGrid = 3, kItemGrid = 4;
    static constexpr int kFirstRifle = 6, kFirstScope = 27, kFirstItem = 37;
    static constexpr double kListBottom = -2870;  // the rifle list's offset range: 0 .. -2870
    static constexpr double kTabTravel = 200;
    static constexpr double kSampleMs = 200, kTapWindowMs = 350;
    static constexpr double kOpenX = 586, kBackX = 550, kPrevX = 558, kNextX = 578, kNudgeY = 312;

    // The page of entry n of a kind, and the entry a page shows (0: none).
    static int pageOf(armoury::Kind kind, int n);
    static bool pageEntry(int frame, armoury::Kind& kind, int& n);

    // Closes the screen (backOut, the back key on the overview, a briefing
    // host leaving its panel); a second call does nothing.
    void remover() override;
    bool closed() const override { return closed_; }

    // Shown over a briefing panel, the armoury takes no back key and hands
    // none back; the panel's host closes it first (BriefingPanel::openOver).
    bool overPanel() const;

    // The scope a fixed-sight rifle gives back when another is fitted; 1 at
    // every opening, never saved.
    const armoury::ScopeMemory& scopeMemory() const { return memory_; }
    double listOffset() const { return listY_; }
    double velocity() const { return velocity_; }
    bool messageShows() const;
    // The tutorial step showing (1..3), 0 when none.
    int tutorialStep() const;

private:
    void added();
    void update();
    void clicked(rt::Event& e);
    void tutClicked(rt::Event& e);
    void checkKeypress(rt::Event& e);

    // Pages
    void showPage(int frame);
    void startUp();
    void setUpOverview();
    void openRiflePage(int frame, bool fromOverview);
    void openScopeGrid();
    void openItemGrid(bool marks = true);
    void refreshPage();
    void setBars();
    void setBarSet(const std::string& suffix, int gun);
    void step(int by);

    // Buying and the shortage message
    void buy(armoury::Kind kind, int n);
    void purchased(int price);
    void showMessage(bool on);

    // Collection trophies at a return to the overview
    void collectionTrophies();

    // The rifle tutorial
    void showTutorial();
    void endTutorial();
    void setTut(int frame, const char* field, int textIndex);

    // The rifle list
    void listen(bool on);
    void listPressed(rt::Event& e);
    void listMoved(rt::Event& e);
    void listReleased(rt::Event& e);
    void rowTapped(rt::Event& e);
    void stopList();
    void scrollList();
    void placeList();

    void sound(const char* name) const;
    void nudgeX(double x) const;
    std::string text(const std::string& path, int index) const;
    void setText(const std::string& path, const std::string& value) const;
    rt::Ptr<rt::Clip> clip(const std::string& path) const { return find<rt::Clip>(path); }
    void handBackKey();

    armoury::ScopeMemory memory_;
    std::unique_ptr<PickGun> picker_;
    std::shared_ptr<rt::Timer> sampler_;
    rt::Delay tapWindow_;
    bool tapOpen_ = false;
    bool dragging_ = false;
    bool listening_ = false;
    double latestY_ = 0, sampledY_ = 0, velocity_ = 0, listY_ = 0;
    bool nudgePending_ = false;
    int refreshedFrame_ = 0;  // the page the last refresh was for (0: none since an entry)
    bool keyHeld_ = false;
    bool closed_ = false;
};

// The trophy gallery `trophy`: the hub's child screen with the 46 trophies
// of the trophy table as tiles on a horizontal strip (`list`, x within
// [-3522, 0]) that the player drags and flicks. An earned trophy's cover
// (`a0` .. `a45`) is clear, an unearned one opaque, as the table stood when
// the gallery was built. A tap on a tile shows the info panel `display` for
// 6000 ms from the first tap: the title, the description, the mission label
// and, for the trophies that measure something, the player's progress.
//
// Dragging: a press starts a 200-ms sampling of the finger; while dragging
// the step per frame is floor((sampled x - finger x) / 6); every frame the
// step moves one unit towards 0. The moves and the release are heard on the
// strip only: a finger lifted off it leaves the drag set, and the strip
// stops once the next sample catches up with the finger.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class the_game;

class TrophyGallery : public MenuScreen {
public:
    static constexpr double kLeftEnd = 0, kRightEnd = -3522, kSlack = 10;
    static constexpr double kSampleMs = 200, kPanelMs = 6000, kTabTravel = 200;
    // The progress clip's frame of the two captions.
    static constexpr int kCaptionsFrame = 450;

    // What a tile's info panel shows under its texts.
    struct Progress {
        enum Form { None, Ratio, Captions } form = None;
        int value = 0, total = 0;
        // The progress clip's frame: 1 + floor(value / total x 100) for a
        // ratio (below the captions frame), 1 for none, 450 for captions.
        int frame() const;
    };
    // The progress rule of slot n, read from the global state now.
    static Progress progressOf(int n);

    explicit TrophyGallery(the_game* main);
    ~TrophyGallery() override;

    // Closes the gallery: the view nudged left, the hub takes the back key
    // again, every handler dropped, the children removed.
    void remover() override;

    std::vector<std::string> titles, descriptions;  // read once at building
    bool dragging = false;
    double currX = 0, prevX = 0;
    double accel = 0;  // units per frame; positive moves the strip left
    std::shared_ptr<rt::Timer> scrollTimer;  // the 200-ms sampling
    std::shared_ptr<rt::Timer> panelTimer;   // hides the info panel

    rt::Ptr<rt::Clip> list() const { return find<rt::Clip>("list"); }
    rt::Ptr<rt::Clip> display() const { return find<rt::Clip>("display"); }

private:
    void clicked(rt::Event& e);
    void tileTapped(rt::Event& e);
    void showInfo(int n);
    void pressed(rt::Event& e);
    void moved(rt::Event& e);
    void released(rt::Event& e);
    void update();
    void checkKeypress(rt::Event& e);
    void setText(const rt::Ptr<rt::Node>& in, const std::string& name, const std::string& text) const;

    bool removed_ = false;
};

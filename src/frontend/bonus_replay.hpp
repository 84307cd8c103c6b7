// The bonus-replay chooser on a detail page of the mission list: a finished
// row (not the brawl) is played again from its first scene with the sniper
// rifle, the pistol, the assault rifle or the .22, for that weapon's medals.
// It skips the briefing, pays no mission credit (the scene finds its next
// lock clear) and its end screen offers no continue (`playBonus`).
//
// The page's chooser `gametype` (frame 1 closed, 2 open) holds its opener
// `img` (frame 1: no replay offered, 2: offered), the captions, the medal
// icons of the four list pairs, the weapon covers and the start controls
// `gametype_1` .. `gametype_4`.
#pragma once

#include <string>

#include "runtime/rt.hpp"

class the_game;
struct MissionRow;

class BonusChooser {
public:
    // `page`: the detail page's clip (the mission screen, which owns the
    // chooser); `row`: its row; `done`: the row is done by the list's lock array.
    BonusChooser(the_game* main, rt::Clip* page, const MissionRow& row, bool done);

    // Whether the page offers a replay: not the brawl, done, and the pistol
    // open (`lock_flash_fence` clear).
    static bool offered(const MissionRow& row, bool done);

    // On opening the detail page: the opener's frame, and the hint bubble at
    // the first offer while `tut6` is set (which it clears).
    void showOffer();
    bool isOpen() const;
    // A tap on `img` or a start control; false when the name is not the chooser's.
    bool tapped(const std::string& control);
    // Closed again (the back key): chooser frame 1, the opener at frame 2.
    void closeByBackKey();
    // Set when a start control has launched the replay: the list must end.
    bool launched() const { return launched_; }

private:
    rt::Ptr<rt::Clip> chooser() const;
    rt::Ptr<rt::Clip> part(const std::string& name) const;
    void setText(const std::string& name, const std::string& text) const;
    void open();
    void close();
    void start(int gameType);

    the_game* main_;
    rt::Clip* page_;
    const MissionRow& row_;
    bool done_;
    bool launched_ = false;
};

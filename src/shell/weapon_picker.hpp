// The weapon-variant picker: the clip `pickGun_clip` that hosts place as
// their child `gunPick` (the pistol and assault-rifle end screens, the
// briefing mission cards, the hub's ranges page, the armoury's front page,
// the mini-game menu's game list). A page choice writes `pistol` or `m4` of
// globalVar; every host drives it with the same logic and differs only in
// its Rules (when the back key closes the picker, to which frame, with
// which sound, and whether the picker hears its own taps).
//
// Frames of pickGun_clip:
//   2       pistol page: gun1, gun2; captions txt_acc, txt_speed, txt_power
//   3..37   pistol 1 chosen (played on from 2) / 20..37 pistol 2 chosen;
//           both end stopped at 38
//   38      closed, nothing shows
//   40      assault-rifle page: gun1, gun2, gun3; titles title1..title3, txt_acc
//   41, 60, 80  variant 1, 2, 3 chosen; every rifle animation ends stopped at 110
//   100     closed with the `pick` control of the pistol end screen
//   105     closed with the `pick` control of the assault-rifle end screen
//   110     closed, nothing shows
//
// Use:
//   PickGun picker(hud->at<rt::Clip>("ender.gunPick"), main_class->myXML,
//                  PickGun::Rules::hubRanges());
//   picker.close();                      // on the host's entry: frame 38
//   on a host tap: picker.handle(name)   // "picker", "picker2", "gun1".."gun3"
//   on the back key: if (!picker.backKey()) { the host's own back action }
//
// The hub's ranges page, the armoury and the mini-game menu hear the picker's
// own taps (handlerPerOpening): they pass only "picker" and "picker2" to
// handle(), and the picker drops its handler at each pick and close.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/rt.hpp"

namespace game {
class Localisation;
}

class PickGun {
public:
    enum class Page { None, Pistol, Rifle };

    static constexpr int kPistolPage = 2, kPistolPick2 = 20, kClosed = 38;
    static constexpr int kRiflePage = 40, kRiflePick1 = 41, kRiflePick2 = 60, kRiflePick3 = 80;
    static constexpr int kPistolPickControl = 100, kRiflePickControl = 105, kRifleClosed = 110;

    // How one host opens, closes and hears its picker.
    struct Rules {
        // Frames (inclusive ranges) at which the back key closes the picker;
        // at any other frame the key is the host's.
        std::vector<std::pair<int, int>> backCloses;
        int closedFrame = kClosed;  // where close() and the back key leave it
        bool backSound = true;      // ui_back on a back-key close
        // true: the picker hears its own taps from an opening until a pick or
        // a close (hub, armoury, mini-game menu); false: the host's own tap
        // handler passes every tap to handle() for the life of the host
        // (briefing panels, end screens), also during a closing animation.
        bool handlerPerOpening = false;

        static Rules pistolEndScreen();  // key at 2..37: to 100, silent
        static Rules rifleEndScreen();   // key at 40..95: to 105, silent
        static Rules briefing();         // key at 2, 40, 60, 80: to 38 with ui_back
        static Rules hubRanges();        // key anywhere but 38, 110: to 38 with ui_back
        static Rules armoury();          // key at 2, 40: to 38 with ui_back
        static Rules miniGameMenu();     // as the hub
    };

    // `clip` may be empty (a host page without a picker): then nothing acts.
    PickGun(rt::Ptr<rt::Clip> clip, const game::Localisation& texts, Rules rules);
    ~PickGun();
    PickGun(const PickGun&) = delete;
    PickGun& operator=(const PickGun&) = delete;

    // Opens a page: shows frame 2 or 40 and fills its captions (gun[0..2],
    // or gun[6..8] and gun[0]); with handlerPerOpening the page's tap
    // handler replaces any earlier one.
    void open(Page page);
    // A tap on a control of the host or of the picker: "picker" opens the
    // pistol page, "picker2" the rifle page, "gun1".."gun3" pick on the page
    // the picker shows (with handlerPerOpening only between an opening and
    // its pick). True when the name was the picker's and it acted.
    bool handle(const std::string& control);
    // The back key: when the picker's frame is one of the rules' backCloses,
    // it closes (ui_back per the rules) and returns true; otherwise false and
    // the host acts.
    bool backKey();
    // Closed: the rules' closed frame, the tap handler dropped.
    void close();
    // Shows `frame` (hosts that step their own closed frames) and stops.
    void showFrame(int frame);
    // The menus that host the picker (the hub's pistol range, the mini-game
    // menu) play the pistol the player picked there: a .22 left by the
    // flash_fence mission becomes pistol 2, and game type 4 becomes 2.
    static void dropLeftOver22();

    // The page the picker's frame belongs to (None when closed).
    Page page() const;
    int frame() const;
    bool backWouldClose() const;
    bool listening() const { return listening_; }
    const rt::Ptr<rt::Clip>& clip() const { return clip_; }
    const Rules& rules() const { return rules_; }

private:
    void listen(bool on);
    bool pick(int choice);

    rt::Ptr<rt::Clip> clip_;
    const game::Localisation& texts_;
    Rules rules_;
    bool listening_ = false;
};

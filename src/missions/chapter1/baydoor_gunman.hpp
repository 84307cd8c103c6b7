// The pop-up gunman: a gunman with code of his own who rises from behind
// cover, fires in volleys, reloads, ducks at near misses and falls. The
// baydoor's last phase hosts two of them; later missions host him too.
//
// His body `main` runs the routine (its frame scripts are in the art):
//   1        start: on to a random frame 1..70
//   121-249  exposed: a near miss in this stretch makes him duck
//   160-179  the firing loop, where each next shot starts
//   195      a shot (stops; his own update fires it)
//   200-285  reload (stops at 285; his update refills 8 rounds)
//   290-325  duck, then back to the firing loop
//   330-390  wound, then back to the firing loop
//   395-480  body death (rests on 480)
//   490-580  head death (rests on 580)
// His own per-frame update runs from his construction until remove(); a
// shot that hits calls hitFunction() on the scene that holds him.
#pragma once

#include "runtime/rt.hpp"

class bg_baydoor2_t1 : public rt::Clip {
public:
    static constexpr int kShotFrame = 195;
    static constexpr int kReloadDone = 285;
    static constexpr int kFireLoop = 160, kFireSpread = 20;  // the next shot from 160..179
    static constexpr int kReloadFrom = 200;
    static constexpr int kDuckFrom = 290;
    static constexpr int kWoundFrom = 330;
    static constexpr int kBodyDeathFrom = 395, kBodyDeathEnd = 480;
    static constexpr int kHeadDeathFrom = 490, kHeadDeathEnd = 580;
    // A near miss makes him duck while his body is strictly between these.
    static constexpr int kDuckAfter = 120, kDuckBefore = 250;
    static constexpr int kFullVolley = 8, kFirstVolley = 10;

    bg_baydoor2_t1();
    ~bg_baydoor2_t1() override;

    int ammo = kFirstVolley;  // rounds left in this volley

    // Hidden, his body stopped, his update ended: he never fires again.
    void remove();
    bool removed() const { return removed_; }
    // His body rests on one of the two death frames.
    bool fallen() const;
    // His body stands in the stretch where a near miss makes him duck.
    bool canDuck() const;

private:
    void step();

    bool removed_ = false;
};

// The tutorial: a criminal at short range in a parking lot at night. The
// HUD's tutorial clip teaches the three gestures in turn: drag the view
// onto the aim mark and hold it there, zoom in to the highest zoom, shoot.
// It can only be won; it pays nothing and counts nothing in the lifetime
// statistics.
#pragma once

#include "shell/shot_model.hpp"

class bg_lot : public ShotModel {
public:
    // The window the view must stay strictly inside during the drag step
    // (the scene's position behind the scope).
    static constexpr double kLeft = -131, kRight = -77, kTop = -14, kBottom = 67;
    static constexpr int kHoldDone = 144;   // the aim mark's frame after 143 frames inside
    static constexpr int kCalmAfter = 100;  // the body frame at which a startled criminal calms down
    static constexpr double kTopZoom = 2;   // scope 1's highest zoom

    explicit bg_lot(the_game* main);
    static shot::Settings values();

    void remover() override;

    rt::Ptr<rt::Clip> targets1;  // the criminal
    rt::Ptr<rt::Clip> aim;       // the aim mark

protected:
    void onStage() override;
    void rules() override;
    void onWin() override;

private:
    // The invert toggles of the drag page.
    void tutClick(rt::Event& e);
    void dragStep();
    void dragPassed();
    void zoomPassed();
    std::string lotLine(int i) const;
    rt::Ptr<rt::Clip> tutorial_;
    rt::Sound good_{"hitGoodSound"};
    rt::Sound tap_{"ui_tap"};
};

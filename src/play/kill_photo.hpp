// The kill photo: a souvenir of a headshot. Shortly after a scene reports a
// headshot (the screen's headshot()), the whole stage is captured without
// the HUD and with the badge `gui_badge` stamped on it; the newest picture
// is kept for the end screen, where `btn_photo` opens it in the photo frame
// `gui_photoborder` (btn_borderX closes it, btn_share does nothing).
//
// A play screen owns one KillPhoto:
//   photo = std::make_unique<KillPhoto>(*this, KillPhoto::Delays::sniper());
//   after adding the HUD:   photo->addBadge();     // child `badge`, above the HUD
//   headshot():             photo->headshot(slowed);
//   hudButtons():           (EndScreen::arm places it)
//   remover():              photo->remover();      // cancels a pending capture
// A capture that comes due after remover(), or once the screen is off the
// stage or without its HUD, does nothing.
#pragma once

#include <functional>
#include <memory>

#include "runtime/rt.hpp"

class PlayScreen;

class KillPhoto {
public:
    // The wait before a capture: first picture base + floor(random × d),
    // later ones (one headshot in three) laterBase + floor(random × d), with
    // d = span, or slowSpan in slow motion; laterBase < 0 means d itself.
    struct Delays {
        double firstBase = 200;
        double laterBase = -1;
        double span = 200;
        double slowSpan = 500;

        static Delays sniper() { return {200, -1, 200, 500}; }
        static Delays pistol() { return {50, 50, 200, 200}; }
        static Delays assaultRifle() { return {50, 50, 50, 50}; }
    };

    KillPhoto(PlayScreen& screen, Delays delays);
    ~KillPhoto();
    KillPhoto(const KillPhoto&) = delete;
    KillPhoto& operator=(const KillPhoto&) = delete;

    // The stamp `badge` (gui_badge, frame 1, hidden) added on top of the
    // screen; call right after the HUD is added.
    void addBadge();
    // A headshot: the first of the attempt always schedules a capture
    // (cancelling a pending one); later ones do with chance 1 in 3.
    void headshot(bool slowMotion = false);
    // The end screen is armed: the picture (covering the stage) and the
    // photo frame are placed on the screen, hidden.
    void place();
    // btn_photo: ui_tap, picture and frame show, the supplies overlay hides.
    void show();
    // btn_borderX: the overlay shows again, ui_back, picture and frame hide.
    void hide();
    // Tear-down: the pending capture cancelled, the picture freed, picture,
    // frame and badge removed, photoTaken cleared.
    void remover();

    // The capture itself (run by the pending delay): taken with the stage's
    // next draw (at once headless).
    void capture();

    bool photoTaken = false;                 // a picture exists in this attempt
    std::shared_ptr<rt::BitmapData> picture; // the stage, 1136 x 640
    rt::Ptr<rt::Bitmap> screenshot;          // the picture on the end screen
    rt::Ptr<rt::Clip> photoborder;           // gui_photoborder
    rt::Ptr<rt::Clip> badge;                 // gui_badge
    bool photoborderAdded = false;           // the frame's handler is registered
    rt::Delay photoInterval;                 // the pending capture

    bool showing() const;  // picture and frame shown

    // Set by a screen whose view moves after a shot (the sniper's recoil and
    // jolt carry the mark out of the view before the capture is due): puts
    // the view back as it stood when the shot left, for the capture's one
    // draw, and returns what puts it as it is again.
    std::function<std::function<void()>()> frameShot;

private:
    void schedule(double ms);
    void clicked(rt::Event& e);

    PlayScreen& screen_;
    Delays delays_;
    bool removed_ = false;
};

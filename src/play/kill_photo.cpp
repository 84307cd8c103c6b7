/*
 * Turns headshots into one stored picture and shows it later in a frame. A headshot starts a
 * delay, the delay requests a capture, and the capture's callbacks change the view for one draw
 * and store the result. place() then puts the picture and frame on the screen hidden, and show()
 * and hide() switch them. After remover() the object cannot be used for another attempt, since
 * removed_ is never cleared.
 */
#include "play/kill_photo.hpp"

#include <cmath>

#include "runtime/display/capture.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/play_screen.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"

namespace {
const char* const kBorderKey = "killPhoto.border";
constexpr int kBadgeHidden = 1, kBadgeStamp = 2;

void setOverlayVisible(the_game* main, bool on) {
    if (main && main->ammo) main->ammo->setVisible(on);
}
}  // namespace

KillPhoto::KillPhoto(PlayScreen& screen, Delays delays) : screen_(screen), delays_(delays) {}

KillPhoto::~KillPhoto() {
    // The delay and the click handler both hold this object, so neither may outlive it.
    photoInterval.cancel();
    if (photoborder && photoborderAdded) photoborder->removeEventListener(rt::Ev::Click, &screen_, kBorderKey);
}

void KillPhoto::addBadge() {
    if (!badge) {
        badge = rt::Clip::make("gui_badge");
        badge->setName("badge");
    }
    badge->showFrame(kBadgeHidden);
    badge->setVisible(false);
    screen_.addChild(badge);
}

// ---------------------------------------------------------------------------
// scheduling

void KillPhoto::headshot(bool slowMotion) {
    if (removed_) return;
    const double d = slowMotion ? delays_.slowSpan : delays_.span;
    if (!photoTaken) {
        // At the sniper's delays this waits 200 to 399 ms, or 200 to 699 ms in slow motion.
        schedule(delays_.firstBase + std::floor(rt::random() * d));
    } else if (std::floor(rt::random() * 3) == 0) {
        // The sniper's negative laterBase makes d the base too: 200 to 399 ms, or 500 to 999 ms in
        // slow motion.
        const double base = delays_.laterBase < 0 ? d : delays_.laterBase;
        schedule(base + std::floor(rt::random() * d));
    }
}

void KillPhoto::schedule(double ms) {
    // At most one delay is pending, so a new headshot restarts the wait instead of adding a second
    // capture.
    photoInterval.cancel();
    photoInterval = rt::delay(ms, [this] { capture(); }, &screen_);
}

// ---------------------------------------------------------------------------
// capture

void KillPhoto::capture() {
    photoInterval = rt::Delay();
    // A capture due after the tear-down, or with the screen gone from the
    // stage, has nothing to photograph.
    if (removed_ || !screen_.onStage() || !screen_.hud) return;
    // Taken with the next drawing of the stage: the HUD hidden and the badge
    // stamped for that one draw only, back as they were before anything is
    // drawn again, whether the capture succeeds or not.
    struct Hidden {
        rt::Ptr<rt::Clip> hud;
        double alpha = 1;
        std::function<void()> unframe;
    };
    // Shared because prepare and restore run after this function has returned and must see the
    // same saved values.
    auto hidden = std::make_shared<Hidden>();
    rt::PendingCapture c;
    c.prepare = [this, hidden] {
        hidden->hud = screen_.hud;
        // Checked again because the screen may have been torn down between the request and the
        // draw; nothing has been changed yet when this returns false.
        if (removed_ || !screen_.onStage() || !hidden->hud) return false;
        hidden->alpha = hidden->hud->alpha();
        hidden->hud->setAlpha(0);
        if (frameShot) hidden->unframe = frameShot();
        if (badge) {
            badge->showFrame(kBadgeStamp);
            badge->setVisible(true);
        }
        return true;
    };
    c.restore = [this, hidden] {
        if (hidden->unframe) hidden->unframe();
        // Cleared so that the view is put back only once.
        hidden->unframe = nullptr;
        if (badge) {
            badge->showFrame(kBadgeHidden);
            badge->setVisible(false);
        }
        // Acts on the HUD that was hidden, even if the screen holds another one by now.
        hidden->hud->setAlpha(hidden->alpha);
    };
    c.done = [this](std::shared_ptr<rt::BitmapData> p) {
        if (removed_) return;
        picture = std::move(p);
        // A failed capture also replaces an earlier picture with null and clears photoTaken, so
        // the next headshot is certain to schedule again.
        photoTaken = picture != nullptr;
    };
    rt::captureAtNextDraw(std::move(c), &screen_);
}

// ---------------------------------------------------------------------------
// display on the end screen

void KillPhoto::place() {
    if (removed_) return;
    if (picture) {
        if (!screenshot) {
            screenshot = rt::make<rt::Bitmap>();
            screenshot->setName("screenshot");
        }
        screenshot->setBitmapData(picture);
        // For a stage of 1136 x 640 this is (-568, -320), which centres the picture on the
        // screen's origin.
        screenshot->setPosition(-rt::kStageWidth / 2, -rt::kStageHeight / 2);
        screenshot->setVisible(false);
        screen_.addChild(screenshot);
    }
    if (!photoborder) {
        photoborder = rt::Clip::make("gui_photoborder");
        photoborder->setName("photoborder");
    }
    photoborder->setVisible(false);
    // Added after the picture so that the frame lies above it.
    screen_.addChild(photoborder);
    // Guards against a second registration when place() runs more than once.
    if (!photoborderAdded) {
        photoborder->addEventListener(rt::Ev::Click, &screen_, kBorderKey, [this](rt::Event& e) { clicked(e); });
        photoborderAdded = true;
    }
}

bool KillPhoto::showing() const { return photoborder && photoborder->visible() && photoborder->parentRaw(); }

void KillPhoto::show() {
    rt::Sound("ui_tap").play();
    // Without a picture the frame opens alone.
    if (screenshot) screenshot->setVisible(true);
    if (photoborder) photoborder->setVisible(true);
    setOverlayVisible(screen_.main_class, false);
}

void KillPhoto::hide() {
    setOverlayVisible(screen_.main_class, true);
    rt::Sound("ui_back").play();
    if (screenshot) screenshot->setVisible(false);
    if (photoborder) photoborder->setVisible(false);
}

void KillPhoto::clicked(rt::Event& e) {
    // One handler on the frame serves its buttons, told apart by the name of the clicked target.
    const std::string name = e.target ? e.target->name() : std::string();
    if (name == "btn_borderX") hide();
    // btn_share: no sharing on this platform.
}

// ---------------------------------------------------------------------------

void KillPhoto::remover() {
    // Set first: a capture already waiting for the next draw is beyond the delay's cancel, and its
    // callbacks test this flag.
    removed_ = true;
    photoInterval.cancel();
    if (photoborder && photoborderAdded) photoborder->removeEventListener(rt::Ev::Click, &screen_, kBorderKey);
    photoborderAdded = false;
    picture.reset();
    // The list holds its own references, and pieces that were never created are skipped as null.
    for (rt::Ptr<rt::Node> n : {rt::Ptr<rt::Node>(screenshot), rt::Ptr<rt::Node>(photoborder), rt::Ptr<rt::Node>(badge)})
        if (n) n->removeFromParent();
    screenshot.reset();
    photoborder.reset();
    photoTaken = false;
}

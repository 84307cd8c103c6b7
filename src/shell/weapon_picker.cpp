/*
 * Drives a weapon chooser whose open page is read from its clip's current frame, not kept in a
 * field. Control names arrive in handle, which opens a page or passes a choice to pick; pick
 * stores the choice in the global state and plays the clip on from the matching frame. Rules fits
 * this to the host: which frames the back key closes, which frame a close shows, and whether the
 * picker hears taps itself. If it does not, the host has to pass them to handle.
 */
#include "shell/weapon_picker.hpp"

#include <climits>

#include "runtime/sound/sound.hpp"
#include "state/global_state.hpp"
#include "texts/localisation.hpp"

namespace {
const char* const kTapKey = "pickGun.tap";
}  // namespace

// ---------------------------------------------------------------------------
// the hosts

PickGun::Rules PickGun::Rules::pistolEndScreen() { return {{{kPistolPage, kClosed - 1}}, kPistolPickControl, false, false}; }

PickGun::Rules PickGun::Rules::rifleEndScreen() { return {{{kRiflePage, 95}}, kRiflePickControl, false, false}; }

// Each pair is a range with both ends included, so equal ends name a single frame. Frames between
// these four do not answer the back key.
PickGun::Rules PickGun::Rules::briefing() {
    return {{{kPistolPage, kPistolPage}, {kRiflePage, kRiflePage}, {kRiflePick2, kRiflePick2}, {kRiflePick3, kRiflePick3}},
            kClosed,
            true,
            false};
}

// INT_MAX leaves the last range open at the top, whatever the clip's length.
PickGun::Rules PickGun::Rules::hubRanges() {
    // Everything but the two closed frames counts as open.
    return {{{1, kClosed - 1}, {kClosed + 1, kRifleClosed - 1}, {kRifleClosed + 1, INT_MAX}}, kClosed, true, true};
}

PickGun::Rules PickGun::Rules::armoury() {
    return {{{kPistolPage, kPistolPage}, {kRiflePage, kRiflePage}}, kClosed, true, true};
}

PickGun::Rules PickGun::Rules::miniGameMenu() { return hubRanges(); }

// ---------------------------------------------------------------------------

PickGun::PickGun(rt::Ptr<rt::Clip> clip, const game::Localisation& texts, Rules rules)
    : clip_(std::move(clip)), texts_(texts), rules_(std::move(rules)) {}

// The tap listener captures this, and other handles may keep the clip alive longer than the
// picker; a tap after that would reach a destroyed object.
PickGun::~PickGun() { listen(false); }

int PickGun::frame() const { return clip_ ? clip_->currentFrame() : 0; }

PickGun::Page PickGun::page() const {
    const int f = frame();
    // The upper bound is left out, so kClosed is no page, while frames played after the page's
    // first one still count as it.
    if (f >= kPistolPage && f < kClosed) return Page::Pistol;
    if (f >= kRiflePage && f < kPistolPickControl) return Page::Rifle;
    return Page::None;
}

void PickGun::listen(bool on) {
    // A call that changes nothing returns here, so there is at most one tap handler and repeated
    // closes do no harm.
    if (!clip_ || on == listening_) return;
    listening_ = on;
    if (on)
        clip_->addEventListener(rt::Ev::TouchTap, kTapKey, [this](rt::Event& e) {
            if (e.target) handle(e.target->name());
        });
    else
        clip_->removeEventListener(rt::Ev::TouchTap, kTapKey);
}

void PickGun::open(Page p) {
    if (!clip_ || p == Page::None) return;
    if (rules_.handlerPerOpening) {
        listen(false);  // the handler of an earlier opening goes
        listen(true);
    }
    auto set = [this](const char* name, int index) {
        if (auto t = clip_->find<rt::TextField>(name)) t->setText(texts_.text("gun", index));
    };
    // The card of the variant in use carries its mark.
    auto mark = [this](int cards, int chosen) {
        // With 2 chosen, the mark of gun1 is hidden and that of gun2 shown. A value beyond the
        // cards hides them all.
        for (int i = 1; i <= cards; ++i)
            if (auto m = clip_->find("gun" + std::to_string(i) + ".chosen")) m->setVisible(i == chosen);
    };
    if (p == Page::Pistol) {
        clip_->showFrame(kPistolPage);
        set("txt_acc", 0);
        set("txt_speed", 1);
        set("txt_power", 2);
        mark(2, globalVar::pistol);
    } else {
        clip_->showFrame(kRiflePage);
        set("title1", 6);
        set("title2", 7);
        set("title3", 8);
        set("txt_acc", 0);
        mark(3, globalVar::m4);
    }
}

// The choice is read against the page on show: 2 is a pistol on one page and a rifle on the other.
// A choice the page lacks, such as 3 for pistols, changes nothing and returns false.
bool PickGun::pick(int choice) {
    // A picker that hears its own taps picks only between an opening and a pick.
    if (rules_.handlerPerOpening && !listening_) return false;
    const Page p = page();
    if (p == Page::Pistol && (choice == 1 || choice == 2)) {
        globalVar::pistol = choice;
        if (choice == 1) {
            // Plays on from the page: also from within another animation.
            clip_->showFrame(kPistolPage);
            clip_->play();
        } else {
            clip_->playFrom(kPistolPick2);
        }
    } else if (p == Page::Rifle && choice >= 1 && choice <= 3) {
        globalVar::m4 = choice;
        // The test above keeps choice within 1 to 3, so the index stays within 0 to 2.
        static constexpr int kFrom[] = {kRiflePick1, kRiflePick2, kRiflePick3};
        clip_->playFrom(kFrom[choice - 1]);
    } else {
        return false;
    }
    // May run inside the very handler it removes, since a tap gets here through handle. The next
    // open adds it again.
    if (rules_.handlerPerOpening) listen(false);
    return true;
}

// The result tells the caller whether the control was acted on; a gun name gives false when pick
// refuses it.
bool PickGun::handle(const std::string& control) {
    if (!clip_) return false;
    if (control == "picker") {
        open(Page::Pistol);
        return true;
    }
    if (control == "picker2") {
        open(Page::Rifle);
        return true;
    }
    if (control == "gun1") return pick(1);
    if (control == "gun2") return pick(2);
    if (control == "gun3") return pick(3);
    return false;
}

bool PickGun::backWouldClose() const {
    if (!clip_) return false;
    const int f = frame();
    for (const auto& [lo, hi] : rules_.backCloses)
        if (f >= lo && f <= hi) return true;
    return false;
}

bool PickGun::backKey() {
    // Tested before close, which changes the frame that the test reads.
    if (!backWouldClose()) return false;
    close();
    if (rules_.backSound) rt::Sound("ui_back").play();
    return true;
}

void PickGun::close() {
    listen(false);
    showFrame(rules_.closedFrame);
}

void PickGun::showFrame(int f) {
    if (clip_) clip_->showFrame(f);
}

void PickGun::dropLeftOver22() {
    // The two values are corrected independently. The pistol page has only cards 1 and 2, so a
    // pistol of 3 would leave neither of them marked.
    if (globalVar::gametype == 4) globalVar::gametype = 2;
    if (globalVar::pistol == 3) globalVar::pistol = 2;
}

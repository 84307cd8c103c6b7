/*
 * Runs the range test's briefing on BriefingMachine and lends a fixed loadout around it. The
 * loadout is lent on entry, two story pages start or hold their animations, and the card page
 * shows a notice on the supplies overlay. That notice lives from onCard() to the click on its
 * button, which removes both the listener and the overlay.
 */
#include "missions/chapter3/range_briefing.hpp"

#include "shell/panel_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/held_loadout.hpp"

namespace {
const bool registered = panels::add<bg_flash_range_panel>("bg_flash_range_panel");
const char* const kNoticeKey = "bg_flash_range_panel.notice";
constexpr int kRifle = 8, kScope = 5;
}  // namespace

// The range scene's endCode() calls this too, outside a bonus replay, so both places lend the same
// set.
void lendTheRangeLoadout() {
    loadout::lend({{"gunSelect", kRifle},
                   {"scopeSelect", kScope},
                   {"item1o", true},
                   {"item2o", false},
                   {"item3o", false},
                   {"item4o", true}});
}

bg_flash_range_panel::bg_flash_range_panel(the_game* main)
    : BriefingMachine(main, "bg_flash_range_panel", values()) {}

briefing::Settings bg_flash_range_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "flash_range";
    s.startTrack = 1;
    s.trackSwitches = {{kChapterCard, 3}};
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = 1;
    s.sceneClass = "bg_flash_range";
    s.cardRow = 30;
    s.cardOverlay = true;
    s.fadePages = {1, 18, kCard};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    s.rightPages = {1, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    s.cardSide = briefing::Side::Keep;
    s.chapterCards = {{kChapterCard, "chapter_3", 0, "chapter_3", 1}};
    s.exitVia = kChapterCard;
    s.pans = {{9, 1005}, {11, 0}, {13, 1005}, {15, 0}};
    return s;
}

void bg_flash_range_panel::onEntry() { lendTheRangeLoadout(); }

void bg_flash_range_panel::onPage(int page) {
    auto picture = find<rt::Clip>("main");
    if (!picture) return;
    auto arm = picture->find<rt::Clip>("anim.arm");
    if (page == kArmPage && arm) arm->playFrom(2);
    if (page == kPicturePage) {
        // A random frame of [0, 120): a draw of 0 shows frame 1.
        picture->playFrom(rt::randomInt(kPictureFrames));
        if (arm) arm->showFrame(kArmFrame);
    }
}

// The notice of the lent loadout over the card, each time the card is set up
// (the machine has just put a fresh overlay on top).
void bg_flash_range_panel::onCard() {
    if (!main_class || !main_class->ammo) return;
    rt::Ptr<ammoClip> ammo = main_class->ammo;
    ammo->showFrame(kNoticePage);
    if (auto title = ammo->find<rt::TextField>("txt_title2")) title->setText(text("premiumGun", 0));
    ammo->addEventListener(rt::Ev::Click, this, kNoticeKey, [this](rt::Event& e) { noticeClicked(e); });
}

void bg_flash_range_panel::noticeClicked(rt::Event& e) {
    // The listener sits on the whole overlay, so clicks on anything but the button are dropped
    // here.
    if (!e.target || e.target->name() != "btn_ok" || !main_class || !main_class->ammo) return;
    rt::Ptr<ammoClip> ammo = main_class->ammo;
    ammo->showFrame(1);
    okSound_.play();
    // Detached while the overlay is still there, with the same owner and key as in onCard(), which
    // adds a new listener at the next card.
    ammo->removeEventListener(rt::Ev::Click, this, kNoticeKey);
    main_class->removeAmmo();
}

// Only the way home restores here; after the mission, the range scene's remover() does it.
void bg_flash_range_panel::onHome() { loadout::restore(); }

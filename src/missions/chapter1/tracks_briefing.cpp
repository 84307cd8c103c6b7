/*
 * Drives the tracks briefing through the shared machine and adds a shop page after the card.
 * Execute either launches the mission or, while tut3 is set, shows the offer, whose buttons come
 * back through onControl(). item7h and item7o keep the result of a purchase outside the panel, so
 * setUpOffer() can show the right state on a later visit. Both ways to launch end in endCode().
 */
#include "missions/chapter1/tracks_briefing.hpp"

#include "shell/panel_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = panels::add<bg_tracks_panel>("bg_tracks_panel");

void setField(const rt::Node& root, const std::string& name, const std::string& text) {
    if (auto f = root.find<rt::TextField>(name)) f->setText(text);
}
void show(const rt::Node& root, const std::string& name, bool visible) {
    if (auto n = root.find(name)) n->setVisible(visible);
}
}  // namespace

bg_tracks_panel::bg_tracks_panel(the_game* main) : BriefingMachine(main, "bg_tracks_panel", values()) {}

briefing::Settings bg_tracks_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.turnLimit = kOffer;  // the card turns on to the offer
    s.textList = "tracks/line";
    s.startTrack = 1;
    s.gameType = 1;
    s.sceneClass = "bg_tracks";
    s.cardRow = 5;
    s.fadePages = {9};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    s.rightPages = {2, 3, 4, 7, 8, 9, 10, 11};
    s.leftPages = {1, 5, 6, kOffer};
    s.cardSide = briefing::Side::Keep;
    s.exitReplaysFader = true;
    s.ratingPrompt = briefing::RatingPrompt{0, 1, false, true};
    s.tapLine = "////////TRACKS PANEL CLICKED//////////";
    return s;
}

void bg_tracks_panel::onExecute() {
    if (globalVar::tut3) {
        // The offer in place of the launch, until the distance lesson is done.
        playTap();
        myText->setText("");
        showFrame(kOffer);
        setUpOffer();
        return;
    }
    rt::log("// TRACKS PANEL EXECUTE **");
    endCode();
}

void bg_tracks_panel::onControl(const std::string& name) {
    if (name == "okButton") {
        // Launches directly: during the lesson tut3 is still set here, and going through
        // onExecute() would only show the offer again.
        rt::log("// TRACKS OK BUTTON**");
        endCode();
    } else if (name == "ranger") {
        // With item7h set a tap does nothing, so the price is taken only once.
        if (!globalVar::item7h) buyRangeFinder();
    } else if (name == "msg_credit") {
        if (main_class && main_class->ammo) main_class->ammo->showFrame(2);
        closeMessage();
    } else if (name == "msg_close") {
        closeMessage();
        playTap();
    }
}

void bg_tracks_panel::onPage(int page) {
    // A page turn reaches the offer through here; onExecute() jumps to it and calls setUpOffer()
    // itself.
    if (page == kOffer) setUpOffer();
}

void bg_tracks_panel::setUpOffer() {
    if (main_class) main_class->addAmmo();
    myText->setText("");
    show(*this, "msg_credit", false);
    show(*this, "msg_close", false);
    setField(*this, "text1", line(12));
    const bool on = globalVar::item7o;
    show(*this, "box", on);
    setField(*this, "txt_title", on ? "" : text("items", 6));
    setField(*this, "text2", on ? "" : text("item", 13));
    setField(*this, "txt_sale", on ? "" : text("sale", 2));
}

void bg_tracks_panel::buyRangeFinder() {
    if (credit::spend(kRangeFinderPrice)) {
        rt::Sound("ui_purchase").play();
        // The overlay only shows the sum, as "-690"; without it the purchase still stands.
        if (main_class && main_class->ammo) {
            rt::Ptr<ammoClip> ammo = main_class->ammo;
            setField(*ammo, "moneyAnim.anim.money", "-" + std::to_string(kRangeFinderPrice));
            if (auto anim = ammo->find<rt::Clip>("moneyAnim")) anim->playFrom(2);
        }
        globalVar::item7h = true;
        globalVar::item7o = true;
        show(*this, "box", true);
        return;
    }
    if (auto msg = find<rt::Clip>("msg")) {
        msg->showFrame(2);
        setField(*msg, "title1", text("error", 11));
        setField(*msg, "title2", text("error", 12));
    }
    rt::Sound("ui_message").play();
    // The two buttons are looked up on the panel and not in msg, so they are switched apart from
    // it, here and in closeMessage().
    show(*this, "msg_credit", true);
    show(*this, "msg_close", true);
}

void bg_tracks_panel::closeMessage() {
    if (auto msg = find<rt::Clip>("msg")) msg->showFrame(1);
    show(*this, "msg_credit", false);
    show(*this, "msg_close", false);
}

void bg_tracks_panel::endCode() {
    // A second call finds the panel closed and does nothing. The overlay goes before the base
    // class launches.
    if (closed()) return;
    if (main_class) main_class->removeAmmo();
    BriefingMachine::endCode();
}

/*
 * Drives a briefing from its current frame, which is the record of the page the player is on.
 * Being put on the stage runs entry, which starts the music, writes the mission globals and calls
 * setText. After that a stage-wide tap handler moves the frame and has setText fill the new page,
 * so the frame has to change before that call. setText ends in a speech bubble, the mission card
 * or a launch. Launch and home both go through close, whose closed_ flag turns later taps and
 * exits into no-ops.
 */
#include "missions/briefing_machine.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/device/device.hpp"
#include "shell/panel_host.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "shell/weapon_picker.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

namespace briefing {

namespace {
const char* const kClickKey = "briefing.clicked";
const char* const kEntryKey = "briefing.entry";
const char* const kRatingKey = "briefing.rating";
const char* const kFrameKey = "briefing.frame";

// A row outside the list counts as no medal, so a short list gives a plain badge instead of a read
// past its end.
int medal(const std::string& list, int row) {
    const std::vector<int>& v = globalVar::list(list);
    return row >= 0 && row < static_cast<int>(v.size()) ? v[static_cast<size_t>(row)] : 0;
}

void setField(const rt::Node& root, const std::string& path, const std::string& text) {
    // A missing field is skipped silently, so callers may fill fields that a panel's art does not
    // have.
    if (auto f = root.find<rt::TextField>(path)) f->setText(text);
}
}  // namespace

BriefingMachine::BriefingMachine(the_game* main, const std::string& symbol, Settings settings)
    : BriefingPanel(main, symbol), settings_(std::move(settings)) {
    // A limit left at 0 becomes the card page here, so later code can compare with turnLimit
    // directly: with cardPage 12, page 11 still turns and page 12 does not.
    if (settings_.turnLimit == 0) settings_.turnLimit = settings_.cardPage;
    stop();  // the panel stands on the page shown
    if (auto mark = find<rt::Clip>("mark")) mark->stop();

    // The speech field: size 26, left aligned, black, growing downwards from
    // its left edge as it wraps; out of sight until page 1 is laid out.
    myText = rt::make<rt::TextField>();
    rt::TextFormat format;
    format.font = kSpeechFont;
    format.size = kSpeechSize;
    format.color = kBubbleInk;
    format.align = rt::TextAlign::Left;
    myText->setDefaultTextFormat(format);
    myText->embedFonts = globalVar::local == "en";
    myText->selectable = false;
    myText->setAutoSize(rt::AutoSize::Left);
    myText->setMultiline(true);
    myText->setWordWrap(true);
    myText->setY(-1000);
    addChild(myText);

    // The entry waits for the stage because it needs the parent as host, and because its hooks are
    // virtual: called from this constructor they would not reach a mission's overrides.
    rt::onFirstAddedToStage(*this, kEntryKey, [this] { entry(); });
}

// Null while the panel has no parent or sits under another kind of node, so callers test the
// result before use.
the_panel_itself* BriefingMachine::host() const { return dynamic_cast<the_panel_itself*>(parentRaw()); }

std::string BriefingMachine::text(const std::string& path, int index) const {
    return main_class ? main_class->myXML.text(path, index) : std::string();
}

std::string BriefingMachine::line(int index) const { return text(settings_.textList, index); }

int BriefingMachine::trackOf(int page) const {
    int track = settings_.startTrack;
    // The map runs in ascending page order, so the last match wins: with start track 1 and
    // switches to 2 at page 5 and to 4 at page 9, page 4 gives 1, page 7 gives 2 and page 9 gives
    // 4.
    for (const auto& [from, t] : settings_.trackSwitches)
        if (from <= page) track = t;
    return track;
}

bool BriefingMachine::gateOpen() const {
    auto fader = find<rt::Clip>("fader");
    // Art without a fader counts as fully faded, so no gate can hold its pages.
    const int frame = fader ? fader->currentFrame() : INT_MAX;
    const bool first = currentFrame() == 1;
    // The bounds differ by one frame: at fader frame 50 FirstPageFrom50 lets page 1 turn, while
    // EveryPageAbove50 still waits for 51.
    switch (settings_.fadeGate) {
        case FadeGate::FirstPageAbove30: return !first || frame > 30;
        case FadeGate::FirstPageFrom50: return !first || frame >= 50;
        case FadeGate::EveryPageAbove50: return frame > 50;
    }
    return true;
}

// ---------------------------------------------------------------------------
// entry

void BriefingMachine::entry() {
    if (globalVar::playMusic) {
        if (auto h = host()) {
            h->musicNum = settings_.startTrack;
            h->playMusic();
        }
    } else if (auto x = find<rt::Clip>("img_x")) {
        x->showFrame(2);
    }
    onEntry();
    if (settings_.gameType) globalVar::gametype = *settings_.gameType;
    if (settings_.resetPlayBonus) globalVar::playBonus = false;
    if (settings_.sceneClass) globalVar::mission = *settings_.sceneClass;
    // The mission globals must be set by now, because setText launches at once when the first page
    // is the launch page, and the launch may read them.
    setText();
    if (closed_) return;  // a panel whose first page launches
    addClick();
    if (settings_.everyFrame)
        addEventListener(rt::Ev::EnterFrame, this, kFrameKey, [this](rt::Event&) {
            if (!closed_) onFrame();
        });
    if (const auto& p = settings_.ratingPrompt; p && !globalVar::rated && globalVar::rateNum == p->whenRateNum)
        openRatingPrompt();
    afterEntry();
}

void BriefingMachine::addClick() {
    // The listener sits on the stage, not on the panel, so leaving the stage does not end it;
    // removeClick takes it off by the same owner and key.
    rt::stage()->addEventListener(rt::Ev::Click, this, kClickKey, [this](rt::Event& e) { clicked(e); });
}

void BriefingMachine::removeClick() { rt::stage()->removeEventListener(rt::Ev::Click, this, kClickKey); }

void BriefingMachine::close() {
    // Nothing resets this flag, so a closed panel stays closed. It is set before any launch, which
    // makes a second way out stop at its own test.
    closed_ = true;
    removeClick();
    removeEventListener(rt::Ev::EnterFrame, this, kFrameKey);
    if (pan_) pan_->stop();
}

// ---------------------------------------------------------------------------
// taps

void BriefingMachine::clicked(rt::Event& e) {
    // A panel taken off the stage by anything but its own ways out hears no tap.
    if (closed_ || !onStage() || !beforeTap(e)) return;
    // With ignoreAllTaps off, the controls keep working while the prompt is open; the page turn at
    // the end tests rating for itself.
    if (rating && settings_.ratingPrompt && settings_.ratingPrompt->ignoreAllTaps) return;
    if (!settings_.tapLine.empty()) rt::log(settings_.tapLine);
    const std::string name = e.target ? e.target->name() : std::string();
    // Each test stands by itself: one tap can meet several.
    if (name == "exit" && currentFrame() < settings_.cardPage) exitTapped();
    if (name == "mute") muteTapped();
    if (name == "home") {
        homer();
        return;
    }
    if (name == "rewind") rewind();
    if (name == "execute") onExecute();
    // "execute" may just have launched and closed the panel, and the same tap must not go on to
    // act on it.
    if (closed_) return;
    if (name == "okButton" && settings_.tutorialPage) {
        // Cleared before the launch, so the next "execute" finds the flag down and launches
        // without this page.
        globalVar::flag(settings_.tutorialPage->flag) = false;
        endCode();
        return;
    }
    if (settings_.picker != Picker::None) pickerTapped(name);
    onControl(name);
    if (closed_) return;
    // The page turn looks at the height of the tap only, so a tap on a
    // control below the line turns the page as well.
    const int page = currentFrame();
    if (page < settings_.turnLimit && !settings_.noTurnPages.count(page) && e.stageY > kTurnLine && !rating &&
        gateOpen()) {
        nextFrame();
        setText();
    }
}

void BriefingMachine::exitTapped() {
    const int page = currentFrame();
    int target = settings_.cardPage;
    // With cardPage 12 and exitVia 8, "exit" on page 3 goes to page 8, and on page 8 or later it
    // goes to page 12.
    if (settings_.exitVia && page < *settings_.exitVia) target = *settings_.exitVia;
    showFrame(target);
    if (settings_.exitReplaysFader) replayFader();
    playTap();
    setText();
}

void BriefingMachine::muteTapped() {
    the_panel_itself* h = host();
    auto x = find<rt::Clip>("img_x");
    if (globalVar::playMusic) {
        playTap();
        if (h) h->stopMusic();
        // The menu music a rewind left playing stops too.
        if (settings_.menuMusicFrom > 0 && main_class) main_class->stopMusic();
        globalVar::playMusic = false;
        if (x) x->showFrame(2);
    } else {
        globalVar::playMusic = true;
        // From menuMusicFrom on the host is not started, or its track would play along with the
        // menu music.
        if (menuMusicAt(currentFrame())) {
            if (main_class) main_class->playMusic();
        } else if (h) {
            if (settings_.musicOn == MusicOn::PageTrack) h->musicNum = trackOf(currentFrame());
            h->playMusic();
        }
        if (x) x->showFrame(1);
    }
}

void BriefingMachine::onExecute() {
    const auto& tut = settings_.tutorialPage;
    if (tut && globalVar::flag(tut->flag))
        showTutorialPage();
    else
        endCode();
}

void BriefingMachine::showTutorialPage() {
    // The caller has to know that tutorialPage is set, as it is dereferenced without a test.
    const TutorialPage& tut = *settings_.tutorialPage;
    playTap();
    myText->setText("");
    // The frame moves without setText, so no page hook, track switch or card filling runs for this
    // page.
    showFrame(tut.page);
    hideBubble();
    for (const auto& [field, index] : tut.fields) setField(*this, field, line(index));
}

void BriefingMachine::pickerTapped(const std::string& name) {
    if (!main_class) return;
    // Built anew for each tap around the card's own clip, so the panel holds no picker between
    // taps.
    PickGun picker(gunPick(), main_class->myXML, PickGun::Rules::briefing());
    if (!picker.clip()) return;
    const bool pistol = settings_.picker == Picker::Pistol;
    if (name == "picker" || name == "picker2") {
        // The card's opener shows the panel's own page; a pistol card has no
        // assault-rifle page.
        if (pistol && name == "picker2") return;
        picker.open(pistol ? PickGun::Page::Pistol : PickGun::Page::Rifle);
        if (pistol) {
            if (auto a = picker.clip()->find("arrow2")) a->setX(306);
        } else {
            // All three variants can be picked: no lock badge, no pointers.
            if (auto lock = picker.clip()->find("lock2")) lock->setVisible(false);
            for (const char* a : {"arrow2", "arrow3"})
                if (auto n = picker.clip()->find(a)) n->setY(-100);
        }
    } else {
        picker.handle(name);  // gun1 .. gun3 on the page it shows
    }
}

// ---------------------------------------------------------------------------
// pages

Side BriefingMachine::sideOf(int page) const {
    // Right is tested first, so a page listed in both sets goes right, and a card page listed in
    // either set ignores cardSide.
    if (settings_.rightPages.count(page)) return Side::Right;
    if (settings_.leftPages.count(page)) return Side::Left;
    if (page == settings_.cardPage && settings_.cardSide) return *settings_.cardSide;
    return settings_.otherSide;
}

void BriefingMachine::replayFader() {
    if (auto f = find<rt::Clip>("fader")) f->playFrom(1);
}

bool BriefingMachine::menuMusicAt(int page) const {
    // The first test is needed because the default 0 would otherwise put every page in the menu
    // range.
    return settings_.menuMusicFrom > 0 && page >= settings_.menuMusicFrom;
}

// The screen manager owns the menu music from here: it starts (music on) and
// is flagged as playing only through its own start, and the manager's
// background and foreground handling restarts it rather than a host track.
void BriefingMachine::handMusicToMenu() {
    if (!main_class) return;
    main_class->soundStatus = "menu";
    // A copy that a stop of all sounds ended is still flagged: start afresh.
    main_class->stopMusic();
    main_class->playMusic();
}

void BriefingMachine::switchTrack(int track, int page) {
    the_panel_itself* h = host();
    if (!h) return;
    h->stopMusic();
    if (menuMusicAt(page)) {
        h->musicNum = track;
        handMusicToMenu();
        return;
    }
    // While the music is off the host's track number stays as it was; with MusicOn::PageTrack,
    // muteTapped works the track out from the page when the music comes back.
    if (globalVar::playMusic) {
        h->musicNum = track;
        h->playMusic();
    }
}

void BriefingMachine::setText() {
    const Settings& s = settings_;
    const int page = currentFrame();
    const bool card = page == s.cardPage && s.cardForm == CardForm::Card;
    // The card has no speech: it reads no line.
    auto fixed = s.fixedText.find(page);
    myText->setText(card ? "" : fixed != s.fixedText.end() ? fixed->second : line(page));
    if (auto mark = find<rt::Clip>("mark")) mark->playFrom(1);
    if (s.fadePages.count(page)) replayFader();
    // Keep leaves the flag as the last page set it, so the side depends on how the page was
    // reached: a jump by "exit" can give another side than turning page by page.
    if (const Side side = sideOf(page); side != Side::Keep) left = side == Side::Left;
    for (const ChapterCard& card : s.chapterCards) {
        if (card.page != page) continue;
        setField(*this, "chapter.titles.title1", text(card.titlePath, card.titleIndex));
        setField(*this, "chapter.titles.desc1", text(card.descPath, card.descIndex));
    }
    if (auto phone = s.phoneField.find(page); phone != s.phoneField.end()) setField(*this, "txt", line(phone->second));
    if (auto sw = s.trackSwitches.find(page); sw != s.trackSwitches.end()) switchTrack(sw->second, page);
    for (const Pan& p : s.pans)
        if (p.page == page) pan(p.x);
    // The hook runs before the layout, so text it puts into myText is still measured for the
    // bubble.
    onPage(page);
    // The card form alone decides what the card page means, so card and launchHere are never both
    // true.
    const bool launchHere = page == s.cardPage && s.cardForm != CardForm::Card;
    if (card) {
        fillCard();
        hideBubble();
    } else {
        layoutBubble(s.darkPages.count(page) > 0, s.unraisedPages.count(page) == 0);
    }
    // The onPage hook may have closed the panel already, and launching then would be a second way
    // out.
    if (!launchHere || closed_) return;
    close();
    if (s.cardForm == CardForm::OwnLaunch) {
        ownLaunch();
    } else if (the_panel_itself* h = host()) {
        h->launch_game_2();
    }
}

void BriefingMachine::fillCard() {
    const Settings& s = settings_;
    myText->setText("");
    // The text lists run one ahead of the medal rows: cardRow 4 reads entry 5 here but row 4 of
    // the medal lists below.
    setField(*this, "mission", text("missionName", s.cardRow + 1));
    setField(*this, "objective", text("objective", s.cardRow + 1));
    // Frame 2 needs a medal value of exactly 1 and a badge setting that allows it: AccuracyOnly
    // holds the head badge on frame 1, None holds both there.
    if (auto head = find<rt::Clip>("headshot"))
        head->showFrame(s.badges == Badges::Both && medal(s.headList, s.cardRow) == 1 ? 2 : 1);
    if (auto acc = find<rt::Clip>("accuracy"))
        acc->showFrame(s.badges != Badges::None && medal(s.accList, s.cardRow) == 1 ? 2 : 1);
    if (s.cardOverlay && main_class) main_class->addAmmo();
    // Filling the card closes the picker again, whatever page it was left on.
    if (s.picker != Picker::None)
        if (auto pick = gunPick()) pick->showFrame(PickGun::kClosed);
    onCard();
}

void BriefingMachine::pan(double x) {
    auto picture = find<rt::Clip>(settings_.panClip);
    if (!picture) return;
    // Two tweens on the same x would overwrite each other, so the old one ends first. The new one
    // starts where the picture stands and takes the full panSeconds however short the way.
    if (pan_) pan_->stop();
    pan_ = rt::Tween::start(picture, rt::Prop::X, rt::ease::ExpoOut, picture->x(), x, settings_.panSeconds);
}

void BriefingMachine::layoutBubble(bool dark, bool raise) {
    // On top of the page's art.
    if (raise) {
        // Adding the field again makes it the last child, which is drawn in front.
        removeChild(myText);
        addChild(myText);
    }
    rt::TextFormat format = myText->defaultTextFormat();
    format.color = dark ? kBubbleLight : kBubbleInk;
    myText->setDefaultTextFormat(format);
    // At the default 15 units per character a line of 20 gets 300 and one of 48 reaches the cap of
    // 720; a longer line keeps 720 and wraps, so it grows in height instead.
    const double width = std::min(settings_.unitsPerChar * static_cast<double>(myText->length()), settings_.widthCap);
    myText->setWidth(width);
    auto mark = find<rt::Clip>("mark");
    // The mark is the bubble's anchor; without it the field keeps the place it had before.
    if (!mark) {
        rt::log("BRIEFING - > NO MARK ON PAGE " + std::to_string(currentFrame()));
        return;
    }
    // Undoes hideBubble, which matters when a rewind leads from the card back to a page with
    // speech.
    mark->setVisible(true);
    // The bubble is drawn in the mark's own coordinates towards +x: the mark
    // faces the side of the text, also on pages that keep the side before.
    mark->setScaleX(std::abs(mark->scaleX()) * (left ? 1 : -1));
    myText->setY(mark->y());
    myText->setX(left ? mark->x() + settings_.leftOffset : mark->x() - width);
    rt::Graphics& g = mark->graphics();
    g.clear();
    g.lineStyle(4, 0x000000);
    g.beginFill(dark ? 0x000000 : kBubbleLight);
    // The height is read only now, after the width has settled the wrapping. For a width of 300
    // the box runs from -7 to 321 along the mark's x; at scale 1 and offset 8 the text covers 8 to
    // 308. On a Right page the mirrored mark turns the box to -321 to 7, around text from -300 to
    // 0.
    g.drawRoundRect(-7, -6, width + 28, myText->height() + 10, 5);
    g.endFill();
}

// Pages without speech (the card, a tutorial page after it) show no bubble:
// the field goes out of sight and the mark is hidden with its drawing.
void BriefingMachine::hideBubble() {
    myText->setY(kTextOutOfSight);
    if (auto mark = find<rt::Clip>("mark")) {
        mark->graphics().clear();
        mark->setVisible(false);
    }
}

// ---------------------------------------------------------------------------
// ways out

void BriefingMachine::rewinder() {
    // With a limit of 9 the back key rewinds from page 8 but does nothing on page 9.
    if (settings_.backRewindBelow > 0 && currentFrame() >= settings_.backRewindBelow) return;
    rewind();
}

void BriefingMachine::rewind() {
    if (closed_) return;
    // Page 1 is passed because the frame has not moved yet; the current page could lie in the menu
    // range and send the start track to the menu music instead.
    if (settings_.rewindMusic) switchTrack(settings_.startTrack, 1);
    showFrame(1);
    // Restarting the fader also shuts the gate on page 1 again, so a tap cannot turn the page
    // until the fader has run on.
    replayFader();
    playTap();
    setText();
}

void BriefingMachine::homer() {
    if (closed_) return;
    rt::Ptr<rt::Node> keep = self();  // the host lets go of the panel
    // All sounds stop before startSound_ plays further down; the other way round its click would
    // be cut off.
    rt::SoundMixer::stopAll();
    close();
    // The overlay belongs to the screen manager and its listener captures this panel, so it has to
    // go before the panel does.
    if (main_class && main_class->ammo) main_class->ammo->removeEventListener(rt::Ev::MouseUp, this, kRatingKey);
    onHome();
    if (main_class) {
        main_class->remove_panel();
        main_class->select_the_level();
    }
    startSound_.play();
    // remove_panel may have detached the panel already, hence the test.
    if (parentRaw()) removeFromParent();
}

void BriefingMachine::endCode() {
    if (closed_) return;
    close();
    if (the_panel_itself* h = host()) h->launch_game();
}

// ---------------------------------------------------------------------------
// the rating prompt

void BriefingMachine::openRatingPrompt() {
    const RatingPrompt& p = *settings_.ratingPrompt;
    if (!main_class) return;
    rating = true;
    // This comes first because the lines below use main_class->ammo without a test.
    main_class->addAmmo();
    // Changed on opening, not on an answer: as long as setRateNum differs from whenRateNum, the
    // next entry does not open this prompt or pay again.
    globalVar::rateNum = p.setRateNum;
    if (p.markRatedAtOpen) globalVar::rated = true;
    rt::Ptr<ammoClip> ammo = main_class->ammo;
    ammo->showFrame(11);
    setField(*ammo, "txt_title", text("newRate", 2));
    const std::string amount = "+" + std::to_string(p.credit);
    setField(*ammo, "moneyAnim.anim.money", amount);
    if (auto anim = ammo->find<rt::Clip>("moneyAnim")) anim->playFrom(2);
    credit::earn(p.credit);
    ammo->addEventListener(rt::Ev::MouseUp, this, kRatingKey, [this](rt::Event& e) { ratingReleased(e); });
}

void BriefingMachine::ratingReleased(rt::Event& e) {
    if (!rating || !main_class || !main_class->ammo) return;
    rt::Ptr<ammoClip> ammo = main_class->ammo;
    const std::string name = e.target ? e.target->name() : std::string();
    if (name == "btn_ok") {
        ammo->showFrame(12);
        playTap();
        setField(*ammo, "txt_please", text("newRate", 1));
        setField(*ammo, "txt_yes", text("yes", 0));
        setField(*ammo, "txt_no", text("no", 0));
    } else if (name.size() == 5 && name.compare(0, 4, "btn_") == 0 && name[4] >= '1' && name[4] <= '5') {
        // The test above admits "btn_1" to "btn_5" only; "btn_3" gives 3 stars and shows frame 4
        // of the stars clip.
        stars = name[4] - '0';
        playTap();
        if (auto s = ammo->find<rt::Clip>("stars")) s->showFrame(stars + 1);
    } else if (name == "btn_rate") {
        // Rated only when the store page did open.
        if (rt::device::openURL(rt::device::setting("rating_url"))) globalVar::rated = true;
        // The prompt closes whether or not the page opened; only the rated flag depends on that.
        ratingDone();
    } else if (name == "btn_no") {
        ratingDone();
    }
}

void BriefingMachine::ratingDone() {
    // This can also be called from outside the prompt's own buttons, so it does nothing unless the
    // prompt is open.
    if (!rating) return;
    playTap();
    if (main_class && main_class->ammo) {
        main_class->ammo->showFrame(1);
        // The listener goes while the overlay is still at hand, before removeAmmo takes it away.
        main_class->ammo->removeEventListener(rt::Ev::MouseUp, this, kRatingKey);
        main_class->removeAmmo();
    }
    rating = false;
}

}  // namespace briefing

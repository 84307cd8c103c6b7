/*
 * Runs the armoury as one clip whose current frame is the page: the overview, the scope and item
 * grids, and a page per rifle, scope or item. A stage listener sends taps to clicked, which picks
 * the action from the page and the target's name. Buying and equipping go to the armoury
 * functions, and the pages are then redrawn from ownership and globalVar. Purchases and equipping
 * from a page end in startUp, which rebuilds the overview. A frame listener refreshes changed
 * pages and scrolls the rifle list, and remover saves and detaches the screen.
 */
#include "armoury/armoury_screen.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/sound/sound.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/mission_scene.hpp"
#include "shell/play_screen.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "shell/trophies.hpp"
#include "shell/weapon_picker.hpp"
#include "state/global_state.hpp"

using armoury::Kind;

namespace {

// Listener names: a listener is removed by the same name it was added under, so both calls must
// use the same constant.
const char* const kClick = "rifles.click";
const char* const kFrame = "rifles.update";
const char* const kBack = "rifles.checkKeypress";
const char* const kTut = "rifles.tut";
const char* const kPress = "rifles.listPress";
const char* const kMove = "rifles.listMove";
const char* const kRelease = "rifles.listRelease";
const char* const kRow = "rifles.row";

// Both numbers are indexes into globalVar::trophyArray, not counts of rifles or scopes.
constexpr int kAllRifles = 36, kAllScopes = 45;  // the collection trophies
constexpr int kTutItem = 4;
// Speed added by one press of a list button. The speed drops by 1 before each move, so a press
// from rest moves the list 19 + 18 + ... + 1 = 190 units unless an end stops it.
constexpr double kButtonStep = 20;
// The list's y runs from kListBottom, its lower bound, up to this value; scrolling down makes y
// smaller.
constexpr double kTop = 0;

// The bars in catalogue order, with their caption fields.
const char* const kBars[] = {"Acc", "Range", "Reload", "Rof", "Recoil"};
const char* const kCaptions[] = {"txt_accuracy", "txt_range", "txt_reload", "txt_rof", "txt_recoil"};
constexpr int kCaptionText = 8;  // rifle[8] .. rifle[12]

// Indexed by the numeric value of Kind, so the order must match the enum: rifle, scope, item.
const char* const kKindPrefix[] = {"gun", "scope", "item"};

bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// The number after `prefix` in a control name ("buy_gun12" -> 12), 0 when none.
int numberAfter(const std::string& name, const std::string& prefix) {
    // At most two characters may follow the prefix, so "gun123" gives 0. So does "scopeBack",
    // which lets callers test for a numbered control without first ruling out the other names.
    if (!startsWith(name, prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 2) return 0;
    int n = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

}  // namespace

rifles::rifles(the_game* main) : MenuScreen(main, "rifles") {
    // The set-up waits for the stage, since added registers stage listeners and looks at the frame
    // the opener may have chosen.
    setClassName("rifles");
    stop();
    rt::onFirstAddedToStage(*this, "rifles.added", [this] { added(); });
}

// The sampler's callback captures this screen and the timer may be running if the screen goes
// without remover, so both timers are stopped here.
rifles::~rifles() {
    if (sampler_) sampler_->stop();
    tapWindow_.cancel();
}

// Entries count from 1 and each kind has consecutive frames, so scope 3 is at kFirstScope + 2. The
// range of n is not checked here; callers keep it within the catalogue.
int rifles::pageOf(Kind kind, int n) {
    switch (kind) {
        case Kind::Rifle: return kFirstRifle + n - 1;
        case Kind::Scope: return kFirstScope + n - 1;
        case Kind::Item: return kFirstItem + n - 1;
    }
    return kOverview;
}

// The inverse of pageOf: frame kFirstScope + 2 gives Scope and 3. When it returns false, kind and
// n are left as they were, so callers must test the result before reading them.
bool rifles::pageEntry(int frame, Kind& kind, int& n) {
    for (Kind k : {Kind::Rifle, Kind::Scope, Kind::Item}) {
        const int first = pageOf(k, 1);
        if (frame >= first && frame < first + armoury::count(k)) {
            kind = k;
            n = frame - first + 1;
            return true;
        }
    }
    return false;
}

bool rifles::overPanel() const { return dynamic_cast<BriefingPanel*>(parentRaw()) != nullptr; }

// Frame 1 of the message clip is its closed state and frame 2 the open one; a page without the
// clip counts as closed.
bool rifles::messageShows() const {
    auto msg = clip("msg");
    return msg && msg->currentFrame() == 2;
}

// Frame 1 is the closed tutorial, so frames 2, 3 and 4 are steps 1, 2 and 3, and 0 means that none
// shows.
int rifles::tutorialStep() const {
    auto tut = clip("tut");
    return tut && tut->currentFrame() > 1 ? tut->currentFrame() - 1 : 0;
}

// ---------------------------------------------------------------------------
// setting up and the per-frame update

void rifles::added() {
    memory_ = {};
    auto st = rt::stage();
    st->addEventListener(rt::Ev::Click, this, kClick, [this](rt::Event& e) { clicked(e); });
    addEventListener(rt::Ev::EnterFrame, kFrame, [this](rt::Event&) { update(); });
    // The vertical position is set by the first update on the overview, not here.
    nudgePending_ = true;
    // When opened on another frame, the screen sets up no picker and takes no back key. keyHeld_
    // records this, so that remover hands back just what was taken.
    if (currentFrame() == kOverview) {
        setUpOverview();
        st->addEventListener(rt::Ev::KeyDown, this, kBack, [this](rt::Event& e) { checkKeypress(e); });
        keyHeld_ = true;
    }
}

// What the overview needs on the opening and on every return: the picker
// closed, the tutorial, the items 5 and 6 tie-break, the bars.
void rifles::setUpOverview() {
    picker_ = std::make_unique<PickGun>(find<rt::Clip>("gunPick"), main_class->myXML, PickGun::Rules::armoury());
    picker_->close();
    if (globalVar::tutrifle) showTutorial();
    armoury::tieBreak();
    setBars();
}

void rifles::update() {
    // Guards against a frame event that arrives after remover has begun to take the screen apart.
    if (closed_) return;
    const int f = currentFrame();
    if (f == kOverview) {
        if (nudgePending_) {
            main_class->setY(kNudgeY);
            nudgePending_ = false;
        }
        if (auto lock = find("lock_scope")) lock->setVisible(armoury::scopeLocked());
        for (int i = 0; i < 3; ++i) setText("txt_btn" + std::to_string(i + 1), text("riflebtn", i));
        if (auto gun = clip("gunDisplay")) {
            gun->showFrame(globalVar::gunSelect);
            if (auto scope = gun->find<rt::Clip>("scope")) scope->showFrame(globalVar::scopeSelect);
            // An item's parts list may hold null entries, which are skipped. One item can switch
            // several parts of the drawn gun.
            for (int i = 1; i <= 6; ++i)
                for (const char* part : armoury::item(i).parts)
                    if (part)
                        if (auto p = gun->find(part)) p->setVisible(armoury::switchedOn(i));
        }
    }
    Kind kind;
    int n;
    if (pageEntry(f, kind, n) && kind == Kind::Rifle && armoury::isFixedSight(n)) setText("warn_txt", text("rifle", 7));
    // Catches a page change made without showPage, such as an opener choosing the frame.
    // refreshPage records the frame, so an unchanged page is not refreshed again.
    if (refreshedFrame_ != f) refreshPage();
    if (listening_) scrollList();
}

// ---------------------------------------------------------------------------
// pages

void rifles::showPage(int frame) {
    // Refreshing here fills the labels before the next update, and also covers a return to the
    // same frame, which update would not notice.
    showFrame(frame);
    refreshedFrame_ = 0;
    refreshPage();
}

// A page's owned badge or buy label, name and lines; nothing on the grids
// and the overview.
void rifles::refreshPage() {
    const int f = currentFrame();
    refreshedFrame_ = f;
    Kind kind;
    int n;
    if (!pageEntry(f, kind, n)) return;
    const bool have = armoury::owned(kind, n);
    if (kind == Kind::Rifle) rt::log(have ? "OWEND SET VISIBLE" : "OWEND SET INVISIBLE");
    if (auto badge = find("owned")) badge->setVisible(have);
    if (have) setText("owned.txt", text("equip", 0));
    if (auto label = find("buyNow")) label->setVisible(!have);
    static const char* const kNames[] = {"rifles", "scopes", "items"};
    // Entries count from 1 but texts from 0: rifle 12 reads index 11 of "rifles". The table above
    // follows the order of Kind.
    setText("txt_name", text(kNames[static_cast<int>(kind)], n - 1));
    if (kind == Kind::Scope) {
        setText("txt_zoom", text("rifle", 14));
        setText("txt_view", text("rifle", 15));
    } else if (kind == Kind::Item) {
        // An item has two neighbouring texts, the first for "plus" and the next for "desc".
        const armoury::ItemEntry& it = armoury::item(n);
        setText("plus", text(it.lines, it.lineIndex));
        setText("desc", text(it.lines, it.lineIndex + 1));
    }
}

void rifles::setBars() {
    // Two sets of bars allow a comparison: those without a suffix show the equipped rifle, those
    // ending in "2" the rifle whose page is open.
    setBarSet("", globalVar::gunSelect);
    Kind kind;
    int n;
    if (pageEntry(currentFrame(), kind, n) && kind == Kind::Rifle) {
        setBarSet("2", n);
        setText("txt_name", text("rifles", n - 1));
        setText("txt_current", text("rifle", 13));
    }
}

void rifles::setBarSet(const std::string& suffix, int gun) {
    // A rifle number outside the catalogue leaves the bars as they are, rather than asking for
    // values that do not exist.
    if (gun < 1 || gun > armoury::kRifles) return;
    const auto values = armoury::bars(gun);
    for (int s = 0; s < armoury::kStats; ++s) {
        const armoury::Bar& b = values[static_cast<size_t>(s)];
        // The names are put together from the stat and the suffix: "barAcc" and "numAcc" for the
        // equipped rifle, "barAcc2" and "numAcc2" for the page's.
        if (auto bar = clip(std::string("bar") + kBars[s] + suffix)) {
            bar->showFrame(b.value);
            if (auto mark = bar->find("bonus")) mark->setVisible(b.bonus);
        }
        setText(std::string("num") + kBars[s] + suffix, std::to_string(b.number));
        // The captions have no second set, so the pass for the equipped rifle fills them.
        if (suffix.empty()) setText(kCaptions[s], text("rifle", kCaptionText + s));
    }
}

// Back to the overview: frame 1, the list stopped, the trophies, the
// tutorial, the tie-break and the fixed sight's give-back, the bars.
void rifles::startUp() {
    showPage(kOverview);
    // Releasing the old picker first matters: a plain assignment would build the new one while the
    // old still existed for the same clip.
    if (picker_) picker_.reset();
    picker_ = std::make_unique<PickGun>(find<rt::Clip>("gunPick"), main_class->myXML, PickGun::Rules::armoury());
    picker_->close();
    stopList();
    // The position is kept in globalVar, so the next opening of the list from the overview resumes
    // there. It is stored after stopList has ended the glide.
    globalVar::listPos2 = listY_;
    nudgePending_ = true;
    collectionTrophies();
    if (globalVar::tutrifle) showTutorial();
    armoury::tieBreak();
    // memory_ also goes to equipRifle and buy, and this call uses what they left in it. The bars
    // follow last, so that they show the equipment after the adjustments.
    armoury::giveScopeBack(memory_);
    setBars();
}

void rifles::openRiflePage(int frame, bool fromOverview) {
    showPage(frame);
    setBars();
    // Coming from the overview restores the saved position and starts the list's listeners. Moving
    // between rifle pages skips this, so the list stays where it is and its listeners stay on.
    if (fromOverview) {
        listY_ = std::clamp(globalVar::listPos2, kListBottom, kTop);
        velocity_ = 0;
        listen(true);
    }
    placeList();
    if (auto l = find("list")) {
        // Only the rows inside the list's window show and take taps.
        if (auto window = find("listWindow"); window && !l->mask()) l->setMask(window);
        // Owned rifles lose their shade; for the others the present alpha is written back, so the
        // shade stays as drawn.
        for (int r = 1; r <= armoury::kRifles; ++r)
            if (auto shade = l->find("gun" + std::to_string(r))) shade->setAlpha(armoury::owned(Kind::Rifle, r) ? 0 : shade->alpha());
        if (auto check = l->find<rt::Clip>("rifleCheck")) check->showFrame(globalVar::gunSelect);
        // Undoes pageOf: the page of rifle 12 puts the arrow on frame 12, while the check mark
        // stands at the equipped rifle.
        if (auto arrow = l->find<rt::Clip>("arrow")) arrow->showFrame(frame - kFirstRifle + 1);
    }
}

void rifles::openScopeGrid() {
    showPage(kScopeGrid);
    for (int s = 1; s <= armoury::kScopes; ++s)
        if (armoury::owned(Kind::Scope, s))
            if (auto shade = find("scope" + std::to_string(s))) shade->setAlpha(0);
    if (auto check = clip("scopeCheck")) {
        // A selected scope numbered above kScopes has no cell in the grid, so its check mark is
        // hidden.
        check->setVisible(globalVar::scopeSelect <= armoury::kScopes);
        check->showFrame(globalVar::scopeSelect);
    }
}

// With `marks` the grid shows what is owned (shades cleared) and what is on
// (check marks); without, as the tutorial shows it, every shade as drawn and
// no check mark.
void rifles::openItemGrid(bool marks) {
    showPage(kItemGrid);
    for (int i = 1; i <= armoury::kItems; ++i) {
        if (marks && armoury::owned(Kind::Item, i))
            if (auto shade = find("item" + std::to_string(i))) shade->setAlpha(0);
        if (auto check = find("itemCheck" + std::to_string(i))) check->setAlpha(marks && armoury::switchedOn(i) ? 1 : 0);
    }
}

// The step controls keep to the pages of one kind: there is nothing beyond
// the first and the last.
void rifles::step(int by) {
    Kind kind;
    int n;
    if (!pageEntry(currentFrame(), kind, n)) return;
    // On scope 1 a step of -1 gives 0 and the method returns before the sound and the nudge.
    const int next = n + by;
    if (next < 1 || next > armoury::count(kind)) return;
    sound(by < 0 ? "ui_previous" : "ui_next");
    nudgeX(by < 0 ? kPrevX : kNextX);
    // Rifle pages also need their bars, list position and arrow renewed; showPage is enough for
    // the other kinds.
    if (kind == Kind::Rifle)
        openRiflePage(pageOf(kind, next), false);
    else
        showPage(pageOf(kind, next));
}

// ---------------------------------------------------------------------------
// taps

void rifles::clicked(rt::Event& e) {
    // The listener sits on the stage and hears taps anywhere, so targets outside this screen are
    // dropped.
    if (closed_ || !e.target || !contains(e.target)) return;
    const std::string n = e.target->name();
    rt::log("RIFLE CLICK: " + n);
    const int f = currentFrame();
    // kind has no value unless onPage is true, so each test below checks onPage first.
    Kind kind;
    int entry = 0;
    const bool onPage = pageEntry(f, kind, entry);

    // An open message takes over the screen: its two buttons work and other taps end here without
    // effect.
    if (messageShows()) {
        if (n == "btn_close2") {
            sound("ui_back");
            showMessage(false);
        } else if (n == "btn_credit2") {
            sound("ui_click");
            // Without a supplies overlay (over a briefing panel) the control
            // only closes the message.
            if (main_class->ammo) main_class->ammo->showFrame(2);
            showMessage(false);
        }
        return;
    }
    // The overview handles its own controls and returns, so the page and grid controls below
    // cannot act on it.
    if (f == kOverview) {
        if (n == "btnRifles") {
            sound("ui_next");
            nudgeX(kOpenX);
            openRiflePage(pageOf(Kind::Rifle, globalVar::gunSelect), true);
        } else if (n == "btnScopes") {
            if (armoury::scopeLocked()) return;
            sound("ui_next");
            nudgeX(kOpenX);
            openScopeGrid();
        } else if (n == "btnItems") {
            sound("ui_next");
            nudgeX(kOpenX);
            openItemGrid();
        } else if (n == "picker" || n == "picker2") {
            if (picker_) picker_->handle(n);
        } else if (n == "backOut") {
            remover();
        }
        return;
    }
    // Each back control is tied to its page: grids and rifle pages lead to the overview, scope and
    // item pages to their grid.
    if (n == "btnBack" && (f == kScopeGrid || f == kItemGrid)) {
        sound("ui_back");
        nudgeX(kBackX);
        startUp();
    } else if (n == "gunBack" && onPage && kind == Kind::Rifle) {
        sound("ui_back");
        nudgeX(kBackX);
        startUp();
    } else if (n == "scopeBack" && onPage && kind == Kind::Scope) {
        sound("ui_back");
        nudgeX(kBackX);
        openScopeGrid();
    } else if (n == "itemBack" && onPage && kind == Kind::Item) {
        sound("ui_back");
        nudgeX(kBackX);
        openItemGrid();
    } else if (n == "btnPrev" || n == "btnNext") {
        step(n == "btnPrev" ? -1 : 1);
    } else if (n == "moveDown" && onPage && kind == Kind::Rifle) {
        // Positive speed lowers y, which scrolls down. At the bottom a press is ignored, so no
        // speed builds up there.
        if (listY_ > kListBottom) {
            velocity_ += kButtonStep;
            sound("ui_next");
        }
    } else if (n == "moveUp" && onPage && kind == Kind::Rifle) {
        velocity_ -= kButtonStep;
        sound("ui_previous");
    } else if (f == kScopeGrid && numberAfter(n, "scope") > 0) {
        const int s = numberAfter(n, "scope");
        if (s > armoury::kScopes) return;
        // An owned scope is equipped at once and the overview returns; one not owned opens its
        // page, where it can be bought.
        if (armoury::owned(Kind::Scope, s)) {
            sound("ui_levelselect");
            nudgeX(kOpenX);
            armoury::equipScope(s);
            startUp();
        } else {
            sound("ui_next");
            nudgeX(kOpenX);
            showPage(pageOf(Kind::Scope, s));
        }
    } else if (f == kItemGrid && numberAfter(n, "item") > 0) {
        const int i = numberAfter(n, "item");
        if (i > armoury::kItems) return;
        nudgeX(kOpenX);
        if (armoury::owned(Kind::Item, i)) {
            if (!armoury::switchItem(i)) return;  // item 3 refused by rifle 12: no sound
            sound("ui_levelselect");
            // All the marks are redrawn, not just the tapped one, so a change that the switch
            // causes in another item shows too.
            for (int k = 1; k <= armoury::kItems; ++k)
                if (auto check = find("itemCheck" + std::to_string(k))) check->setAlpha(armoury::switchedOn(k) ? 1 : 0);
        } else {
            sound("ui_next");
            showPage(pageOf(Kind::Item, i));
        }
    } else if (n == "owned" && onPage && armoury::owned(kind, entry)) {
        // The badge equips a rifle or scope or switches an item on, then goes back to the
        // overview, which shows the result.
        sound("ui_levelselect");
        if (kind == Kind::Rifle) {
            rt::log("OWNED TAP");
            stopList();
            globalVar::listPos2 = listY_;
            armoury::equipRifle(entry, memory_);
        } else if (kind == Kind::Scope) {
            armoury::equipScope(entry);
        } else {
            armoury::switchItemOn(entry);
        }
        startUp();
    } else if (onPage && n == "buy_" + std::string(kKindPrefix[static_cast<int>(kind)]) + std::to_string(entry)) {
        // The control's number must match the open page: on rifle 12 "buy_gun12" buys and
        // "buy_gun11" does nothing.
        buy(kind, entry);
    }
}

// ---------------------------------------------------------------------------
// buying

void rifles::buy(Kind kind, int n) {
    // armoury::buy makes the purchase and this method shows its outcome. An entry already owned
    // changes nothing and makes no sound.
    switch (armoury::buy(kind, n, memory_)) {
        case armoury::Buy::Owned: return;
        case armoury::Buy::Short:
            sound("ui_message");
            showMessage(true);
            return;
        case armoury::Buy::Bought: purchased(armoury::price(kind, n)); return;
    }
}

void rifles::purchased(int price) {
    if (auto p = clip("purchase")) p->playFrom(1);
    // The overlay is optional; without it the purchase still completes, but no amount such as
    // "-500" is animated.
    if (main_class->ammo) {
        main_class->ammo->playMoneyAnim("-" + std::to_string(price), 2);
    }
    // Returning through startUp also checks the collection trophies, so the purchase that
    // completes a collection awards its trophy at once.
    startUp();
}

void rifles::showMessage(bool on) {
    auto msg = clip("msg");
    if (!msg) return;
    // The frame changes before the texts are set, so the lookups run against the open message.
    msg->showFrame(on ? 2 : 1);
    if (on) {
        setText("msg.title1", text("error", 11));
        setText("msg.title2", text("error", 12));
    }
    // The picker's clip gives way to the message and comes back when it closes.
    if (auto pick = find("gunPick")) pick->setVisible(!on);
}

// ---------------------------------------------------------------------------
// collection trophies

void rifles::collectionTrophies() {
    auto all = [](Kind kind) {
        for (int i = 1; i <= armoury::count(kind); ++i)
            if (!armoury::owned(kind, i)) return false;
        return true;
    };
    for (auto [trophy, kind] : {std::pair{kAllRifles, Kind::Rifle}, std::pair{kAllScopes, Kind::Scope}}) {
        // A trophy is skipped when the array is too short to hold it or its entry is no longer 0.
        if (globalVar::trophyArray.size() <= static_cast<size_t>(trophy) || globalVar::trophyArray[static_cast<size_t>(trophy)] != 0)
            continue;
        // The award is tried just when the whole kind is owned, and the ding plays if award
        // reports success.
        if (all(kind) && trophies::award(trophy))
            if (auto ding = clip("trophyDing")) ding->play();
    }
}

// ---------------------------------------------------------------------------
// the rifle tutorial

void rifles::setTut(int frame, const char* field, int textIndex) {
    auto tut = clip("tut");
    if (!tut) return;
    tut->showFrame(frame);
    if (field) setText(std::string("tut.") + field, text("rifle", textIndex));
}

void rifles::showTutorial() {
    auto tut = clip("tut");
    if (!tut) return;
    // Step one has two texts, while setTut fills one field, so the description is set separately.
    setTut(2, "txt_tut", 0);
    setText("tut.txt_desc", text("rifle", 1));
    tut->addEventListener(rt::Ev::Click, this, kTut, [this](rt::Event& e) { tutClicked(e); });
}

void rifles::endTutorial() {
    // Clearing the flag is what keeps startUp and setUpOverview from showing the tutorial again.
    globalVar::tutrifle = false;
    if (auto tut = clip("tut")) {
        tut->showFrame(1);
        tut->removeEventListener(rt::Ev::Click, this, kTut);
    }
}

void rifles::tutClicked(rt::Event& e) {
    if (closed_ || !e.target) return;
    const std::string n = e.target->name();
    if (n == "btn_item") {
        sound("ui_next");
        // The tutorial leads from the overview to the item grid, then to the page of item
        // kTutItem, then to the purchase. The page changes first and the tutorial's frame is set
        // on top of it.
        openItemGrid(false);
        setTut(3, "txt_desc", 5);
    } else if (n == "btn_locked") {
        sound("ui_next");
        showPage(pageOf(Kind::Item, kTutItem));
        setTut(4, "txt_desc", 6);
    } else if (n == "btn_buy") {
        // This must come before purchased: that calls startUp, which would reopen the tutorial
        // while tutrifle was still set.
        endTutorial();
        // If the item is owned, the || stops before buy is called. An owned item and a failed
        // purchase both end with the message sound, and the page stays open.
        if (armoury::owned(Kind::Item, kTutItem) || armoury::buy(Kind::Item, kTutItem, memory_) != armoury::Buy::Bought) {
            sound("ui_message");
            return;
        }
        purchased(armoury::item(kTutItem).price);
    } else if (n == "btn_close") {
        sound("ui_next");
        endTutorial();
    }
}

// ---------------------------------------------------------------------------
// the back key

void rifles::checkKeypress(rt::Event& e) {
    if (closed_ || e.keyCode != rt::key::Back) return;
    // The key is consumed before any branch, so Back counts as handled even when nothing below
    // reacts to it.
    e.consume();
    const int f = currentFrame();
    if (f == kOverview) {
        // The picker is asked first; if it uses the key, the armoury stays open.
        if (picker_ && picker_->backKey()) return;
        remover();
        return;
    }
    // Ended before leaving the page, because startUp would otherwise show the tutorial again.
    if (tutorialStep() > 0) endTutorial();
    if (messageShows()) {
        sound("ui_back");
        showMessage(false);
        return;
    }
    Kind kind;
    int n;
    if (f == kScopeGrid || f == kItemGrid) {
        sound("ui_back");
        nudgeX(kBackX);
        startUp();
    } else if (pageEntry(f, kind, n)) {
        sound("ui_back");
        nudgeX(kBackX);
        // Rifles have no grid of their own, so their pages return straight to the overview.
        if (kind == Kind::Rifle)
            startUp();
        else if (kind == Kind::Scope)
            openScopeGrid();
        else
            openItemGrid();
    }
}

// ---------------------------------------------------------------------------
// the rifle list

void rifles::listen(bool on) {
    auto l = find("list");
    // Set even when no list is found, since update reads this flag to decide whether to scroll.
    listening_ = on;
    if (!l) return;
    if (on) {
        l->addEventListener(rt::Ev::MouseDown, this, kPress, [this](rt::Event& e) { listPressed(e); });
        l->addEventListener(rt::Ev::Click, this, kRow, [this](rt::Event& e) { rowTapped(e); });
    } else {
        l->removeEventListener(rt::Ev::MouseDown, this, kPress);
        l->removeEventListener(rt::Ev::Click, this, kRow);
    }
}

void rifles::listPressed(rt::Event& e) {
    dragging_ = true;
    // Both positions start at the finger, so the drag begins with speed 0 and not with a jump from
    // the previous drag.
    latestY_ = sampledY_ = e.stageY;
    if (!sampler_) {
        sampler_ = rt::Timer::create(kSampleMs);
        // The sampled position trails the latest by up to one timer period; scrollList takes the
        // drag speed from the gap between them.
        sampler_->onTimer([this] { sampledY_ = latestY_; });
    }
    sampler_->reset();
    sampler_->start();
    tapOpen_ = true;
    tapWindow_.cancel();
    // A row tap counts while this window is open; a longer press is taken as a drag. The previous
    // window is cancelled first, so that it cannot close the new one early.
    tapWindow_ = rt::delay(kTapWindowMs, [this] { tapOpen_ = false; }, this);
    // The finger may move and lift anywhere: the stage hears both.
    auto st = rt::stage();
    st->addEventListener(rt::Ev::MouseMove, this, kMove, [this](rt::Event& m) { listMoved(m); });
    st->addEventListener(rt::Ev::MouseUp, this, kRelease, [this](rt::Event& r) { listReleased(r); });
}

void rifles::listMoved(rt::Event& e) {
    if (dragging_) latestY_ = e.stageY;
}

void rifles::listReleased(rt::Event&) {
    // The speed is left alone, so the list glides on after the finger lifts until scrollList has
    // worn it down.
    dragging_ = false;
    if (sampler_) sampler_->stop();
    auto st = rt::stage();
    st->removeEventListener(rt::Ev::MouseMove, this, kMove);
    st->removeEventListener(rt::Ev::MouseUp, this, kRelease);
}

void rifles::rowTapped(rt::Event& e) {
    if (!tapOpen_ || !e.target) return;
    const int r = numberAfter(e.target->name(), "gun");
    if (r < 1 || r > armoury::kRifles) return;
    sound("ui_next");
    nudgeX(kOpenX);
    // Passing false keeps the list where the player tapped it.
    openRiflePage(pageOf(Kind::Rifle, r), false);
}

// Drags, the glide, the row taps, the sampler and the tap window stop.
void rifles::stopList() {
    // The release handler ignores its event, so an empty one serves to end a drag, and it also
    // works when none is under way.
    rt::Event none;
    listReleased(none);
    listen(false);
    tapWindow_.cancel();
    tapOpen_ = false;
    velocity_ = 0;
}

void rifles::scrollList() {
    // A finger that moved up from 300 to 270 gives floor(30 / 6) = 5. The step below makes that 4,
    // so the list moves up 4 this frame. Whole speeds matter, as steps of 1 then reach 0 exactly.
    if (dragging_) velocity_ = std::floor((sampledY_ - latestY_) / 6);
    if (velocity_ > 0)
        velocity_ -= 1;
    else if (velocity_ < 0)
        velocity_ += 1;
    listY_ = std::clamp(listY_ - velocity_, kListBottom, kTop);
    placeList();
}

void rifles::placeList() {
    if (auto l = find("list")) l->setY(listY_);
    // The ratio is 0 at the top and 1 at the bottom, so halfway down the tab stands at half of
    // kTabTravel, rounded down and with its sign dropped.
    if (auto tab = find("bar.tab")) tab->setY(std::abs(std::floor(listY_ / kListBottom * kTabTravel)));
}

// ---------------------------------------------------------------------------
// closing

void rifles::remover() {
    if (closed_) return;
    // Set before anything else, so a second call or a late event finds the screen closed.
    closed_ = true;
    rt::log("RIFLE REMOVER!");
    globalVar::saveShared();
    auto st = rt::stage();
    if (keyHeld_) {
        st->removeEventListener(rt::Ev::KeyDown, this, kBack);
        keyHeld_ = false;
        // Must run while the screen still has its parent, because the opener is found through it.
        handBackKey();
    }
    st->removeEventListener(rt::Ev::Click, this, kClick);
    removeEventListener(rt::Ev::EnterFrame, kFrame);
    if (auto tut = clip("tut")) tut->removeEventListener(rt::Ev::Click, this, kTut);
    picker_.reset();
    // Runs before the children go, since it looks up the list to remove its listeners, and before
    // the sampler is released.
    stopList();
    sampler_.reset();
    rt::Ptr<rt::Node> hold = self();  // a handler of this screen may be running
    removeChildren();
    removeFromParent();  // else every opening stays on its opener
}

// The opener takes its back key again: the hub and the later menus, a play
// screen, or a scene shown as its own screen (the brawl). A briefing panel
// gave none up: the armoury over it never held the key.
void rifles::handBackKey() {
    // An opener of none of these types, or no parent at all, gets nothing, since each cast then
    // gives null.
    rt::Node* opener = parentRaw();
    if (auto* play = dynamic_cast<PlayScreen*>(opener))
        play->addKeypress();
    else if (auto* menu = dynamic_cast<MenuScreen*>(opener))
        menu->addKeypress();
    else if (auto* scene = dynamic_cast<MissionScene*>(opener))
        scene->addKeypress();
}

// ---------------------------------------------------------------------------
// helpers

void rifles::sound(const char* name) const { rt::Sound(name).play(); }

// Moves main_class, not this screen.
void rifles::nudgeX(double x) const { main_class->setX(x); }

std::string rifles::text(const std::string& path, int index) const { return main_class->myXML.text(path, index); }

void rifles::setText(const std::string& path, const std::string& value) const {
    // A field that the current page lacks is skipped, which lets setBars and refreshPage name
    // fields without checking that they exist.
    if (auto t = find<rt::TextField>(path)) t->setText(value);
}

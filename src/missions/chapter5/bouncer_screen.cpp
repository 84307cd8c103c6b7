/*
 * Plays the brawl as three rounds, each a main frame of the fighter with an animation of its own,
 * and closes it with a win or fail page. update() watches the animation: it starts the fight,
 * moves on to the next round and weighs the blocked punches at the check frame. punch() judges a
 * tap by minFrame, maxFrame and blockFrame, which update() reloads with the round. Other taps are
 * sorted by name in clicked(). The ways out call remover() first; after it, removed_ turns late
 * events and timers away.
 */
#include "missions/chapter5/bouncer_screen.hpp"

#include "missions/chapter5/subway_briefing.hpp"
#include "play/hint_box.hpp"
#include "runtime/events/stage_entry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/analytics.hpp"
#include "shell/menu_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

namespace {

const bool registered = scenes::add<bg_bouncer>("bg_bouncer");

// Listeners are added and removed by owner and key, since the lambdas themselves could not be
// matched again; remover() relies on these same names.
const char* const kClick = "bouncer.click";
const char* const kPunch = "bouncer.punch";
const char* const kFrame = "bouncer.update";
const char* const kKey = "bouncer.keypress";
const char* const kActivate = "bouncer.activate";
const char* const kDeactivate = "bouncer.deactivate";
const char* const kShown = "bouncer.shown";

void sound(const char* name) { rt::Sound(name).play(); }

const char* const kMedalLists[] = {"bonusAcc",   "bonusHead",   "bonusAcc_2", "bonusHead_2",
                                   "bonusAcc_3", "bonusHead_3", "bonusAcc_4", "bonusHead_4"};

}  // namespace

// The rows must stay in playing order: update() takes the row after the current one as the next
// round, and current() finds a row by the main frame less one.
const std::array<bg_bouncer::Round, 3>& bg_bouncer::rounds() {
    static const std::array<Round, 3> table = {{
        {1, 240, 285, 312, 343, 427, the_game::kFromLeftX},
        {2, 60, 86, 243, 269, 360, the_game::kFromRightX},
        {3, 151, 167, 298, 319, 500, the_game::kFromLeftX},
    }};
    return table;
}

bg_bouncer::bg_bouncer(the_game* main) : MissionScene(main, "bg_bouncer") {
    // A win clears lock_subway, so a brawl built after it pays 0.
    money = globalVar::lock_subway ? kFirstWin : 0;
    hintNum = bonusArray = kStoryPosition;
    objective = text("obj/line", 21);
    ambience = rt::Sound("ambience_city1");
    ambChannel = ambience.play(0, 99);
    // The page's visibility doubles as the sign that the fight is over (see endShows), so it must
    // be hidden from the start.
    if (auto ender = clip("ender")) ender->setVisible(false);
    // knockOut() takes frame 1 as "not knocked out yet".
    if (auto death = clip("deathClip")) death->showFrame(1);

    addEventListener(rt::Ev::Click, this, kClick, [this](rt::Event& e) { clicked(e); });
    addEventListener(rt::Ev::EnterFrame, this, kFrame, [this](rt::Event&) { update(); });
    if (auto fighter = clip("main")) {
        fighter->addEventListener(rt::Ev::Click, this, kPunch, [this](rt::Event&) { punch(); });
    }
    setText("loadScreen.objective.txt", objective);

    HintBox::Values hint;
    hint.price = hintCost;
    hint.line = [] { return kStoryPosition; };
    hint_ = std::make_unique<HintBox>(main_class, clip("ender"), std::move(hint));

    rt::onFirstAddedToStage(*this, kShown, [this] { added(); });
}

bg_bouncer::~bg_bouncer() {
    // The callbacks hold a plain `this`, so neither may outlive the screen.
    interval.cancel();
    returnStep_.cancel();
}

std::string bg_bouncer::text(const std::string& path, int index) const {
    return main_class ? main_class->myXML.text(path, index) : std::string();
}

void bg_bouncer::setText(const std::string& path, const std::string& value) const {
    if (auto t = find<rt::TextField>(path)) t->setText(value);
}

int bg_bouncer::round() const {
    auto fighter = clip("main");
    return fighter ? fighter->currentFrame() : 0;
}

rt::Ptr<rt::Clip> bg_bouncer::roundAnim() const { return clip("main.anim"); }

bool bg_bouncer::endShows() const {
    auto ender = clip("ender");
    return ender && ender->visible();
}

const bg_bouncer::Round& bg_bouncer::current() const {
    const int r = round();
    // Without a fighter, or on a frame outside 1 to 3, the first row stands in, so the index stays
    // within the table.
    return rounds()[r >= 1 && r <= 3 ? r - 1 : 0];
}

// ---------------------------------------------------------------------------
// shown, the back key and the background

void bg_bouncer::added() {
    if (removed_) return;
    if (auto p = clip("pauser")) p->setVisible(false);
    addKeypress();
    auto st = rt::stage();
    st->addEventListener(rt::Ev::Activate, this, kActivate, [this](rt::Event&) { activated(); });
    st->addEventListener(rt::Ev::Deactivate, this, kDeactivate, [this](rt::Event&) { deactivated(); });
}

void bg_bouncer::addKeypress() {
    // The flag prevents a second listener when the key is handed back, and a removed brawl does
    // not take it again.
    if (keypressOn || removed_) return;
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kKey, [this](rt::Event& e) { checkKeypress(e); });
    keypressOn = true;
}

void bg_bouncer::removeKeypress() {
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kKey);
    keypressOn = false;
}

void bg_bouncer::checkKeypress(rt::Event& e) {
    rt::log("<<<<<<<<<<    BOUNCER KEYRPESS");
    if (e.keyCode != rt::key::Back || removed_) return;
    e.consume();
    if (endShows()) {
        // On the end page the back key leaves for the hub and keeps the attempt's shot counters.
        toHub(false);
    } else if (rt::frameRate() >= 10) {
        // The frame rate serves as the pause flag: a paused brawl stands at 0, a running one at
        // 48, or at 24 just after a return. canPause is false while a pause is still setting in.
        if (canPause) setPause();
    } else {
        setUnpause();
    }
}

void bg_bouncer::setPause() {
    if (removed_ || endShows()) return;
    rt::log("SET PAUSE HAPPENING!");
    canPause = false;
    // The return from the background calls this without asking canPause, so a freeze still pending
    // is dropped before a new one is set.
    interval.cancel();
    if (auto p = clip("pauser")) p->setVisible(true);
    rt::SoundMixer::stopAll();
    // The freeze comes a step later, which leaves time for the pause overlay to appear before the
    // frames stop.
    interval = rt::delay(
        kPauseStepMs,
        [this] {
            if (removed_) return;
            canPause = true;
            rt::setFrameRate(0);
        },
        this);
}

void bg_bouncer::setUnpause() {
    if (removed_) return;
    // setPause() stopped every sound, so the ambience has to be started afresh.
    ambChannel = ambience.play(0, 99);
    rt::setFrameRate(48);
    if (auto p = clip("pauser")) p->setVisible(false);
}

void bg_bouncer::deactivated() {
    // Frozen at once and without the overlay; that follows on the return, in activated().
    if (!removed_) rt::setFrameRate(0);
}

void bg_bouncer::activated() {
    if (removed_) return;
    if (endShows()) {
        rt::setFrameRate(48);
        return;
    }
    // A return in mid-fight leads into the pause, not back into the fight: the frames run at 24
    // for one step, then setPause() shows the overlay and freezes them again.
    rt::setFrameRate(24);
    // Several activations in a row leave one pending step.
    returnStep_.cancel();
    returnStep_ = rt::delay(
        kPauseStepMs,
        [this] {
            if (!removed_) setPause();
        },
        this);
}

// ---------------------------------------------------------------------------
// the fight

void bg_bouncer::update() {
    if (removed_) return;
    auto fighter = clip("main");
    if (!fighter) return;
    // The animation is looked up on each call, because the round can change within the same
    // update.
    auto on = [&](int mainFrame, int animFrame) {
        auto anim = roundAnim();
        return fighter->currentFrame() == mainFrame && anim && anim->currentFrame() == animFrame;
    };
    const auto& r = rounds();
    auto intro = clip("loadScreen");
    // The first round stands on its frame 1 until the loading screen has come far enough.
    if (on(1, 1) && intro && intro->currentFrame() >= kFightStarts) roundAnim()->play();
    for (size_t i = 0; i + 1 < r.size(); ++i)
        if (on(r[i].mainFrame, r[i].endFrame)) {
            // punch() reads these members, so they must change together with the round. `hit` is
            // not reset: blocked punches add up over all three rounds.
            minFrame = r[i + 1].minFrame;
            maxFrame = r[i + 1].maxFrame;
            blockFrame = r[i + 1].blockFrame;
            fighter->showFrame(r[i + 1].mainFrame);
        }
    if (on(r[2].mainFrame, r[2].endFrame) && !endShows()) {
        showWin();
        // The win page is up, so the checks below must not run for this update.
        return;
    }
    // At its check frame a round plays on while fewer than kBlockedToLose punches have been
    // blocked; otherwise the player goes down.
    for (const Round& round : r)
        if (on(round.mainFrame, round.checkFrame)) {
            // No vibration on this platform.
            if (hit < kBlockedToLose)
                roundAnim()->play();
            else
                knockOut();
        }
    auto death = clip("deathClip");
    // showFail() takes the frame listener off, so the fail page is filled once.
    if (death && death->currentFrame() == kKnockedOut) showFail();
}

void bg_bouncer::punch() {
    rt::log("<<<<<<<<<<    BOUNCER PUNCH");
    auto anim = roundAnim();
    if (removed_ || !anim) return;
    const int f = anim->currentFrame();
    // Both bounds are exclusive: a tap on minFrame or maxFrame itself does not land. It counts as
    // blocked if it comes before blockFrame, as does a tap before the window opens; from
    // blockFrame on, a tap outside the window has no effect.
    if (minFrame < f && f < maxFrame) {
        anim->playFrom("punch");
    } else if (f < blockFrame) {
        ++hit;
        anim->playFrom("blocked");
    } else {
        return;
    }
    // Reached by landed and blocked punches alike; the side comes from the round's row.
    if (main_class) main_class->setX(current().nudgeX);
}

void bg_bouncer::knockOut() {
    auto death = clip("deathClip");
    // The stopped animation stays on its check frame, so update() calls this again while the death
    // clip plays; the test lets it start once.
    if (!death || death->currentFrame() != 1) return;
    death->play();
    rt::SoundMixer::stopAll();
    if (auto anim = roundAnim()) anim->stop();
}

// ---------------------------------------------------------------------------
// the end page

void bg_bouncer::fillEndTexts(int buttons) {
    // The number in the field's name is also the text's index: txt_btn2 gets the "ender" text of
    // index 2.
    for (int i = 0; i < buttons; ++i) setText("ender.txt_btn" + std::to_string(i), text("ender", i));
}

void bg_bouncer::showWin() {
    // Both listeners go first, so neither another update nor a punch can reach a fight already
    // won.
    removeEventListener(rt::Ev::EnterFrame, this, kFrame);
    if (auto fighter = clip("main")) fighter->removeEventListener(rt::Ev::Click, this, kPunch);

    for (const char* name : kMedalLists) {
        std::vector<int>& medals = globalVar::list(name);
        // The bounds test leaves out a list too short to hold the brawl's row.
        if (kMedalRow < static_cast<int>(medals.size())) medals[kMedalRow] = 1;
    }

    auto ender = clip("ender");
    if (ender) {
        ender->setVisible(true);
        ender->showFrame(kWinLayout);
        for (const char* hidden : {"img_picture", "img_bonus", "gunPick"})
            if (auto n = ender->find(hidden)) n->setVisible(false);
    }
    fillEndTexts(4);
    setText("ender.txt_title", text("hud", 0));
    setText("ender.txt_desc1", text("hud", 1));
    setText("ender.txt_desc4", text("hud", 4));

    rt::SoundMixer::stopAll();
    sound("ui_win");
    // `money` was fixed when the screen was built, so clearing the lock further down does not
    // change what is paid or shown.
    credit::earn(money);
    if (main_class) {
        main_class->addAmmo();
        if (main_class->ammo) main_class->ammo->playMoneyAnim("+" + std::to_string(money), 2);
    }
    // Must come before the lock is cleared: the won count and the analytics event belong to the
    // first win.
    if (globalVar::lock_subway) {
        globalVar::add(globalVar::won);
        gui_analytics::setAnalytics("mission_win");
    }
    globalVar::lock_subway = false;
    setText("ender.moneyEarn", std::to_string(money));
    setText("ender.moneyTotal", std::to_string(globalVar::money));
    // Lets clicked() pass taps on to endControl(); before this the end page's buttons do nothing.
    endButtons_ = true;
    // Stored now: a window closed on the end page keeps the credit, the
    // medals and the opened subway.
    globalVar::saveShared();
}

void bg_bouncer::showFail() {
    sound("ui_fail");
    if (main_class) main_class->addAmmo();
    removeEventListener(rt::Ev::EnterFrame, this, kFrame);
    auto ender = clip("ender");
    if (ender) {
        ender->setVisible(true);
        // The hint buttons answer on the fail page alone; the win page leaves this flag unset.
        failHandler_ = true;
        ender->showFrame(kFailLayout);
        if (auto pic = ender->find("img_picture")) pic->setVisible(false);
    }
    fillEndTexts(3);
    setText("ender.txt_title", text("hud", 5));
    if (auto pick = find("ender.gunPick")) pick->setVisible(false);
    endButtons_ = true;
    globalVar::saveShared();
}

// ---------------------------------------------------------------------------
// taps

void bg_bouncer::clicked(rt::Event& e) {
    rt::log("<<<<<<<<<<    BOUNCER CLICKED 2");
    if (removed_ || !e.target) return;
    // Taps on the armoury are the armoury's own.
    if (armoury_ && armoury_->parentRaw() == this) return;
    rt::Ptr<rt::Node> hold = self();  // a way out removes this screen
    // Copied, since a handler may remove the tapped node together with the screen.
    const std::string name = e.target->name();
    if (failHandler_) {
        rt::log("<<<<<<<<<<    BOUNCER CLICKED");
        // The handlers get the same name in turn and ignore those they do not know. One of them
        // may tear the screen down, hence the look at removed_ before the next.
        hintControl(name);
        if (removed_) return;
    }
    if (endButtons_) {
        endControl(name);
        if (removed_) return;
    }
    menuControl(name);
}

void bg_bouncer::endControl(const std::string& name) {
    if (name == "mainMenu") {
        rt::log("<<<<<<<<<<    BOUNCER MAIN MENU");
        toHub(true);
    } else if (name == "retry") {
        rt::log("<<<<<<<<<<    BOUNCER RETRY");
        retry();
    } else if (name == "cont") {
        auto ender = clip("ender");
        // endButtons_ is set on both pages, so the layout is checked here: the way to the next
        // mission is open after a win alone.
        if (!ender || ender->currentFrame() != kWinLayout) return;
        rt::log("<<<<<<<<<<    BOUNCER NEXT MISSION");
        // The city's ambience stays behind with the brawl.
        rt::SoundMixer::stopAll();
        nextMission();
    } else if (name == "rifle") {
        rt::log("<<<<<<<<<<    BOUNCER RIFLE MENU");
        openArmoury();
    }
}

void bg_bouncer::hintControl(const std::string& name) {
    ammoClip* ammo = main_class ? main_class->ammo.get() : nullptr;
    if (name == "btn_hint") {
        hint_->open();
    } else if (name == "btn_buy") {
        // Stored at once: a bought hint is not lost with the window.
        if (hint_->buy()) globalVar::saveShared();
    } else if (name == "btn_watch") {
        hint_->watch();
    } else if (name == "btn_back") {
        hint_->close();
        sound("ui_back");
    } else if (name == "btn_credit") {
        if (ammo) ammo->showFrame(2);
        hint_->hideMessage();
    } else if (name == "btn_close") {
        if (ammo) ammo->showFrame(1);
        hint_->hideMessage();
    }
}

void bg_bouncer::menuControl(const std::string& name) {
    // Called whatever the state, so the side menu works during the fight and on the end pages
    // alike.
    if (name == "touchOut") {
        if (auto menu = clip("menuClip")) menu->playFrom(2);
        if (auto img = clip("menuClip.img")) {
            img->showFrame(2);
            // Filled after the change to frame 2, so that the text goes to the field shown there.
            if (auto t = img->find<rt::TextField>("txt_obj")) t->setText(text("obj/line", 21));
            if (!globalVar::soundsOn)
                if (auto x = img->find<rt::Clip>("img_x")) x->showFrame(2);
        }
    } else if (name == "touchIn") {
        if (auto menu = clip("menuClip")) menu->playFrom(16);
        if (auto img = clip("menuClip.img")) img->showFrame(1);
    } else if (name == "touchHome") {
        toHub(false);
    } else if (name == "touchSound") {
        globalVar::soundsOn = !globalVar::soundsOn;
        // The sounds run on at volume 0, so nothing has to be restarted when they are switched on
        // again.
        rt::SoundMixer::setVolume(globalVar::soundsOn ? 1 : 0);
        if (auto x = clip("menuClip.img.img_x")) x->showFrame(globalVar::soundsOn ? 1 : 2);
    } else if (name == "btn_pause") {
        // Ignores the button while an earlier pause is still waiting for its freeze.
        if (!canPause) return;
        setPause();
        sound("ui_tap");
    } else if (name == "btn_unpause") {
        setUnpause();
    }
}

// ---------------------------------------------------------------------------
// the ways out

void bg_bouncer::toHub(bool zeroAttempt) {
    // Keeps this screen alive to the end of the call, though the host lets go of it on the way.
    rt::Ptr<rt::Node> hold = self();
    remover();
    if (zeroAttempt) globalVar::mshots = globalVar::mhits = 0;
    rt::SoundMixer::stopAll();
    sound("ui_click");
    if (!main_class) return;
    main_class->remove_special();
    main_class->select_the_level();
}

void bg_bouncer::retry() {
    rt::Ptr<rt::Node> hold = self();
    remover();
    // A new attempt starts with no shots and no hits counted.
    globalVar::mshots = globalVar::mhits = 0;
    rt::SoundMixer::stopAll();
    sound("ui_click");
    if (main_class) main_class->reset_special();
}

void bg_bouncer::openArmoury() {
    // The back key is given up before the armoury opens, so the brawl does not act on it
    // underneath.
    removeKeypress();
    sound("ui_click");
    if (!main_class) return;
    // Built by name: the armoury lives above the missions.
    armoury_ = screens::table().make("rifles", main_class);
    if (!armoury_) return;
    armoury_->setPosition(0, 0);
    // As a child of this screen the armoury also silences clicked(), which tests for exactly this
    // parent.
    addChild(armoury_);
}

void bg_bouncer::endCode() {
    // The old brawl's listeners and timers are gone before its successor is built.
    remover();
    globalVar::missionArray = {rt::make<bg_bouncer>(main_class)};
}

void bg_bouncer::nextMission() {
    remover();
    if (!main_class) return;
    // The briefing has to be in panelArray before the host is asked to play it.
    globalVar::panelArray = {rt::make<bg_subway_panel>(main_class)};
    main_class->play_the_panel();
}

void bg_bouncer::remover() {
    const bool first = !removed_;
    // Set before the rest, so that anything called back during the tear-down, such as the armoury
    // returning the key, finds the brawl closed.
    removed_ = true;
    interval.cancel();
    returnStep_.cancel();
    auto st = rt::stage();
    st->removeEventListener(rt::Ev::Activate, this, kActivate);
    st->removeEventListener(rt::Ev::Deactivate, this, kDeactivate);
    st->removeEventListener(rt::Ev::KeyDown, this, kKey);
    rt::cancelFirstAddedToStage(*this, kShown);
    removeEventListener(rt::Ev::Click, this, kClick);
    removeEventListener(rt::Ev::EnterFrame, this, kFrame);
    if (auto fighter = clip("main")) fighter->removeEventListener(rt::Ev::Click, this, kPunch);
    endButtons_ = failHandler_ = false;
    // A repeated call goes over the timers and listeners again but leaves the armoury and the
    // children, which the first call has dealt with.
    if (!first) return;
    // An armoury still open closes with the brawl (it saves; the key it
    // hands back finds the brawl gone).
    if (auto armoury = armoury_.as<MenuScreen>(); armoury && !armoury->closed()) armoury->remover();
    armoury_ = nullptr;
    removeChildren();
}

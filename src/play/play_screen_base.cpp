/*
 * Carries the parts the play screens share: it hosts a scene and a HUD, offers poll steps for the
 * derived update to call, and tears everything down again. The polls turn scene flags and HUD clip
 * frames into end pages, death or leaving. Timers, delays and listeners made through the helpers
 * here are recorded so that remover() can cancel them. Menu, retry and next mission all go through
 * remover(), which acts once; afterwards removed_ silences late callbacks. placeScene() has to run
 * before placeHud(), because the end screen is built on bg.
 */
#include "play/play_screen_base.hpp"

#include <algorithm>
#include <cmath>

#include "play/end_screen.hpp"
#include "play/kill_photo.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {

const char* const kKeypress = "play.keypress";
const char* const kActivate = "play.activate";
const char* const kDeactivate = "play.deactivate";
const char* const kMenu = "play.menu";

// Stands in for a missing scene, so that a screen opened without one shows
// its HUD and can be left instead of failing on every frame.
class NoScene : public MissionScene {
public:
    explicit NoScene(the_game* main) : MissionScene(main) { setClassName("noScene"); }
    void bulletPlace() override {}
    // Leaves a fresh NoScene in missionArray, so that a retry finds a scene to host there.
    void endCode() override { globalVar::missionArray = {rt::make<NoScene>(main_class)}; }
    void remover() override {}
};

void playSound(const char* sound) { rt::Sound(sound).play(); }

PlayScreenBase::ArmouryMaker& armouryMaker() {
    // Being local to the function, the maker is constructed on first use, so it can be registered
    // while other files' statics are still initialising.
    static PlayScreenBase::ArmouryMaker maker;
    return maker;
}

}  // namespace

PlayScreenBase::PlayScreenBase(the_game* main, Traits traits) : PlayScreen(main), traits_(std::move(traits)) {
    setClassName(traits_.className);
}

PlayScreenBase::~PlayScreenBase() {
    *alive_ = false;
    for (auto& t : timers_) t->stop();
    for (auto& d : delays_) d.cancel();
}

// ---------------------------------------------------------------------------
// building

void PlayScreenBase::placeScene(bool resetScale) {
    if (!globalVar::missionArray.empty() && globalVar::missionArray[0]) {
        bg = globalVar::missionArray[0];
    } else {
        rt::log("PLAY - > no scene in missionArray");
        bg = rt::make<NoScene>(main_class);
    }
    if (resetScale) bg->setScale(1);
    addChildAt(bg, 0);
    globalVar::currentMission = "[object " + bg->className() + "]";
}

void PlayScreenBase::placeHud() {
    hud = rt::Clip::make("hudClip");
    hud->setName("hud");
    hud->showFrame(traits_.hudFrame);
    addChild(hud);
    deathClip_ = hudClipAt("deathClip");
    count_ = hudClipAt("count");
    loadScreen_ = hudClipAt("loadScreen");
    if (auto p = hudClipAt("pauser")) p->setVisible(false);
    buildEndScreen();
}

void PlayScreenBase::buildEndScreen() {
    KillPhoto::Delays delays = KillPhoto::Delays::sniper();
    EndScreenSettings settings = EndScreenSettings::sniper();
    if (traits_.weapon == Weapon::Pistol) {
        delays = KillPhoto::Delays::pistol();
        settings = EndScreenSettings::pistol(globalVar::gametype == 4 ? 4 : 2);
    } else if (traits_.weapon == Weapon::AssaultRifle) {
        delays = KillPhoto::Delays::assaultRifle();
        settings = EndScreenSettings::assaultRifle();
    }
    // EndScreen takes a reference to the kill photo, so this is built first; by member order it is
    // also destroyed after the end screen.
    killPhoto_ = std::make_unique<KillPhoto>(*this, delays);
    killPhoto_->addBadge();
    badge = killPhoto_->badge;
    EndScreen::Hooks hooks;
    hooks.halt = [this] { onEndScreen(); };
    hooks.dropKeypress = [this] { removeKeypress(); };
    hooks.goToMenu = [this] { goToMenu(); };
    hooks.restartMission = [this] { restartMission(); };
    hooks.continueMission = [this] { continueMission(); };
    endScreen_ = std::make_unique<EndScreen>(*this, bg, *killPhoto_, std::move(settings), std::move(hooks));
}

void PlayScreenBase::listenHudMenu() {
    listen(hud, traits_.menuEvent, kMenu, [this](rt::Event& e) { menuTouched(e); });
}

void PlayScreenBase::onStageCommon(bool withKeypress) {
    if (!globalVar::games) globalVar::missionAdd = true;
    auto st = rt::stage();
    st->addEventListener(rt::Ev::Activate, this, kActivate, [this](rt::Event&) { activated(); });
    st->addEventListener(rt::Ev::Deactivate, this, kDeactivate, [this](rt::Event&) { deactivated(); });
    rt::setFrameRate(48);
    if (withKeypress) addKeypress();
}

void PlayScreenBase::listen(const rt::Ptr<rt::Node>& node, rt::Ev type, const std::string& key, rt::Handler fn) {
    if (!node) return;
    node->addEventListener(type, this, key, std::move(fn));
    listeners_.push_back({node.shared(), type, key});
}

void PlayScreenBase::unlisten(const rt::Ptr<rt::Node>& node, rt::Ev type, const std::string& key) {
    if (node) node->removeEventListener(type, this, key);
}

rt::Ptr<rt::Clip> PlayScreenBase::hudClipAt(const std::string& path) const {
    return hud ? hud->find<rt::Clip>(path) : nullptr;
}

// The parent test catches a HUD that was taken off the screen while removed_ is still false.
bool PlayScreenBase::inert() const { return removed_ || !hud || hud->parentRaw() != this; }

bool PlayScreenBase::endScreenShowing() const { return endScreen_ ? endScreen_->shown() : false; }

int PlayScreenBase::earning() const { return endScreen_ ? endScreen_->earning : 0; }
int PlayScreenBase::accNum() const { return endScreen_ ? endScreen_->accNum : 0; }

// ---------------------------------------------------------------------------
// timers and delays the screen owns

rt::Delay PlayScreenBase::schedule(double ms, std::function<void()> fn) {
    // Finished delays are dropped here, so the list does not grow with each call. After remover()
    // the caller gets an empty Delay and fn does not run.
    std::erase_if(delays_, [](const rt::Delay& d) { return !d.pending(); });
    if (removed_) return {};
    std::weak_ptr<bool> alive = alive_;
    rt::Delay d = rt::delay(
        ms,
        [this, alive, fn = std::move(fn)] {
            // The flag is checked before removed_, because reading a member is only valid while
            // the screen exists.
            auto a = alive.lock();
            if (!a || !*a || removed_) return;
            fn();
        },
        this);
    delays_.push_back(d);
    return d;
}

std::shared_ptr<rt::Timer> PlayScreenBase::makeTimer(double ms, std::function<void()> onTick) {
    auto t = rt::Timer::create(ms);
    std::weak_ptr<bool> alive = alive_;
    t->onTimer([this, alive, onTick = std::move(onTick)] {
        auto a = alive.lock();
        if (!a || !*a || removed_) return;
        onTick();
    });
    timers_.push_back(t);
    return t;
}

// ---------------------------------------------------------------------------
// per-frame steps

void PlayScreenBase::easeOwnShake() {
    auto ease = [](double v) {
        v -= v / 12;
        // A shake of 12 goes to 11, then about 10.08; without the snap it would linger as a tiny
        // offset.
        return (v > -1 && v < 1) ? 0.0 : v;
    };
    if (x() != 0) setX(ease(x()));
    if (y() != 0) setY(ease(y()));
}

void PlayScreenBase::pollDeath() {
    // The death flag may stay true for many frames; playing from frame 2 leaves frame 1, so
    // onDeath() is not repeated on the next poll.
    if (bg->death && deathClip_ && deathClip_->currentFrame() == 1) {
        onDeath();
        deathClip_->playFrom(2);
    }
}

void PlayScreenBase::onDeath() {
    action = "idle";
    rt::SoundMixer::stopAll();
}

void PlayScreenBase::pollWin() {
    if (bg->win && gamePlay && endScreen_) endScreen_->showWin();
}

void PlayScreenBase::pollFail() {
    if (bg->fail && gamePlay && endScreen_) endScreen_->showFail();
}

void PlayScreenBase::pollEndCredit() {
    if (endScreen_) endScreen_->update();
}

void PlayScreenBase::pollKilledEnd() {
    if (deathClip_ && deathClip_->currentFrame() >= 220) bg->fail = true;
}

void PlayScreenBase::pollLeaveCountdown() {
    if (!count_ || count_->currentFrame() < 100) return;
    if (!bg->win && !bg->fail && !bg->death) {
        // The frame listener goes first, so no further update runs on a screen that is being left.
        unlisten(hud, rt::Ev::EnterFrame, updateKey());
        goToMenu();
    } else {
        // Reached when a flag was set during the countdown: touchHome had cleared gamePlay, which
        // held pollWin() and pollFail() back, and setting it again lets them open their page.
        gamePlay = true;
        count_->showFrame(1);
    }
}

// ---------------------------------------------------------------------------
// side menu and pause

void PlayScreenBase::menuTouched(rt::Event& e) {
    if (removed_ || !e.target) return;
    const std::string name = e.target->name();
    rt::log(name);
    // Every touch on the HUD comes here (the aim pad and the fire button
    // too): the side menu is looked up only for its own controls.
    if (name == "touchOut") {
        if (auto menu = hudClipAt("menuClip")) menu->playFrom(2);
        if (auto img = hudClipAt("menuClip.img")) {
            // The objective is written on each opening, after frame 2 is shown, since the text
            // field is looked up in that frame.
            img->showFrame(2);
            if (auto t = img->find<rt::TextField>("txt_obj")) t->setText(bg->objective);
            if (!globalVar::soundsOn)
                if (auto x = img->find<rt::Clip>("img_x")) x->showFrame(2);
        }
    } else if (name == "touchIn") {
        if (auto menu = hudClipAt("menuClip")) menu->playFrom(16);
        if (auto img = hudClipAt("menuClip.img")) img->showFrame(1);
    } else if (name == "touchHome") {
        // Leaving is not immediate: gamePlay goes off while the count runs, and
        // pollLeaveCountdown() decides at frame 100.
        gamePlay = false;
        if (count_) count_->play();
    } else if (name == "touchSound") {
        globalVar::soundsOn = !globalVar::soundsOn;
        rt::SoundMixer::setVolume(globalVar::soundsOn ? 1 : 0);
        if (auto x = hudClipAt("menuClip.img.img_x")) x->showFrame(globalVar::soundsOn ? 1 : 2);
    } else if (name == "btn_pause") {
        if (!traits_.pauseNeedsCanPause) {
            setPause();
        } else if (canPause) {
            setPause();
            // setPause() stops all sounds, so the tap is played after it.
            playSound("ui_tap");
        }
    } else if (name == "btn_unpause") {
        setUnpause();
    }
}

void PlayScreenBase::setPause() {
    if (removed_ || !hud || endScreenShowing()) return;
    // Held false until the delayed step below has frozen the clock, so a second back key cannot
    // restart the pause midway.
    canPause = false;
    interval.cancel();
    if (auto p = hudClipAt("pauser")) p->setVisible(true);
    onPause();
    rt::SoundMixer::stopAll();
    // The delay lets the pauser overlay be drawn, which needs a running clock, before the frame
    // rate drops to 0.
    interval = schedule(traits_.pauseDelayMs, [this] {
        rt::setFrameRate(0);
        canPause = true;
        interval.cancel();
    });
}

void PlayScreenBase::setUnpause() {
    if (removed_) return;
    if (traits_.resumeCancelsPause) interval.cancel();
    onResume();
    // setPause() stopped every sound, so the ambience is started anew and its channel stored
    // again.
    bg->ambChannel = bg->ambience.play(0, 99);
    rt::setFrameRate(48);
    if (auto p = hudClipAt("pauser")) p->setVisible(false);
}

// ---------------------------------------------------------------------------
// back key and background

void PlayScreenBase::addKeypress() {
    if (keypressOn || removed_) return;
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kKeypress, [this](rt::Event& e) { checkKeypress(e); });
    keypressOn = true;
}

void PlayScreenBase::removeKeypress() {
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kKeypress);
    keypressOn = false;
}

void PlayScreenBase::checkKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back || inert() || !onStage()) return;
    e.consume();
    // The frame rate tells the two states apart: 0 means paused, so the key resumes, while 24 or
    // 48 means running, so it pauses if canPause allows.
    if (endScreenShowing()) {
        endScreen_->backKey();
    } else if (rt::frameRate() >= 10) {
        if (canPause) setPause();
    } else {
        setUnpause();
    }
}

void PlayScreenBase::deactivated() {
    if (removed_) return;
    rt::setFrameRate(0);
}

void PlayScreenBase::activated() {
    if (removed_) return;
    if (!endScreenShowing()) {
        // The clock must run again for the pause overlay to appear; setPause() follows after 40 ms
        // and its own delay then stops the clock again, so a return lands in the paused state.
        rt::setFrameRate(24);
        schedule(40, [this] { setPause(); });
    } else {
        rt::setFrameRate(48);
    }
}

// ---------------------------------------------------------------------------
// the end screen, the armoury, the kill photo

void PlayScreenBase::hudButtons() {
    if (removed_ || !endScreen_) return;
    endScreen_->arm();
}

void PlayScreenBase::rewardBonus() {
    if (removed_ || !endScreen_) return;
    endScreen_->rewardBonus();
}

void PlayScreenBase::headshot() {
    if (removed_ || !killPhoto_) return;
    killPhoto_->headshot(slowMotion());
}

bool PlayScreenBase::launchRifle() {
    if (removed_) return false;
    // Taken off before the armoury opens so this screen does not also answer the back key; the
    // failing path puts it back, the success path leaves it off.
    removeKeypress();
    playSound("ui_click");
    rt::Ptr<rt::Node> armoury = armouryMaker() ? armouryMaker()(main_class) : nullptr;
    if (!armoury) {
        rt::log("PLAY - > no armoury to open");
        addKeypress();
        return false;
    }
    rifleClip = armoury;
    armoury->setPosition(0, 0);
    addChild(armoury);
    return true;
}

bool PlayScreenBase::setArmouryMaker(ArmouryMaker maker) {
    armouryMaker() = std::move(maker);
    return true;
}

// ---------------------------------------------------------------------------
// leaving

void PlayScreenBase::goToMenu() {
    if (removed_) return;
    // Holds a reference to this screen, because remover() and removeFromManager() may drop others
    // and main_class is still read at the end.
    rt::Ptr<rt::Node> keep = self();
    beforeLeaving();
    rt::Ptr<MissionScene> scene = bg;
    scene->remover();
    if (scene->parentRaw() == this) removeChild(scene);
    remover();
    // Stopping comes before the click, or the click would be cut off too.
    rt::SoundMixer::stopAll();
    playSound("ui_click");
    removeFromManager();
    main_class->select_the_level();
}

void PlayScreenBase::restartMission() {
    if (removed_) return;
    rt::Ptr<rt::Node> keep = self();
    beforeLeaving();
    rt::SoundMixer::stopAll();
    rt::Ptr<MissionScene> scene = bg;
    // endCode() refills missionArray while `scene` still holds the old one; resetOnManager() has
    // to come last so the new screen hosts the fresh scene.
    scene->endCode();
    remover();
    if (scene->parentRaw() == this) removeChild(scene);
    playSound("ui_click");
    resetOnManager();
}

void PlayScreenBase::continueMission() {
    if (removed_) return;
    rt::Ptr<rt::Node> keep = self();
    rt::SoundMixer::stopAll();
    playSound("ui_click");
    rt::Ptr<MissionScene> scene = bg;
    // Runs before nextMission() so that the attempt's counters are folded and zeroed before the
    // scene moves on.
    remover();
    scene->nextMission();
}

void PlayScreenBase::foldStatistics() {
    if (folded_) return;
    folded_ = true;
    // The last phase of a multi-phase mission added the carried counters of
    // its earlier phases back for the end screen; those reached the totals
    // at their own hand-over.
    const bool carried = bg && bg->carryAdded;
    // With 12 shots counted and 5 carried from earlier phases, 7 are added; max keeps a larger
    // carry from lowering the totals.
    const int shots = std::max(0, globalVar::mshots - (carried ? globalVar::baydoorShots : 0));
    const int hits = std::max(0, globalVar::mhits - (carried ? globalVar::baydoorHits : 0));
    // The controls test counts its attempt but keeps it out of the totals.
    const bool counted = !bg || bg->countsInTotals;
    if (counted && traits_.weapon == Weapon::Sniper) {
        globalVar::add(globalVar::sniperShots, shots);
        globalVar::add(globalVar::sniperHits, hits);
    } else if (counted && traits_.weapon == Weapon::Pistol) {
        globalVar::add(globalVar::pistolShots, shots);
        globalVar::add(globalVar::pistolHits, hits);
    } else if (counted && traits_.weapon == Weapon::AssaultRifle) {
        globalVar::add(globalVar::arShots, shots);
        globalVar::add(globalVar::arHits, hits);
    }
    // Cleared even for an uncounted attempt, so its shots do not leak into the next one.
    globalVar::mshots = 0;
    globalVar::mhits = 0;
    globalVar::mheadshots = 0;
}

void PlayScreenBase::remover() {
    if (removed_) return;
    rt::Ptr<rt::Node> keep = self();
    if (killPhoto_) killPhoto_->remover();
    auto st = rt::stage();
    st->removeEventListener(rt::Ev::Activate, this, kActivate);
    st->removeEventListener(rt::Ev::Deactivate, this, kDeactivate);
    removeKeypress();
    if (!traits_.removerLog.empty()) rt::log(traits_.removerLog);
    foldStatistics();
    // Set after the fold and before the rest: from here a nested remover() call returns at once
    // and owned callbacks do nothing.
    removed_ = true;
    if (endScreen_) endScreen_->remover();
    for (auto& l : listeners_)
        if (auto n = l.node.lock()) n->removeEventListener(l.type, this, l.key);
    listeners_.clear();
    for (auto& t : timers_) {
        t->stop();
        t->onTimer(nullptr);
    }
    timers_.clear();
    for (auto& d : delays_) d.cancel();
    delays_.clear();
    interval.cancel();
    tearDownWeapon();
    if (hud && hud->parentRaw() == this) removeChild(hud);
    if (badge && badge->parentRaw() == this) removeChild(badge);
    if (traits_.removesEveryChild) removeChildren();
}

void PlayScreenBase::trackTouch(const rt::Event& e) {
    // Whole stage points, cut towards zero: a start at 300 and a finger at 340.6 give 340 and a
    // difference of -40, so a drag to the right is negative.
    touchEndX = static_cast<int>(e.stageX);
    touchEndY = static_cast<int>(e.stageY);
    touchDiffX = touchStartX - touchEndX;
    touchDiffY = touchStartY - touchEndY;
}

void PlayScreenBase::shotAt(double x, double y) {
    // An accuracy of 2 draws from -2, -1, 0 and 1; an accuracy of 0 removes the spread.
    auto spread = [this] { return static_cast<int>(-accuracy + std::floor(rt::random() * 2 * accuracy)); };
    const int dx = spread();
    const int dy = spread();
    // Converting to scene coordinates accounts for the scene's position and scale: with only the
    // scene scaled, to 1.2, a spread of 12 stage units covers 10 in it.
    const rt::Point p = bg->globalToLocal({rt::kStageWidth / 2 + x + dx, rt::kStageHeight / 2 + y + dy});
    bg->tracerX = static_cast<int>(p.x);
    bg->tracerY = static_cast<int>(p.y);
    bg->bulletPlace();
}

void PlayScreenBase::clearTouch() {
    // Zeroing the differences keeps the next touch from starting with the old offset.
    touchStartX = touchStartY = touchEndX = touchEndY = touchDiffX = touchDiffY = 0;
    touchActive = false;
}

/*
 * Swaps the game's top-level screens and runs the timers, menu music and view easing around them.
 * A transition sets soundStatus where the music depends on it, tears down the screens it replaces
 * through drop, builds the new one by class name and puts it under the trophy pop-up with
 * placeScreen. Transitions that slide only set x off home; a per-frame listener brings the view
 * back. soundStatus is also what decides which track restarts when the application returns to the
 * foreground. Work that needs the stage waits for the first placement, which starts the clip that
 * ends in the title screen.
 */
#include "shell/screen_manager.hpp"

#include "runtime/device/device.hpp"
#include "runtime/store/store.hpp"
#include "shell/mission_scene.hpp"
#include "shell/panel_host.hpp"
#include "shell/screen_factory.hpp"
#include "shell/startup.hpp"
#include "shell/supplies_overlay.hpp"
#include "shell/trophies.hpp"
#include "state/global_state.hpp"

namespace {

// Listener keys: update removes its own frame listener by this one once the start-up clip is over.
const char* const kUpdate = "the_game.update";
const char* const kActivate = "the_game.activate";
const char* const kDeactivate = "the_game.deactivate";

// One step of the view easing: a twelfth of the way home, snapped within a unit.
double easeHome(double v, double home) {
    if (v == home) return v;
    // From 550 towards 568 the first step gives 551.5. Each step covers a twelfth of what is left,
    // so without the snap the view would creep on for ever; with it, the 34th step lands on 568
    // exactly.
    v -= (v - home) / 12;
    if (v > home - 1 && v < home + 1) v = home;
    return v;
}

double easeScale(double s) {
    if (s == 1) return s;
    s -= (s - 1) / 5;
    if (s > 0.998 && s < 1.002) s = 1;
    return s;
}

// The contract handle of a field, whether it holds its screen as a handle of
// the screen's own class or through a screen slot.
template <class T>
const rt::Ptr<T>& handleOf(const rt::Ptr<T>& field) {
    return field;
}
// Reads the slot through its contract, so drop never needs the concrete screen class, which is
// only declared here.
template <class T, class Contract>
const rt::Ptr<Contract>& handleOf(const ScreenSlot<T, Contract>& field) {
    return field.handle();
}

}  // namespace

// The screen manager whose texts the art's words are shown in.
static const the_game* artWordsOwner = nullptr;

the_game::the_game() {
    setClassName("the_game");
    // Art made from now on shows its own words in the current language.
    artWordsOwner = this;
    // The filter is global to the runtime and captures this manager, so it must not outlive it;
    // the destructor clears it.
    rt::setAuthoredTextFilter([this](const std::string& word) { return myXML.artWord(word); });
    // ... and the art already on the stage shows them in the language just loaded.
    myXML.onInstalled([] {
        if (auto st = rt::stage()) rt::refreshAuthoredTexts(*st);
    });
    addEventListener(rt::Ev::EnterFrame, "the_game.trophyListener", [this](rt::Event&) { trophyListener(); });
    // The timers, texts and application listeners wait for this, since firstPlacement uses the
    // stage.
    rt::onFirstAddedToStage(*this, "the_game.placed", [this] { firstPlacement(); });
}

the_game::~the_game() {
    // If a second manager was made later, the filter is already its own, and destroying the first
    // must leave it in place.
    if (artWordsOwner != this) return;
    artWordsOwner = nullptr;
    rt::setAuthoredTextFilter(nullptr);
}

// The cast gives null both without a parent and when the parent is of another class.
root_clip* the_game::root() const { return dynamic_cast<root_clip*>(parentRaw()); }

// ---------------------------------------------------------------------------
// start-up

void the_game::firstPlacement() {
    if (!introShown_) showIntro();
    interval = rt::delay(kTrophyCheckMs, [this] { timed(); }, this);
    intervalTime = rt::delay(kPlayMinuteMs, [this] { countMinute(); }, this);
    loadXML();
    auto st = rt::stage();
    st->addEventListener(rt::Ev::Deactivate, this, kDeactivate, [this](rt::Event&) { deactivated(); });
    st->addEventListener(rt::Ev::Activate, this, kActivate, [this](rt::Event&) { activated(); });
}

void the_game::showIntro() {
    introShown_ = true;
    trophyDing = rt::Clip::make("trophyDingClip");
    trophyDing->setName("trophyDing");
    trophyDing->setPosition(kTrophyX, kTrophyY);
    // The pop-up rests on its last frame until an award plays it from frame 1.
    trophyDing->showFrame(trophyDing->totalFrames());
    // Goes in at the bottom, but placeScreen later inserts screens beneath it, so the pop-up shows
    // above them.
    addChildAt(trophyDing, 0);
    intro = rt::Clip::make("introClip");
    intro->setName("intro");
    addChild(intro);
    addEventListener(rt::Ev::EnterFrame, kUpdate, [this](rt::Event&) { update(); });
}

void the_game::update() {
    if (!intro) return;
    const int frame = intro->currentFrame();
    // Looked up afresh each frame and tested before use, because a field may be absent on the
    // current frame.
    auto txt1 = intro->find<rt::TextField>("txt1");
    auto txt2 = intro->find<rt::TextField>("txt2");
    if (frame >= 106 && frame <= 179) {
        if (txt1) txt1->setText(myXML.text("start", 0));
        if (txt2) txt2->setText(myXML.text("start", 1));
    } else if (frame >= 181) {
        if (txt1) txt1->setText(myXML.text("start", 2));
    }
    // The listener goes first and the field is emptied before the title screen is built, so this
    // hand-over happens once.
    if (frame >= kIntroLastFrame) {
        removeEventListener(rt::Ev::EnterFrame, kUpdate);
        takeOff(intro);
        intro.reset();
        show_splash();
    }
}

void the_game::loadXML() { myXML.load(globalVar::local, globalVar::languageFileCode()); }

// ---------------------------------------------------------------------------
// timers

void the_game::timed() {
    // The delay fires once, so each check arms the next. Arming comes before the awards and keeps
    // the handle in interval, where deactivated can cancel it.
    interval = rt::delay(kTrophyCheckMs, [this] { timed(); }, this);
    trophies::awardStatistics([this] {
        if (trophyDing) trophyDing->playFrom(1);
    });
}

void the_game::countMinute() {
    globalVar::add(globalVar::masterTime);
    intervalTime = rt::delay(kPlayMinuteMs, [this] { countMinute(); }, this);
}

// ---------------------------------------------------------------------------
// view easing, every frame from construction

void the_game::trophyListener() {
    // Moves the view rather than any screen: a transition's offset and a nudge to position or
    // scale both settle here.
    setX(easeHome(x(), kHomeX));
    setY(easeHome(y(), kHomeY));
    setScaleX(easeScale(scaleX()));
    setScaleY(easeScale(scaleY()));
}

// ---------------------------------------------------------------------------
// background and foreground

void the_game::deactivated() {
    rt::log("GAME - > **** DEACTIVATE! *****");
    // Also clears globalVar::musicPlaying; otherwise playMusic would refuse to start the track
    // again on return.
    stopMusic();
    interval.cancel();
    if (soundStatus == "panel" && panel_screen) panel_screen->stopMusic();
    rt::SoundMixer::stopAll();
    rt::SoundMixer::setVolume(0);
    rt::setFrameRate(0);
}

void the_game::activated() {
    rt::log("GAME - > **** ACTIVATE! *****");
    rt::setFrameRate(48);
    // Cancelled before re-arming, so an activation with no deactivation before it cannot leave two
    // chains of checks running.
    interval.cancel();
    interval = rt::delay(kTrophyCheckMs, [this] { timed(); }, this);
    if (globalVar::soundsOn) rt::SoundMixer::setVolume(1);
    // With status "game" or "intro" no track is restarted here.
    if (soundStatus == "menu")
        playMusic();
    else if (soundStatus == "panel" && panel_screen)
        panel_screen->playMusic();
}

// ---------------------------------------------------------------------------
// music

void the_game::playMusic() {
    // A track already playing is left alone, so moving between menu screens does not start it
    // over.
    if (globalVar::musicPlaying || !globalVar::playMusic) return;
    if (musicChannel) musicChannel->stop();
    musicChannel = music.play(0, 99);
    globalVar::musicPlaying = true;
}

void the_game::stopMusic() {
    if (musicChannel) musicChannel->stop();
    globalVar::musicPlaying = false;
}

// ---------------------------------------------------------------------------
// screens

void the_game::placeScreen(const rt::Ptr<rt::Node>& screen) {
    // An anchor counts only while it is this manager's child, since insertion needs a sibling.
    // With neither the pop-up nor the overlay present, the screen goes on top.
    if (trophyDing && trophyDing->parentRaw() == this)
        insertBelow(screen, trophyDing);
    else if (ammo && ammo->parentRaw() == this)
        insertBelow(screen, ammo);
    else
        addChild(screen);
}

void the_game::takeOff(const rt::Ptr<rt::Node>& screen) {
    // The parent test makes this harmless for a screen already taken off or moved under another
    // node.
    if (screen && screen->parentRaw() == this) removeChild(screen);
}

template <class Contract>
rt::Ptr<Contract> the_game::build(const std::string& className) {
    rt::Ptr<rt::Clip> screen = screens::table().make(className, this);
    if (!screen) throw rt::Error("no screen registered as '" + className + "'");
    return screen.cast<Contract>();
}

void the_game::select_the_level() {
    soundStatus = "menu";
    setPosition(kHomeX, kHomeY);
    setScale(1);
    // Replacing the overlay runs the old one's remover, which saves the global state before the
    // hub is built. A panel is not taken down here; the panel host calls remove_panel first.
    addAmmo();
    remove_splash();
    remove_play();
    remove_play2();
    remove_play3();
    remove_special();
    level_select_screen = build<MenuScreen>("level_selection");
    level_select_screen.handle()->setName("level_select_screen");
    placeScreen(level_select_screen.handle());
    // Starts the view 18 units left of home; trophyListener then slides it in.
    setX(kFromLeftX);
}

void the_game::play_the_panel() {
    stopMusic();
    soundStatus = "panel";
    remove_level_select();
    remove_play();
    // A pistol or assault-rifle screen that a phase's hand-over emptied is
    // taken off: nothing stays behind the panel on a screen no one shows.
    if (play_screen2 && play_screen2.handle()->numChildren() == 0) remove_play2();
    if (play_screen3 && play_screen3.handle()->numChildren() == 0) remove_play3();
    removeAmmo();
    // The host reads panelArray[0] in its constructor, so the array must be filled before this
    // transition.
    panel_screen = rt::make<the_panel_itself>(this);
    panel_screen->setName("panel_screen");
    placeScreen(panel_screen);
    setX(kFromRightX);
}

template <class Slot>
void the_game::openPlayScreen(Slot& field, const std::string& className, const std::string& name) {
    stopMusic();
    soundStatus = "game";
    remove_level_select();
    // When the panel host itself asked for this launch, this drops the manager's handle to it; the
    // host holds a handle to itself until the call returns.
    remove_panel();
    remove_splash();
    // A screen of the same kind that emptied itself is never shown again.
    if (field && field.handle()->numChildren() == 0) takeOff(field.handle());
    field = build<PlayScreen>(className);
    placeScreen(field.handle());
    removeAmmo();
    setX(kFromRightX);
    field.handle()->setName(name);
}

void the_game::play_the_game() { openPlayScreen(play_screen, "the_game_itself", "play_screen"); }
void the_game::play_the_game2() { openPlayScreen(play_screen2, "the_game_itself2", "play_screen2"); }
void the_game::play_the_game3() { openPlayScreen(play_screen3, "the_game_itself3", "play_screen3"); }

void the_game::play_game_type(int gametype) {
    switch (gametype) {
        case 2:
        case 4: play_the_game2(); break;
        case 3: play_the_game3(); break;
        case 1: play_the_game(); break;
        default:
            rt::log("GAME - > UNKNOWN GAME TYPE " + std::to_string(gametype) + ": sniper screen");
            play_the_game();
            break;
    }
}

void the_game::play_special() {
    stopMusic();
    soundStatus = "game";
    // Unlike the play screens, the scene is not built here: it must already stand first in
    // missionArray.
    special = globalVar::missionArray.empty() ? nullptr : globalVar::missionArray[0];
    remove_level_select();
    remove_panel();
    remove_splash();
    if (special) {
        special->setName("special");
        placeScreen(special);
    } else {
        rt::log("GAME - > play_special: no scene in missionArray");
    }
    removeAmmo();
    setX(kFromRightX);
}

void the_game::show_splash() {
    probeStoragePermission();
    playMusic();
    // Clears a title screen still showing, so a repeated call replaces it instead of stacking a
    // second one.
    remove_splash();
    rt::Ptr<MenuScreen> screen = build<MenuScreen>("splash");
    screen->setName("splash_screen");
    remove_level_select();
    splash_screen = screen;
    placeScreen(screen);
    removeAmmo();
}

std::string the_game::storageProbeFile() { return rt::store::dataDir() + "/somefile.txt"; }

void the_game::probeStoragePermission() {
    if (globalVar::filePermission) return;
    // Each request gets its own answer; a further request while one is
    // outstanding asks again.
    permissionAnswer_ = rt::device::requestStoragePermission(
        storageProbeFile(),
        [](bool granted) {
            rt::log(std::string("GAME - > STORAGE PERMISSION: ") + (granted ? "granted" : "denied"));
            // Set on a denial as well as a grant: it records that an answer came, and stops later
            // visits to the title screen from asking again.
            globalVar::filePermission = true;
        },
        this);
}

template <class Slot>
void the_game::resetPlayScreen(Slot& field, const std::string& className, const std::string& name) {
    // The copied handle keeps the old screen alive while it is emptied and taken off. A reset
    // leaves soundStatus, the view and the other screens as they are; with an empty field it just
    // builds.
    if (rt::Ptr<PlayScreen> old = field.handle()) {
        old->removeChildren();
        takeOff(old);
    }
    field = build<PlayScreen>(className);
    placeScreen(field.handle());
    stopMusic();
    removeAmmo();
    field.handle()->setName(name);
}

void the_game::reset_play() { resetPlayScreen(play_screen, "the_game_itself", "play_screen"); }
void the_game::reset_play2() { resetPlayScreen(play_screen2, "the_game_itself2", "play_screen2"); }
void the_game::reset_play3() { resetPlayScreen(play_screen3, "the_game_itself3", "play_screen3"); }

void the_game::reset_special() {
    if (rt::Ptr<MissionScene> old = special) {
        old->endCode();  // stores a fresh copy of itself in missionArray
        old->removeChildren();
        takeOff(old);
    }
    // Must be read after endCode: before it, the first entry would not yet be the fresh copy.
    special = globalVar::missionArray.empty() ? nullptr : globalVar::missionArray[0];
    if (special) {
        special->setName("special");
        placeScreen(special);
    }
    stopMusic();
    removeAmmo();
}

// ---------------------------------------------------------------------------
// removals

template <class Field, class TearDown>
void the_game::drop(Field& field, TearDown tearDown) {
    // A copy, not a reference: the tear-down may clear or refill the field, and the screen must
    // live until takeOff is done. The field stays set during the tear-down, so code called from
    // there can still reach the screen through the manager.
    auto s = handleOf(field);
    if (!s) return;
    tearDown(*s);
    takeOff(s);
    if (handleOf(field) == s) field.reset();  // unless its tear-down put another there
}

void the_game::remove_splash() {
    drop(splash_screen, [](MenuScreen& s) {
        s.remover();
        s.removeChildren();
    });
}

void the_game::remove_level_select() {
    drop(level_select_screen, [](MenuScreen& s) { s.remover(); });
}

void the_game::remove_panel() {
    // The host's remover unregisters the back-key listener that it keeps on the stage.
    drop(panel_screen, [](the_panel_itself& s) { s.remover(); });
}

void the_game::remove_play() {
    // Only empties the sniper screen, which stays attached with its field set. openPlayScreen
    // takes the empty shell off when the next sniper screen opens; the other two play screens are
    // dropped at once.
    if (play_screen) play_screen.handle()->removeChildren();
}

void the_game::remove_play2() {
    drop(play_screen2, [](rt::Node& s) { s.removeChildren(); });
}

void the_game::remove_play3() {
    drop(play_screen3, [](rt::Node& s) { s.removeChildren(); });
}

void the_game::remove_special() {
    drop(special, [](rt::Node& s) { s.removeChildren(); });
}

// ---------------------------------------------------------------------------
// the supplies overlay

void the_game::removeAmmo() {
    // With no overlay present drop returns early, so nothing is saved then.
    drop(ammo, [](ammoClip& a) { a.remover(); });
}

void the_game::addAmmo() {
    removeAmmo();
    ammo = rt::make<ammoClip>(this);
    // Added last and so above the trophy pop-up too; screens placed later go beneath the pop-up
    // and cannot cover it.
    addChild(ammo);
}

/*
 * Shows the control settings held in globalVar and changes them in place as the player taps.
 * Tables at the top pair control names with the flags and values behind them, so filling the
 * screen and handling a tap walk the same rows. Work starts when the screen first lands on the
 * stage; from then on touched() routes a tap by the name of its target. The screen ends through
 * close(), through a replay that leads into the tutorial, or through the controls test, and each
 * of these runs remover() before the screen leaves its parent or play begins.
 */
#include "frontend/settings_screen.hpp"

#include <cmath>

#include "runtime/events/stage_entry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/intro_animation.hpp"
#include "shell/mission_scene.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"
#include "state/settings.hpp"

namespace {

const char* const kLanded = "setup.landed";
const char* const kTouched = "setup.touched";
const char* const kKey = "setup.checkKeypress";
const char* const kIntroFrame = "setup.introUpdate";

void sound(const char* name) { rt::Sound(name).play(); }

// The three sensitivity rows: the suffix of their controls and displays.
struct SensitivityRow {
    // Appended to the base names of the row's parts: "1" leads to btn_plus1, btn_minus1, txt_num1
    // and img_mark1. A new row needs all four under the same suffix.
    const char* suffix;
    double* value;
};
const SensitivityRow kSensitivities[] = {
    {"", &globalVar::senSniper}, {"1", &globalVar::senM4}, {"2", &globalVar::senPistol}};

// The four inversion rows: control, icon and flag.
struct InvertRow {
    const char* control;
    const char* icon;
    bool* flag;
};
const InvertRow kInversions[] = {{"btn_invx", "img_invx", &globalVar::invertX},
                                 {"btn_invy", "img_invy", &globalVar::invertY},
                                 {"btn_invx2", "img_invx2", &globalVar::invertXp},
                                 {"btn_invy2", "img_invy2", &globalVar::invertYp}};

// The labels and the texts they show.
struct Label {
    const char* field;
    int index;  // setup[index]; -1: `text`
    const char* text;
};
const Label kLabels[] = {{"txt_intro", 0, ""},    {"txt_hud", 1, ""},        {"txt_layout", 2, ""},
                         {"txt_invx", 3, ""},     {"txt_invy", 4, ""},       {"txt_sen", 5, ""},
                         {"txt_vib", 6, ""},      {"txt_lot", 7, ""},        {"txt_test", 8, ""},
                         {"txt_m4", -1, "M4A1"},  {"txt_pistol", -1, "PISTOL"}};

}  // namespace

SettingsScreen::SettingsScreen(the_game* main) : MenuScreen(main, "setup") {
    setClassName("setup");
    rt::onFirstAddedToStage(*this, kLanded, [this] { landed(); });
}

void SettingsScreen::frame(const std::string& name, int f) const {
    if (auto c = findDeep(name).as<rt::Clip>()) c->showFrame(f);
}

void SettingsScreen::setText(const std::string& name, const std::string& text) const {
    if (auto t = findDeep(name).as<rt::TextField>()) t->setText(text);
}

// ---------------------------------------------------------------------------
// stage add

void SettingsScreen::landed() {
    // Runs before fill(), so the texts and icons show the values as they stand after the check.
    settings::check();
    fill();
    listenTaps();
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kKey, [this](rt::Event& e) { checkKeypress(e); });
}

void SettingsScreen::fill() {
    for (const Label& l : kLabels) setText(l.field, l.index < 0 ? l.text : main_class->myXML.text("setup", l.index));
    showHud();
    showLayout();
    for (const InvertRow& r : kInversions) frame(r.icon, *r.flag ? kOn : kOff);
    for (const SensitivityRow& r : kSensitivities) showSensitivity(r.suffix, *r.value);
    frame("img_vib", globalVar::vibOn ? kToggleOn : kToggleOff);
    frame("img_lot", globalVar::lock_lot ? kToggleOn : kToggleOff);
}

void SettingsScreen::showHud() {
    setText("txt_hudnum", settings::shortText(globalVar::hudAlpha));
    if (auto preview = findDeep("img_hud")) preview->setAlpha(globalVar::hudAlpha / 10);
}

void SettingsScreen::showLayout() { frame("img_layout", globalVar::buttonRight ? kOn : kOff); }

void SettingsScreen::showSensitivity(const std::string& suffix, double value) {
    setText("txt_num" + suffix, settings::shortText(value / 10));
    // The text shows a tenth of the value, the mark takes the whole part as its frame number: a
    // value of 7.5 is written as 0.75 before shortText() formats it, and the mark stands on frame
    // 7.
    frame("img_mark" + suffix, static_cast<int>(std::floor(value)));
}

// Separate from landed() because a replay takes this listener away and endReplay() puts it back
// when the player returns to the settings.
void SettingsScreen::listenTaps() {
    addEventListener(rt::Ev::Click, kTouched, [this](rt::Event& e) { touched(e); });
}

// ---------------------------------------------------------------------------
// taps

void SettingsScreen::touched(rt::Event& e) {
    // A tap without a target gets an empty name, which matches no control and so ends at the
    // silent return at the bottom of the chain.
    const std::string n = e.target ? e.target->name() : std::string();
    // The three that leave the screen or start a replay: nothing of the
    // screen is touched after them.
    if (n == "btn_intro") return replayIntro();
    if (n == "btn_test") return testControls();
    if (n == "btn_back") return close();
    if (n == "btn_hud") {
        // When the step is refused the display is left alone and the tap makes no sound, just as
        // for a sensitivity at its bound.
        if (!settings::stepHud()) return;
        showHud();
    } else if (n == "btn_layout") {
        globalVar::buttonRight = !globalVar::buttonRight;
        showLayout();
    } else if (n == "btn_vib") {
        globalVar::vibOn = !globalVar::vibOn;
        frame("img_vib", globalVar::vibOn ? kToggleOn : kToggleOff);
    } else if (n == "btn_lot") {
        // Lives only as long as the screen is in use: close() sets it back to false, and
        // endReplay() reads it to choose between the tutorial and a return to the settings.
        globalVar::lock_lot = !globalVar::lock_lot;
        frame("img_lot", globalVar::lock_lot ? kToggleOn : kToggleOff);
    } else if (!toggleInversion(n) && !stepSensitivity(n)) {
        return;
    }
    sound("ui_tap");
}

bool SettingsScreen::toggleInversion(const std::string& control) {
    for (const InvertRow& r : kInversions) {
        if (control != r.control) continue;
        *r.flag = !*r.flag;
        frame(r.icon, *r.flag ? kOn : kOff);
        return true;
    }
    return false;
}

// False at a bound too: no change, no sound.
bool SettingsScreen::stepSensitivity(const std::string& control) {
    for (const SensitivityRow& r : kSensitivities) {
        // Whole names are compared, so btn_plus1 cannot be taken by the sniper row, whose name is
        // a prefix of it. For btn_plus1 the second row gives up = true and senM4 is stepped.
        const bool up = control == std::string("btn_plus") + r.suffix;
        if (!up && control != std::string("btn_minus") + r.suffix) continue;
        if (!settings::stepSensitivity(*r.value, up)) return false;
        showSensitivity(r.suffix, *r.value);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// closing (back control, or the back key at any time)

void SettingsScreen::checkKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    // Consumed before close(), because close() has the opener register its own back key while this
    // same press is still being handled.
    e.consume();
    close();
}

void SettingsScreen::close() {
    // remover() sets closed_, so a second call, or one after the screen has given way to a scene,
    // neither restores the overlay again nor moves the hub.
    if (closed_) return;
    // The parent may hold the last reference. Without this one, removeFromParent() could destroy
    // the screen while the lines after it still use main_class.
    rt::Ptr<rt::Node> hold = self();
    removeEventListener(rt::Ev::Click, kTouched);
    stopIntro();
    sound("ui_back");
    globalVar::lock_lot = false;
    // True here only when the screen is closed in the middle of a replay. The overlay returns
    // before the opener's addKeypress(), which keeps its key handler registered ahead of the
    // opener's, the order restoreOverlay() also keeps.
    if (ammoRemoved_) {
        ammoRemoved_ = false;
        main_class->addAmmo();
    }
    // The opener is reached through the parent link, so this has to come before
    // removeFromParent().
    if (auto* opener = dynamic_cast<MenuScreen*>(parentRaw())) opener->addKeypress();
    remover();
    removeFromParent();
    main_class->setX(the_game::kFromLeftX);
}

// Drops handlers only. The intro clip, the overlay and the opener's back key are left to the
// caller, since the ways out treat them differently. The stage listener needs its own removal
// because it is not registered on the screen itself.
void SettingsScreen::remover() {
    closed_ = true;
    removeEventListener(rt::Ev::Click, kTouched);
    removeEventListener(rt::Ev::EnterFrame, kIntroFrame);
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kKey);
    rt::cancelFirstAddedToStage(*this, kLanded);
}

// ---------------------------------------------------------------------------
// the intro replay

void SettingsScreen::replayIntro() {
    // Cleared along with the sound that is stopped next, so that endReplay() can tell that the
    // music has to be started again.
    globalVar::musicPlaying = false;
    // Comes before the click sound, which it would otherwise cut off.
    rt::SoundMixer::stopAll();
    removeEventListener(rt::Ev::Click, kTouched);
    sound("ui_click");
    intro = rt::Clip::make("introAnim").as<introAnim>();
    intro->setName("intro");
    addChild(intro);
    // Over the title screen there is no overlay, and nothing to restore.
    ammoRemoved_ = main_class->ammo != nullptr;
    main_class->removeAmmo();
    addEventListener(rt::Ev::EnterFrame, kIntroFrame, [this](rt::Event&) { introUpdate(); });
    // Called once by hand so that the captions of the first frame do not wait for the next frame
    // event.
    introUpdate();
}

void SettingsScreen::introUpdate() {
    if (!intro) return;
    rt::log(std::to_string(intro->currentFrame()));
    intro->showCaptions(main_class->myXML);
    // Has to stay the last step: endReplay() releases the intro and may start the tutorial, so
    // nothing after it may rely on either.
    if (intro->ended()) endReplay();
}

// Can be called with no replay running: the clip is then null and only the listener removal is
// attempted. The parent test keeps removeChild() from being given a clip that is no longer a child
// of this screen.
void SettingsScreen::stopIntro() {
    removeEventListener(rt::Ev::EnterFrame, kIntroFrame);
    if (intro && intro->parentRaw() == this) removeChild(intro);
    intro.reset();
}

void SettingsScreen::endReplay() {
    // Both must hold: the player asked for the tutorial and this build has its scene. Otherwise
    // the replay falls back to the settings screen.
    if (globalVar::lock_lot && scenes::knows("bg_lot")) {
        rt::Ptr<rt::Node> hold = self();  // the transition removes the opener and this screen with it
        remover();
        rt::SoundMixer::stopAll();
        stopIntro();
        lot = introAnim::tutorialInSlot(main_class);
        main_class->play_the_game();
        return;
    }
    stopIntro();
    listenTaps();
    // Music returns only if the player has it switched on and nothing has started it since the
    // replay began.
    if (!globalVar::musicPlaying && globalVar::playMusic) main_class->playMusic();
    restoreOverlay();
}

// The overlay comes back on top, and the screen's back key is registered
// after the overlay's again, so the overlay's page takes the key first.
void SettingsScreen::restoreOverlay() {
    // The flag is used up here, so the overlay is added once for each time a replay took it away,
    // and close() will not add it again.
    if (!ammoRemoved_) return;
    ammoRemoved_ = false;
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kKey);
    main_class->addAmmo();
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kKey, [this](rt::Event& e) { checkKeypress(e); });
}

// ---------------------------------------------------------------------------
// the controls test

void SettingsScreen::testControls() {
    if (!scenes::knows("bg_fence")) {
        rt::log("SETUP - > bg_fence: not in this build");
        return;
    }
    rt::SoundMixer::stopAll();
    // The array is emptied and then holds the fence scene alone, so play_the_game() starts with no
    // mission left over from before.
    globalVar::missionArray.clear();
    fence = scenes::make("bg_fence", main_class);
    globalVar::missionArray = {fence};
    rt::Ptr<rt::Node> hold = self();
    remover();
    removeFromParent();
    main_class->play_the_game();
    // Played last, since the stopAll() above would have silenced it.
    sound("ui_click");
}

#include "frontend/title_screen.hpp"

#include "runtime/device/device.hpp"
#include "runtime/events/stage_entry.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/store/store.hpp"
#include "shell/intro_animation.hpp"
#include "shell/mission_scene.hpp"
#include "shell/screen_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"
#include "texts/localisation.hpp"

namespace {

const char* const kKey = "splash.checkKeypress";
const char* const kClick = "splash.clicked";
const char* const kWarningKey = "splash.warningKeypress";
const char* const kLangKey = "splash.langKeypress";
const char* const kLangTap = "splash.languageTapped";
const char* const kLangLoad = "splash.langLoaded";
const char* const kIntroKey = "splash.introKeypress";
const char* const kIntroFrame = "splash.introUpdate";

void sound(const char* name) { rt::Sound(name).play(); }

}  // namespace

splash::splash(the_game* main) : MenuScreen(main, "splash") {
    setClassName("splash");
    rt::onFirstAddedToStage(*this, "splash.landed", [this] { landed(); });
}

rt::Ptr<rt::Clip> splash::clip(const std::string& name) const { return findDeep(name).as<rt::Clip>(); }

void splash::setText(const std::string& name, const std::string& text) const {
    if (auto t = findDeep(name).as<rt::TextField>()) t->setText(text);
}

void splash::showLanguageIcon() const {
    auto icons = clip("icons");
    if (icons && icons->hasLabel(globalVar::local)) icons->showFrame(globalVar::local);
}

// ---------------------------------------------------------------------------
// stage add

void splash::landed() {
    addKeypress();
    panels.stageAdd();
    if (auto m = clip("img_music")) m->showFrame(globalVar::playMusic ? 1 : 2);
    if (auto s = clip("img_sound")) s->showFrame(globalVar::soundsOn ? 1 : 2);
    showLanguageIcon();
    if (auto w = findDeep("newWarning")) w->setVisible(false);
    checkShared();
    // The title screen's own version label (the credits page has one too).
    if (auto t = find<rt::TextField>("txt_ver")) t->setText("v" + rt::device::appVersion());
    addEventListener(rt::Ev::Click, kClick, [this](rt::Event& e) { clicked(e); });
    if (!globalVar::soundsOn) rt::SoundMixer::setVolume(0);
    globalVar::updateOldSave();
    if (globalVar::lock_lot) {
        showIntro();
    } else {
        main_class->soundStatus = "menu";
        main_class->playMusic();
    }
    setLabels();
}

// CONTINUE is enabled by the marker of store 1 alone; the in-memory flag
// plays no part.
void splash::checkShared() {
    sharedCheck = rt::store::Store::open(state::kStore1)->getAs<bool>("gameSaved").value_or(false);
    if (auto image = findDeep("continueImage")) image->setAlpha(sharedCheck ? 1 : kDisabledAlpha);
}

void splash::setLabels() {
    setText("txt_continue", main_class->myXML.text("splash", 0));
    setText("txt_newgame", main_class->myXML.text("splash", 1));
}

// ---------------------------------------------------------------------------
// the back key

void splash::addKeypress() {
    if (keypressOn) return;
    keypressOn = true;
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kKey, [this](rt::Event& e) { checkKeypress(e); });
}

void splash::keyRemover() {
    keypressOn = false;
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kKey);
}

// Consumed: an open more-games picture closes, and otherwise nothing
// happens; the back key never leaves the game here.
void splash::checkKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    e.consume();
    panels.backKey();
}

void splash::remover() {
    rt::log("SPLASH - > REMOVER");
    keyRemover();
    auto st = rt::stage();
    for (const char* k : {kWarningKey, kLangKey, kIntroKey}) st->removeEventListener(rt::Ev::KeyDown, this, k);
    removeEventListener(rt::Ev::Click, kClick);
    rt::cancelFirstAddedToStage(*this, "splash.landed");
    removeEventListener(rt::Ev::EnterFrame, kLangLoad);
    if (auto lang = clip("lang")) lang->removeEventListener(rt::Ev::Click, kLangTap);
    if (intro) intro->removeEventListener(rt::Ev::EnterFrame, kIntroFrame);
    if (langTimer) langTimer->stop();
    panels.remove();
}

// ---------------------------------------------------------------------------
// taps

void splash::clicked(rt::Event& e) {
    main_class->setY(kTapDropY);
    const std::string n = e.target ? e.target->name() : std::string();
    if (panels.clicked(n)) return;
    auto warning = findDeep("newWarning");
    const bool warningShown = warning && warning->visible();
    if (n == "touchYes" && warningShown) return confirmNewGame();
    if (n == "touchNo" && warningShown) {
        closeWarning();
        sound("ui_back");
        return;
    }
    // The title's own controls act only while it holds the back key: with
    // the warning, the language picker, a panel, the settings screen or the
    // story intro holding it, a tap on them would leave two owners.
    if (!keypressOn) return;
    if (n == "continueGame") {
        if (!sharedCheck) return;
        sound("ui_click");
        remover();
        main_class->select_the_level();
        main_class->setX(the_game::kFromRightX);
    } else if (n == "newGame") {
        if (sharedCheck) return openWarning();
        sound("ui_click");
        remover();
        main_class->select_the_level();
    } else if (n == "btn_setup") {
        openSettings();
    } else if (n == "btn_music") {
        toggleMusic();
    } else if (n == "btn_sound") {
        toggleSound();
    } else if (n == "btn_lang") {
        auto lang = clip("lang");
        if (lang && lang->currentFrame() == 1) openLanguages();
    }
}

// ---------------------------------------------------------------------------
// the new-game warning

void splash::openWarning() {
    sound("ui_message");
    auto warning = findDeep("newWarning");
    if (!warning) return;
    warning->setVisible(true);
    setText("txt_title1", main_class->myXML.text("splash", 2));
    setText("txt_title2", main_class->myXML.text("splash", 3));
    setText("txt_yes", main_class->myXML.text("yes", 0));
    setText("txt_no", main_class->myXML.text("no", 0));
    main_class->setX(the_game::kFromRightX);
    keyRemover();
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kWarningKey, [this](rt::Event& e) { warningKeypress(e); });
}

// The warning closes and the title screen takes the back key again.
void splash::closeWarning() {
    if (auto warning = findDeep("newWarning")) warning->setVisible(false);
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kWarningKey);
    addKeypress();
}

// The back key on the warning answers No.
void splash::warningKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    e.consume();
    closeWarning();
    sound("ui_back");
}

// Yes: the progress is reset and the story intro takes the back key.
void splash::confirmNewGame() {
    rt::log("SPLASH - > NEW GAME");
    globalVar::newGame();
    rt::SoundMixer::stopAll();
    sound("ui_click");
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kWarningKey);
    startIntro();
    if (auto warning = findDeep("newWarning")) warning->setVisible(false);
    main_class->setX(the_game::kFromRightX);
}

// ---------------------------------------------------------------------------
// the language picker

void splash::openLanguages() {
    auto lang = clip("lang");
    lang->showFrame(2);
    sound("ui_tap");
    keyRemover();
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kLangKey, [this](rt::Event& e) { langKeypress(e); });
    lang->addEventListener(rt::Ev::Click, kLangTap, [this](rt::Event& e) { languageTapped(e); });
}

void splash::closeLanguages() {
    if (auto lang = clip("lang")) {
        lang->removeEventListener(rt::Ev::Click, kLangTap);
        lang->showFrame(1);
    }
    showLanguageIcon();
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kLangKey);
    addKeypress();
}

// Only the eight language codes pick a language: the code names the file
// that loads, so any other name under the finger is ignored.
void splash::languageTapped(rt::Event& e) {
    const std::string code = e.target ? e.target->name() : std::string();
    if (!game::isLanguageCode(code)) return;
    globalVar::local = code;
    main_class->loadXML();
    sound("ui_forward");
    closeLanguages();
    // One refresh 1000 ms after the first pick; a second pick before it
    // fires does not restart it.
    if (!langTimer) {
        langTimer = rt::Timer::create(kLangRefreshMs, 1);
        langTimer->onTimer([this] { langTimed(); });
    }
    if (!langTimer->running()) {
        langTimer->reset();
        langTimer->start();
    }
    watchLoad();
}

void splash::langKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    e.consume();
    sound("ui_tap");
    closeLanguages();
}

void splash::langTimed() {
    langTimer->stop();
    setLabels();
    panels.refreshTexts();
}

// The labels are read again once the new file has loaded too: a load slower
// than the timer would otherwise leave them empty until the next pick.
void splash::watchLoad() {
    addEventListener(rt::Ev::EnterFrame, kLangLoad, [this](rt::Event&) {
        if (main_class->myXML.loading()) return;
        removeEventListener(rt::Ev::EnterFrame, kLangLoad);
        setLabels();
    });
}

// ---------------------------------------------------------------------------
// music, sound, settings

void splash::toggleMusic() {
    auto icon = clip("img_music");
    if (globalVar::playMusic) {
        if (icon) icon->showFrame(2);
        main_class->stopMusic();
        globalVar::playMusic = false;
    } else {
        globalVar::playMusic = true;
        main_class->soundStatus = "menu";
        main_class->playMusic();
        if (icon) icon->showFrame(1);
    }
}

void splash::toggleSound() { toggleSounds(clip("img_sound")); }

// The settings screen `setup`; it gives the back key back when it closes.
void splash::openSettings() {
    if (!screens::table().knows("setup")) {
        rt::log("SPLASH - > SETTINGS: no settings screen in this build");
        return;
    }
    sound("ui_forward");
    setupClip = screens::table().make("setup", main_class).as<MenuScreen>();
    if (!setupClip) return;
    setupClip->setName("setup");
    setupClip->setPosition(0, 0);
    keyRemover();
    addChild(setupClip);
    main_class->setX(the_game::kFromRightX);
}

// ---------------------------------------------------------------------------
// the story intro

void splash::showIntro() {
    globalVar::lock_lot = true;
    keyRemover();
    startIntro();
}

void splash::startIntro() {
    intro = rt::Clip::make("introAnim").as<introAnim>();
    intro->setName("intro");
    addChild(intro);
    intro->addEventListener(rt::Ev::EnterFrame, kIntroFrame, [this](rt::Event&) { introUpdate(); });
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kIntroKey, [this](rt::Event& e) { introKeypress(e); });
    introUpdate();
}

// Once: the intro jumps near its end; the next press is nobody's here.
void splash::introKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    e.consume();
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kIntroKey);
    if (intro) intro->playFrom(introAnim::kSkipTo);
}

void splash::introUpdate() {
    if (!intro) return;
    intro->showCaptions(main_class->myXML);
    if (intro->ended()) endIntro();
}

void splash::endIntro() {
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kIntroKey);
    intro->removeEventListener(rt::Ev::EnterFrame, kIntroFrame);
    removeChild(intro);
    intro.reset();
    if (globalVar::lock_lot && (lot = introAnim::tutorialInSlot(main_class))) {
        rt::Ptr<rt::Node> hold = self();  // the transition removes the title screen
        remover();
        main_class->play_the_game();
        return;
    }
    main_class->soundStatus = "menu";
    main_class->playMusic();
    addKeypress();
}

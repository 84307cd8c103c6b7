// The title screen `splash`: the screen after the start-up clip, after the
// hub's back and at the end of the story. CONTINUE (only while store 1
// holds a save) goes to the hub; NEW GAME goes straight to the hub without
// a save, and with one asks first, then resets the progress and plays the
// story intro into the tutorial. It also opens the settings screen and
// switches the language, the music and the sound. While the tutorial is
// pending (`lock_lot`) it plays the story intro over itself at once.
//
// Exactly one owner of the back key at a time: the title screen itself
// (which consumes the key and does nothing: the back key never leaves the
// game from here), the new-game warning, the language picker, the settings
// screen or the story intro.
#pragma once

#include <memory>

#include "frontend/title_panels.hpp"
#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class the_game;
class MissionScene;
class introAnim;

class splash : public MenuScreen {
public:
    static constexpr double kTapDropY = 330;  // every tap drops the view 10 units
    static constexpr double kDisabledAlpha = 0.25;
    static constexpr double kLangRefreshMs = 1000;

    explicit splash(the_game* main);

    // Registers the title screen's back-key handler unless it is registered.
    void addKeypress() override;
    // Drops every handler, timer and the story intro's driver.
    void remover() override;
    // Plays the story intro over the title screen (the tutorial follows it
    // while `lock_lot` is set).
    void showIntro();

    bool sharedCheck = false;               // store 1 holds a save: CONTINUE is enabled
    bool keypressOn = false;
    rt::Ptr<MenuScreen> setupClip;          // the settings screen while it is open
    rt::Ptr<introAnim> intro;               // the story intro while it plays
    rt::Ptr<MissionScene> lot;              // the tutorial the intro ends in
    std::shared_ptr<rt::Timer> langTimer;   // the single refresh after a language pick
    TitlePanels panels{*this};              // credits, news, more games, merchandise, socials, leaves

private:
    friend class TitlePanels;  // a panel takes the back key and gives it back
    void landed();
    void checkShared();
    void clicked(rt::Event& e);
    void checkKeypress(rt::Event& e);
    void keyRemover();
    void setLabels();

    // --- the new-game warning
    void openWarning();
    void closeWarning();
    void warningKeypress(rt::Event& e);
    void confirmNewGame();

    // --- the language picker
    void openLanguages();
    void languageTapped(rt::Event& e);
    void langKeypress(rt::Event& e);
    void closeLanguages();
    void langTimed();
    void watchLoad();

    // --- music, sound, settings
    void toggleMusic();
    void toggleSound();
    void openSettings();

    // --- the story intro
    void startIntro();
    void introKeypress(rt::Event& e);
    void introUpdate();
    void endIntro();

    rt::Ptr<rt::Clip> clip(const std::string& name) const;
    void setText(const std::string& name, const std::string& text) const;
    void showLanguageIcon() const;
};

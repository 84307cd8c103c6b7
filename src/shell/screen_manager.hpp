// The screen manager: owns the top-level screens (title, hub, panel host,
// the three play screens, a scene shown as a screen of its own), the
// supplies overlay on top of them, its trophy pop-up, the menu music and
// the localisation document. Every screen, panel and scene holds it as
// `main_class` and changes screens only through its transitions. It also
// plays the start-up clip, runs the 10-s trophy check and the 60-s
// play-time counter, eases a nudged view back and reacts to the
// application going to the background and coming back.
#pragma once

#include <string>

#include "runtime/rt.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/menu_screen.hpp"
#include "shell/play_screen.hpp"
#include "shell/screen_slot.hpp"
#include "texts/localisation.hpp"

class splash;
class level_selection;
class the_panel_itself;
class the_game_itself;
class the_game_itself2;
class the_game_itself3;
class MissionScene;
class ammoClip;
class root_clip;

class the_game : public rt::Clip {
public:
    the_game();
    ~the_game() override;

    // The screen manager's origin is the stage centre.
    static constexpr double kHomeX = 568, kHomeY = 320;
    // Where transitions put the view: it slides in from the left or the right.
    static constexpr double kFromLeftX = 550, kFromRightX = 586;
    // The trophy pop-up's place and the start-up clip's last frame.
    static constexpr double kTrophyX = -133, kTrophyY = -285;
    static constexpr int kIntroLastFrame = 255;
    static constexpr double kTrophyCheckMs = 10000, kPlayMinuteMs = 60000;
    // The file every storage-permission request names (in the data folder).
    static std::string storageProbeFile();

    game::Localisation myXML;                   // the texts of the current language
    rt::Ptr<rt::Clip> intro;                    // introClip while it plays
    rt::Ptr<rt::Clip> trophyDing;               // trophyDingClip, the first child
    // The concrete screens are built by class name through the screen
    // factory (registered from app/); each field holds its screen through
    // the screen's contract.
    ScreenSlot<splash, MenuScreen> splash_screen;
    ScreenSlot<level_selection, MenuScreen> level_select_screen;
    rt::Ptr<the_panel_itself> panel_screen;
    ScreenSlot<the_game_itself, PlayScreen> play_screen;    // sniper
    ScreenSlot<the_game_itself2, PlayScreen> play_screen2;  // pistol (game types 2 and 4)
    ScreenSlot<the_game_itself3, PlayScreen> play_screen3;  // assault rifle
    rt::Ptr<MissionScene> special;              // a scene shown as its own screen (the brawl)
    rt::Ptr<ammoClip> ammo;                     // the supplies overlay
    std::string soundStatus = "intro";          // "intro", "menu", "panel" or "game"
    rt::Sound music{"menuMusic"};
    rt::ChannelPtr musicChannel;
    rt::Delay interval;                         // the pending 10-s trophy check
    rt::Delay intervalTime;                     // the pending play-time minute

    // --- transitions
    void select_the_level();
    void play_the_panel();
    void play_the_game();
    void play_the_game2();
    void play_the_game3();
    // The play screen of a game type: 1 the sniper's, 2 and 4 the pistol's,
    // 3 the assault rifle's; any other is logged and opens the sniper's.
    void play_game_type(int gametype);
    void play_special();
    void show_splash();
    void reset_play();
    void reset_play2();
    void reset_play3();
    void reset_special();

    // --- removals (each does nothing when its screen does not exist)
    void remove_splash();
    void remove_level_select();
    void remove_panel();
    void remove_play();
    void remove_play2();
    void remove_play3();
    void remove_special();

    // --- the supplies overlay
    void removeAmmo();  // its remover saves the global state
    void addAmmo();     // removeAmmo, then a fresh overlay on top of everything

    // --- the menu music
    void playMusic();
    void stopMusic();

    // --- texts: loads the file of globalVar::local into myXML
    void loadXML();

    // The 10-s trophy check: re-arms itself, then awards every statistics
    // trophy whose test passes.
    void timed();

    // The root clip when the manager is its child, else null.
    root_clip* root() const;

private:
    void firstPlacement();
    void showIntro();
    void update();
    void trophyListener();
    void countMinute();
    void deactivated();
    void activated();
    void probeStoragePermission();
    // Inserts a screen directly below the trophy pop-up.
    void placeScreen(const rt::Ptr<rt::Node>& screen);
    void takeOff(const rt::Ptr<rt::Node>& screen);
    // A new screen of a class registered with the screen factory, as its
    // contract; throws when the class is not registered or not one.
    template <class Contract>
    rt::Ptr<Contract> build(const std::string& className);
    template <class Slot>
    void openPlayScreen(Slot& field, const std::string& className, const std::string& name);
    template <class Slot>
    void resetPlayScreen(Slot& field, const std::string& className, const std::string& name);
    // Tears a screen down, takes it off the manager and clears its field.
    template <class Field, class TearDown>
    void drop(Field& field, TearDown tearDown);

    bool introShown_ = false;
    rt::Delay permissionAnswer_;
};

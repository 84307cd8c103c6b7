// The briefing-panel machine: one speech-bubble slideshow that every story
// briefing runs. A panel is an authored clip whose frames are its pages; the
// machine builds the speech field, sets the mission up when the panel is
// first shown, turns pages on taps, lays each page's bubble out, fills the
// mission card and leaves by launch, rewind or home.
//
// A mission's panel is a BriefingMachine with its own Settings (the values
// in which panels differ) and, where it does more, overrides of the hooks
// below. docs/briefing-panels.md tells how to write one.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/rt.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/briefing_panel.hpp"

class the_panel_itself;

namespace briefing {

// When a tap may turn the page, read from the fader's current frame.
enum class FadeGate {
    FirstPageAbove30,  // page 1 waits for the fader beyond frame 30; later pages turn at once
    FirstPageFrom50,   // page 1 waits for the fader at frame 50 or beyond; later pages at once
    EveryPageAbove50,  // every page waits for the fader beyond frame 50
};

// The side of the speech text on a page: right of the mark (Left, the
// `left` flag true), left of it (Right), or the side of the page before.
enum class Side { Left, Right, Keep };

// Which medal badges the card shows.
enum class Badges { Both, AccuracyOnly, None };

// The weapon-variant picker on the card.
enum class Picker { None, Pistol, AssaultRifle };

// What reaching the card page does: show the mission card, or (second-phase
// panels without a card) launch at once, through the host's launch_game_2 or
// the panel's own ownLaunch().
enum class CardForm { Card, LaunchGame2, OwnLaunch };

// A chapter's title card on a page: the clip `chapter` shows in its `titles`
// the fields `title1` and `desc1`.
struct ChapterCard {
    int page = 0;
    std::string titlePath;  // text path and index of title1
    int titleIndex = 0;
    std::string descPath;   // text path and index of desc1
    int descIndex = 1;
};

// A page shown instead of the launch while a saved flag is set: "execute"
// shows it (not laid out as a story page) with its text fields filled from
// the panel's text list; its "okButton" clears the flag and launches.
struct TutorialPage {
    std::string flag;  // the globalVar flag, e.g. "tut1"
    int page = 0;
    std::vector<std::pair<std::string, int>> fields;  // text field name, line index
};

// The rating prompt over the first page, on the supplies overlay's pages 11
// and 12. It opens at the entry while `rated` is false and `rateNum` is
// `whenRateNum`, pays 800 credit at once and sets `rateNum` to `setRateNum`.
struct RatingPrompt {
    int whenRateNum = 0;
    int setRateNum = 1;
    bool markRatedAtOpen = false;  // `rated` set as it opens (the second prompt)
    bool ignoreAllTaps = true;     // while open: every tap of the panel held (else page turns only)
    int credit = 800;
};

// The track that turning the music back on plays.
enum class MusicOn {
    PageTrack,  // the track of the page shown (the start track, or a switch's)
    HostTrack,  // the host's current track, whatever the page
};

// A picture pan: filling `page` tweens the x of the picture clip to `x`.
struct Pan {
    int page = 0;
    double x = 0;
};

struct Settings {
    // --- pages
    int cardPage = 0;    // S: the mission card; "exit" jumps to it, pages turn before it
    int turnLimit = 0;   // taps turn pages while the page is below this (0: the card page)
    std::string textList;  // the element path whose entry [page] is the page's line
    // --- music
    int startTrack = 1;               // the host track set at entry
    std::map<int, int> trackSwitches;  // page -> track: filling the page restarts the music on it
    bool rewindMusic = false;          // rewind also restarts the start track
    MusicOn musicOn = MusicOn::PageTrack;
    // From this page on (0: never) the music is the screen manager's menu
    // music (the_game::playMusic, stopMusic), which plays on after the panel
    // closes: a track switch there hands over to it and the mute turns it off
    // and on, so the title's and hub's music switches reach it.
    int menuMusicFrom = 0;
    // --- what the entry sets (nullopt: kept as it stands, as middle panels do)
    std::optional<int> gameType = 1;
    std::optional<std::string> sceneClass;
    bool resetPlayBonus = true;
    // --- the card: missionName[cardRow + 1], objective[cardRow + 1], badges
    // of row cardRow in the medal lists headList and accList
    int cardRow = 0;
    std::string headList = "bonusHead";
    std::string accList = "bonusAcc";
    Badges badges = Badges::Both;
    bool cardOverlay = false;  // the supplies overlay over the card (addAmmo)
    Picker picker = Picker::None;
    CardForm cardForm = CardForm::Card;
    // --- fades and turns
    std::set<int> fadePages;  // filling one replays the fader from frame 1
    FadeGate fadeGate = FadeGate::FirstPageAbove30;
    std::set<int> noTurnPages;  // pages a tap never turns (they move on by the panel's own rules)
    // --- sides and bubble
    std::set<int> leftPages, rightPages;  // listed sides; the others take otherSide
    Side otherSide = Side::Left;
    std::optional<Side> cardSide;  // the card page's side (nullopt: as any page)
    std::set<int> darkPages;       // black bubble, light text
    double unitsPerChar = 15;      // field width per UTF-16 code unit ...
    double widthCap = 720;         // ... at most this
    double leftOffset = 8;         // text x right of the mark on Left pages
    std::set<int> unraisedPages;   // pages whose layout leaves the speech field at its depth
    // --- special pages
    std::vector<ChapterCard> chapterCards;
    std::map<int, std::string> fixedText;  // page -> bubble text instead of its line
    std::map<int, int> phoneField;         // page -> line index shown in the page's field `txt`
    // --- picture pans: each tweens the picture's x over `panSeconds` with an
    // exponential ease-out, replacing a pan still running; a closed panel's
    // pans stop
    std::vector<Pan> pans;
    std::string panClip = "main";
    double panSeconds = 1.25;
    // --- exit
    std::optional<int> exitVia;  // two-step exit: this card page first while below it
    bool exitReplaysFader = false;
    // --- rewind: the host's back key rewinds only below this page (0: on every
    // page); the rewind control works on every page
    int backRewindBelow = 0;
    // --- per frame: onFrame() runs every frame from the entry until the panel closes
    bool everyFrame = false;
    // --- the debug line every tap the panel handles writes, after the rating
    // prompt's hold: a tap an open prompt holds writes none; empty: none
    std::string tapLine;
    // --- launch forms and extras
    std::optional<TutorialPage> tutorialPage;
    std::optional<RatingPrompt> ratingPrompt;
};

// Bubble colours and format.
inline constexpr uint32_t kBubbleLight = 0xF1EDE8;
inline constexpr double kTextOutOfSight = 900;  // the speech field's y on pages without speech
inline constexpr uint32_t kBubbleInk = 0x000000;
inline constexpr double kSpeechSize = 26;
inline constexpr const char* kSpeechFont = "Font1";
// Taps at or above this stage y never turn the page.
inline constexpr double kTurnLine = 50;

class BriefingMachine : public BriefingPanel {
public:
    // Builds the panel's art `symbol` with the speech field; the entry runs
    // when the panel is first put on the stage.
    BriefingMachine(the_game* main, const std::string& symbol, Settings settings);

    const Settings& settings() const { return settings_; }

    // --- BriefingPanel
    // The host's back key on a later page: rewind(), below backRewindBelow.
    void rewinder() override;
    void homer() override;
    void ratingDone() override;

    // The stage-wide tap handler on, and off.
    void addClick();
    void removeClick();
    // Lays out the page now shown.
    void setText();
    // Launch: the tap handler off, then the host's launch_game.
    virtual void endCode();

    rt::Ptr<rt::TextField> myText;  // the speech field
    bool left = true;               // text right of the mark
    bool rating = false;            // the rating prompt is open
    int stars = 0;                  // the prompt's star count (shown only)

    // --- reading the machine's state (tests, hooks)
    the_panel_itself* host() const;
    // The track of a page: the start track, or that of the last switch at or before it.
    int trackOf(int page) const;
    // Whether a tap below the line may turn the page now.
    bool gateOpen() const;
    bool closed() const { return closed_; }
    // Line [index] of the panel's text list ("" when absent).
    std::string line(int index) const;
    std::string text(const std::string& path, int index) const;

protected:
    // --- hooks: a mission's own rules
    // Entry extras, after the music and before the game type is set.
    virtual void onEntry() {}
    // After the entry has laid page 1 out and registered the tap handler.
    virtual void afterEntry() {}
    // Run first for every tap; false ignores the tap.
    virtual bool beforeTap(rt::Event&) { return true; }
    // The panel's extra controls, by the tapped name.
    virtual void onControl(const std::string&) {}
    // What "execute" does (default: the tutorial page while its flag is set,
    // else endCode).
    virtual void onExecute();
    // Extra actions of filling a page, after the machine's specials and before the layout.
    virtual void onPage(int) {}
    // Summary extras after the card is filled.
    virtual void onCard() {}
    // On leaving for the hub, after the tap handler goes off and before the hub opens.
    virtual void onHome() {}
    // Every frame from the entry until the panel closes (settings everyFrame).
    virtual void onFrame() {}
    // The launch of a panel whose card form is OwnLaunch.
    virtual void ownLaunch() {}

    // Shared steps the hooks use.
    void playTap() { tapSound_.play(); }
    void showTutorialPage();
    // Marks the panel as gone: no tap is handled after it, its per-frame
    // update and its pans stop.
    void close();
    // Back to page 1: the start track again with rewindMusic, the fader from
    // frame 1, the tap sound, page 1 laid out.
    void rewind();

private:
    void entry();
    void clicked(rt::Event& e);
    void exitTapped();
    void muteTapped();
    void pickerTapped(const std::string& name);
    void fillCard();
    void layoutBubble(bool dark, bool raise);
    void hideBubble();
    Side sideOf(int page) const;
    void replayFader();
    // Restarts the music on `track`, the track of `page`.
    void switchTrack(int track, int page);
    bool menuMusicAt(int page) const;
    void handMusicToMenu();
    void openRatingPrompt();
    void ratingReleased(rt::Event& e);
    void pan(double x);

    Settings settings_;
    bool closed_ = false;
    rt::Sound tapSound_{"ui_previous"};
    rt::Sound startSound_{"ui_click"};
    std::shared_ptr<rt::Tween> pan_;
};

}  // namespace briefing

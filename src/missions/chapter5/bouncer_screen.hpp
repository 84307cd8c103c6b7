// The brawl with the doorman: a fist fight of three timed rounds on a
// screen of its own, shown in the screen manager's special slot (not on a
// play screen). A tap on the fighter `main` lands while the round's
// animation stands strictly inside its landing window and is blocked
// before its block frame; three blocked taps over the whole fight lose it
// at the next check frame, where each round's animation waits. The screen
// carries its own pause (the 40-ms step), side menu, end page (frame 2
// fail, 3 win), hint box (500 credit, hint[26]) and armoury button, and
// owns the back key while it shows. It counts no shots, hits, wins or fails.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "runtime/rt.hpp"
#include "shell/mission_scene.hpp"

class HintBox;

class bg_bouncer : public MissionScene {
public:
    // One round: the fight clip's frame and the frames of its animation.
    struct Round {
        int mainFrame;
        int minFrame, maxFrame;  // a punch lands strictly between them
        int blockFrame;          // below it a tap outside the window is blocked
        int checkFrame;          // the animation waits here for the verdict
        int endFrame;            // the round is over (round 3: the win)
        double nudgeX;           // the view's x at every tap that counts
    };
    static const std::array<Round, 3>& rounds();

    static constexpr int kFirstWin = 720;
    static constexpr int kHintCost = 500;
    static constexpr int kStoryPosition = 26;  // bonusArray and the hint: hint[26]
    static constexpr int kMedalRow = 20;       // entry 20 of the eight medal lists
    static constexpr int kFightStarts = 150;               // loadScreen frame
    static constexpr int kKnockedOut = 220;                // deathClip frame: the fail page
    static constexpr int kFailLayout = 2, kWinLayout = 3;  // `ender` frames
    static constexpr int kBlockedToLose = 3;
    static constexpr double kPauseStepMs = 40;

    explicit bg_bouncer(the_game* main);
    ~bg_bouncer() override;

    int minFrame = 240, maxFrame = 285, blockFrame = 312;
    int hit = 0;  // blocked taps this attempt, over all three rounds
    int hintCost = kHintCost;
    bool keypressOn = false;
    bool canPause = true;
    rt::Delay interval;  // the pending 40-ms pause step

    // --- MissionScene
    void bulletPlace() override {}  // no shots in a fist fight
    // Retry: remover(), then a fresh brawl as missionArray's only element.
    void endCode() override;
    // Every handler, listener and pending step off, every child removed.
    void remover() override;
    // Continue after the win: the subway's briefing.
    void nextMission() override;
    // The back-key handler on (once): when shown and when the armoury closes.
    void addKeypress() override;

    void setPause();    // only while the end page is hidden
    void setUnpause();

    // --- reading the fight (tests)
    int round() const;                      // 1..3, the fight clip's frame
    rt::Ptr<rt::Clip> roundAnim() const;    // the round's animation `main.anim`
    bool endShows() const;                  // `ender` is visible
    bool removed() const { return removed_; }

private:
    void added();
    void update();
    void punch();
    void clicked(rt::Event& e);
    void checkKeypress(rt::Event& e);
    void removeKeypress();
    void knockOut();
    void showWin();
    void showFail();
    void endControl(const std::string& name);
    void hintControl(const std::string& name);
    void menuControl(const std::string& name);
    void toHub(bool zeroAttempt);
    void retry();
    void openArmoury();
    void deactivated();
    void activated();
    void fillEndTexts(int buttons);
    rt::Ptr<rt::Clip> clip(const std::string& path) const { return find<rt::Clip>(path); }
    void setText(const std::string& path, const std::string& value) const;
    std::string text(const std::string& path, int index) const;

    const Round& current() const;
    std::unique_ptr<HintBox> hint_;
    rt::Delay returnStep_;       // the pause 40 ms after a return from the background
    bool endButtons_ = false;    // the end page's buttons are on
    bool failHandler_ = false;   // the fail page's hint-box handler is on
    bool removed_ = false;
    rt::Ptr<rt::Node> armoury_;  // the armoury opened from the end page
};

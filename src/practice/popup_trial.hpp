// The pop-up time trials `game_cans` (pistol screen) and `game_timedM4`
// (assault-rifle screen): one game with two sets of placement data. Thirteen
// tables of steel plates (23 plates in all, six plate clips reused) pop up
// one table after another behind a cover. The game's own countdown `hud`
// starts the clock at its frame 209; the clock counts 20.8 ms a frame and
// stops when the last plate of table 13 has finished. A plate counts only
// while it stands (frames 33..239); the last standing plate of a table
// explodes when it is hit. 3000 ms after the clock stops (real time: it runs
// out while paused too) every wasted shot adds half a second and every plate
// that went down unhit a second; the result page then shows the time, the
// bet being won when it is at most the result to beat.
//
// The shots are the shot model's instant form: a `shotBullet` marker judged
// on the next update against every plate (its shape and `main`, off the
// `noHit` zone), then the `sparker` and `duster` zones.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "practice/bet_scene.hpp"
#include "practice/practice_scene.hpp"
#include "practice/time_text.hpp"

namespace rt {
class Timer;
}

namespace practice {

// One table of plates and the movement it sets; a value a table does not
// set carries over from the table before.
struct PopUpTable {
    std::vector<rt::Point> plates;
    std::optional<int> moved;   // x toward which the plates slide; 0: none
    std::optional<int> movedY;  // y up to which the plates rise; 0: none
};

// Everything in which the two trials differ.
struct PopUpValues {
    std::string name;          // the scene class and the backdrop symbol
    std::string key;           // the mini-game's key (best field `score_` + key)
    double coverX = 0;         // the cover `range100_c1` at (coverX, -49), scale 0.75
    bool coverMirrored = false;
    std::string clockSeparator = ":";  // between the live clock's minutes and seconds
    bool logScore = false;     // "SCORE :" and the clock in the debug log at the end
    std::vector<PopUpTable> tables;
};

PopUpValues popUpValues(const std::string& name);

class PopUpTrial : public PracticeScene, public BetStake {
public:
    static constexpr int kPlates = 6;
    static constexpr int kCountdownStart = 209;  // the hud's frame that starts the clock
    static constexpr double kFrameMs = 20.8;     // the clock's step a frame
    static constexpr double kEndDelayMs = 3000;
    static constexpr double kWastedShotMs = 500, kMissedPlateMs = 1000;
    static constexpr int kEnd = 100;             // hitNum once table 13 is done
    static constexpr int kLastPhase = 14;        // phase after table 13 has been placed
    // The plate clip's frames.
    static constexpr int kRest = 1, kRise = 2, kStandFrom = 33, kStandTo = 239, kDownUnhit = 250,
                         kStruck = 260, kFinished = 275;

    PopUpTrial(the_game* main, PopUpValues values);

    void remover() override;
    bool retryAllowed() const override { return stakeCovered(); }

    double score = 0;       // the clock in ms; after the penalties the final time
    bool scoreKeep = false; // the clock runs
    int phase = 1;          // the next table to place
    int hitNum = 1;         // plates of the current table not yet finished; kEnd at the end
    int targetMissed = 0;   // plates that went down unhit
    std::vector<int> xArray, yArray;
    int moved = 0, movedY = 0;
    std::shared_ptr<rt::Timer> hudTimer;

    const PopUpValues& values() const { return v_; }
    rt::Ptr<rt::Clip> plate(int i) const { return targetArray.at(static_cast<size_t>(i)); }
    // The game's own countdown and clock.
    rt::Ptr<rt::Clip> countdown() const { return find<rt::Clip>("hud"); }
    // The pending penalty as `txt_add` shows it ("+1.5 sec"), empty while no
    // shot has been wasted.
    std::string penaltyText() const;

protected:
    void onStage() override;
    void landOn(size_t index, const rt::Point& p) override;
    void rules() override;

private:
    void setPhase();
    void platesStep();
    void endDelayDone();

    PopUpValues v_;
    bool clockRan_ = false;
};

}  // namespace practice

class game_cans : public practice::PopUpTrial {
public:
    explicit game_cans(the_game* main) : PopUpTrial(main, practice::popUpValues("game_cans")) {}
};

class game_timedM4 : public practice::PopUpTrial {
public:
    explicit game_timedM4(the_game* main) : PopUpTrial(main, practice::popUpValues("game_timedM4")) {}
};

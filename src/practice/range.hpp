// The five practice ranges: free shooting at steel plates, a paper target
// and explosive drums, with a board inside the range counting the attempt's
// shots, hits and accuracy. A range is a scene of the shot model (it flies
// or judges its shots like a mission) with its own values and rules: what a
// hit on a plate, the paper or a drum does, the close-up of the paper, the
// board and the moving plates. It pays nothing and never ends by itself;
// the player leaves by the play screen's side menu, which returns to the hub.
//
// The hub builds a range by class name through the scene factory.
#pragma once

#include <string>
#include <vector>

#include "runtime/rt.hpp"
#include "practice/practice_scene.hpp"

namespace practice {

// A plate that swings, slides or bobs: its property changes by `step` a
// frame, down while the plate's `moved` is true and up while it is false,
// turning up below `lower` and down above `upper`.
struct MovingPlate {
    enum class Prop { X, Y, Rotation };
    int plate = 0;  // index in the plate list (0-based)
    Prop prop = Prop::X;
    double step = 0, lower = 0, upper = 0;
};

// Everything in which one range differs from another.
struct RangeValues {
    std::string name;               // the scene class and the backdrop symbol
    shot::Kind kind = shot::Kind::Flying;
    double distActual = 1;          // sniper ranges: the range in units of 100 m
    bool drawnWind = false;         // the wind drawn at construction, else none
    double trailOpacity = 0;        // the vapour trail; 0: none

    std::vector<rt::Point> plates;  // the steel plates, in list order
    double plateScale = 1;
    int frontPlatesFrom = -1;       // plates from this index stand in front of the cover at scale 1
    bool restartFromRestOnly = false;  // a struck plate restarts only from frame 1 or past kSwingEnd
    std::vector<MovingPlate> moving;

    std::string cover;              // the cover symbol, its place and scale
    double coverX = 0, coverY = 0, coverScale = 1;
    bool coverMirrored = false;
    bool coverOnTop = false;        // on top of everything, not just below the board

    double paperX = 0, paperY = 0, paperScale = 1;
    bool closeUp = false;           // the paper's close-up `img2`
    double closeUpX = 0, closeUpY = 0;
    double closeUpFactor = 0;       // range units to close-up units
    bool holeInRange = false;       // a small hole where the paper was hit, in the range itself
    bool hiddenDrumHidesCloseUp = false;  // a shot on an exploded drum hides the close-up

    int drums = 0;                  // bomb1 .. bombN of the backdrop
    bool explosionAtDrumX = false;  // the explosion at the drum's x, else at the landing's
    double explosionDy = 0;         // below the drum's y
    double explosionScale = 1;
    double joltY = 370;             // the view's jolt at an explosion

    double plateSparkScale = 1;     // sparks where a plate is hit
    double sparkerScale = 1;        // sparks in the `sparker` zone
    double dustScale = 1;           // dust in the `duster` zone
    bool dustOverCover = false;     // the dust just above the cover, else on top
    Ricochet ricochet{0.1, 0.5, 0.5};

    bool boardFollows = false;      // the board (and the close-up) follow the sniper view
    bool closeUpFollows = false;
};

// The values of the range `name` ("range100", "range200", "range800",
// "rangeM4", "rangePistol"); the wind of the two far ranges is drawn here.
RangeValues rangeValues(const std::string& name);
// The shot model's settings of a range.
shot::Settings rangeSettings(const RangeValues& v);

class PracticeRange : public PracticeScene {
public:
    // A struck plate's swing ends after this frame (the two hand-weapon ranges).
    static constexpr int kSwingEnd = 130;

    PracticeRange(the_game* main, RangeValues values);

    void bulletPlace() override;
    void remover() override;

    const RangeValues& values() const { return v_; }
    int plateCount() const { return static_cast<int>(v_.plates.size()); }
    rt::Ptr<rt::Clip> plate(int i) const { return targetArray.at(static_cast<size_t>(i)); }
    rt::Ptr<rt::Clip> paper() const { return targetArray.at(v_.plates.size()); }
    rt::Ptr<rt::Clip> drum(int i) const { return targetArray.at(v_.plates.size() + 1 + static_cast<size_t>(i)); }
    rt::Ptr<rt::Clip> board() const { return find<rt::Clip>("hud"); }

    int acc = 0;                    // the shot spread, taken at the first shot with one
    rt::Ptr<rt::Clip> img2;         // the paper's close-up (all but range100)

protected:
    void landOn(size_t index, const rt::Point& p) override;
    void rules() override;          // the board and the close-up
    void movement() override;       // the moving plates

private:
    void hitPlate(rt::Clip& plate, const rt::Point& at);
    void hitPaper(const rt::Point& at);
    void hitDrum(rt::Clip& drum, const rt::Point& at);
    void hideCloseUp();

    RangeValues v_;
};

class range100 : public PracticeRange {
public:
    explicit range100(the_game* main) : PracticeRange(main, rangeValues("range100")) {}
};
class range200 : public PracticeRange {
public:
    explicit range200(the_game* main) : PracticeRange(main, rangeValues("range200")) {}
};
class range800 : public PracticeRange {
public:
    explicit range800(the_game* main) : PracticeRange(main, rangeValues("range800")) {}
};
class rangeM4 : public PracticeRange {
public:
    explicit rangeM4(the_game* main) : PracticeRange(main, rangeValues("rangeM4")) {}
};
class rangePistol : public PracticeRange {
public:
    explicit rangePistol(the_game* main) : PracticeRange(main, rangeValues("rangePistol")) {}
};

}  // namespace practice

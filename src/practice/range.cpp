/*
 * Describes the ranges as tables of values and decides what a landed shot does on them.
 * rangeValues fills a table, rangeSettings turns it into shot model settings, and the
 * PracticeRange constructor hands these to its base and keeps the table for play. The target list
 * must run plates, paper, drums, since landOn, the accessors and the moving plates find things by
 * position in it. During play landOn passes a hit to the handler for its kind, while rules
 * refreshes the board and movement shifts the plates.
 */
#include "practice/range.hpp"

#include <cmath>
#include <stdexcept>

#include "shell/fixed_on_screen.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace practice {

namespace {

// Initialising this constant performs the registrations as a side effect; the chain goes on to the
// next class only while add returns true.
const bool registered = scenes::add<range100>("range100") && scenes::add<range200>("range200") &&
                        scenes::add<range800>("range800") && scenes::add<rangeM4>("rangeM4") &&
                        scenes::add<rangePistol>("rangePistol");

using P = MovingPlate::Prop;

// The wind of the far ranges: one of -0.5, -0.4, .. 0.4, all equally likely.
double drawWind() { return -0.5 + std::floor(rt::random() * 10) / 10; }

// Fills in what the sniper ranges share. Fields left alone keep the RangeValues defaults, among
// them joltY 370 and a ricochet 0.1 to 0.6 wide.
RangeValues sniperRange(const std::string& name) {
    RangeValues v;
    v.name = name;
    v.kind = shot::Kind::Flying;
    v.boardFollows = true;
    return v;
}

// Fills in what the two hand-weapon ranges share, so their branches in rangeValues add little more
// than the layout.
RangeValues handRange(const std::string& name) {
    RangeValues v;
    v.name = name;
    v.kind = shot::Kind::Instant;
    v.plateScale = 0.7;
    v.restartFromRestOnly = true;
    v.cover = "range100_c1";
    v.coverScale = 0.75;
    v.closeUp = true;
    v.closeUpFactor = 4;
    v.holeInRange = true;
    v.explosionDy = 20;
    v.ricochet = Ricochet{0.4, 0.8, 1};
    return v;
}

}  // namespace

// Starts from the shared sniper or hand-weapon values and adds the layout of one range. An unknown
// name throws, so a misspelt one never yields a range with default values.
RangeValues rangeValues(const std::string& name) {
    if (name == "range100") {
        RangeValues v = sniperRange(name);
        v.distActual = 1;
        v.plates = {{-507, -49}, {-372, -20}, {-297, -10}, {157, -25}, {-117, -95},
                    {-87, 0},    {53, -15},   {108, -20},  {218, 6},   {492, -34}};
        // The first number of an entry is a 0-based index into the plates above, so inserting or
        // reordering plates means renumbering here. Plate 2 starts at x -297, inside its bounds of
        // -327 and -247.
        v.moving = {{0, P::Rotation, 1, -60, 40}, {1, P::Y, 1, -40, 5}, {2, P::X, 1, -327, -247},
                    {8, P::X, 1, 188, 318}};
        v.cover = "range100_c1";
        v.coverX = -35;
        v.coverY = -72;
        v.paperX = -44;
        v.paperY = -92;
        v.paperScale = 0.333;
        v.holeInRange = true;
        v.drums = 2;
        v.explosionAtDrumX = true;
        v.explosionDy = 30;
        v.explosionScale = 1.4;
        v.joltY = 390;
        v.dustScale = 1.5;
        return v;
    }
    if (name == "range200" || name == "range800") {
        const bool near = name == "range200";
        RangeValues v = sniperRange(name);
        v.distActual = near ? 2.5 : 8;
        v.drawnWind = true;
        v.trailOpacity = 0.8;
        v.closeUp = true;
        v.closeUpFactor = 5;
        v.closeUpFollows = true;
        v.plateSparkScale = 0.5;
        if (near) {
            v.plates = {{510, 2},   {390, -3},   {338, 0},    {309, -36},  {210, -42},  {130, -2},   {55, -10},
                        {31, -65},  {-16, -11},  {-205, -20}, {-200, -25}, {-274, -9},  {-468, -20}, {-330, -3}};
            v.plateScale = 0.5;
            // Index 13 is the last of the fourteen plates; a larger one would make plate() throw
            // in movement.
            v.moving = {{0, P::X, 0.5, 460, 515},      {2, P::Rotation, 0.5, -50, 50}, {5, P::X, 0.5, 118, 175},
                        {6, P::Y, 0.5, -24, 0},        {9, P::X, 0.5, -245, -130},     {13, P::X, 0.5, -375, -295}};
            v.cover = "range200_c1";
            v.coverX = 24;
            v.coverY = -66;
            v.paperX = 94;
            v.paperY = -105;
            v.paperScale = 0.2;
            v.closeUpX = 24;
            v.closeUpY = -198;
            v.hiddenDrumHidesCloseUp = true;
            v.drums = 3;
            v.explosionDy = 10;
            v.explosionScale = 0.7;
            v.sparkerScale = 0.5;
            v.dustScale = 1;
        } else {
            v.plates = {{-169, -8}, {-126, -20}, {15, -30}, {-22, -15}, {-72, -28}, {120, -45}, {58, -15},
                        {88, -19},  {135, -19},  {232, -5}, {189, -13}, {261, -24}, {-231, -23}};
            v.plateScale = 0.25;
            v.moving = {{0, P::X, 0.25, -189, -146}, {2, P::Rotation, 0.25, -50, 50}, {5, P::X, 0.25, 102, 147},
                        {6, P::Y, 0.25, -25, -8},    {9, P::X, 0.25, 212, 242}};
            v.cover = "range800_c1";
            v.coverX = 20;
            v.coverY = -33;
            v.paperX = 76;
            v.paperY = -61;
            v.paperScale = 0.1;
            v.closeUpX = 150;
            v.closeUpY = -150;
            v.drums = 4;
            v.explosionDy = 8;
            v.explosionScale = 0.4;
            v.sparkerScale = 0.35;
            v.dustScale = 0.5;
        }
        return v;
    }
    if (name == "rangeM4") {
        RangeValues v = handRange(name);
        v.plates = {{-336, -41}, {-246, -30}, {-150, -8}, {210, 5},  {-120, -85}, {-206, -92}, {-65, -15},
                    {12, -30},   {120, -27},  {156, -18}, {300, -16}, {327, -19}, {349, -21}};
        v.moving = {{0, P::Rotation, 0.75, -60, 40}, {1, P::Y, 0.75, -40, 5}, {2, P::X, 0.75, -210, -140},
                    {3, P::X, 0.75, 183, 278},       {4, P::X, 0.75, -141, -46}};
        v.coverX = 16;
        v.coverY = -49;
        v.paperX = -270;
        v.paperY = -130;
        v.paperScale = 0.25;
        v.closeUpX = 51;
        v.closeUpY = -163;
        v.drums = 3;
        return v;
    }
    if (name == "rangePistol") {
        RangeValues v = handRange(name);
        // The first ten plates are those of rangeM4 with the sign of x changed and the same y.
        v.plates = {{336, -41}, {246, -30}, {150, -8},  {-210, 5},  {120, -85}, {206, -92}, {65, -15}, {-12, -30},
                    {-120, -27}, {-156, -18}, {-350, -26}, {119, 26}, {37, 26},   {-288, 26}, {-88, 26}};
        // Indexes 11 to 14, the four plates at y 26, stand in front of the cover at full size
        // instead of at 0.7.
        v.frontPlatesFrom = 11;
        // These mirror the rangeM4 entries too: the bounds change sign and swap places, so -210 to
        // -140 becomes 140 to 210. The bobbing plate keeps its y bounds.
        v.moving = {{0, P::Rotation, 0.75, -40, 60}, {1, P::Y, 0.75, -40, 5}, {2, P::X, 0.75, 140, 210},
                    {3, P::X, 0.75, -278, -183},     {4, P::X, 0.75, 46, 141}};
        v.coverX = -16;
        v.coverY = -49;
        v.coverMirrored = true;
        v.coverOnTop = true;
        v.paperX = -62;
        v.paperY = -76;
        v.paperScale = 0.25;
        v.closeUpX = -71;
        v.closeUpY = -212;
        v.drums = 2;
        v.dustOverCover = true;
        return v;
    }
    throw std::invalid_argument("no practice range " + name);
}

// Turns a table into settings, overriding the common practice values. Because the wind is drawn in
// here, two calls with the same table can return different winds.
shot::Settings rangeSettings(const RangeValues& v) {
    shot::Settings s = practiceSettings("range", 0);
    s.kind = v.kind;
    // Instant shots get distance 0, whatever distActual the table holds.
    s.distActual = v.kind == shot::Kind::Flying ? v.distActual : 0;
    s.wind = v.drawnWind ? drawWind() : 0;
    s.trailOpacity = v.trailOpacity;
    s.ambienceAt = 0;

    shot::Placement cover = shot::cover(v.cover, v.coverX, v.coverY, v.coverScale, v.coverOnTop ? "" : "hud");
    if (v.coverMirrored) cover.flipped();
    s.placements.push_back(cover);
    // Clip names count from 1 and indexes from 0, so plates[0] becomes plate1. The plates go in
    // before the paper, which is what puts the paper at index plates.size() of the target list.
    for (size_t i = 0; i < v.plates.size(); ++i) {
        const bool front = v.frontPlatesFrom >= 0 && static_cast<int>(i) >= v.frontPlatesFrom;
        s.placements.push_back(shot::target("range_t1", "plate" + std::to_string(i + 1), v.plates[i].x,
                                            v.plates[i].y, front ? 1 : v.plateScale, front ? "" : "cover"));
    }
    // Placed as a plain clip and not as a target, so it takes no slot between the plates and the
    // paper.
    if (v.closeUp) s.placements.push_back(shot::clip("range_t2", "img2", v.closeUpX, v.closeUpY));
    s.placements.push_back(shot::target("range_t2", "paper", v.paperX, v.paperY, v.paperScale, "cover"));

    s.surfaces = steelAndDust(v.sparkerScale, v.dustScale);
    // Index 1 is the dust in the list steelAndDust returns.
    if (v.dustOverCover) s.surfaces[1].above = "cover";
    return s;
}

// The base class is initialised before v_, so values is still intact when its name and settings
// are read and is moved from only afterwards.
PracticeRange::PracticeRange(the_game* main, RangeValues values)
    : PracticeScene(main, values.name, rangeSettings(values)), v_(std::move(values)) {
    // Makes the plates start on their way down. The drums are not in the list yet, so they don't
    // get the property.
    for (auto& t : targetArray) t->set("moved", true);
    img2 = field("img2");
    if (img2) img2->setAlpha(0);
    // Appended after the plates and the paper, so drum(0) is found at plates.size() + 1.
    for (int i = 1; i <= v_.drums; ++i) targetArray.push_back(at<rt::Clip>("bomb" + std::to_string(i)));
}

void PracticeRange::bulletPlace() {
    // Zero means not taken yet. The cast drops the fraction, so an accuracy of 0.8 leaves acc at 0
    // and the screen is asked again at the next shot.
    if (acc == 0)
        if (PlayScreen* s = screen()) acc = static_cast<int>(s->accuracy);
    ShotModel::bulletPlace();
}

// Sorts a landing by its index: below plates.size() a plate, equal to it the paper, above it a
// drum. An empty slot or a miss changes nothing. The hit is counted before hitDrum looks at the
// drum's visibility, so its early return does not take the hit back.
void PracticeRange::landOn(size_t index, const rt::Point& p) {
    rt::Ptr<rt::Clip> t = targetArray[index];
    if (!t || !onTarget(index, p)) return;
    // The hit test takes the global point, but effects and holes are placed in the range's own
    // coordinates.
    const rt::Point at = globalToLocal(p);
    const size_t plates = v_.plates.size();
    if (index < plates) hitPlate(*t, at);
    ++globalVar::mhits;
    if (index == plates) hitPaper(at);
    if (index > plates) hitDrum(*t, at);
}

void PracticeRange::hitPlate(rt::Clip& plate, const rt::Point& at) {
    hideCloseUp();
    const int f = plate.currentFrame();
    // On the hand-weapon ranges a plate at frame 60 swings on undisturbed, while one at frame 1 or
    // 131 starts over. On the sniper ranges each hit restarts the swing.
    if (!v_.restartFromRestOnly || f == 1 || f > kSwingEnd) plate.playFrom(2);
    // The ricochet flies from the most recently fired bullet.
    const rt::Point from = tracer ? rt::Point{tracer->x(), tracer->y()} : at;
    plateSparks(at, v_.plateSparkScale, from, v_.ricochet);
}

void PracticeRange::hitPaper(const rt::Point& at) {
    auto hole = [](double x, double y, double scale) {
        rt::Ptr<rt::Clip> h = rt::Clip::make("rangeHole");
        h->setPosition(x, y);
        h->setScale(scale);
        h->setRotation(rt::random() * 360);
        return h;
    };
    if (img2) {
        img2->setAlpha(1);
        const rt::Ptr<rt::Clip> p = paper();
        // A scale of 0 would make the division below fail, so it counts as 1.
        const double s = scaleX() != 0 ? scaleX() : 1;
        // The offset lies between -acc and +acc, shrunk by the zoom: acc 6 at scale 2 gives -3 to
        // 3. The same j goes to x and y, so the hole shifts along a diagonal.
        const double j = (-acc + rt::random() * 2 * acc) / s;
        // The distance from the paper's origin is enlarged by the factor: 4 units off at factor 5
        // become 20, plus j. As children of img2 the holes show and hide with it and gather over
        // the attempt.
        img2->addChild(hole((at.x - p->x()) * v_.closeUpFactor + j, (at.y - p->y()) * v_.closeUpFactor + j, 1));
    }
    if (v_.holeInRange) addChild(hole(at.x, at.y, 0.3));
}

void PracticeRange::hitDrum(rt::Clip& drum, const rt::Point& at) {
    // An exploded drum stays in the list, only invisible, so that indexes hold; it must not
    // explode again.
    if (!drum.visible()) {
        if (v_.hiddenDrumHidesCloseUp) hideCloseUp();
        return;
    }
    hideCloseUp();
    blast(v_.explosionAtDrumX ? drum.x() : at.x, drum.y() + v_.explosionDy, v_.explosionScale, v_.joltY);
    drum.setVisible(false);
}

// Only the alpha changes, so the holes survive until the next hit on the paper shows the close-up
// again.
void PracticeRange::hideCloseUp() {
    if (img2) img2->setAlpha(0);
}

void PracticeRange::rules() {
    rt::Ptr<rt::Clip> b = board();
    PlayScreen* scr = screen();
    const double z = onscreen::zoomOf(scr);
    // The board and the close-up ease to their places on the screen.
    if (b && v_.boardFollows) onscreen::hold(*b, *this, z, 6);
    if (img2 && v_.closeUpFollows && img2->alpha() >= 1) onscreen::hold(*img2, *this, z, 6, -76, -114);
    if (!b) return;
    auto text = [&](const char* name, const std::string& t) {
        if (auto f = b->find<rt::TextField>(name)) f->setText(t);
    };
    text("shots", std::to_string(globalVar::mshots));
    text("hits", std::to_string(globalVar::mhits));
    // Without a shot there is nothing to divide by and the text stays as it was. The cast avoids
    // integer division: 7 hits of 9 shots read 77, rounded down.
    if (globalVar::mshots > 0)
        text("acc", std::to_string(static_cast<long long>(
                        std::floor(static_cast<double>(globalVar::mhits) / globalVar::mshots * 100))));
}

// Moves each listed plate one step, then checks the bounds. The turn comes only after a bound is
// passed: with lower -327 and step 1 a plate reaches -328, flips `moved` and climbs from the next
// frame.
void PracticeRange::movement() {
    for (const MovingPlate& m : v_.moving) {
        rt::Clip& p = *plate(m.plate);
        // A plate without the property counts as moving down.
        const bool down = p.getBool("moved").value_or(true);
        const double v = (m.prop == P::X ? p.x() : m.prop == P::Y ? p.y() : p.rotation()) + (down ? -m.step : m.step);
        if (m.prop == P::X)
            p.setX(v);
        else if (m.prop == P::Y)
            p.setY(v);
        else
            p.setRotation(v);
        if (down && v < m.lower) p.set("moved", false);
        if (!down && v > m.upper) p.set("moved", true);
    }
}

void PracticeRange::remover() {
    // Must come before the base class's teardown, while the target list can still be walked.
    if (v_.name == "rangeM4")
        for (auto& t : targetArray)
            if (t) t->showFrame(1);
    ShotModel::remover();
    removeChildren();
}

}  // namespace practice

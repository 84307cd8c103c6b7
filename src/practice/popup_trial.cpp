/*
 * One class runs two timed plate games, with popUpValues supplying what differs. onStage builds
 * the reusable plates; then rules, frame by frame, watches the countdown, advances the clock and
 * asks setPhase for the next table when hitNum reaches zero. landOn only sends a plate into its
 * struck animation, and platesStep counts plates off by their clip frame, so struck and missed
 * plates finish in the same place. After the last table hudTimer waits, and endDelayDone adds the
 * penalties and shows the result.
 */
#include "practice/popup_trial.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "runtime/time/timer.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace practice {

namespace {

// The second scene is registered only if the first registration returns true.
const bool registered = scenes::add<game_cans>("game_cans") && scenes::add<game_timedM4>("game_timedM4");

constexpr double kPlateScale = 0.7;
constexpr double kCoverY = -49, kCoverScale = 0.75;
constexpr int kRiseStagger = 5;           // each later plate of a table starts 5 frames further on
constexpr double kRiseStep = 0.5;         // a rising plate's step a frame
constexpr int kMovingFrom = 9;            // tables 8 to 13 move (phase is one ahead)
const rt::Point kUnseenBlast{800, -800};  // the first explosion, out of view, loads the effect

// A number in its shortest decimal form (the debug log's score).
std::string shortest(double v) {
    // The shortest form of a double needs at most 24 characters. to_chars writes no terminator, so
    // the string is cut at the returned end pointer.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

PopUpTable table(std::vector<rt::Point> plates, std::optional<int> moved = {}, std::optional<int> movedY = {}) {
    return {std::move(plates), moved, movedY};
}

shot::Settings popUpSettings(const PopUpValues& v) {
    shot::Settings s = practiceSettings("games/line", 7);
    s.ambienceFade = 0.01;
    shot::Placement cover = shot::cover("range100_c1", v.coverX, kCoverY, kCoverScale);
    if (v.coverMirrored) cover.flipped();
    s.placements.push_back(cover);
    s.surfaces = steelAndDust(1, 1);
    return s;
}

}  // namespace

PopUpValues popUpValues(const std::string& name) {
    PopUpValues v;
    v.name = name;
    if (name == "game_cans") {
        v.key = "cans";
        v.coverX = -16;
        v.coverMirrored = true;
        v.logScore = true;
        // An absent value and a 0 differ: table 10 sets x to 0 and y to -42, so its plate only
        // rises; table 11 leaves x out and keeps that 0, changing the height alone.
        v.tables = {
            table({{-58, -51}}),
            table({{-217, -13}}),
            table({{105, -87}}),
            table({{-7, -30}, {-105, -37}, {-181, -45}}),
            table({{-223, -15}, {23, 3}, {159, -4}}),
            table({{242, -40}, {-106, -37}, {-125, -32}}),
            table({{199, -98}, {61, -87}, {-9, -32}, {-135, -38}, {-281, -38}}),
            table({{216, -93}}, 61),
            table({{-323, 7}}, -82),
            table({{243, 7}}, 0, -42),
            table({{70, 15}}, {}, -25),
            table({{-181, -40}}, {}, 0),
            table({{-62, -54}}),
        };
        return v;
    }
    if (name == "game_timedM4") {
        v.key = "timedM4";
        v.coverX = 16;
        v.clockSeparator = " : ";
        v.tables = {
            table({{55, -52}}),
            table({{312, -32}}),
            table({{-278, -108}}),
            table({{-139, -92}, {-116, -92}, {-96, -92}}),
            table({{-71, -31}, {-172, -12}, {-242, -47}}),
            table({{-365, -42}, {-13, -42}, {410, -42}}),
            table({{-42, -90}, {9, -31}, {132, -40}, {249, -10}, {349, -37}}),
            table({{-146, -92}}, -41, 0),
            table({{209, -6}}, 14, 0),
            table({{-360, 1}}, 0, -46),
            table({{-242, 4}}, {}, -40),
            table({{-68, 12}}, {}, -27),
            table({{55, -52}}, {}, 0),
        };
        return v;
    }
    throw std::invalid_argument("no pop-up time trial " + name);
}

// Both bases read values before v_ takes its contents, because base classes are initialised ahead
// of members.
PopUpTrial::PopUpTrial(the_game* main, PopUpValues values)
    : PracticeScene(main, values.name, popUpSettings(values)), BetStake(values.key), v_(std::move(values)) {
    hudTimer = sceneTimer(kEndDelayMs, [this] { endDelayDone(); }, shot::kNoGuard, 1);
}

void PopUpTrial::onStage() {
    // The six plates, reused by every table, each just below the cover.
    for (int i = 0; i < kPlates; ++i) {
        rt::Ptr<rt::Clip> p = rt::Clip::make("game_t1");
        p->setName("plate" + std::to_string(i + 1));
        p->setScale(kPlateScale);
        p->showFrame(kRest);
        if (cover)
            insertBelow(p, cover);
        else
            addChild(p);
        setDead(*p, false);
        targetArray.push_back(p);
    }
    explode(kUnseenBlast.x, kUnseenBlast.y, 1, kUnseenBlast.y, "cover");
    // The trial's own HUD (clock and countdown badge) over the cover and the
    // plates: the placements come on top of the art's children.
    if (rt::Ptr<rt::Node> h = getChildByName("hud")) setChildIndex(h, numChildren() - 1);
    if (PlayScreen* s = screen()) {
        if (rt::Ptr<rt::Clip> load = hud("loadScreen")) load->playFrom(120);
        s->gamePlay = false;  // neither raised nor fired during the countdown
    }
    setHudText(*this, "txt_time", "");
    setHudText(*this, "txt_add", "");
    takeStake();
}

void PopUpTrial::landOn(size_t index, const rt::Point& p) {
    rt::Ptr<rt::Clip> t = targetArray[index];
    if (!t || !onTarget(index, p)) return;
    const rt::Point at = globalToLocal(p);
    const int f = t->currentFrame();
    // A struck plate jumps to frame 260, outside this range, so a later bullet on it adds no hit.
    // Sparks still fly from a plate in any frame.
    if (f >= kStandFrom && f <= kStandTo) {
        t->playFrom(kStruck);
        // The last plate of the table still to finish goes up with a bang.
        if (hitNum == 1) blast(at.x, t->y() - 10, 1, 370);
        ++globalVar::mhits;
    }
    plateSparks(at, 1, at, Ricochet{});
}

std::string PopUpTrial::penaltyText() const {
    if (globalVar::mhits >= globalVar::mshots) return "";
    // (wasted shots) / 2 + missed plates, in half seconds.
    const int halves = (globalVar::mshots - globalVar::mhits) + 2 * targetMissed;
    return "+" + std::to_string(halves / 2) + (halves % 2 ? ".5" : "") + " sec";
}

void PopUpTrial::rules() {
    PlayScreen* s = screen();
    rt::Ptr<rt::Clip> h = countdown();
    // The countdown's last frame frees the weapon and starts the clock.
    if (h && h->currentFrame() == kCountdownStart && !clockRan_ && phase == 1) {
        if (s) s->gamePlay = true;
        // The table is placed before the clock starts, so hitNum already holds its plate count
        // when it is tested for zero below.
        setPhase();
        scoreKeep = clockRan_ = true;
    }
    if (scoreKeep) {
        score += kFrameMs;
        setHudText(*this, "txt_time", timeText(score, TimeUnit::Milliseconds, v_.clockSeparator));
        setHudText(*this, "txt_add", penaltyText());
        // setPhase leaves either a new plate count or, after the last table, kEnd, which the next
        // test then picks up in this same frame.
        if (hitNum == 0) setPhase();
    }
    if (hitNum == kEnd && scoreKeep) {
        // Cleared first, so the sound and the end delay start only once while hitNum stays at
        // kEnd.
        scoreKeep = false;
        rt::Sound("chalUpgrade").play();
        hudTimer->start();
    }
    // Runs after the tests above, so a table that empties here is replaced on the next frame, with
    // one more clock step counted.
    platesStep();
}

void PopUpTrial::platesStep() {
    const bool moving = phase >= kMovingFrom;
    // xArray has one entry for each plate of the current table, which keeps the unused clips out
    // of the count.
    for (size_t k = 0; k < xArray.size() && k < targetArray.size(); ++k) {
        rt::Clip& p = *targetArray[k];
        // The order of the two tests matters: a plate that went down unhit is counted as missed,
        // moved to the finished frame and then taken off hitNum by the second test in the same
        // pass.
        if (p.currentFrame() == kDownUnhit) {
            ++targetMissed;
            p.showFrame(kFinished);
        }
        if (p.currentFrame() == kFinished) {
            --hitNum;
            p.showFrame(kRest);
        }
        if (!moving || p.currentFrame() == kRest) continue;
        // Plates start on whole coordinates and step by 1, so they stop exactly on the target:
        // from 216 to 61 takes 155 steps. The rise from 7 to -42 takes 98 steps of 0.5.
        if (moved != 0 && p.x() < moved) p.setX(p.x() + 1);
        if (moved != 0 && p.x() > moved) p.setX(p.x() - 1);
        if (movedY != 0 && p.y() > movedY) p.setY(p.y() - kRiseStep);
    }
}

void PopUpTrial::setPhase() {
    rt::log(std::to_string(phase));
    // Thirteen calls place the tables and leave phase at 14; the fourteenth places nothing and
    // only marks the end.
    if (phase >= kLastPhase) {
        hitNum = kEnd;
        return;
    }
    const PopUpTable& t = v_.tables.at(static_cast<size_t>(phase - 1));
    ++phase;
    xArray.clear();
    yArray.clear();
    for (const rt::Point& pt : t.plates) {
        xArray.push_back(static_cast<int>(pt.x));
        yArray.push_back(static_cast<int>(pt.y));
    }
    hitNum = static_cast<int>(t.plates.size());
    if (t.moved) moved = *t.moved;
    if (t.movedY) movedY = *t.movedY;
    for (size_t k = 0; k < t.plates.size() && k < targetArray.size(); ++k) {
        targetArray[k]->setPosition(t.plates[k].x, t.plates[k].y);
        // The first plate starts at frame 2 and the fifth at 22, so the fifth has 20 fewer frames
        // to go before it stands.
        targetArray[k]->playFrom(kRise + kRiseStagger * static_cast<int>(k));
    }
}

void PopUpTrial::endDelayDone() {
    if (v_.logScore) rt::log("SCORE : " + shortest(score));
    hudTimer->stop();
    // A shot on two overlapping plates counts two hits: the wasted shots
    // never go below none, so the penalty never lowers the clock.
    score += std::max(0, globalVar::mshots - globalVar::mhits) * kWastedShotMs + targetMissed * kMissedPlateMs;
    showResult(*this, score);
}

void PopUpTrial::remover() {
    // The plates go back to rest while the list still holds them, before the base clean-up and the
    // removal of the children.
    for (auto& t : targetArray)
        if (t) t->showFrame(kRest);
    ShotModel::remover();
    removeChildren();
}

}  // namespace practice

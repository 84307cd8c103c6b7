/*
 * Fills seven rows of counts, ratios and bars from the counters in globalVar, for the current run
 * or for all time. entered() hooks the stage and shows the run view; a tap on the switch calls
 * showView(), which rewrites the texts and stores a target for each bar except the trophy bar.
 * update() then walks the bars to those targets frame by frame, so texts change at once and bars
 * follow. The trophy row stands apart: its target is set once in the constructor. remover() undoes
 * the stage listeners and may be called more than once.
 */
#include "frontend/statistics_screen.hpp"

#include "frontend/child_screen.hpp"
#include "runtime/events/stage_entry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/screen_manager.hpp"
#include "shell/trophies.hpp"
#include "state/global_state.hpp"

namespace {

const char* const kBack = "stats.checkKeypress";
const char* const kClick = "stats.clicked";
const char* const kFrame = "stats.update";

void sound(const char* name) { rt::Sound(name).play(); }

// A row's counters: the count and the total it is measured against, plus
// a second counter added to the total (the wins row's fails). The trophy row
// has none.
struct Counter {
    // Null in the default counter, which valueOf() reads as 0. That is how rows without a second
    // counter pass through the same sum as the wins row.
    int* run;
    int* career;
};

struct RowCounters {
    Counter count, total, extra;  // extra: added to the total (the wins row's fails)
};

// The rows' fields, by row.
const char* const kLabels[] = {"txt_wins", "txt_kills", "txt_trophies", "txt_totalacc",
                               "txt_sniper", "txt_pistol", "txt_ar"};
const char* const kCounts[] = {"wins", "headshots", "achGot", "hits", "hitsSniper", "hitsPistol", "hitsAr"};
// The trophy row has no total field. showView() must leave that row before it reaches this table,
// because a null pointer cannot be made into a std::string.
const char* const kTotals[] = {"winTotal", "kills", nullptr, "shots", "shotsSniper", "shotsPistol", "shotsAr"};
const char* const kRatios[] = {"winRatio", "headRatio", "trophyRatio", "accTotal",
                               "accSniper", "accPistol", "accAr"};
const char* const kBars[] = {"barWin", "barHead", "barTrophy", "barAcc", "barAccSniper", "barAccPistol", "barAccAr"};

// A counter in a view: the run counter, or the career total plus it
// (a 32-bit signed sum).
int32_t valueOf(const Counter& c, bool allTime) {
    if (!c.run) return 0;
    if (!allTime || !c.career) return *c.run;
    // Added as unsigned because signed overflow is undefined in C++; the sum wraps instead, so
    // 2147483647 plus 1 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(*c.career) + static_cast<uint32_t>(*c.run));
}

RowCounters countersOf(int row) {
    using G = globalVar;
    switch (row) {
        // Wins appear both as the count and in the total, and fails are added on top: 3 wins and 1
        // fail give a count of 3 out of 4, shown as 75.0%.
        case 0: return {{&G::wins, &G::k_wins}, {&G::wins, &G::k_wins}, {&G::fails, &G::k_fails}};
        case 1: return {{&G::headshots, &G::k_headshots}, {&G::kills, &G::k_kills}, {}};
        case 3: return {{&G::hits, &G::k_hits}, {&G::shots, &G::k_shots}, {}};
        case 4: return {{&G::sniperHits, &G::k_sniperHits}, {&G::sniperShots, &G::k_sniperShots}, {}};
        case 5: return {{&G::pistolHits, &G::k_pistolHits}, {&G::pistolShots, &G::k_pistolShots}, {}};
        case 6: return {{&G::arHits, &G::k_arHits}, {&G::arShots, &G::k_arShots}, {}};
        default: return {};
    }
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // C++ division cuts towards zero, so an inexact negative quotient is lowered by one: -7 / 2
    // gives -3 and then -4. Callers must pass a divisor other than zero.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

std::string StatisticsScreen::percentText(int64_t count, int64_t total) {
    if (total == 0) return "0.0%";
    // A wrapped 32-bit sum can be negative. Turning both signs leaves the ratio as it is and gives
    // the division below a positive divisor.
    if (total < 0) {
        count = -count;
        total = -total;
    }
    // Tenths of a per cent, half up: floor(count x 1000 / total + 1/2).
    const int64_t tenths = floorDiv(count * 2000 + total, 2 * total);
    // Splits the tenths for printing. For 1 of 16 the tenths are (2000 + 16) / 32 = 63, so whole
    // is 6 and the text is "6.3%", the exact 6.25 having been rounded up.
    const int64_t whole = floorDiv(tenths, 10);
    return std::to_string(whole) + "." + std::to_string(tenths - whole * 10) + "%";
}

StatisticsScreen::StatisticsScreen(the_game* main) : MenuScreen(main, "stats") {
    setClassName("stats");
    trophiesAtBuild_ = globalVar::achGot;
    // The cast comes first so that the division keeps its fraction; with integers, any count below
    // kCount would give 0.
    targets[kTrophyRow] = static_cast<double>(trophiesAtBuild_) / trophies::kCount * 100;
    rt::onFirstAddedToStage(*this, "stats.entered", [this] { entered(); });
}

StatisticsScreen::~StatisticsScreen() = default;

// The listeners sit on the stage with this screen as their owner, so remover() has to take them
// off there one by one. The run view is shown last and leaves nextIsAllTime true for the first
// switch.
void StatisticsScreen::entered() {
    auto st = rt::stage();
    st->addEventListener(rt::Ev::Click, this, kClick, [this](rt::Event& e) { clicked(e); });
    st->addEventListener(rt::Ev::EnterFrame, this, kFrame, [this](rt::Event&) { update(); });
    st->addEventListener(rt::Ev::KeyDown, this, kBack, [this](rt::Event& e) { checkKeypress(e); });
    showView(false);
}

void StatisticsScreen::setText(const std::string& name, const std::string& text) const {
    if (auto t = findDeep(name).as<rt::TextField>()) t->setText(text);
}

void StatisticsScreen::showView(bool allTime) {
    const auto& texts = main_class->myXML;
    if (auto arrow = findDeep("arrow").as<rt::Clip>()) {
        if (!allTime) arrow->showFrame(kArrowFrame);
        arrow->setY(allTime ? kAllTimeArrowY : kRunArrowY);
    }
    // Each heading has two fields, and the one ending in 2 is used while its view is not the
    // current one. The two fields not in use are blanked below, otherwise both forms of a heading
    // would show after a switch.
    setText(allTime ? "txt_session2" : "txt_session", texts.text("stats", 0));
    setText(allTime ? "txt_alltime" : "txt_alltime2", texts.text("stats", 1));
    setText(allTime ? "txt_session" : "txt_session2", "");
    setText(allTime ? "txt_alltime2" : "txt_alltime", "");
    for (int row = 0; row < kRows; ++row) {
        setText(kLabels[row], texts.text("stats", 2 + row));
        if (row == kTrophyRow) {
            setText(kCounts[row], std::to_string(globalVar::achGot));
            if (!allTime && globalVar::achGot > 0) setText(kRatios[row], percentText(trophiesAtBuild_, trophies::kCount));
            continue;
        }
        const RowCounters c = countersOf(row);
        const int64_t count = valueOf(c.count, allTime);
        const int32_t total = static_cast<int32_t>(static_cast<uint32_t>(valueOf(c.total, allTime)) +
                                                   static_cast<uint32_t>(valueOf(c.extra, allTime)));
        setText(kCounts[row], std::to_string(count));
        setText(kTotals[row], "/ " + std::to_string(total));
        // The wins row measures wins against wins and fails: no wins, no share.
        const bool none = row == 0 ? count == 0 : total == 0;
        setText(kRatios[row], none ? "0.0%" : percentText(count, total));
        // Kept unrounded, unlike the text. A row with nothing to measure gets 0, which also keeps
        // the division away from a zero total.
        targets[static_cast<size_t>(row)] = none ? 0 : static_cast<double>(count) / total * 100;
    }
    nextIsAllTime = !allTime;
}

// Every frame each bar moves one frame towards its target; the trophy bar
// only climbs.
void StatisticsScreen::update() {
    // A bar on frame 1 with target 50 needs 49 updates. The limits at totalFrames() and 1 hold the
    // bar inside its clip, so a target of 0 comes to rest on frame 1.
    for (int row = 0; row < kRows; ++row) {
        auto bar = findDeep(kBars[row]).as<rt::Clip>();
        if (!bar) continue;
        const double target = targets[static_cast<size_t>(row)];
        if (bar->currentFrame() < target && bar->currentFrame() < bar->totalFrames())
            bar->showFrame(bar->currentFrame() + 1);
        if (row != kTrophyRow && bar->currentFrame() > target && bar->currentFrame() > 1)
            bar->showFrame(bar->currentFrame() - 1);
    }
}

void StatisticsScreen::clicked(rt::Event& e) {
    if (removed_ || !e.target) return;
    const std::string n = e.target->name();
    if (n == "btn") {
        sound("ui_previous");
        showView(nextIsAllTime);
    } else if (n == "back_out") {
        remover();
    }
}

void StatisticsScreen::checkKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    // While the overlay shows a page, the press is left unconsumed and this screen stays open.
    if (child_screen::overlayShowsPage(*main_class)) return;
    e.consume();
    remover();
}

void StatisticsScreen::remover() {
    if (removed_) return;
    // Set before anything else is touched, so a call that comes back in during the teardown
    // returns at once and handBack() runs a single time.
    removed_ = true;
    child_screen::handBack(*this);
    auto st = rt::stage();
    st->removeEventListener(rt::Ev::Click, this, kClick);
    st->removeEventListener(rt::Ev::EnterFrame, this, kFrame);
    st->removeEventListener(rt::Ev::KeyDown, this, kBack);
    // Covers a screen that is removed before it ever reached the stage; entered() must not run
    // afterwards.
    rt::cancelFirstAddedToStage(*this, "stats.entered");
    rt::Ptr<rt::Node> hold = self();  // a handler of this screen may be running
    removeChildren();
    removeFromParent();  // else every opening stays on the hub
}

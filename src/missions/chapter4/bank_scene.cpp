/*
 * Runs a timed siege: onStage starts placeTimer, a tick draws a spot list and a kind, and
 * placeOnSpot or placeWalker brings the figure in through put, which lowers enemyPlaced. Single
 * figures are shot as entries of targetArray, while hostage groups sit in hostageArray and are
 * hit-tested here in afterTargets. rules() refreshes the HUD, decides between win and fail from
 * enemy, hostage and police, then clears finished figures. A spot taken out of spots comes back
 * through giveBack, so a figure must keep its spot and currentSpot until rules() has read them.
 */
#include "missions/chapter4/bank_scene.hpp"

#include <string>

#include "runtime/sound/sound.hpp"
#include "shell/fixed_on_screen.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_bank>("bg_bank");

constexpr int kRow = 18, kHint = 24, kObjectiveLine = 19;
constexpr int kKindGunman1 = 0, kKindGunman2 = 1, kKindWalker = 2, kKindGroup = 3;

// Tests the drawn shape, not just the bounds; a null clip counts as a miss.
bool onShapeOf(const rt::Ptr<rt::Clip>& c, const rt::Point& p) { return c && c->hitTestPoint(p.x, p.y, true); }
}  // namespace

// The entry at index i carries number i + 1 and shares its index with spots. placeOnSpot stores
// the number on the figure, and giveBack subtracts the 1 again.
const std::array<bg_bank::SpotList, 4> bg_bank::kLists{{
    {1, kTopY, false},
    {2, kTopY, true},
    {3, kBottomY, true},
    {4, kBottomY, false},
}};

shot::Settings bg_bank::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 1.2;
    s.wind = 0;
    s.bulletScale = 0;  // the bullet keeps its authored scale
    s.ambience = "ambience_bank1";
    s.placements = {shot::cover("bg_bank_c1", -117, 46, 1, "dust1"), shot::clip("bg_bank_hud", "hud", 0, 0)};
    s.blood = shot::Blood::placedOfEight(true);
    shot::Surface dust1;
    dust1.zone = "noHit";
    dust1.placed = "dust1";
    dust1.placedTurn = shot::Surface::Turn::Tilt;
    // Copied once dust1 is filled in, so the tilt carries over. glassHit is copied in the same way
    // and keeps the glass zone, which gives that zone two placed clips.
    shot::Surface dust2 = dust1;
    dust2.zone = "hitter";
    dust2.placed = "dust2";
    dust2.byBounds = true;
    shot::Surface glassDust;
    glassDust.zone = "glass";
    glassDust.placed = "glassDust";
    shot::Surface glassHit = glassDust;
    glassHit.placed = "glassHit";
    s.surfaces = {dust1, dust2, glassDust, glassHit};
    s.credit = 910;
    s.nextLock = "lock_creek";
    s.nextPanel = shot::panelIfBuilt("bg_creek_panel");
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = kRow;
    s.hintNum = kHint;
    s.totalHeadshots = kPlacements;
    s.enemyCount = kPlacements;
    return s;
}

bg_bank::bg_bank(the_game* main) : ShotModel(main, "bg_bank", values()) {
    bankHud = field("hud");
    spots = {std::vector<int>{-444, -117, 23, 169, 334, 495}, std::vector<int>{-470, -320, -150, -2, 141, 307, 465},
             std::vector<int>{-477, -312, -158, 152, 479}, std::vector<int>{-454, -296, -129, 175, 505}};
    // Neither timer runs yet: placeTimer starts in onStage, winTimer in rules() once no enemy is
    // left.
    placeTimer = sceneTimer(kPlaceMs, [this] { placeEnemy(); });
    winTimer = sceneTimer(kWinMs, [this] { winTimed(); });
}

void bg_bank::onStage() { placeTimer->start(); }

void bg_bank::placeEnemy() {
    rt::log(" ######### PLACE ENEMY CONFIRMED");
    // A tick at or below the guard rate ends before any draw and leaves enemyPlaced alone, so the
    // placement is put off, not lost.
    if (rt::frameRate() <= shot::kPauseGuard) return;
    rt::log(" ######### PLACE ENEMY FRAME RATE IS > 10");
    if (enemyPlaced <= 0) return;
    const int list = rt::randomInt(4);
    place(list, rt::randomInt(4));
}

void bg_bank::place(int list, int kind) {
    switch (kind) {
        case kKindGunman1: placeOnSpot("bg_bank_t1", list); break;
        case kKindGunman2: placeOnSpot("bg_bank_t2", list); break;
        case kKindWalker:
            // With 11 placements left a walker can still come; from 10 down a gunman on a spot
            // replaces him.
            if (enemyPlaced > kWalkerWhileAbove) {
                placeWalker(list);
            } else {
                rt::log("PLACED INSTEAD OF WALKER");
                placeOnSpot("bg_bank_t1", list);
            }
            break;
        case kKindGroup:
            // While hostageOn is set, a gunman stands in for a second group. An empty list places
            // nothing, and testing it before the sound avoids announcing a group that has no spot.
            if (hostageOn) {
                placeOnSpot("bg_bank_t1", 0);  // on the upper row, unmirrored, whichever list was drawn
            } else if (!spots[static_cast<size_t>(list)].empty()) {
                rt::Sound(kLists[static_cast<size_t>(list)].y == kTopY ? "hostageTopSound" : "hostageGroundSound").play();
                placeOnSpot("bg_bank_t4", list);
                hostageOn = true;
            }
            break;
        default: break;
    }
}

// Each call uses up one placement, so callers settle on a position first. With target false the
// figure is placed as a plain clip, which is why groups need their own hit test.
rt::Ptr<rt::Clip> bg_bank::put(const char* symbol, double x, double y, bool mirrored, bool target) {
    shot::Placement p = target ? shot::target(symbol, "", x, y, bank::Kind::kScale, "cover")
                               : shot::clip(symbol, "", x, y, bank::Kind::kScale, "cover");
    if (mirrored) p.flipped();
    p.blood = shot::Blood::placedOfEight(true);
    rt::Ptr<rt::Clip> c = placeNow(p);
    --enemyPlaced;
    return c;
}

// Draws a free x and takes it off the list, which keeps two figures from sharing a spot. An empty
// list returns false before the draw and costs no placement.
bool bg_bank::placeOnSpot(const char* symbol, int list) {
    std::vector<int>& free = spots[static_cast<size_t>(list)];
    if (free.empty()) return false;
    const auto at = static_cast<std::ptrdiff_t>(rt::randomInt(static_cast<int>(free.size())));
    const int x = free[static_cast<size_t>(at)];
    free.erase(free.begin() + at);
    const SpotList& l = kLists[static_cast<size_t>(list)];
    const bool group = std::string(symbol) == "bg_bank_t4";
    rt::Ptr<rt::Clip> c = put(symbol, x, l.y, l.mirrored, !group);
    if (auto* k = dynamic_cast<bank::Kind*>(c.get())) {
        k->currentSpot = x;
        k->spot = l.number;
    }
    if (group) hostageArray.push_back(c.as<bg_bank_t4>());
    // The alert follows the row and the sign of x, not the list: list 0 at x = 169 gives 1 + 1 =
    // 2, but at x = -444 it gives 1. The lower row gives 3 or 4.
    const int alert = (l.y == kTopY ? 1 : 3) + (x > 0 ? 1 : 0);
    if (auto a = bankHud ? bankHud->find<rt::Clip>("spot" + std::to_string(alert)) : nullptr) a->play();
    return true;
}

// Takes nothing from spots: a mirrored list starts the walker at -500 heading right, the others at
// 530 heading left.
void bg_bank::placeWalker(int list) {
    const SpotList& l = kLists[static_cast<size_t>(list)];
    rt::Ptr<rt::Clip> c = put("bg_bank_t3", l.mirrored ? kWalkerLeftX : kWalkerRightX, l.y, l.mirrored, true);
    if (auto* w = dynamic_cast<bg_bank_t3*>(c.get())) w->moveLeft = !l.mirrored;
}

// Null covers both an index past the end and a target that is not a Kind, so callers need one
// test.
bank::Kind* bg_bank::kindOf(size_t index) const {
    return index < targetArray.size() ? dynamic_cast<bank::Kind*>(targetArray[index].get()) : nullptr;
}

void bg_bank::showKill(size_t, rt::Clip& target, bool head) {
    target.showFrame("death");
    // The body is looked up after the death frame is shown, so the head or body variant is chosen
    // on the clip belonging to that frame.
    if (auto b = body(target)) b->showFrame(head ? 2 : 1);
}

void bg_bank::showPanic(size_t index, rt::Clip&) {
    if (bank::Kind* k = kindOf(index)) k->panic = true;
}

// Covers the entries of targetArray; shotOnGroup lowers enemy itself for a hostage-taker.
void bg_bank::onKill(size_t, bool) { --enemy; }

void bg_bank::afterTargets(const Shot& shot, const rt::Point& p) {
    // Walks a copy, so a change to hostageArray during the hits cannot upset the loop.
    for (const rt::Ptr<bg_bank_t4>& g : std::vector<rt::Ptr<bg_bank_t4>>(hostageArray))
        if (g && onShapeOf(g, p)) shotOnGroup(*g, p);
    ShotModel::afterTargets(shot, p);
}

// Tests one bullet against both figures, so a shot through both kills both and counts two hits,
// yet only the taker lowers enemy. deadT and deadH make each death count once. A point in the
// noHit zone kills neither but can still panic the group.
void bg_bank::shotOnGroup(bg_bank_t4& g, const rt::Point& p) {
    rt::Ptr<rt::Clip> t = g.targets(), h = g.hostage();
    if (!t || !h) return;
    const bool masked = onZone("noHit", p);
    auto counted = [&](const rt::Ptr<rt::Clip>& hit) {
        ++globalVar::mhits;
        globalVar::add(globalVar::hits);
        globalVar::add(globalVar::kills);
        bleedWith(shot::Blood::placedOfEight(false), hit, p);
    };
    // The hostage-taker.
    rt::Ptr<rt::Clip> tb = body(*t);
    if (onShapeOf(tb, p) && !masked && !g.deadT) {
        rt::Ptr<rt::Node> head = tb->find("head");
        if (head && head->hitTestPoint(p.x, p.y, true)) {
            countHeadShot(shot::Banner::PlayOn);
            t->showFrame("head");
        } else {
            t->showFrame("death");
        }
        g.deadT = true;
        hostageOn = false;
        --enemy;
        counted(t);
    }
    // Then the hostage; a bullet anywhere else on the group panics it once.
    if (onShapeOf(body(*h), p) && !masked) {
        if (!g.deadH) {
            h->showFrame("death");
            g.deadH = true;
            hostageOn = false;
            counted(h);
        }
    } else if (!g.panic) {
        // Killing the taker without touching the hostage also leads here: the hostage goes to
        // frame 2, while the dead taker keeps his death frame.
        g.panic = true;
        hostageOn = false;
        if (!g.deadH) h->showFrame(2);
        if (!g.deadT) t->showFrame(2);
    }
}

// The list number counts from 1; one outside 1 to 4 is ignored and adds no spot.
void bg_bank::giveBack(int spot, int x) {
    if (spot >= 1 && spot <= 4) spots[static_cast<size_t>(spot - 1)].push_back(x);
}

void bg_bank::rules() {
    // The HUD: fixed on the sniper screen; its counts and the police meter.
    if (bankHud) {
        if (globalVar::gametype == 1) onscreen::hold(*bankHud, *this, onscreen::zoomOf(screen()));
        if (auto f = bankHud->find<rt::TextField>("enemy")) f->setText(std::to_string(enemy));
        if (auto f = bankHud->find<rt::TextField>("hostage")) f->setText(std::to_string(hostage));
        // Frames count from 1, so a strength of 0 or less is held at frame 1.
        if (auto m = bankHud->find<rt::Clip>("police")) m->showFrame(std::max(1, police));
    }
    if (enemy <= 0 && hostage > 0 && police > 0) winTimer->start();  // a running timer runs on
    if (hostage <= 0 || police <= 0) {
        placeTimer->stop();
        winTimer->stop();  // a pending win is dropped
        for (const auto& t : targetArray)
            if (auto* k = dynamic_cast<bank::Kind*>(t.get())) k->remove();
        for (const auto& g : hostageArray) g->remove();
        declareFail();
        return;
    }
    // The index moves on only past a figure that stays, because after a removal the next entry has
    // taken its place. The spot is given back before the figure is dropped, while its fields can
    // still be read.
    for (size_t i = 0; i < targetArray.size();) {
        bank::Kind* k = kindOf(i);
        if (!k || !k->finished) {
            ++i;
            continue;
        }
        giveBack(k->spot, k->currentSpot);
        k->remove();
        dropTarget(i);
    }
    for (size_t i = 0; i < hostageArray.size();) {
        rt::Ptr<bg_bank_t4> g = hostageArray[i];
        if (!g->finished) {
            ++i;
            continue;
        }
        hostageOn = false;
        giveBack(g->spot, g->currentSpot);
        g->remove();
        g->removeFromParent();
        hostageArray.erase(hostageArray.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Both timers stop before anything else, and a mission already decided is not won on top. The
// trophy needs all three hostages left and gametype 1.
void bg_bank::winTimed() {
    placeTimer->stop();
    winTimer->stop();
    if (decided()) return;
    declareWin();
    if (hostage >= kHostages && globalVar::gametype == 1) awardTrophy(kTrophy);
}

void bg_bank::removeAll() {
    for (const auto& t : targetArray)
        if (auto* k = dynamic_cast<bank::Kind*>(t.get())) k->remove();
    for (const auto& g : hostageArray) {
        g->remove();
        g->removeFromParent();
    }
    hostageArray.clear();
}

// removeAll() goes first because it walks targetArray, which it leaves filled; only hostageArray
// is emptied there.
void bg_bank::remover() {
    removeAll();
    ShotModel::remover();
    if (bankHud) bankHud->removeFromParent();
    for (auto& s : spots) s.clear();
}

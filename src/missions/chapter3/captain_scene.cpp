/*
 * Runs the captain stage. values() describes the clips, the dust surfaces and the rewards; the
 * constructor picks up the placed clips and varies the captain's start; rules() then blows the
 * dust, moves the captain, steers the sentry's idle and decides between loss and win. Shots come
 * in through beforeTargets(), which settles whether heads count for that shot, and onBodyHit(),
 * which gives the trophy.
 */
#include "missions/chapter3/captain_scene.hpp"

#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_captain>("bg_captain");
constexpr int kTrophy = 8;
constexpr double kDustY = 5, kDustStep = 25, kDustRise = 2, kDustTurn = -0.5;
}  // namespace

shot::Settings bg_captain::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 5.8;
    s.wind = -0.6;
    s.ambience = "ambience_windyTown1";
    s.ambienceFade = 0.002;
    s.trailOpacity = 0.8;
    s.bodyMask.clear();  // a point on a body counts inside noHit too
    s.placements = {
        shot::clip("fx_dustUp", "dust2", 0, 0, 0.65, "blood"),
        shot::cover("bg_captain_c1", -111, 43, 1, "dust2"),
        shot::clip("fx_dust", "fx1", 0, kDustY),
        shot::clip("fx_dust", "fx2", 0, kDustY),
        shot::target("bg_captain_t1", "targets1", kStartX, 52, 1, "cover"),
        shot::target("bg_captain_t2", "targets2", -107, 59, 1, "targets1"),
        shot::clip("fx_dustUp", "dust", 0, 0, 0.45, "targets1"),
    };
    s.ambienceAt = 0;
    // No marks and no sound: a small dust burst on the hitter, a large one on the street.
    shot::Surface small;
    small.zone = "hitter";
    small.placed = "dust";
    small.placedTurn = shot::Surface::Turn::Tilt;
    // Copied after placedTurn is set, so the large burst is tilted too.
    shot::Surface large = small;
    large.zone = "noHit";
    large.placed = "dust2";
    s.surfaces = {small, large};
    s.blood = shot::Blood::placedOfSeven();
    s.credit = 450;
    s.nextLock = "lock_cabin";
    s.nextPanel = shot::panelIfBuilt("bg_cabin_panel");  // it lives beside the cabin mission
    s.objectiveLine = 11;
    s.bonusArray = 10;
    s.hintNum = 13;
    s.totalHeadshots = 2;
    s.enemyCount = 1;
    return s;
}

bg_captain::bg_captain(the_game* main) : ShotModel(main, "bg_captain", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    fx1 = field("fx1");
    fx2 = field("fx2");
    noHit_ = getChildByName("noHit");
    targets1->setX(kStartX + rt::randomInt(kStartSpread));
    // Starts one width to the right of fx1, so the second layer follows on where the first ends.
    fx2->setX(fx1->width());
}

// A head shot needs the point inside noHit's bounding box as well as on the head.
bool bg_captain::beforeTargets(const Shot&, const rt::Point& p) {
    // Without a noHit child this stays false and no head path is set.
    const bool headCounts = noHit_ && noHit_->hitTestPoint(p.x, p.y, false);
    for (size_t i = 0; i < targetArray.size(); ++i) hitOf(i).headPath = headCounts ? "head" : "";
    return true;
}

void bg_captain::onBodyHit(size_t index, bool) {
    if (index == 0 && targets1->currentFrame() == kAlarmed) awardTrophy(kTrophy);
}

void bg_captain::blowDust() {
    for (rt::Clip* d : {fx1.get(), fx2.get()}) {
        d->setPosition(d->x() - kDustStep, d->y() - kDustRise);
        d->setRotation(d->rotation() + kDustTurn);
    }
    // A layer gone past its own width to the left comes back at the right.
    for (rt::Clip* d : {fx1.get(), fx2.get()}) {
        if (d->x() >= -d->width()) continue;
        d->setPosition(d->width(), kDustY);
        d->setRotation(0);
        // At most one layer wraps in a frame; the reset also undoes the rise and turn gathered on
        // the way across.
        break;
    }
}

void bg_captain::rules() {
    rt::Clip& captain = *targets1;
    rt::Clip& sentry = *targets2;
    blowDust();
    // From -360 he needs 1163 steps of 0.4 to pass 105. On frames other than these two he stays
    // where he is.
    if (captain.currentFrame() == kWalk)
        captain.setX(captain.x() + kWalkStep);
    else if (captain.currentFrame() == kAlarmed && bodyFrame(captain) > kStartled)
        captain.setX(captain.x() + kRunStep);
    // Tested after the captain has moved, so the choice uses his position in this frame.
    if (sentry.currentFrame() == 1 && bodyFrame(sentry) == kFirstPartEnd)
        if (auto b = body(sentry)) b->playFrom(captain.x() > kSecondPartFrom ? kSecondPart : 1);
    if (captain.x() > kEscapeX && !isDead(captain)) {
        declareFail();
        return;
    }
    // Only the captain's death wins; the sentry's is not asked for, in keeping with enemyCount 1.
    if (deathDone(captain)) declareWin();
}

// Nulling the pointers lets this part run twice, but blowDust() uses both layers unchecked, so
// rules() must not run afterwards.
void bg_captain::remover() {
    for (rt::Ptr<rt::Clip>* c : {&fx1, &fx2})
        if (*c) {
            (*c)->removeFromParent();
            *c = nullptr;
        }
    ShotModel::remover();
}

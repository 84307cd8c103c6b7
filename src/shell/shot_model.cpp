/*
 * Runs a shooting scene from its layout to a win, a failure or the hand-over to a further phase.
 * Once on stage, update() runs per frame: shots fly and land, landOn() judges the targets,
 * surfaces() makes the scenery react, and return fire and the scene's own rules follow in an order
 * the settings choose. Targets sit in targetArray, and their hit and blood settings lie in two
 * lists matched to it by index. A step that ends the scene sets cut_, which the loops and update()
 * test so that they stop working on a scene already torn down. Timers, delays, tweens, clip steps
 * and explosions started through the helpers here are recorded, and remover() ends them.
 */
#include "shell/shot_model.hpp"

#include <algorithm>
#include <cmath>

#include "shell/analytics.hpp"
#include "shell/blood_splat.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/bullet_trail.hpp"
#include "shell/explosion.hpp"
#include "shell/panel_factory.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/trophies.hpp"
#include "state/global_state.hpp"

namespace {

// Listeners are removed by event, owner and key, so adding and removing must use the same
// constant.
constexpr const char* kUpdate = "shotModel.update";
constexpr const char* kAdded = "shotModel.added";
constexpr const char* kClipStep = "shotModel.clipStep";
// A bullet shrinks by 0.1 per step while above 0.2; the steps do not sum
// exactly in floating point.
constexpr double kMinScale = 0.2 + 1e-9;
// Shots at or below this line (the sniper screen's warm-up shot at y 1000)
// alarm nobody in scenes with the warm-up guard.
constexpr int kWarmupLine = 900;
constexpr double kHeadLineMs = 800;
// Sounds are named "hit1" to "hit6"; playHitSound() adds 1 to a draw from 0 to 5.
constexpr int kHitSounds = 6;

// A frame of `frames` drawn at random: 1 + floor(random * frames), or
// floor(random * frames) with a draw of 0 showing frame 1.
int drawFrame(int frames, bool fromZero) {
    // With frames = 4 the plain draw gives 1 to 4 evenly. From zero the draw is 0 to 3, so frame 1
    // comes up twice as often as 2 or 3 and frame 4 does not appear. A count below 1 is treated as
    // 1.
    const int n = std::max(1, frames);
    return fromZero ? std::max(1, rt::randomInt(n)) : 1 + rt::randomInt(n);
}

// A negative guard means no condition; otherwise the frame rate must be strictly above it.
bool frameClockAbove(double guard) { return guard < 0 || rt::frameRate() > guard; }

}  // namespace

// An unknown class name yields an empty function, which can be tested before it is called, as
// nextMission() does with nextPanel. The name is captured by value because the builder outlives
// this call.
std::function<rt::Ptr<BriefingPanel>(the_game*)> shot::panelIfBuilt(const std::string& className) {
    if (!panels::table().knows(className)) return nullptr;
    return [className](the_game* g) { return panels::table().make(className, g); };
}

int shot::Power::value() const {
    // The pistol choice is ignored outside game type 2 when pistolScreenOnly is set. Otherwise
    // pistol 1 picks pistol1 and any other number picks pistol2.
    if (pistolScreenOnly && globalVar::gametype != 2) return other;
    return globalVar::pistol == 1 ? pistol1 : pistol2;
}

shot::Settings::Settings(Preset p) : preset(p) {
    // Other presets keep the defaults of the members; only Standard overrides them below.
    if (p != Preset::Standard) return;
    power = {1, 2, 2, false};
    resetBodiesAtEnd = true;
    blood.newSpray = true;
    surfaces = {impact("hitter")};
    glassMirrored = false;
    meterEachUpdate = false;
    verdicts = Verdicts::BothInFrame;
}

// Switches the settings to shots that land on the update that first handles them, without flight.
// With bodyTest off, a point on the target's shape is enough for a hit. The surfaces list is
// replaced rather than extended, so scene-specific surfaces have to be added after this call.
void shot::Settings::instantForm() {
    kind = Kind::Instant;
    shapeMask = "sparker";
    bodyTest = false;
    bodyMask.clear();
    panic = Panic::AnyMiss;
    warmupGuard = true;
    wounds = true;
    banner = Banner::FromFrame2;
    blood.spray = "spray";
    blood.puff = "puff";
    blood.splat = Blood::Splat::New;
    blood.belowFirst = true;
    blood.onDead = true;
    Surface dust, sparks, glassHit;
    dust.zone = "hitter";
    dust.placed = "dustUp";
    dust.placedTurn = Surface::Turn::Tilt;
    sparks.zone = "sparker";
    sparks.placed = "sparks";
    sparks.placedTurn = Surface::Turn::Tilt;
    glassHit.zone = "glass";
    glassHit.placed = "glassDust";
    glassHit.impact = "glassHitImpact";
    surfaces = {dust, sparks, glassHit};
}

ShotModel::ShotModel(the_game* main, const std::string& symbol, shot::Settings settings)
    : MissionScene(main, symbol), s_(std::move(settings)) {
    stop();  // the backdrop stands on its first frame
    distActual = s_.distActual;
    wind = s_.wind;
    enemyCount = s_.enemyCount;
    bonusArray = s_.bonusArray;
    hintNum = s_.hintNum;
    totalHeadshots = s_.totalHeadshots;
    impactScale = s_.impactScale;
    bloodScale = s_.blood.scale;
    hitCount = s_.playerHealth;
    // Read from the global weapon state once, at construction; a later weapon change does not
    // reach this scene through here.
    if (s_.wounds) power = s_.power.value();
    // The first phase clears the carried totals, so figures from an earlier run cannot leak into
    // this one.
    if (s_.phase == shot::Phase::First) {
        globalVar::baydoorShots = 0;
        globalVar::baydoorHits = 0;
        globalVar::baydoorHead = 0;
    }
    // Loaded before placeAll(), which starts it playing.
    ambience = rt::Sound(s_.ambience);

    placeAll();
    if (main_class) objective = main_class->myXML.text(s_.objectivePath, s_.objectiveLine);
    // The credit is offered only while the next mission's lock is still set. declareWin() clears
    // that lock, so a scene built after the win has money 0.
    money = !s_.nextLock.empty() && globalVar::flag(s_.nextLock) ? s_.credit : 0;

    // The update and the trail wait for the stage entry. remover() cancels this call by the same
    // key if the scene goes before then.
    rt::onFirstAddedToStage(*this, kAdded, [this] { added(); });
}

ShotModel::~ShotModel() = default;

// ---------------------------------------------------------------------------
// construction

void ShotModel::placeAll() {
    // The ambience starts exactly once, at its place in the building order. With five placements
    // and ambienceAt = 2 it starts just before the third; an index at or past the end, or an empty
    // list, starts it after the loop.
    for (size_t i = 0; i < s_.placements.size(); ++i) {
        if (i == s_.ambienceAt) startAmbience();
        place(s_.placements[i]);
    }
    if (s_.ambienceAt >= s_.placements.size()) startAmbience();
}

void ShotModel::startAmbience() {
    ambChannel = ambience.play(0, s_.ambienceLoops, ambTransform);
    if (s_.secondAmbience.empty()) return;
    // The fade and the screens' volume changes act on the second loop.
    firstAmbChannel = ambChannel;
    secondAmbience = rt::Sound(s_.secondAmbience);
    ambChannel = secondAmbience.play(0, s_.ambienceLoops, ambTransform);
}

rt::Ptr<rt::Clip> ShotModel::place(const shot::Placement& p) {
    rt::Ptr<rt::Clip> c = rt::Clip::make(p.symbol);
    c->setName(p.field);
    c->setPosition(p.x, p.y);
    c->setScale(p.scale);
    // Only the horizontal scale is negated, which mirrors the clip and keeps its height.
    if (p.flip) c->setScaleX(-p.scale);
    // A non-negative index wins; below and above are read only without one.
    if (p.index >= 0)
        placeAt(c, p.index);
    else
        insertAt(c, p.below, p.above);
    // When two placements share a name, the later one takes over the entry that ref() looks up.
    if (!p.field.empty()) fields_[p.field] = c;
    switch (p.role) {
        case shot::Placement::Role::Target: {
            setDead(*c, false);
            if (s_.wounds) setHealth(*c, p.health);
            const size_t i = targetArray.size();
            targetArray.push_back(c);
            // By index, so that settings a scene asked for past the list
            // before this placement cannot shift them.
            hitOf(i) = p.hit ? *p.hit : static_cast<const shot::Hit&>(s_);
            bloodOf(i) = p.blood ? *p.blood : s_.blood;
            break;
        }
        case shot::Placement::Role::Cover: cover = c; break;
        case shot::Placement::Role::Clip: break;
    }
    return c;
}

rt::Ptr<rt::Clip> ShotModel::placeNow(const shot::Placement& p) { return place(p); }

// Removes the target and its hit and blood settings together, so the lists stay matched. After
// dropping index 1 of four, the old target 2 is target 1 and still has its own settings. Target
// numbers in returnFire and routineEnds are then read against the shortened list.
void ShotModel::dropTarget(size_t index) {
    if (index >= targetArray.size()) return;
    if (rt::Ptr<rt::Clip> t = targetArray[index]) {
        t->removeFromParent();
        for (auto it = fields_.begin(); it != fields_.end(); ++it)
            if (it->second == t) {
                fields_.erase(it);
                // The erase has invalidated the iterator, so the loop must not go on.
                break;
            }
    }
    targetArray.erase(targetArray.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < hits_.size()) hits_.erase(hits_.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < bloods_.size()) bloods_.erase(bloods_.begin() + static_cast<std::ptrdiff_t>(index));
}

rt::Ptr<rt::Node> ShotModel::ref(const std::string& name) const {
    // Names resolve in a fixed order: a placed field that is still a direct child of the scene,
    // then a dotted path, then a child's name. The parent check keeps a removed clip from hiding a
    // child of the same name.
    if (name.empty()) return nullptr;
    auto it = fields_.find(name);
    if (it != fields_.end() && it->second && it->second->parentRaw() == this) return it->second;
    if (name.find('.') != std::string::npos) return find(name);
    return getChildByName(name);
}

// A non-empty below decides alone: if it cannot be found, above is not tried and the node goes on
// top.
void ShotModel::insertAt(const rt::Ptr<rt::Node>& n, const std::string& below, const std::string& above) {
    if (rt::Ptr<rt::Node> r = ref(below))
        insertBelow(n, r);
    else if (rt::Ptr<rt::Node> over = below.empty() ? ref(above) : nullptr)
        insertAbove(n, over);
    else
        addChild(n);
}

rt::Ptr<rt::Clip> ShotModel::field(const std::string& name) const { return ref(name).as<rt::Clip>(); }

void ShotModel::placeAt(const rt::Ptr<rt::Node>& n, int index) {
    if (!n) return;
    // A node already in the scene can go no higher than the last index, while a new one may also
    // be appended. With five children the ranges are 0 to 4 and 0 to 5.
    if (n->parentRaw() == this) {
        setChildIndex(n, std::clamp(index, 0, static_cast<int>(numChildren()) - 1));
    } else {
        addChildAt(n, std::clamp(index, 0, static_cast<int>(numChildren())));
    }
}

void ShotModel::moveToIndexOf(const rt::Ptr<rt::Node>& n, const rt::Ptr<rt::Node>& r) {
    if (!n || !r || r->parentRaw() != this) return;
    placeAt(n, getChildIndex(r));
}

shot::Hit& ShotModel::hitOf(size_t index) {
    // Grows the list with the scene's own settings, cut down to their Hit part, until the index
    // exists. The returned reference goes stale when the list is resized, so it should not be held
    // across calls that may grow or shrink it.
    if (index >= hits_.size()) hits_.resize(index + 1, static_cast<const shot::Hit&>(s_));
    return hits_[index];
}

shot::Blood& ShotModel::bloodOf(size_t index) {
    if (index >= bloods_.size()) bloods_.resize(index + 1, s_.blood);
    return bloods_[index];
}

// ---------------------------------------------------------------------------
// figures

bool ShotModel::isDead(const rt::Node& target) { return target.getBool("dead").value_or(false); }
void ShotModel::setDead(rt::Node& target, bool dead) { target.set("dead", dead); }
// A node without a health value reads as 0, so with wounds on, a hit with any positive power kills
// it.
int ShotModel::health(const rt::Node& target) {
    return static_cast<int>(target.getNum("health").value_or(0));
}
void ShotModel::setHealth(rt::Node& target, int h) { target.set("health", static_cast<double>(h)); }
// A target has two timelines: its own frame selects the state, such as panic or death, and the
// frame of its "main" child shows how far that state has played.
rt::Ptr<rt::Clip> ShotModel::body(const rt::Node& target) { return target.find<rt::Clip>("main"); }
int ShotModel::bodyFrame(const rt::Node& target) {
    rt::Ptr<rt::Clip> b = body(target);
    // Frame numbers start at 1, so 0 matches no real frame when there is no body.
    return b ? b->currentFrame() : 0;
}
bool ShotModel::shows(const rt::Clip& target, const std::string& label) {
    // The label is checked first, so a target lacking it simply does not show it.
    return target.hasLabel(label) && target.currentFrame() == target.frameOf(label);
}
bool ShotModel::deathDone(const rt::Clip& target) const {
    // This is an exact match, so a body that plays on past the deathOver frame makes the answer
    // false again.
    return isDead(target) && bodyFrame(target) == s_.deathOver;
}
bool ShotModel::alarmedAt(const rt::Clip& target, int frame) {
    return target.currentFrame() == 2 && bodyFrame(target) == frame;
}

// ---------------------------------------------------------------------------
// the play screen

PlayScreen* ShotModel::screen() const { return dynamic_cast<PlayScreen*>(parentRaw()); }

// Returns null when the scene is not directly on a play screen, when that screen has no hud, or
// when the path is not found. Callers test the result.
rt::Ptr<rt::Clip> ShotModel::hud(const std::string& path) const {
    PlayScreen* s = screen();
    if (!s || !s->hud) return nullptr;
    return s->hud->find<rt::Clip>(path);
}

// ---------------------------------------------------------------------------
// the stage entry and the update

void ShotModel::added() {
    // Without opacity there is no trail object, hence the null checks before each use.
    if (s_.trailOpacity > 0) trail_ = std::make_unique<BulletTrail>(*this, s_.trailOpacity);
    running_ = true;
    addEventListener(rt::Ev::EnterFrame, this, kUpdate, [this](rt::Event&) { update(); });
    // Runs last, so a hook that ends the scene can remove the listener added just above.
    onStage();
}

void ShotModel::stopUpdate() {
    // The flag makes update() return at once even if it is reached after the listener has been
    // removed.
    running_ = false;
    removeEventListener(rt::Ev::EnterFrame, this, kUpdate);
}

void ShotModel::update() {
    if (!running_) return;
    // Reset at the start of each frame. A later step that ends the scene sets it again, and the
    // returns below then keep the remaining steps from running.
    cut_ = false;
    fadeAmbience();
    flyShots();
    if (cut_) return;
    // The setting decides who acts first: with it, a win that cuts the frame in rules() spares the
    // player this frame's return fire; without it, the rules see the return fire's result.
    if (s_.rulesBeforeTrail) {
        rules();
        if (cut_) return;
    }
    if (trail_) trail_->update(wind);
    if (s_.playerHealth > 0) returnFireStep();
    if (cut_) return;
    if (!s_.rulesBeforeTrail) {
        rules();
        if (cut_) return;
    }
    movement();
}

void ShotModel::fadeAmbience() {
    if (s_.ambienceFade <= 0 || ambTransform.volume >= 1) return;
    // Raises the volume by the same step per update and caps it at 1; a step of 0.25 from silence
    // takes four updates. The channel must be given the transform again for the change to be
    // heard.
    ambTransform.volume = std::min(1.0, ambTransform.volume + s_.ambienceFade);
    if (ambChannel) ambChannel->setSoundTransform(ambTransform);
}

// ---------------------------------------------------------------------------
// shots

void ShotModel::bulletPlace() {
    if (s_.countsShots) ++globalVar::mshots;
    if (s_.lifetimeCounts) globalVar::add(globalVar::shots);
    Shot shot;
    if (s_.kind == shot::Kind::Flying) {
        shot.clip = rt::Clip::make("shotBullet");
        // A flying shot starts above the aimed point and falls one unit per update for distNumber
        // * distActual updates. With 20 and 1 it starts 20 higher and lands on tracerY after 20
        // updates; a wind of 0.5 has then moved it 10 sideways.
        shot.clip->setPosition(tracerX, tracerY - distNumber);
        if (s_.bulletScale > 0) shot.clip->setScale(s_.bulletScale);
        shot.dist = distNumber * distActual;
    } else {
        shot.clip = rt::Clip::make(s_.instantClip);
        shot.clip->setPosition(tracerX, tracerY);
        if (s_.instantScale > 0) shot.clip->setScale(s_.instantScale);
    }
    addChild(shot.clip);
    tracer = shot.clip;
    tracerArray.push_back(shot);
    // Counts the entries of tracerArray; removeShot() lowers it again.
    ++tracerPlaced;
}

void ShotModel::flyShots() {
    // The index advances only past a shot that stays in flight, because removing a landed shot
    // moves the next one into its slot.
    for (size_t i = 0; i < tracerArray.size() && !cut_;) {
        Shot& shot = tracerArray[i];
        if (s_.kind == shot::Kind::Flying && shot.dist > 0) {
            shot.dist -= 1;
            rt::Clip& c = *shot.clip;
            // From a scale of 1, eight steps reach about 0.2, and the small tolerance in kMinScale
            // prevents a ninth caused by rounding.
            if (c.scaleX() > kMinScale) {
                c.setScaleX(c.scaleX() - 0.1);
                c.setScaleY(c.scaleY() - 0.1);
            }
            c.setY(c.y() + 1);
            c.setX(c.x() + wind);
            if (trail_) trail_->flightStep(*tracer);
        }
        if (s_.kind == shot::Kind::Instant || shot.dist <= 0) {
            // Copied because land() runs hooks that may change tracerArray, which would leave the
            // reference dangling.
            const Shot landed = shot;
            land(landed);
            // A landing that ended the scene (a retry from a rule) has emptied the list.
            if (i < tracerArray.size() && tracerArray[i].clip.is(landed.clip)) removeShot(i);
            continue;
        }
        ++i;
    }
}

void ShotModel::removeShot(size_t i) {
    tracerArray[i].clip->removeFromParent();
    tracerArray.erase(tracerArray.begin() + static_cast<std::ptrdiff_t>(i));
    --tracerPlaced;
}

rt::Point ShotModel::stagePoint(const rt::Node& shotClip) const {
    // Shots are direct children of the scene, so their position is in its coordinates. Hit tests
    // use stage coordinates, and the effects convert the point back.
    return localToGlobal({shotClip.x(), shotClip.y()});
}

bool ShotModel::onZone(const std::string& zone, const rt::Point& p) const {
    // An unset or missing zone counts as not hit, so a mask that is not there blocks nothing.
    if (zone.empty()) return false;
    rt::Ptr<rt::Node> z = zone.find('.') != std::string::npos ? find(zone) : getChildByName(zone);
    return z && z->hitTestPoint(p.x, p.y, true);
}

void ShotModel::land(const Shot& shot) {
    tracerPoint = stagePoint(*shot.clip);
    // A local copy, so hooks that change tracerPoint do not shift the point the rest of this
    // landing is judged by.
    const rt::Point p = tracerPoint;
    // A false answer swallows the shot: neither targets nor surfaces react to it.
    if (!beforeTargets(shot, p)) return;
    // The loop does not stop at the first hit. One shot can hit overlapping targets, and those it
    // misses need their turn to panic.
    for (size_t i = 0; i < targetArray.size() && !cut_; ++i) landOn(i, p);
    if (!cut_) afterTargets(shot, p);
}

// Scenery reacts whether or not a target was hit, since landOn() reports no result.
void ShotModel::afterTargets(const Shot& shot, const rt::Point& p) { surfaces(shot, p); }

bool ShotModel::bodyHit(const rt::Clip& t, const shot::Hit& h, const rt::Point& p) const {
    // Without the body test, the shape alone decides the hit.
    if (!h.bodyTest) return true;
    rt::Ptr<rt::Clip> b = body(t);
    if (!b || !b->hitTestPoint(p.x, p.y, true)) return false;
    if (h.bodyMask.empty()) return true;
    // The mask is an area that does not count as body. It is looked up inside the target or in the
    // scene, and a missing one excludes nothing.
    if (h.maskInTarget) {
        rt::Ptr<rt::Node> m = t.find(h.bodyMask);
        return !(m && m->hitTestPoint(p.x, p.y, true));
    }
    return !onZone(h.bodyMask, p);
}

bool ShotModel::onShape(const rt::Clip& t, const shot::Hit& h, const rt::Point& p) const {
    // The optional condition can rule a target out by its state. A point on shapeMask never counts
    // as on the shape: with instantForm() a shot on "sparker" misses the figures, though it can
    // still alarm them.
    return (!h.shapeIf || h.shapeIf(t)) && t.hitTestPoint(p.x, p.y, true) && !onZone(h.shapeMask, p);
}

bool ShotModel::onTarget(size_t index, const rt::Point& p) const {
    if (index >= targetArray.size() || !targetArray[index]) return false;
    // A const method cannot call hitOf(), which may grow the list, so it falls back to the scene's
    // settings by itself.
    const shot::Hit& h = index < hits_.size() ? hits_[index] : static_cast<const shot::Hit&>(s_);
    return onShape(*targetArray[index], h, p) && bodyHit(*targetArray[index], h, p);
}

// Sorts a landed shot into one of three cases for this target: a miss may cause panic, a hit on a
// dead figure can only add blood, and a hit on a live one goes on to the head, wound or kill
// handling.
void ShotModel::landOn(size_t index, const rt::Point& p) {
    rt::Ptr<rt::Clip> t = targetArray[index];
    if (!t) return;
    const shot::Hit& h = hitOf(index);
    const bool onShape = this->onShape(*t, h, p);
    if (!onShape || !bodyHit(*t, h, p)) {
        // With AnyMiss any shot off the figure alarms it; otherwise the shot has to touch the
        // shape without hitting the body. Under the warm-up guard a shot at y 1000 alarms nobody,
        // because 1000 is not below 900.
        const bool alarmed = h.panic == shot::Panic::AnyMiss || onShape;
        if (alarmed && !isDead(*t) && (!h.warmupGuard || tracerY < kWarmupLine)) showPanic(index, *t);
        return;
    }
    if (isDead(*t)) {
        if (bloodOf(index).onDead) bleed(index, p);
        return;
    }

    // The head zone is tested before showKill() changes the target's frame, while the figure still
    // stands as it was hit.
    bool head = false;
    if (!h.headPath.empty()) {
        rt::Ptr<rt::Clip> b = body(*t);
        rt::Ptr<rt::Node> hz = b ? b->find(h.headPath) : nullptr;
        head = hz && hz->hitTestPoint(p.x, p.y, true);
    }
    onBodyHit(index, head);
    // The hook may have given a verdict or changed the settings.
    const shot::Hit hit = hitOf(index);
    bool killed = true;
    // A head shot kills regardless of the remaining health.
    if (head) {
        showKill(index, *t, true);
        countHeadShot(hit.banner);
    } else if (s_.wounds) {
        // With health 3 and power 2, the first hit leaves 1 and only wounds; the second leaves -1
        // and kills.
        const int left = health(*t) - power;
        setHealth(*t, left);
        if (left > 0) {
            killed = false;
            t->showFrame(2);
            // The body is looked up after the frame change, so "hurt" plays on the one the new
            // frame shows.
            if (rt::Ptr<rt::Clip> b = body(*t); b && b->hasLabel("hurt")) b->playFrom("hurt");
        } else {
            showKill(index, *t, false);
        }
    } else {
        showKill(index, *t, false);
    }
    if (killed && !head && hit.hitSound == shot::HitSound::BodyKills) playHitSound();
    if (killed) {
        setDead(*t, true);
        if (s_.lifetimeCounts && hit.countKill) globalVar::add(globalVar::kills);
    }
    ++globalVar::mhits;
    if (s_.lifetimeCounts) globalVar::add(globalVar::hits);
    // Called once the dead flag and the hit and kill counts are up to date, so the hook can rely
    // on them.
    if (killed) onKill(index, head);
    // Looks the target up again by index and copes with its absence, since the hook above may have
    // changed the list.
    bleed(index, p);
    // Plays for each hit on a live figure, including head shots and wounds that do not kill.
    if (hit.hitSound == shot::HitSound::BodyHits) playHitSound();
}

void ShotModel::countHeadShot(shot::Banner banner) {
    playBanner(banner);
    if (s_.lifetimeCounts) globalVar::add(globalVar::headshots);
    ++globalVar::mheadshots;
    // The counts above do not depend on the screen; only the vibration and the photo do.
    if (PlayScreen* scr = screen(); scr && s_.killPhoto) {
        if (globalVar::vibOn) scr->vibrate();
        scr->headshot();
    }
}

void ShotModel::showKill(size_t index, rt::Clip& target, bool head) {
    target.showFrame(head ? hitOf(index).headLabel : std::string("death"));
}

void ShotModel::showPanic(size_t, rt::Clip& target) { target.showFrame("panic"); }

void ShotModel::playBanner(shot::Banner form) {
    rt::Ptr<rt::Clip> banner;
    PlayScreen* scr = screen();
    // Once the weapon is chosen as the source there is no return to the hud: a gun without a
    // "headshot" clip shows no banner.
    if (s_.bannerOnWeapon && globalVar::gametype != 1 && scr && scr->gun)
        banner = scr->gun->find<rt::Clip>("headshot");
    else
        banner = hud("headshot");
    if (!banner) return;
    switch (form) {
        case shot::Banner::PlayOn: banner->play(); break;
        case shot::Banner::FromFrame1: banner->playFrom(1); break;
        case shot::Banner::FromFrame2: banner->playFrom(2); break;
    }
}

void ShotModel::playHitSound() {
    // Cuts off the previous hit sound so that quick hits do not pile up.
    if (hitChannel) hitChannel->stop();
    hitChannel = rt::Sound("hit" + std::to_string(1 + rt::randomInt(kHitSounds))).play();
}

void ShotModel::bleed(size_t index, const rt::Point& p) {
    bleedWith(bloodOf(index), index < targetArray.size() ? targetArray[index] : nullptr, p);
}

void ShotModel::bleedWith(const shot::Blood& b, const rt::Ptr<rt::Clip>& target, const rt::Point& p) {
    // Converted at the moment of drawing, because hitFunction() can shift the scene.
    const rt::Point at = globalToLocal(p);
    // A new spray is added per hit, while a placed one is moved and so shows only at the latest
    // hit.
    if (b.newSpray) {
        rt::Ptr<rt::Clip> spray = rt::Clip::make("bloodSpray");
        spray->setPosition(at.x, at.y);
        spray->setScale(bloodScale);
        if (b.sprayAlpha < 1) spray->setAlpha(b.sprayAlpha);
        addChild(spray);
    } else if (rt::Ptr<rt::Clip> spray = field(b.spray)) {
        spray->setPosition(at.x, at.y);
        if (b.sprayScale != 0) spray->setScale(b.sprayScale);
        spray->showFrame(drawFrame(b.sprayFrames, b.sprayFromZero));
        if (b.sprayMain)
            if (rt::Ptr<rt::Clip> m = spray->find<rt::Clip>("main")) m->playFrom(1);
    }
    if (rt::Ptr<rt::Clip> puff = field(b.puff)) {
        puff->setPosition(at.x, at.y);
        puff->playFrom(1);
    }
    for (const shot::Blood::Puff& pf : b.puffs) {
        rt::Ptr<rt::Clip> puff = field(pf.field);
        if (!puff) continue;
        puff->setPosition(at.x, at.y);
        puff->playFrom(1);
        // Restacking needs a target that is a direct child of the scene; otherwise the puff keeps
        // its depth.
        if (pf.restack == shot::Blood::Puff::Restack::None || !target || target->parentRaw() != this) continue;
        moveToIndexOf(puff, target);
        if (pf.restack == shot::Blood::Puff::Restack::AtTargetThenSwap && puff->parentRaw() == this)
            swapChildren(puff, target);
    }
    if (b.newPuff) {
        rt::Ptr<rt::Clip> puff = rt::Clip::make("bloodPuff");
        puff->setPosition(at.x, at.y);
        puff->setRotation(rt::randomInt(360));
        puff->setScale(bloodScale);
        belowOrOnTop(puff, target);
    }
    switch (b.splat) {
        case shot::Blood::Splat::None: break;
        case shot::Blood::Splat::New: {
            auto splat = rt::make<bloodSplat>();
            splat->setPosition(at.x, at.y);
            splat->setRotation(rt::randomInt(360));
            splat->setScale(bloodScale);
            if (b.alpha < 1) splat->setAlpha(b.alpha);
            // The splat goes below the hit target unless splatBelow names another clip or
            // belowFirst selects the first target in the list. If the named clip is not found, the
            // splat ends up on top.
            rt::Ptr<rt::Node> under = target;
            if (!b.splatBelow.empty())
                under = ref(b.splatBelow);
            else if (b.belowFirst && !targetArray.empty())
                under = targetArray.front();
            belowOrOnTop(splat, under);
            break;
        }
        case shot::Blood::Splat::Placed:
            if (rt::Ptr<rt::Clip> splat = field(b.placedSplat)) {
                splat->setX(at.x);
                // With splatXOnly the splat keeps its placed height and only follows the hit
                // sideways.
                if (!b.splatXOnly) splat->setY(at.y);
                if (b.splatTurned) splat->setRotation(rt::randomInt(360));
                splat->showFrame(drawFrame(b.splatFrames, b.splatFromZero));
                if (!b.splatMask.empty())
                    if (rt::Ptr<rt::Node> mask = ref(b.splatMask)) splat->setMask(mask);
            }
            break;
    }
}

void ShotModel::belowOrOnTop(const rt::Ptr<rt::Node>& n, const rt::Ptr<rt::Node>& under) {
    // insertBelow() needs a sibling, so a null or already removed reference sends the node to the
    // top instead.
    if (under && under->parentRaw() == this)
        insertBelow(n, under);
    else
        addChild(n);
}

void ShotModel::surfaces(const Shot& shot, const rt::Point& p) {
    // Entries are tested independently, so one shot can set off several surfaces where zones
    // overlap.
    for (const shot::Surface& sf : s_.surfaces) {
        bool hit;
        if (sf.byBounds) {
            rt::Ptr<rt::Node> z = ref(sf.zone);
            hit = z && shot.clip->hitTestObject(*z);
        } else {
            hit = onZone(sf.zone, p);
        }
        if (hit) showSurface(sf, p);
    }
}

void ShotModel::showSurface(const shot::Surface& sf, const rt::Point& p) {
    const rt::Point at = globalToLocal(p);
    // A scale of 0 or less means the scene's impactScale.
    const double sc = sf.scale > 0 ? sf.scale : impactScale;
    if (!sf.impact.empty()) {
        rt::Ptr<rt::Clip> c = rt::Clip::make(sf.impact);
        c->setPosition(at.x, at.y);
        c->setScaleX(sf.mirrored ? -sc : sc);
        c->setScaleY(sc);
        // A full random turn takes precedence over the tilt. A tilt of 30 gives an angle between
        // -30 and 30.
        if (sf.turned)
            c->setRotation(rt::randomInt(360));
        else if (sf.tilt > 0)
            c->setRotation(-sf.tilt + rt::random() * 2 * sf.tilt);
        if (sf.alpha < 1) c->setAlpha(sf.alpha);
        insertAt(c, sf.below, sf.above);
    }
    if (!sf.dust.empty()) {
        rt::Ptr<rt::Clip> c = rt::Clip::make(sf.dust);
        c->setPosition(at.x, at.y);
        c->setScaleX(sf.mirrored ? -sc : sc);
        c->setScaleY(sc);
        addChild(c);
    }
    if (rt::Ptr<rt::Clip> c = field(sf.placed)) {
        c->setPosition(at.x, at.y);
        if (sf.placedTurn == shot::Surface::Turn::Tilt) c->setRotation(-70 + rt::random() * 140);
        if (sf.placedTurn == shot::Surface::Turn::Full) c->setRotation(rt::randomInt(360));
        if (sf.placedScaleX != 0) c->setScaleX(sf.placedScaleX);
        // Comes after the two turn modes and so overrides them: from 10 with a span of 20 gives 10
        // to 29 degrees.
        if (sf.placedTurnSpan > 0) c->setRotation(sf.placedTurnFrom + rt::randomInt(sf.placedTurnSpan));
        c->playFrom(1);
        // Without placedAt, ref() returns null and the clip keeps its depth.
        moveToIndexOf(c, ref(sf.placedAt));
    }
    if (sf.sound) impactSound1.play();
}

// ---------------------------------------------------------------------------
// return fire

void ShotModel::returnFireStep() {
    // Drawn before this frame's fire, so with meterEachUpdate a new hit shows on the next update.
    // Otherwise hitFunction() redraws the meter on each hit.
    if (s_.meterEachUpdate) dangerMeter();
    fireBack();
    endRoutines();
    // Last, so a hit taken in this step is noticed in the same update.
    checkPlayerDeath();
}

void ShotModel::dangerMeter() {
    rt::Ptr<rt::Clip> meter = hud("danger");
    if (!meter || s_.playerHealth <= 0) return;
    // hitCount falls from playerHealth to 0, and the meter with it from frame 51 to frame 1. With
    // 7 of 10 left, 0.7 * 50 + 1 gives frame 36. The cast avoids integer division, and the lower
    // limit below covers a count under 0.
    const int frame = 1 + static_cast<int>(std::floor(static_cast<double>(hitCount) / s_.playerHealth * 50));
    meter->showFrame(std::max(1, frame));
}

rt::Ptr<rt::Clip> ShotModel::bodyAt(int target, int whileFrame, int frame) const {
    if (target < 0 || static_cast<size_t>(target) >= targetArray.size()) return nullptr;
    const rt::Ptr<rt::Clip>& t = targetArray[static_cast<size_t>(target)];
    rt::Ptr<rt::Clip> b = t ? body(*t) : nullptr;
    // Both timelines must stand exactly on the given frames: the target's state and the moment
    // within it.
    return b && t->currentFrame() == whileFrame && b->currentFrame() == frame ? b : nullptr;
}

void ShotModel::fireBack() {
    for (const shot::ReturnFire& rf : s_.returnFire) {
        rt::Ptr<rt::Clip> b = bodyAt(rf.target, rf.whileFrame, rf.fireFrame);
        if (!b) continue;
        hitFunction();
        // Moving the body back takes it off the firing frame. A loopBack of 10 with a spread of 5
        // restarts on frames 10 to 14, which varies the time to the next shot; with 0 the body is
        // left to play on.
        if (rf.loopBack > 0) b->playFrom(rf.loopBack + (rf.spread > 1 ? rt::randomInt(rf.spread) : 0));
    }
}

void ShotModel::endRoutines() {
    for (const shot::RoutineEnd& re : s_.routineEnds) {
        rt::Ptr<rt::Clip> b = bodyAt(re.target, re.whileFrame, re.frame);
        if (!b || death) continue;
        // A routine without a restart label ends in the player's death; one with a label loops
        // from there.
        if (re.restartFrom.empty())
            playerDeath();
        else
            b->playFrom(re.restartFrom);
    }
}

void ShotModel::hitFunction() {
    // Each hit costs health, even when the shake below is skipped because the last impact is still
    // playing.
    hitCount -= 1;
    if (!s_.meterEachUpdate) dangerMeter();
    rt::Ptr<rt::Clip> impact = field("impact");
    if (!impact || impact->currentFrame() != 1) return;
    setX(x() - 20);
    setY(y() + 10);
    // Gives a position from -400 to 399.
    impact->setX(-400 + rt::randomInt(800));
    impact->play();
    impactEarthSound.play();
    if (PlayScreen* scr = screen(); scr && globalVar::vibOn) scr->vibrate();
    if (main_class) main_class->setPosition(548 + rt::random() * 40, 320 + rt::random() * 60);
}

void ShotModel::checkPlayerDeath() {
    if (hitCount > 0 || death) return;
    playerDeath();
}

void ShotModel::playerDeath() {
    // Only marks the death and freezes the figures; it neither stops the update nor declares a
    // failure. The flag keeps checkPlayerDeath() and endRoutines() from calling this again.
    death = true;
    for (auto& t : targetArray)
        if (rt::Ptr<rt::Clip> b = t ? body(*t) : nullptr) b->stop();
}

// ---------------------------------------------------------------------------
// verdicts

void ShotModel::declareWin() {
    // Scenes that cut the frame accept no win once a verdict is in; the others only refuse a
    // second win.
    if (cutsFrame() ? decided() : win) return;
    // Adds the earlier phases' figures before the win is marked and onWin() runs, so the hook sees
    // the mission's full totals.
    if (s_.phase == shot::Phase::Last) addCarryBack();
    win = true;
    if (!s_.nextLock.empty()) {
        bool& lock = globalVar::flag(s_.nextLock);
        // Only a win that finds the lock still set is counted and reported. The lock is then
        // cleared, so repeating the mission does not count again.
        if (lock) {
            if (s_.countWon) globalVar::add(globalVar::won);
            gui_analytics::setAnalytics("mission_win");
        }
        lock = false;
    }
    stopUpdate();
    if (cutsFrame()) cut_ = true;
    if (s_.headMedalsAtWin) setHeadMedals();
    onWin();
}

void ShotModel::declareFail() {
    if (cutsFrame() ? decided() : fail) return;
    stopUpdate();
    if (cutsFrame()) cut_ = true;
    fail = true;
}

void ShotModel::setHeadMedals() {
    // A negative index means the scene has no head medal; a list too short for the index is
    // skipped below.
    if (bonusArray < 0) return;
    for (const char* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"}) {
        std::vector<int>& medals = globalVar::list(list);
        if (static_cast<size_t>(bonusArray) < medals.size()) medals[static_cast<size_t>(bonusArray)] = 1;
    }
    // Started as a scene delay, so tearing the scene down cancels it.
    sceneDelay(kHeadLineMs, [this] { blankHeadLine(); });
}

void ShotModel::blankHeadLine() {
    PlayScreen* scr = screen();
    // The screen may have gone during the delay, so it is looked up again here.
    if (!scr || !scr->hud) return;
    for (const char* t : {"ender.txt_desc3", "ender.headshots", "ender.moneyHead"})
        if (auto f = scr->hud->find<rt::TextField>(t)) f->setText("");
    if (auto star = hud("ender.bonusHead")) {
        star->setVisible(false);
        star->showFrame(kBlankStarFrame);
    }
}

void ShotModel::awardTrophy(int i) {
    if (!trophies::award(i)) return;
    if (rt::Ptr<rt::Clip> ding = hud("trophyDing")) ding->play();
}

// ---------------------------------------------------------------------------
// what the scene starts

std::shared_ptr<rt::Timer> ShotModel::sceneTimer(double ms, std::function<void()> onTick, double guard, int repeat) {
    auto t = rt::Timer::create(ms, repeat);
    // The callback holds only a weak handle to the scene's life token. If the timer outlives the
    // scene, the tick does nothing instead of calling into a destroyed object.
    std::weak_ptr<bool> alive = alive_;
    t->onTimer([alive, guard, fn = std::move(onTick)] {
        if (!alive.expired() && frameClockAbove(guard) && fn) fn();
    });
    timers_.push_back(t);
    return t;
}

void ShotModel::sceneDelay(double ms, std::function<void()> fn, double guard) {
    // A guarded call that comes due while the clock stands waits another period.
    auto run = std::make_shared<std::function<void()>>();
    *run = [this, ms, guard, fn = std::move(fn), w = std::weak_ptr<std::function<void()>>(run)] {
        if (frameClockAbove(guard)) {
            if (fn) fn();
        } else if (auto again = w.lock()) {
            delays_.push_back(rt::delay(ms, [again] { (*again)(); }, this));
        }
    };
    delays_.push_back(rt::delay(ms, [run] { (*run)(); }, this));
}

std::shared_ptr<rt::Tween> ShotModel::sceneTween(const rt::Ptr<rt::Node>& node, rt::Prop prop, rt::Ease ease,
                                                 double from, double to, double seconds,
                                                 std::function<void()> onComplete) {
    // As a timer's tick, the completion runs only while the scene lives.
    std::function<void()> done;
    if (onComplete) {
        done = [alive = std::weak_ptr<bool>(alive_), fn = std::move(onComplete)] {
            if (!alive.expired()) fn();
        };
    }
    auto t = rt::Tween::start(node, prop, ease, from, to, seconds, std::move(done));
    tweens_.push_back(t);
    return t;
}

void ShotModel::clipStep(const rt::Ptr<rt::Node>& clip, std::function<void()> step) {
    if (!clip) return;
    // Removing the old listener first leaves one step per clip, so a new step replaces the
    // previous one.
    clip->removeEventListener(rt::Ev::EnterFrame, this, kClipStep);
    clip->addEventListener(rt::Ev::EnterFrame, this, kClipStep, [fn = std::move(step)](rt::Event&) { fn(); });
    // Kept as a weak handle, so this list does not keep a removed clip alive.
    stepping_.push_back(clip.shared());
}

void ShotModel::endClipStep(const rt::Ptr<rt::Node>& clip) {
    if (clip) clip->removeEventListener(rt::Ev::EnterFrame, this, kClipStep);
}

rt::Ptr<bomb_clip> ShotModel::explode(double x, double y, double scale, double yPos, const std::string& below) {
    auto bomb = rt::make<bomb_clip>();
    bomb->setPosition(x, y);
    bomb->setScale(scale);
    bomb->yPos = yPos;
    insertAt(bomb, below);
    bombArray.push_back(bomb);
    return bomb;
}

// Entries for timers, delays and tweens that have already finished stay in their lists until this
// call empties them.
void ShotModel::endStarted() {
    for (auto& t : timers_) t->stop();
    timers_.clear();
    // A pending call may hold the last handle of its own repeat; cancel first.
    for (auto& d : delays_) d.cancel();
    delays_.clear();
    for (auto& t : tweens_) t->stop();
    tweens_.clear();
    for (auto& w : stepping_)
        if (auto n = w.lock()) n->removeEventListener(rt::Ev::EnterFrame, this, kClipStep);
    stepping_.clear();
    // Each explosion takes its own entry out of the list as it ends.
    for (auto& b : std::vector<rt::Ptr<bomb_clip>>(bombArray)) b->remover();
    bombArray.clear();
}

// ---------------------------------------------------------------------------
// retry, continue, tear-down

rt::Ptr<MissionScene> ShotModel::fresh() { return scenes::make(className(), main_class); }

void ShotModel::endCode() {
    // Torn down first, so the old scene's timers and targets are gone before its replacement is
    // built.
    remover();
    rt::Ptr<MissionScene> next = fresh();
    // Cleared only after fresh() has run, because fresh() reads the class name and main_class from
    // this object, whose handle the list may hold.
    globalVar::missionArray.clear();
    if (next)
        globalVar::missionArray.push_back(next);
    else
        rt::log("SCENE - > no scene class " + className() + " to retry");
}

void ShotModel::nextMission() {
    // After the last phase the mission totals include the carried ones, so both sets are zeroed
    // for the next mission.
    if (s_.phase == shot::Phase::Last) {
        globalVar::mhits = globalVar::mshots = globalVar::mheadshots = 0;
        globalVar::baydoorHits = globalVar::baydoorShots = globalVar::baydoorHead = 0;
    }
    remover();
    globalVar::panelArray.clear();
    if (!main_class) return;
    // Without a following panel the player returns to the level selection.
    if (s_.nextPanel) {
        globalVar::panelArray.push_back(s_.nextPanel(main_class));
        main_class->play_the_panel();
    } else {
        main_class->select_the_level();
    }
}

void ShotModel::remover() {
    stopUpdate();
    // Makes the loops in flyShots() and land() stop when the teardown comes from a hook inside
    // them.
    cut_ = true;
    endStarted();
    rt::cancelFirstAddedToStage(*this, kAdded);
    if (cover) {
        cover->removeFromParent();
        cover = nullptr;
    }
    for (auto& t : targetArray) {
        if (!t) continue;
        // Bodies go back to their first frame before removal when the settings ask for it.
        if (s_.resetBodiesAtEnd)
            if (rt::Ptr<rt::Clip> b = body(*t)) b->showFrame(1);
        t->removeFromParent();
        t = nullptr;
    }
    targetArray.clear();
}

// ---------------------------------------------------------------------------
// phases

void ShotModel::carryOver() {
    // The first phase overwrites the totals and later ones add to them. With mshots of 5 and then
    // 3, baydoorShots becomes 5 and then 8; a last phase with 4 of its own ends at 12 in
    // addCarryBack().
    if (s_.phase == shot::Phase::First) {
        globalVar::baydoorHits = globalVar::mhits;
        globalVar::baydoorShots = globalVar::mshots;
        if (s_.carryHeads) globalVar::baydoorHead = globalVar::mheadshots;
    } else {
        globalVar::baydoorHits += globalVar::mhits;
        globalVar::baydoorShots += globalVar::mshots;
        if (s_.carryHeads) globalVar::baydoorHead += globalVar::mheadshots;
    }
}

void ShotModel::addCarryBack() {
    carryAdded = true;  // the play screen folds only this phase's own shots
    globalVar::mhits += globalVar::baydoorHits;
    globalVar::mshots += globalVar::baydoorShots;
    if (s_.carryHeads) globalVar::mheadshots += globalVar::baydoorHead;
}

void ShotModel::leavePlayScreen() {
    stopUpdate();
    cut_ = true;
    for (auto& t : targetArray) {
        if (!t) continue;
        if (rt::Ptr<rt::Clip> b = body(*t)) b->stop();
        t->removeFromParent();
    }
    // Emptied before remover() runs, so its loop finds no targets and the bodies stay on their
    // current frames whatever resetBodiesAtEnd says.
    targetArray.clear();
    // Silences all sounds, not just this scene's, so whatever should be heard next has to start
    // afterwards.
    rt::SoundMixer::stopAll();
    rt::Ptr<rt::Node> keep = self();  // the screen's remover may drop the last handle
    remover();
    if (PlayScreen* scr = screen()) scr->remover();
}

// Passes straight into the next playable phase. The win is reported if the lock is still set, but
// the lock is not cleared here; declareWin() does that.
void ShotModel::handOver(const std::function<rt::Ptr<MissionScene>(the_game*)>& buildNextPhase, bool sendWin) {
    if (sendWin && !s_.nextLock.empty() && globalVar::flag(s_.nextLock)) gui_analytics::setAnalytics("mission_win");
    carryOver();
    // Keeps the scene alive through the teardown and the clearing of missionArray, since members
    // are still used after both.
    rt::Ptr<rt::Node> keep = self();
    leavePlayScreen();
    if (globalVar::gametype == 1) removeFromParent();
    globalVar::missionArray.clear();
    // Built after the stop-all, so the next phase's ambience plays.
    if (rt::Ptr<MissionScene> next = buildNextPhase ? buildNextPhase(main_class) : nullptr)
        globalVar::missionArray.push_back(next);
    if (!main_class) return;
    main_class->play_game_type(globalVar::gametype);
}

// Leads to a panel between phases instead. The next scene is not built here and missionArray is
// left as it is; a builder that is empty or returns null leaves panelArray empty.
void ShotModel::handOver(const std::function<rt::Ptr<BriefingPanel>(the_game*)>& buildMiddlePanel, bool sendWin) {
    if (sendWin && !s_.nextLock.empty() && globalVar::flag(s_.nextLock)) gui_analytics::setAnalytics("mission_win");
    carryOver();
    rt::Ptr<rt::Node> keep = self();
    leavePlayScreen();
    globalVar::panelArray.clear();
    if (rt::Ptr<BriefingPanel> panel = buildMiddlePanel ? buildMiddlePanel(main_class) : nullptr)
        globalVar::panelArray.push_back(panel);
    if (main_class) main_class->play_the_panel();
}

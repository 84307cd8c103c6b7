// The shot model every story scene is made of. A scene is an authored
// backdrop (its zones and placed effects) on which the model places the
// scene's targets and covers, receives each shot from its play screen,
// flies it as a bullet with drop and drift (or, in the instant form, judges
// a hit mark on the next update), hit-tests it against the targets and the
// scenery, keeps the counters, places the effects, and runs the scene's own
// rules every frame until they give a verdict.
//
// A scene is a class derived from ShotModel that hands the constructor its
// values (shot::Settings, from a named preset) and overrides only its own
// rules: `rules` (win, fail and anything else it tests each frame),
// `movement`, `onKill` (kill extras such as trophies), and where it needs
// them the steps the model opens: the three landing steps, the body-hit
// hook, the kill and panic displays, the blood, the return fire and the
// player's death. Timers, tweens, clip steps and explosions it starts
// through the model end with its tear-down. docs/scenes.md tells how to
// write one and lists the extension points.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/rt.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/mission_scene.hpp"

class the_game;
class PlayScreen;
class BriefingPanel;
class BulletTrail;

namespace shot {

// How a shot is judged on a target. The scene's values (the Hit part of
// Settings) hold for every target; a placement may give its target its own.
enum class Panic {
    NearMiss,  // a living target alarmed by a shot on its shape but off its body
    AnyMiss,   // every living target the shot does not hit (instant form)
};
enum class Banner { PlayOn, FromFrame1, FromFrame2 };
// The hit sounds `hit1` to `hit6` on the scene's hit channel.
enum class HitSound {
    None,
    BodyKills,  // at a kill that is not a head kill
    BodyHits,   // after every body hit on a living target (wounds and head kills too)
};

struct Hit {
    // An extra condition of the shape test (e.g. only while the target
    // shows frame 1); empty: none.
    std::function<bool(const rt::Clip& target)> shapeIf;
    std::string shapeMask;          // a zone (or path) that keeps the point off the target ("sparker")
    bool bodyTest = true;           // false: a point on the shape is a point on the body
    std::string bodyMask = "noHit"; // a zone (or path) that keeps the point off the body; empty: none
    bool maskInTarget = false;      // the body mask is a path inside the target, not a zone of the scene
    std::string headPath = "head";  // the head zone inside `main` ("main.head"); empty: none
    std::string headLabel = "head"; // the frame a head kill shows ("headshot" for the flashback soldiers)
    Panic panic = Panic::NearMiss;
    bool warmupGuard = false;       // only a shot above y 900 alarms anybody
    bool countKill = true;          // a kill counts in `kills`
    Banner banner = Banner::PlayOn; // how the head-shot banner plays at a head kill
    HitSound hitSound = HitSound::None;
};

// Blood at a body hit.
struct Blood {
    enum class Splat {
        None,
        New,     // a new bloodSplat at the point, random rotation, below the target
        Placed,  // the scene's placed splat moved there
    };
    // A placed puff moved to the point and played from frame 1, then moved
    // in the display list: to the hit target's display index, or there and
    // then swapped with the target.
    struct Puff {
        enum class Restack { None, AtTarget, AtTargetThenSwap };
        std::string field;
        Restack restack = Restack::None;
    };
    std::string spray = "blood";  // the placed spray moved to the point; empty: none
    int sprayFrames = 8;          // it shows 1 + floor(random * sprayFrames) ...
    bool sprayFromZero = false;   // ... or floor(random * sprayFrames), a draw of 0 showing frame 1
    bool sprayMain = true;        // its `main` plays from frame 1
    double sprayScale = 0;        // the placed spray's scale, both axes, at the point (0: as it stands)
    bool newSpray = false;        // a new bloodSpray on top at `scale` instead of the placed one
    double sprayAlpha = 1;        // the new spray's opacity
    std::string puff;             // the placed puff moved to the point and played from frame 1
    std::vector<Puff> puffs;      // further placed puffs, after `puff`, each restacked
    bool newPuff = false;         // a new bloodPuff at the point at `scale`, random whole angle, below the hit target
    Splat splat = Splat::New;
    std::string placedSplat = "splat";
    bool splatTurned = true;      // the placed splat turned to a random whole angle
    int splatFrames = 7;          // the placed splat's drawing, as the spray's frames
    bool splatFromZero = false;
    bool splatXOnly = false;      // the placed splat follows the point in x only (its y stays)
    std::string splatMask;        // the placed splat masked by this placed clip
    double scale = 0.25;          // bloodScale: the new splat's (and new spray's) scale
    double alpha = 1;             // the new splat's opacity
    bool belowFirst = false;      // the new splat below the first target, not the one hit ...
    std::string splatBelow;       // ... or below this field or child (a named target)
    bool onDead = false;          // a body hit on a dead target bleeds too

    // No blood at all.
    static Blood none() {
        Blood b;
        b.spray.clear();
        b.splat = Splat::None;
        return b;
    }
    // The placed spray and the placed splat, the splat unturned, each showing
    // one of its seven drawings: floor(random x 7), a draw of 0 showing frame 1.
    static Blood placedOfSeven() {
        Blood b;
        b.sprayFrames = 7;
        b.sprayFromZero = true;
        b.splat = Splat::Placed;
        b.splatTurned = false;
        b.splatFrames = 7;
        b.splatFromZero = true;
        return b;
    }
    // The placed `spray`, `puff` and `splat`, the splat turned, spray and
    // splat each showing one of eight drawings: floor(random x 8), a draw of
    // 0 showing frame 1; the spray's `main` played or not.
    static Blood placedOfEight(bool sprayMain) {
        Blood b;
        b.spray = "spray";
        b.sprayFromZero = true;
        b.sprayMain = sprayMain;
        b.puff = "puff";
        b.splat = Splat::Placed;
        b.splatTurned = true;
        b.splatFrames = 8;
        b.splatFromZero = true;
        return b;
    }
};

// A library clip the scene places when it is built.
struct Placement {
    enum class Role {
        Target,  // a figure: appended to targetArray, marked alive
        Cover,   // the foreground cover `cover`, taken off by the tear-down
        Clip,    // any other placed clip (a second cover), left to the scene
    };
    Role role = Role::Target;
    std::string symbol;  // the library clip
    std::string field;   // the scene's name for it: "targets1", "cover", "cover2"
    double x = 0, y = 0;
    double scale = 1;
    std::string below;   // inserted just below this field or child; empty: on top
    std::string above;   // inserted just above this field or child (when `below` is empty)
    int health = 0;      // a target's health in scenes with wounds
    int index = -1;      // inserted at this display index of the scene (before `below`); -1: not
    bool flip = false;   // mirrored across: x scale -scale
    std::optional<Hit> hit;      // the target's own hit settings (empty: the scene's)
    std::optional<Blood> blood;  // the target's own blood (empty: the scene's)

    Placement& withHit(Hit h) {
        hit = std::move(h);
        return *this;
    }
    Placement& withBlood(Blood b) {
        blood = std::move(b);
        return *this;
    }
    Placement& at(int displayIndex) {
        index = displayIndex;
        return *this;
    }
    Placement& flipped() {
        flip = true;
        return *this;
    }
    Placement& over(std::string name) {
        below.clear();
        above = std::move(name);
        return *this;
    }
};

// A target, the cover, or another clip to place.
inline Placement target(std::string symbol, std::string field, double x, double y, double scale = 1,
                        std::string below = "", int health = 0) {
    Placement p;
    p.role = Placement::Role::Target;
    p.symbol = std::move(symbol);
    p.field = std::move(field);
    p.x = x;
    p.y = y;
    p.scale = scale;
    p.below = std::move(below);
    p.health = health;
    return p;
}
inline Placement cover(std::string symbol, double x, double y, double scale = 1, std::string below = "") {
    Placement p = target(std::move(symbol), "cover", x, y, scale, std::move(below));
    p.role = Placement::Role::Cover;
    return p;
}
inline Placement clip(std::string symbol, std::string field, double x, double y, double scale = 1,
                      std::string below = "") {
    Placement p = target(std::move(symbol), std::move(field), x, y, scale, std::move(below));
    p.role = Placement::Role::Clip;
    return p;
}

// The briefing panel registered under `className`, built by the panel
// factory; empty (continue goes to the hub) while this build has none.
std::function<rt::Ptr<BriefingPanel>(the_game*)> panelIfBuilt(const std::string& className);

// What a shot on a zone of the scenery shows. A shot lands on every zone
// of the list it touches, in the list's order, whatever it hit besides.
struct Surface {
    enum class Turn { None, Tilt, Full };  // none, -70..70 degrees, 0..359 whole degrees

    std::string zone;          // the scene's zone, or a path into a child ("car1.hitter")
    bool byBounds = false;     // the shot clip's bounding box against the zone's, not the point on its shape
    std::string impact;        // a new clip at the point: "shotHitImpact", "glassHitImpact"; empty: none
    double scale = 0;          // the impact's (and dust's) scale; 0: the scene's impactScale
    bool mirrored = false;     // flipped across (scale -s, s)
    bool turned = false;       // the impact turned to a random whole angle 0..359 ...
    double tilt = 0;           // ... or tilted by -tilt + random * 2 * tilt degrees (0: not)
    double alpha = 1;          // the impact's opacity
    std::string below;         // the impact goes just below this field or child ...
    std::string above;         // ... or just above this one (when `below` is empty); both empty: on top
    std::string dust;          // a new clip on top at the same scale and flip: "fx_glassDust"
    std::string placed;        // a placed clip moved to the point and played from frame 1
    Turn placedTurn = Turn::None;
    // The placed clip turned to placedTurnFrom + floor(random * placedTurnSpan)
    // whole degrees instead (span 0: by placedTurn alone).
    double placedTurnFrom = 0;
    int placedTurnSpan = 0;
    std::string placedAt;      // the placed clip then takes this field's or child's display place
    bool sound = false;        // impactSound1
    double placedScaleX = 0;   // the placed clip's horizontal scale at the point (0: as it stands)
};

// A new shotHitImpact where a shot lands on `zone`, below `below` (empty: on
// top), with impactSound1.
inline Surface impact(std::string zone, std::string below = "", bool sound = true) {
    Surface s;
    s.zone = std::move(zone);
    s.impact = "shotHitImpact";
    s.below = std::move(below);
    s.sound = sound;
    return s;
}
// impact() tested by the shot's bounding box against the zone's.
inline Surface impactByBounds(std::string zone) {
    Surface s = impact(std::move(zone));
    s.byBounds = true;
    return s;
}
// A bare bullet hole in `zone`: a glassHitImpact turned at random, unmirrored,
// with an opacity, below `below` (empty: on top), no dust.
inline Surface hole(std::string zone = "glass", std::string below = "", double alpha = 1) {
    Surface s;
    s.zone = std::move(zone);
    s.impact = "glassHitImpact";
    s.turned = true;
    s.alpha = alpha;
    s.below = std::move(below);
    return s;
}
// A bullet hole in `zone` (a glassHitImpact turned at random, below `below`)
// and glass dust on top, both at `scale` (0: the scene's impactScale). The
// chapter-1 scenes mirror it; the standard preset's glass() does not.
inline Surface glassHole(std::string zone = "glass", std::string below = "cover", bool mirrored = true,
                         double scale = 0) {
    Surface s;
    s.zone = std::move(zone);
    s.impact = "glassHitImpact";
    s.mirrored = mirrored;
    s.turned = true;
    s.below = std::move(below);
    s.dust = "fx_glassDust";
    s.scale = scale;
    return s;
}

// Damage of one body hit in scenes with wounds, by weapon.
struct Power {
    int pistol1 = 1;             // pistol variant 1
    int pistol2 = 2;             // any other pistol variant
    int other = 3;               // any other game type
    bool pistolScreenOnly = true;  // the pistol values on game type 2 only, else by variant on every type
    int value() const;
};

// A gunman without code of his own: while he shows `whileFrame` and his
// body reaches `fireFrame`, he hits the player once, and his body then
// plays from `loopBack` + floor(random * `spread`) (loopBack 0: it plays
// on). A gunman with several fire frames has one entry per frame.
struct ReturnFire {
    int target = 0;  // index in targetArray
    int fireFrame = 0;
    int loopBack = 0;
    int spread = 10;
    int whileFrame = 2;
};

// The end of a gunman's routine: while he shows `whileFrame` and his body
// reaches `frame`, the player dies, or (`restartFrom` set) the body plays
// from that label while the player lives.
struct RoutineEnd {
    int target = 0;
    int frame = 0;
    int whileFrame = 2;
    std::string restartFrom = {};
};

enum class Kind { Flying, Instant };
enum class Phase {
    Single,  // one scene: its own win and end screen
    First,   // the first of several: zeroes the carried counters, hands over
    Middle,  // a later phase that hands over again: adds to the carry
    Last,    // wins for the whole mission: adds the carry back
};
// What a verdict does to the update it is given in.
enum class Verdicts {
    FirstEndsUpdate,  // the first verdict ends the update at once; no second verdict
    BothInFrame,      // each verdict sets its flag and stops the update from the next
                      // frame; the rest of this update still runs (the play screen takes the win)
};

// The named starting values every scene's values() begins with.
enum class Preset {
    ChapterOne,  // the model as the chapter-1 scenes set it up (chapters 2 and 3, the
                 // bridge and the bank follow it)
    Standard,    // the chapter 4-5 scenes' standard: power 1 with pistol 1 else 2 on
                 // every screen, bodies reset at tear-down, a new spray on top, the
                 // `hitter` surface, unmirrored glass, the meter set at each hit, and
                 // both verdicts in one frame (BothInFrame)
};

// A scene timer's guard: a tick while the frame clock is at or below it is
// skipped (the timer runs on); kNoGuard ticks whatever the clock.
inline constexpr double kNoGuard = -1;
inline constexpr double kPauseGuard = 10;

// Everything that tells one scene of the model from another. The Hit part
// is the scene's hit settings, which each placement may override.
struct Settings : Hit {
    explicit Settings(Preset preset);

    Preset preset;

    // --- the shot
    Kind kind = Kind::Flying;
    double distActual = 1;          // range in units of 100 m
    double wind = 0;                // sideways drift per flight step
    double bulletScale = 2;         // the bullet's scale at the shot; 0: the clip's own
    std::string instantClip = "shotHitClip";  // the clip an instant shot places
    double instantScale = 0;        // the instant mark's scale at the shot; 0: the clip's own
    bool countsShots = true;        // each shot adds 1 to mshots; false: the scene counts none
    double trailOpacity = 0;        // the bullet trail's opacity; 0: no trail

    // --- sound
    std::string ambience = "ambience_street1";
    std::string secondAmbience;     // a second loop started right after the first; `ambChannel`
                                    // (fade and volume) is then the second's
    double ambienceFade = 0.001;    // volume regained per frame after a shot; 0: none
    int ambienceLoops = 99;

    // --- what is placed, in order; the ambience starts before placement
    // number `ambienceAt` (0: first)
    std::vector<Placement> placements;
    size_t ambienceAt = 0;

    // --- the hit test (the Hit part) and its counts
    bool wounds = false;            // body hits cost health (`health`, `power`)
    Power power;
    bool bannerOnWeapon = false;    // off the sniper screen the weapon's banner plays
    bool killPhoto = true;          // vibrate and the kill photo at a head shot
    bool lifetimeCounts = true;     // shots, hits, kills, headshots beside the attempt's
    int deathOver = 150;            // the body frame that ends a death animation

    // --- surfaces and blood
    double impactScale = 0.5;
    std::vector<Surface> surfaces;
    Blood blood;
    bool glassMirrored = true;      // what glass() builds

    // --- the update
    bool rulesBeforeTrail = false;  // rules() runs before the trail step (and the return fire)
    Verdicts verdicts = Verdicts::FirstEndsUpdate;

    // --- the verdict
    int credit = 0;                 // paid at the first win
    std::string nextLock;           // the next mission's lock flag ("lock_court")
    bool countWon = true;           // the first win counts in `won`
    std::function<rt::Ptr<BriefingPanel>(the_game*)> nextPanel;  // empty: continue goes to the hub
    std::string objectivePath = "obj/line";
    int objectiveLine = 0;
    int bonusArray = 0, hintNum = 0, totalHeadshots = 1, enemyCount = 1;
    bool headMedalsAtWin = false;   // the win writes the row's head-shot medal of every weapon

    // --- return fire
    int playerHealth = 0;           // hits the player can take; 0: nobody shoots back
    std::vector<ReturnFire> returnFire;
    std::vector<RoutineEnd> routineEnds;
    bool meterEachUpdate = true;    // the danger meter set every update, else at each hit

    // --- phases of one mission
    Phase phase = Phase::Single;
    bool carryHeads = true;         // the carry holds head shots too

    // --- tear-down
    bool resetBodiesAtEnd = false;  // each target's body back to frame 1

    // The instant form as the pistol scenes of chapters 1 to 3 have it: a hit
    // mark judged on the next update; a point on a target's shape and off
    // the `sparker` zone is a body hit (a head hit on `main.head`); every
    // living target a shot does not hit is alarmed, unless the shot lies at
    // y 900 or below; body hits wound (`health`, `power`); the head-shot
    // banner from its frame 2; blood on living and dead targets alike: the
    // placed `spray` and `puff` and a new splat below the first target; the
    // surfaces `hitter` (the placed `dustUp`), `sparker` (`sparks`), both
    // tilted, and last `glass` (the placed `glassDust` and a new
    // glassHitImpact on top: a scene sets its scale, flip, turn and depth).
    void instantForm();

    // A glass hole in `zone` below `below`, mirrored as the preset says.
    Surface glass(std::string zone = "glass", std::string below = "cover", double scale = 0) const {
        return glassHole(std::move(zone), std::move(below), glassMirrored, scale);
    }
};

}  // namespace shot

class ShotModel : public MissionScene {
public:
    // The end page's head-medal star rests on this frame once its line is blanked.
    static constexpr int kBlankStarFrame = 10;

    // A shot in flight or waiting for its test.
    struct Shot {
        rt::Ptr<rt::Clip> clip;
        double dist = 0;  // flight steps left
    };

    ShotModel(the_game* main, const std::string& symbol, shot::Settings settings);
    ~ShotModel() override;

    void bulletPlace() override;
    void endCode() override;
    void nextMission() override;
    // The tear-down: the update off, every scene timer, delay, tween, clip
    // step and explosion the scene made through the model ended, the cover
    // and the targets taken off.
    void remover() override;
    // One enemy shot hits the player.
    void hitFunction() override;
    // Awards trophy i once: the flag, the HUD's pop-up, achNew, achGot.
    void awardTrophy(int i);
    // Stops the hit sound playing and plays one of hit1 to hit6 at random
    // on the scene's hit channel.
    void playHitSound();

    const shot::Settings& settings() const { return s_; }
    // The bullet trail, once the scene is on the stage (null without one).
    BulletTrail* trail() const { return trail_.get(); }

    std::vector<rt::Ptr<rt::Clip>> targetArray;  // the figures in their fixed order
    rt::Ptr<rt::Clip> cover;                     // the foreground cover
    std::vector<Shot> tracerArray;               // shots in flight, oldest first
    int tracerPlaced = 0;
    rt::Ptr<rt::Clip> tracer;                    // the latest shot
    rt::Point tracerPoint;                       // the stage point of the shot being landed
    double impactScale = 0.5;
    double bloodScale = 0.25;
    int power = 1;                               // damage of a body hit (wounds)
    int hitCount = 0;                            // hits the player can still take
    rt::Sound impactSound1{"impactSound1"};
    rt::Sound impactEarthSound{"impactEarthSound"};
    rt::Sound secondAmbience{""};                // the second ambience loop, if any
    rt::ChannelPtr firstAmbChannel;              // the first loop's channel when there are two
    rt::ChannelPtr hitChannel;                   // the hit sound playing

    // A placed clip by its field name ("targets1", "cover2"), or a child of
    // the scene by name or path ("car1.hitter"); empty when there is none.
    rt::Ptr<rt::Clip> field(const std::string& name) const;

    // --- a target's state: its frame (1 alive, "panic", "death", "head"),
    // its body `main` and the body's frame, and its `dead` flag.
    static bool isDead(const rt::Node& target);
    static void setDead(rt::Node& target, bool dead);
    static rt::Ptr<rt::Clip> body(const rt::Node& target);
    static int bodyFrame(const rt::Node& target);  // 0 without a body
    static int health(const rt::Node& target);
    static void setHealth(rt::Node& target, int health);
    // The target stands on the frame of this label.
    static bool shows(const rt::Clip& target, const std::string& label);
    // Dead, and its death animation has reached the death-over frame.
    bool deathDone(const rt::Clip& target) const;
    // Alarmed (on frame 2), and its body has reached `frame`: where a
    // scene's alarm rule gives its verdict.
    static bool alarmedAt(const rt::Clip& target, int frame);
    // Positions stepped by fractions of a unit (0.2 a frame) drift by
    // rounding: a threshold counts as reached within kSlack of it.
    static constexpr double kSlack = 1e-6;
    static bool atOrBelow(double v, double limit) { return v <= limit + kSlack; }
    static bool atOrAbove(double v, double limit) { return v >= limit - kSlack; }

    // The hit settings and the blood of target `index` (the placement's own,
    // else the scene's); a scene may change them while it runs.
    shot::Hit& hitOf(size_t index);
    shot::Blood& bloodOf(size_t index);

    // --- targets that come and go while the scene runs
    // Places `p` now, as the construction places its placements (a target
    // appended to targetArray with its own hit and blood settings, or the
    // placement's own when it has them); the clip placed.
    rt::Ptr<rt::Clip> placeNow(const shot::Placement& p);
    // Takes target `index` off the scene and out of targetArray, its hit and
    // blood settings with it: the targets after it move up one, each keeping
    // its own. A index past the list does nothing.
    void dropTarget(size_t index);

    // The hosting play screen (the scene's parent), null when there is none.
    PlayScreen* screen() const;
    // A child of the screen's HUD by path, empty when there is none.
    rt::Ptr<rt::Clip> hud(const std::string& path) const;

    // The verdict has been given.
    bool decided() const { return win || fail; }
    // The update is registered.
    bool running() const { return running_; }

protected:
    // --- the scene's own parts, run each frame after the shots
    // Win and fail rules and anything else the scene tests, in its order.
    virtual void rules() {}
    // Movement of the figures, after the rules.
    virtual void movement() {}
    // Kill extras, right after a kill is counted (before the blood).
    virtual void onKill(size_t index, bool head) {}
    // A body hit on a living target (wounds and head hits too), before the
    // model changes any counter or frame: first-hit trophies read the counts
    // as they were.
    virtual void onBodyHit(size_t index, bool head) {}
    // After the win verdict (the first-win rule done, the update off).
    virtual void onWin() {}
    // Once, when the scene first reaches the stage (after the update is on).
    virtual void onStage() {}
    // How a kill and an alarm show (default: the labelled frame; a head
    // kill the target's head label).
    virtual void showKill(size_t index, rt::Clip& target, bool head);
    virtual void showPanic(size_t index, rt::Clip& target);
    // A head kill's banner (in the given form) and counts, the vibration
    // and the kill photo, once the target shows its head kill.
    void countHeadShot(shot::Banner banner);
    // A fresh scene for the retry (default: the scene factory, by class name).
    virtual rt::Ptr<MissionScene> fresh();

    // --- the landing of one shot at stage point `p` (also in tracerPoint),
    // in three steps
    // Before the targets; false ends the shot here (no target, no surface).
    virtual bool beforeTargets(const Shot& shot, const rt::Point& p) { return true; }
    // Target `index`: the model's hit test with the target's hit settings.
    virtual void landOn(size_t index, const rt::Point& p);
    // After the targets: the surfaces.
    virtual void afterTargets(const Shot& shot, const rt::Point& p);
    // The blood of a body hit on target `index` (its blood settings).
    virtual void bleed(size_t index, const rt::Point& p);
    // Blood `b` at stage point `p` for a hit on `hit`, a clip of the scene
    // that is not one of its targets (empty: none).
    void bleedWith(const shot::Blood& b, const rt::Ptr<rt::Clip>& hit, const rt::Point& p);

    // --- return fire, each update after the trail: the danger meter (when
    // set every update), fireBack(), endRoutines(), checkPlayerDeath(). A
    // scene that orders these among its own rules overrides it and calls
    // them from rules().
    virtual void returnFireStep();
    void fireBack();
    void endRoutines();
    void checkPlayerDeath();
    // The player's death (hits spent, or a routine's end): `death`, every
    // body stopped. The update goes on unless the scene stops it.
    virtual void playerDeath();
    void dangerMeter();

    // --- verdicts
    // `win`, the first-win rule on the next lock (and the carry added back
    // in a last phase), the update off, the head medals when the settings
    // say so, then onWin.
    void declareWin();
    // The update off, `fail`.
    void declareFail();
    // The update off from the next frame; the rest of this update still runs.
    void stopUpdate();
    // The row's head-shot medal on every weapon's list, and 800 ms later the
    // end page's head-shot line blanked (blankHeadLine): its texts emptied,
    // its star hidden and stopped on kBlankStarFrame.
    void setHeadMedals();
    virtual void blankHeadLine();

    // --- phases: an earlier phase cleared hands over to the next phase
    // directly, or through a middle briefing panel. `sendWin`: the phase
    // sends "mission_win" while the next lock is set. The next phase or
    // panel is built only after this phase has stopped every sound, so the
    // ambience its construction starts plays on.
    void handOver(const std::function<rt::Ptr<MissionScene>(the_game*)>& buildNextPhase, bool sendWin = false);
    void handOver(const std::function<rt::Ptr<BriefingPanel>(the_game*)>& buildMiddlePanel, bool sendWin = false);

    // --- what the scene starts, ended by the remover
    // A repeating timer (not started) of `ms`, `repeat` ticks (0: forever);
    // a tick while the frame clock is at or below `guard` does nothing.
    std::shared_ptr<rt::Timer> sceneTimer(double ms, std::function<void()> onTick, double guard = shot::kNoGuard,
                                          int repeat = 0);
    // A one-shot call `ms` from now; under a guard a due call while the
    // frame clock is at or below it waits another `ms`.
    void sceneDelay(double ms, std::function<void()> fn, double guard = shot::kNoGuard);
    // A tween of a clip's property (replacing one running on it).
    std::shared_ptr<rt::Tween> sceneTween(const rt::Ptr<rt::Node>& node, rt::Prop prop, rt::Ease ease, double from,
                                          double to, double seconds, std::function<void()> onComplete = nullptr);
    // A clip's own per-frame step, from now on (also before the scene is on
    // the stage); endClipStep ends it earlier.
    void clipStep(const rt::Ptr<rt::Node>& clip, std::function<void()> step);
    void endClipStep(const rt::Ptr<rt::Node>& clip);
    // An explosion at (x, y) with its ground line, just below `below` (empty:
    // on top), appended to bombArray; it runs once the scene is on stage.
    rt::Ptr<bomb_clip> explode(double x, double y, double scale, double yPos, const std::string& below = "");

    // --- the display list
    // `n` at display index `index` of the scene (moved there if it is a child).
    void placeAt(const rt::Ptr<rt::Node>& n, int index);
    // `n` moved to the display index `ref` holds now.
    void moveToIndexOf(const rt::Ptr<rt::Node>& n, const rt::Ptr<rt::Node>& ref);

    // The point lies on target `index` as its hit settings test it: on its
    // shape (and the shape condition, off the shape mask) and on its body.
    bool onTarget(size_t index, const rt::Point& p) const;
    // The stage point of a shot clip.
    rt::Point stagePoint(const rt::Node& shotClip) const;
    // A stage point on the shape of a zone, child or path ("car1.gap") of the scene.
    bool onZone(const std::string& zone, const rt::Point& p) const;
    // What a landing at stage point `p` shows on a surface, whether or not
    // the point lies on its zone (a scene's own hit effects).
    void showSurface(const shot::Surface& sf, const rt::Point& p);

    shot::Settings s_;

private:
    void placeAll();
    rt::Ptr<rt::Clip> place(const shot::Placement& p);
    void startAmbience();
    void added();
    void update();
    void fadeAmbience();
    void flyShots();
    void land(const Shot& shot);
    bool onShape(const rt::Clip& target, const shot::Hit& h, const rt::Point& p) const;
    bool bodyHit(const rt::Clip& target, const shot::Hit& h, const rt::Point& p) const;
    // The body of target `target` when it shows `whileFrame` and its body `frame`.
    rt::Ptr<rt::Clip> bodyAt(int target, int whileFrame, int frame) const;
    void playBanner(shot::Banner form);
    void surfaces(const Shot& shot, const rt::Point& p);
    void removeShot(size_t i);
    void carryOver();
    void addCarryBack();
    void leavePlayScreen();
    void endStarted();
    rt::Ptr<rt::Node> ref(const std::string& name) const;
    void insertAt(const rt::Ptr<rt::Node>& n, const std::string& below, const std::string& above = "");
    // `n` just below `under` when that is a child of the scene, else on top.
    void belowOrOnTop(const rt::Ptr<rt::Node>& n, const rt::Ptr<rt::Node>& under);
    bool cutsFrame() const { return s_.verdicts == shot::Verdicts::FirstEndsUpdate; }

    std::map<std::string, rt::Ptr<rt::Clip>> fields_;
    std::vector<shot::Hit> hits_;      // per target, by targetArray index
    std::vector<shot::Blood> bloods_;
    std::unique_ptr<BulletTrail> trail_;
    std::vector<std::shared_ptr<rt::Timer>> timers_;
    std::vector<rt::Delay> delays_;
    std::vector<std::shared_ptr<rt::Tween>> tweens_;
    std::vector<std::weak_ptr<rt::Node>> stepping_;
    bool running_ = false;
    bool cut_ = false;  // the rest of this update is skipped
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The shot model every story scene is made of. A scene is an authored
// backdrop (its zones and placed effects) on which the model places the
// scene's targets and covers, receives each shot from its play screen,
// flies it as a bullet with drop and drift (or, in the instant form, judges
// a hit mark on the next update), hit-tests it against the targets and the
// scenery, keeps the counters, places the effects, and runs the scene's own
// rules every frame until they give a verdict.
//
// A scene is a class derived from ShotModel that hands the constructor its
// values (shot::Settings) and overrides only its own rules: `rules` (win,
// fail and anything else it tests each frame), `movement`, `onKill` (kill
// extras such as trophies), and where it needs them the kill and panic
// displays. docs/scenes.md tells how to write one.
#pragma once

#include <functional>
#include <map>
#include <memory>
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
    int health = 0;      // a target's health in scenes with wounds
};

// A target, the cover, or another clip to place.
inline Placement target(std::string symbol, std::string field, double x, double y, double scale = 1,
                        std::string below = "", int health = 0) {
    return {Placement::Role::Target, std::move(symbol), std::move(field), x, y, scale, std::move(below), health};
}
inline Placement cover(std::string symbol, double x, double y, double scale = 1, std::string below = "") {
    return {Placement::Role::Cover, std::move(symbol), "cover", x, y, scale, std::move(below), 0};
}
inline Placement clip(std::string symbol, std::string field, double x, double y, double scale = 1,
                      std::string below = "") {
    return {Placement::Role::Clip, std::move(symbol), std::move(field), x, y, scale, std::move(below), 0};
}

// What a shot on a zone of the scenery shows. A shot lands on every zone
// of the list it touches, in the list's order, whatever it hit besides.
struct Surface {
    enum class Turn { None, Tilt, Full };  // none, -70..70 degrees, 0..359 whole degrees

    std::string zone;          // the scene's zone: "noHit", "hitter", "glass", "sparker"...
    bool byBounds = false;     // the shot clip's bounding box against the zone's, not the point on its shape
    std::string impact;        // a new clip at the point: "shotHitImpact", "glassHitImpact"; empty: none
    double scale = 0;          // the impact's (and dust's) scale; 0: the scene's impactScale
    bool mirrored = false;     // flipped across (scale -s, s)
    bool turned = false;       // the impact turned to a random whole angle 0..359
    std::string below;         // the impact goes just below this field or child; empty: on top
    std::string dust;          // a new clip on top at the same scale and flip: "fx_glassDust"
    std::string placed;        // a placed clip moved to the point and played from frame 1
    Turn placedTurn = Turn::None;
    bool sound = false;        // impactSound1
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
// A bullet hole in `zone` (a glassHitImpact turned at random, below `below`)
// and glass dust on top, both at `scale` (0: the scene's impactScale).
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

// Blood at a body hit.
struct Blood {
    enum class Splat {
        None,
        New,     // a new bloodSplat at the point, random rotation, below the target
        Placed,  // the scene's placed splat moved there, turned, a random drawing
    };
    std::string spray = "blood";  // the placed spray moved to the point; empty: none
    int sprayFrames = 8;          // it shows 1 + floor(random * sprayFrames)
    bool sprayMain = true;        // its `main` plays from frame 1
    bool newSpray = false;        // a new bloodSpray on top at `scale` instead of the placed one
    std::string puff;             // the placed puff moved to the point and played from frame 1
    Splat splat = Splat::New;
    std::string placedSplat = "splat";
    double scale = 0.25;          // bloodScale: the new splat's (and new spray's) scale
    double alpha = 1;             // the new splat's opacity
    bool belowFirst = false;      // the new splat below the first target, not the one hit
    bool onDead = false;          // a body hit on a dead target bleeds too (instant form)
};

// Damage of one body hit in scenes with wounds, by weapon.
struct Power {
    int pistol1 = 1;             // pistol variant 1
    int pistol2 = 2;             // any other pistol variant
    int other = 3;               // any other game type
    bool pistolScreenOnly = true;  // the pistol values on game type 2 only, else by variant on every type
    int value() const;
};

// A gunman without code of his own who fires from his alerted frame 2
// whenever his body reaches `fireFrame`, then loops back to
// `loopBack` + floor(random * 10).
struct ReturnFire {
    int target = 0;  // index in targetArray
    int fireFrame = 0;
    int loopBack = 0;
};

enum class Kind { Flying, Instant };
enum class Banner { PlayOn, FromFrame1, FromFrame2 };
enum class Panic {
    NearMiss,  // a living target alarmed by a shot on its shape but off its body
    AnyMiss,   // every living target the shot does not hit (instant form)
};
enum class Phase {
    Single,  // one scene: its own win and end screen
    First,   // the first of several: zeroes the carried counters, hands over
    Middle,  // a later phase that hands over again: adds to the carry
    Last,    // wins for the whole mission: adds the carry back
};

// Everything that tells one scene of the model from another.
struct Settings {
    // --- the shot
    Kind kind = Kind::Flying;
    double distActual = 1;          // range in units of 100 m
    double wind = 0;                // sideways drift per flight step
    double bulletScale = 2;         // the bullet's scale at the shot; 0: the clip's own
    double trailOpacity = 0;        // the bullet trail's opacity; 0: no trail

    // --- sound
    std::string ambience = "ambience_street1";
    double ambienceFade = 0.001;    // volume regained per frame after a shot; 0: none
    int ambienceLoops = 99;

    // --- what is placed, in order; the ambience starts before placement
    // number `ambienceAt` (0: first)
    std::vector<Placement> placements;
    size_t ambienceAt = 0;

    // --- the hit test of a target
    std::string shapeMask;          // a zone that keeps the point off every target ("sparker")
    bool bodyTest = true;           // false: a point on the shape is a point on the body
    std::string bodyMask = "noHit"; // a zone that keeps the point off the body; empty: none
    bool maskInTarget = false;      // the body mask is a child of the target, not a zone
    std::string headPath = "head";  // the head zone inside `main` ("main.head"); empty: none
    Panic panic = Panic::NearMiss;
    bool warmupGuard = false;       // only a shot above y 900 alarms anybody
    bool wounds = false;            // body hits cost health (`health`, `power`)
    Power power;

    // --- at a kill
    Banner banner = Banner::PlayOn;
    bool bannerOnWeapon = false;    // off the sniper screen the weapon's banner plays
    bool killPhoto = true;          // vibrate and the kill photo at a head shot
    bool lifetimeCounts = true;     // shots, hits, kills, headshots beside the attempt's
    int deathOver = 150;            // the body frame that ends a death animation

    // --- surfaces and blood
    double impactScale = 0.5;
    std::vector<Surface> surfaces;
    Blood blood;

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
    bool meterEachUpdate = true;    // the danger meter set every update, else at each hit

    // --- phases of one mission
    Phase phase = Phase::Single;
    bool carryHeads = true;         // the carry holds head shots too

    // --- tear-down
    bool resetBodiesAtEnd = false;  // each target's body back to frame 1
};

}  // namespace shot

class ShotModel : public MissionScene {
public:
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
    void remover() override;
    // One enemy shot hits the player.
    void hitFunction() override;
    // Awards trophy i once: the flag, the HUD's pop-up, achNew, achGot.
    void awardTrophy(int i);

    const shot::Settings& settings() const { return s_; }

    std::vector<rt::Ptr<rt::Clip>> targetArray;  // the figures in their fixed order
    rt::Ptr<rt::Clip> cover;                     // the foreground cover
    std::vector<Shot> tracerArray;               // shots in flight, oldest first
    int tracerPlaced = 0;
    rt::Ptr<rt::Clip> tracer;                    // the latest shot
    double impactScale = 0.5;
    double bloodScale = 0.25;
    int power = 1;                               // damage of a body hit (wounds)
    int hitCount = 0;                            // hits the player can still take
    rt::Sound impactSound1{"impactSound1"};
    rt::Sound impactEarthSound{"impactEarthSound"};

    // A placed clip by its field name ("targets1", "cover2"), or a child of
    // the scene by name; empty when there is none.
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

    // The hosting play screen (the scene's parent), null when there is none.
    PlayScreen* screen() const;
    // A child of the screen's HUD by path, empty when there is none.
    rt::Ptr<rt::Clip> hud(const std::string& path) const;

    // The verdict has been given; the update no longer runs.
    bool decided() const { return win || fail; }
    bool running() const { return running_; }

protected:
    // --- the scene's own parts, run each frame after the shots
    // Win and fail rules and anything else the scene tests, in its order.
    virtual void rules() {}
    // Movement of the figures, after the rules.
    virtual void movement() {}
    // Kill extras, right after a kill is counted (before the blood).
    virtual void onKill(size_t index, bool head) {}
    // After the win verdict (the first-win rule done, the update off).
    virtual void onWin() {}
    // Once, when the scene first reaches the stage (after the update is on).
    virtual void onStage() {}
    // How a kill and an alarm show (default: the labelled frame).
    virtual void showKill(rt::Clip& target, bool head);
    virtual void showPanic(rt::Clip& target);
    // A fresh scene for the retry (default: the scene factory, by class name).
    virtual rt::Ptr<MissionScene> fresh();

    // --- verdicts
    // `win`, the first-win rule on the next lock (and the carry added back
    // in a last phase), the update off, then onWin.
    void declareWin();
    // The update off, `fail`.
    void declareFail();
    // The update off (the verdict steps call it).
    void stopUpdate();

    // --- phases: an earlier phase cleared hands over to the next phase
    // directly, or through a middle briefing panel. `sendWin`: the phase
    // sends "mission_win" while the next lock is set.
    void handOver(const rt::Ptr<MissionScene>& nextPhase, bool sendWin = false);
    void handOver(const rt::Ptr<BriefingPanel>& middlePanel, bool sendWin = false);

    // The stage point of a shot clip.
    rt::Point stagePoint(const rt::Node& shotClip) const;
    // A stage point on the shape of a zone or child of the scene.
    bool onZone(const std::string& zone, const rt::Point& p) const;

    shot::Settings s_;

private:
    void placeAll();
    void place(const shot::Placement& p);
    void startAmbience();
    void added();
    void update();
    void fadeAmbience();
    void flyShots();
    void land(const Shot& shot);
    void hitTarget(size_t index, const rt::Point& p);
    void playBanner();
    void bleed(const rt::Point& p, const rt::Ptr<rt::Clip>& target);
    void surfaces(const Shot& shot, const rt::Point& p);
    void returnFire();
    void dangerMeter();
    void checkDeath();
    void removeShot(size_t i);
    void carryOver();
    void addCarryBack();
    void leavePlayScreen();
    rt::Ptr<rt::Node> ref(const std::string& name) const;
    void insertAt(const rt::Ptr<rt::Node>& n, const std::string& below);

    std::map<std::string, rt::Ptr<rt::Clip>> fields_;
    std::unique_ptr<BulletTrail> trail_;
    bool running_ = false;
    bool removed_ = false;
    rt::Delay headLine_;
};

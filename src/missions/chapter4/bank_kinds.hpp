// The four kinds of target the bank siege places: the gunmen bg_bank_t1 and
// bg_bank_t2, who fire at the police from their spots and reload, the
// walker bg_bank_t3, who crosses the scene and escapes at the far side, and
// the hostage group bg_bank_t4, a hostage-taker (`targets`) holding a
// hostage (`hostage`). Each is a class bound to its symbol that scales
// itself to 1.3, runs its own step every frame from its construction until
// it ends itself or remove() ends it, tells the scene when it is done
// (`finished`) and changes the scene's counters: `police` (a gunman's
// shot), `enemyPlaced` (a placement given back) and `hostage` (a hostage
// lost). A kind changes them only while it stands in a siege scene and has
// not been removed.
//
// Bodies (`main`): a gunman's or the walker's frame 1 is the live body,
// frame 2 ("death") the death body whose frame 1 (body kill) or 2 (head
// kill) holds the animation `anim`, played out at its frame 120.
#pragma once

#include "runtime/rt.hpp"

namespace bank {

// What the kinds change on the scene that holds them.
struct Counters {
    int enemyPlaced = 15;  // placements still to make
    int hostage = 3;       // hostages left
    int police = 70;       // police strength
    virtual ~Counters() = default;
};

// What every kind holds.
class Kind : public rt::Clip {
public:
    static constexpr double kScale = 1.3;
    static constexpr int kWalkerSpot = 5;

    explicit Kind(const std::string& symbol);
    ~Kind() override;

    bool panic = false;     // set by the scene at a near hit (a group: its once-only group panic)
    bool finished = false;  // done: the scene gives its spot back and removes it
    int spot = 0;           // the spot list's number (1 to 4; a walker 5)
    int currentSpot = 0;    // the spot's x

    // Invisible, its bodies stopped, its step ended for good.
    virtual void remove();
    bool removed() const { return removed_; }

protected:
    virtual void step() = 0;
    void endStep();
    // The scene's counters while it stands in one and is not removed.
    Counters* scene() const;
    // The death body's animation has played out.
    bool deathPlayedOut() const;

private:
    bool removed_ = false;
    bool stepping_ = true;
};

// A gunman at his spot: the firing loop, the shots at the police, the
// magazine, the panic part and the reload, by his body's frames.
class Gunman : public Kind {
public:
    struct Frames {
        int magazine;          // full magazine
        int shot;              // the shot at the police
        int policeCost;        // strength a shot takes
        int countDown1, countDown2;  // ammo counted down
        int loopFrom, loopSpread;    // back into the firing loop
        int reloadFrom, reloadDone;
        int panicFrom;               // the panic part
        int restartFrom, restartSpread;  // after the reload
        bool shotFirst;              // the shot is tested before the count-down
    };
    Gunman(const std::string& symbol, const Frames& f);
    int ammo;

protected:
    void step() override;
    // A panic set by the scene: taken, dropped or kept waiting.
    virtual void onPanic(rt::Clip& body);
    virtual void afterPanic(rt::Clip&) {}
    const Frames f_;
};

}  // namespace bank

class bg_bank_t1 : public bank::Gunman {
public:
    static constexpr int kDecision = 365, kOnFrom = 370, kOtherFrom = 415;
    bg_bank_t1();
    int ranNum = 0;

protected:
    void onPanic(rt::Clip& body) override;
    void afterPanic(rt::Clip& body) override;
};

class bg_bank_t2 : public bank::Gunman {
public:
    bg_bank_t2();

protected:
    void onPanic(rt::Clip& body) override;
};

class bg_bank_t3 : public bank::Kind {
public:
    static constexpr double kEscapeX = 580, kWalk = 0.4, kRun = 1.5, kStep = 0.1, kBrake = 0.2;
    static constexpr int kWalkUpTo = 70, kHaltFrom = 76, kRunFrom = 110, kPanicFrom = 75;
    bg_bank_t3();
    double speedX = 0;
    bool moveLeft = false;

protected:
    void step() override;
};

class bg_bank_t4 : public bank::Kind {
public:
    static constexpr int kExecution = 555, kFleeFrom = 45, kGone = 95, kGoneHeld = 90;
    static constexpr int kDeadHeld = 115, kDeadAt = 120, kLateDeath = 30, kEnd = 150;
    bg_bank_t4();
    bool deadT = false, deadH = false;
    rt::Ptr<rt::Clip> targets() const;
    rt::Ptr<rt::Clip> hostage() const;
    void remove() override;

protected:
    void step() override;
};

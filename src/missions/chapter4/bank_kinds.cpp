/*
 * Runs the bank's targets by the frames of their clips and bodies. The listener set up in Kind
 * calls the subclass's step() every frame; it reads those frames, jumps the body to another part
 * and changes the counters of the scene around it. The scene talks to a target through `panic` and
 * `finished`. Many tests ask for one exact frame, so a jump target must not skip or repeat a frame
 * that counts something.
 */
#include "missions/chapter4/bank_kinds.hpp"

namespace {
const char* const kStep = "bank.kind.step";
const bool bound = (rt::bindClass("bg_bank_t1", [] { return std::make_shared<bg_bank_t1>(); }),
                    rt::bindClass("bg_bank_t2", [] { return std::make_shared<bg_bank_t2>(); }),
                    rt::bindClass("bg_bank_t3", [] { return std::make_shared<bg_bank_t3>(); }),
                    rt::bindClass("bg_bank_t4", [] { return std::make_shared<bg_bank_t4>(); }), true);

// A missing clip gives 0, which none of the frame tests below accepts.
int frameNow(const rt::Ptr<rt::Clip>& c) { return c ? c->currentFrame() : 0; }
}  // namespace

namespace bank {

Kind::Kind(const std::string& symbol) : rt::Clip(symbol) {
    setScale(kScale);
    set("dead", false);
    // Registered here but run on later frames: step() is pure virtual in Kind and needs the
    // finished subclass.
    addEventListener(rt::Ev::EnterFrame, kStep, [this](rt::Event&) {
        if (stepping_ && !removed_) step();
    });
}

Kind::~Kind() = default;

void Kind::endStep() {
    stepping_ = false;
    removeEventListener(rt::Ev::EnterFrame, kStep);
}

void Kind::remove() {
    // From here on scene() gives null, so a removed target can no longer change a counter.
    removed_ = true;
    setVisible(false);
    if (auto b = find<rt::Clip>("main")) b->stop();
    endStep();
}

Counters* Kind::scene() const { return removed_ ? nullptr : dynamic_cast<Counters*>(parentRaw()); }

bool Kind::deathPlayedOut() const {
    auto b = find<rt::Clip>("main");
    auto anim = b ? b->find<rt::Clip>("anim") : nullptr;
    return anim && anim->currentFrame() == 120;
}

Gunman::Gunman(const std::string& symbol, const Frames& f) : Kind(symbol), ammo(f.magazine), f_(f) {}

void Gunman::onPanic(rt::Clip&) {}

void Gunman::step() {
    if (currentFrame() == 2) {
        if (!finished && deathPlayedOut()) finished = true;
        return;
    }
    if (currentFrame() != 1) return;
    auto b = find<rt::Clip>("main");
    if (!b) return;
    // A gunman's shot and his count-downs, in the order his kind tests them.
    auto shotAtPolice = [&] {
        if (b->currentFrame() == f_.shot)
            if (Counters* s = scene()) s->police -= f_.policeCost;
    };
    auto countDown = [&] {
        if (b->currentFrame() != f_.countDown1 && b->currentFrame() != f_.countDown2) return;
        --ammo;
        // t1 goes back to 225 to 264, ahead of its shot at 280. Five rounds at 2 strength take 10
        // from the police; the fifth count-down leaves ammo 0 and starts the reload at 430.
        b->playFrom(ammo > 0 ? f_.loopFrom + rt::randomInt(f_.loopSpread) : f_.reloadFrom);
    };
    // Both tests read the body's frame afresh, so a shot test placed second sees the count-down's
    // jump. t2's jump lands on 200 to 219, just short of its shot at 220.
    if (f_.shotFirst) {
        shotAtPolice();
        countDown();
    } else {
        countDown();
        shotAtPolice();
    }
    if (panic) onPanic(*b);
    afterPanic(*b);
    if (b->currentFrame() == f_.reloadDone) {
        ammo = f_.magazine;
        b->playFrom(f_.restartFrom + rt::randomInt(f_.restartSpread));
    }
}

}  // namespace bank

// t1: five shots a magazine at 2 strength each.
bg_bank_t1::bg_bank_t1()
    : Gunman("bg_bank_t1", Frames{5, 280, 2, 335, 410, 225, 40, 430, 475, 340, 5, 120, true}) {}

// A panic set on frame 180 stays pending until the body reaches 201, then jumps to 340. From 415
// on it is dropped, so the reload is not cut short.
void bg_bank_t1::onPanic(rt::Clip& b) {
    const int f = b.currentFrame();
    if (f > 200 && f < 415) {
        b.playFrom(f_.panicFrom);
        panic = false;
    } else if (f <= 170 || f >= 415) {
        panic = false;
    }  // 171 to 200: the panic waits
}

void bg_bank_t1::afterPanic(rt::Clip& b) {
    if (b.currentFrame() != kDecision) return;
    ranNum = rt::randomInt(3);
    // One draw in three goes to 415, past the count-down at 410, and on to the reload at 430. The
    // other two play from 370 through 410, which costs a round without a shot at the police.
    b.playFrom(ranNum == 0 ? kOtherFrom : kOnFrom);
}

// t2: ten shots a magazine at 1 strength each.
bg_bank_t2::bg_bank_t2()
    : Gunman("bg_bank_t2", Frames{10, 220, 1, 235, 295, 200, 20, 300, 330, 240, 2, 120, false}) {}

void bg_bank_t2::onPanic(rt::Clip& b) {
    const int f = b.currentFrame();
    // The panic part runs into the count-down at 295, so it costs a round; outside 166 to 299 the
    // panic is dropped at once.
    if (f > 165 && f < 300) b.playFrom(f_.panicFrom);
    panic = false;
}

bg_bank_t3::bg_bank_t3() : Kind("bg_bank_t3") { spot = kWalkerSpot; }

void bg_bank_t3::step() {
    if (speedX != 0) setX(x() + (moveLeft ? -speedX : speedX));
    const bool out = moveLeft ? x() <= -kEscapeX : x() >= kEscapeX;
    // Tested so that an escape gives the placement back once, and a walker shot dead never does.
    if (out && !getBool("dead").value_or(false) && !finished) {
        if (bank::Counters* s = scene()) ++s->enemyPlaced;
        speedX = 0;
        finished = true;
    }
    auto b = find<rt::Clip>("main");
    if (!b) return;
    if (currentFrame() == 1) {
        const int f = b->currentFrame();
        // Four steps of 0.1 reach the walk's 0.4, and two brakes of 0.2 from frame 76 bring it to
        // 0. A panic enters at 75, so he halts before he runs from 110.
        if (f <= kWalkUpTo && speedX < kWalk) speedX += kStep;
        if (f >= kRunFrom && speedX < kRun) speedX += kStep;
        if (f >= kHaltFrom && f < kRunFrom && speedX > 0) speedX -= kBrake;
        if (panic) {
            b->playFrom(kPanicFrom);
            panic = false;
        }
    } else if (currentFrame() == 2) {
        if (speedX > 0) speedX -= kBrake;
        if (!finished && deathPlayedOut()) {
            speedX = 0;
            finished = true;
            endStep();
        }
    }
}

bg_bank_t4::bg_bank_t4() : Kind("bg_bank_t4") {}

rt::Ptr<rt::Clip> bg_bank_t4::targets() const { return getChildByName("targets").as<rt::Clip>(); }
rt::Ptr<rt::Clip> bg_bank_t4::hostage() const { return getChildByName("hostage").as<rt::Clip>(); }

void bg_bank_t4::remove() {
    // Kind::remove() looks for a `main` directly under the target; the group's bodies sit one
    // level deeper.
    for (const auto& c : {targets(), hostage()})
        if (auto b = c ? c->find<rt::Clip>("main") : nullptr) b->stop();
    Kind::remove();
}

void bg_bank_t4::step() {
    rt::Ptr<rt::Clip> t = targets(), h = hostage();
    if (!t || !h) return;
    // Looked up at each use, since showFrame() may put another body in place.
    auto tb = [&] { return t->find<rt::Clip>("main"); };
    auto hb = [&] { return h->find<rt::Clip>("main"); };
    // 1. The execution.
    if (t->currentFrame() == 1 && frameNow(tb()) == kExecution) {
        // On 555 both go to frame 2. His body reaching 95 then gives the placement back, and the
        // hostage's reaching 150 takes `hostage` from 3 to 2.
        t->showFrame(2);
        if (!deadH) {
            deadH = true;
            h->showFrame(2);
        }
    }
    // 2. The hostage shot: the hostage-taker flees.
    if (h->currentFrame() == 3 && !deadT && t->currentFrame() != 2) {
        // The test for frame 2 above keeps one who is already there from being sent back to 45.
        t->showFrame("panic");
        if (auto b = tb()) b->playFrom(kFleeFrom);
    }
    // 3. Saved.
    if (deadT && !deadH && !(h->hasLabel("saved") && h->currentFrame() == h->frameOf("saved"))) h->showFrame("saved");
    // 4. A late death.
    if (h->currentFrame() == 2 && frameNow(hb()) > kLateDeath && !deadH) deadH = true;
    // 5. The dead hostage-taker holds.
    if (deadT && frameNow(tb()) == kDeadAt)
        if (auto b = tb()) b->showFrame(kDeadHeld);
    // 6. Fled: the placement comes back.
    if (t->currentFrame() == 2 && frameNow(tb()) == kGone) {
        if (bank::Counters* s = scene()) ++s->enemyPlaced;
        // Moving the body off 95 keeps the placement from being given back again on the next step.
        if (auto b = tb()) b->showFrame(kGoneHeld);
    }
    // 7. The end, when the hostage's body reaches 150.
    if (finished || frameNow(hb()) != kEnd) return;
    // Frames 2 and 3 cost a hostage; frame 4 ends the group without a loss.
    if (h->currentFrame() == 2 || h->currentFrame() == 3) {
        if (bank::Counters* s = scene()) --s->hostage;
        endStep();
        finished = true;
    } else if (h->currentFrame() == 4) {
        endStep();
        finished = true;
    }
}

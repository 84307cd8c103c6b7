/*
 * Builds an explosion from randomly chosen pieces and animates them. Being added to the stage runs
 * start, which fills the flare, smoke and debris lists and registers update for every frame.
 * update moves and fades the pieces until a smoke puff has gone, then calls remover, which empties
 * the lists and leaves the scene's bombArray. yPos must be set before the clip is added, since
 * start reads it once.
 */
#include "shell/explosion.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "shell/mission_scene.hpp"

namespace {
const char* const kStep = "bomb.update";
constexpr int kFlares = 6;
// Opacity steps do not sum to exactly 0 in floating point.
constexpr double kFaded = 1e-9;
}  // namespace

bomb_clip::bomb_clip() {
    setClassName("bomb_clip");
    rt::onFirstAddedToStage(*this, "bomb.start", [this] { start(); });
}

double bomb_clip::mirrored(double s) { return rt::random() < 0.5 ? -s : s; }

rt::Ptr<rt::Clip> bomb_clip::piece(const char* family, int kinds) {
    const int k = rt::randomInt(kinds);
    auto c = rt::Clip::make(std::string(family) + std::to_string(k));
    // Inserting below flash_ keeps the flash on top, so start has to create the flash before it
    // asks for a piece.
    insertBelow(c, flash_);
    return c;
}

void bomb_clip::start() {
    running_ = true;
    addEventListener(rt::Ev::EnterFrame, kStep, [this](rt::Event&) { update(); });

    flash_ = rt::Clip::make("bomb_flash");
    addChild(flash_);

    for (int i = 0; i < kFlares; ++i) {
        auto f = piece("bomb_f", 5);
        const double s = 0.8 + 0.4 * rt::random();
        f->setScaleX(mirrored(s));
        f->setScaleY(s);
        f->setRotation(-10 + 20 * rt::random());
        // Each flare starts on one of frames 1 to 20, which keeps them from playing in step.
        f->playFrom(1 + static_cast<int>(std::floor(20 * rt::random())));
        flares_.push_back(f);
    }

    ground_ = 10 - yPos;
    const int puffs = 3 + static_cast<int>(std::floor(2 * rt::random()));
    for (int i = 0; i < puffs; ++i) {
        Smoke s;
        s.clip = piece("bomb_smoke", 3);
        const double x = -10 + 20 * rt::random();
        s.clip->setX(x);
        s.clip->setScaleX(mirrored(0.7 + 0.8 * rt::random()));
        s.clip->setScaleY(0.7 + 0.8 * rt::random());
        s.clip->setRotation(-20 + 40 * rt::random());
        s.clip->setY(2 - 5 * rt::random());
        if (x > 3)
            s.spotX = -1 - 3 * rt::random();
        else if (x < -3)
            s.spotX = -1 + 3 * rt::random();
        s.rot = 1 + 2 * rt::random();
        smoke_.push_back(s);
    }

    const int pieces = 5 + static_cast<int>(std::floor(6 * rt::random()));
    for (int i = 0; i < pieces; ++i) {
        Debris d;
        d.clip = piece("bomb_d", 5);
        const double n = -15 + 30 * rt::random();
        d.clip->setX(n);
        // Debris farther from the centre slides faster: n = -10 gives a speed of 5 with direction
        // -1.
        d.accel = std::abs(n) / 2;
        d.dir = n <= 0 ? -1 : 1;
        d.clip->setY(-10 - 70 * rt::random());
        d.force = (10 + 50 * rt::random()) / 6;
        d.clip->setScaleX(0.8 + 0.5 * rt::random());
        d.clip->setScaleY(0.8 + 0.5 * rt::random());
        d.rot = -20 + 40 * rt::random();
        debris_.push_back(d);
    }
}

void bomb_clip::update() {
    if (!running_) return;
    if (flash_ && flash_->alpha() > 0) flash_->setAlpha(flash_->alpha() - 0.02);

    for (Smoke& s : smoke_) {
        s.clip->setRotation(s.clip->rotation() - s.rot / 75);
        s.clip->setX(s.clip->x() - s.spotX / 20);
        s.clip->setAlpha(s.clip->alpha() - 0.004);
        if (s.clip->alpha() <= kFaded) {
            // The first puff to fade ends the whole explosion. The return must follow at once,
            // because remover has just emptied the list this loop is walking.
            remover();
            return;
        }
    }

    for (Debris& d : debris_) {
        auto& c = *d.clip;
        d.force -= kGravity;
        if (d.accel > 0) {
            d.accel -= 0.02;
            c.setX(c.x() + d.accel * d.dir);
        }
        if (d.accel < 0) d.accel = 0;
        // y grows downwards, so y - force is the next height. If that lies below the ground line,
        // the speed reverses at 30 percent: falling at -5 becomes rising at 1.5.
        if (c.y() - d.force > ground_) d.force *= kBounce;
        // With the ground at 10 and a force of 1.5 after a bounce, a piece at y 7 rises to 5.5,
        // while one at y 9 fails the test (10.5) and loses its force.
        if (c.y() + d.force < ground_) {
            c.setY(c.y() - d.force);
            c.setRotation(c.rotation() - d.rot);
        } else {
            d.force = 0;
        }
    }

    for (auto& f : flares_)
        if (f->alpha() > 0) f->setAlpha(f->alpha() - 0.005);
}

void bomb_clip::remover() {
    if (ended_) return;
    ended_ = true;
    running_ = false;
    removeEventListener(rt::Ev::EnterFrame, kStep);
    rt::cancelFirstAddedToStage(*this, "bomb.start");
    removeChildren();
    flash_.reset();
    flares_.clear();
    smoke_.clear();
    debris_.clear();
    // Explosions all last as long, so they end oldest first and this entry
    // is the first of the list; taking this one's own entry keeps the list
    // right even when a scene ends a younger one early.
    if (auto* scene = dynamic_cast<MissionScene*>(parentRaw())) {
        // The list is reached through the parent, so the entry is only taken out while the
        // explosion is still a child of its scene.
        auto& list = scene->bombArray;
        auto it = std::find_if(list.begin(), list.end(), [this](const rt::Ptr<bomb_clip>& b) { return b.get() == this; });
        // This drops a shared reference to the explosion itself, so it comes last and no member is
        // used after it.
        if (it != list.end()) list.erase(it);
    }
}

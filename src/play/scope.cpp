/*
 * Copies the selected rifle's handling values into the clip and animates the aim. The sway timer
 * picks a target in breathe(), and the frame handler eases the scope image toward it in update(),
 * so the two meet in shakeX, shakeY and shakeMax. The same frame step counts the shown range up to
 * dist and turns the needle by spin.
 */
#include "play/scope.hpp"

#include <cmath>

#include "play/rifle_table.hpp"
#include "runtime/sound/sound.hpp"
#include "state/global_state.hpp"

namespace {
const char* const kUpdateKey = "scope.update";
}

scope::scope() : rt::Clip("scope") {
    setClassName("scope");
    const int gun = globalVar::gunSelect;
    const play::RifleStats& r = play::rifle(gun);
    distNumber = r.distNumber;
    magCap = r.magCap;
    recoil = r.recoil;
    accuracy = r.accuracy;
    frameShot = r.frameShot;
    frameBolt = r.frameBolt;
    frameReload = r.frameReload;
    // Must happen during construction: the screen reads scopeSelect afterwards for the reticle
    // frame and the zoom limit.
    if (play::hasFixedSight(gun)) globalVar::scopeSelect = play::kFixedSight;
    narrow_ = globalVar::item1o || gun == 15 || gun == 16;
    shakeMax = swayAmplitude();

    // The rangefinder spans every rifle's frame: its parts are looked up once.
    distText_ = find<rt::TextField>("distMeasure.dist");
    needle_ = find("distMeasure.windage");
    if (distText_) distText_->setText("0");
    if (auto n = find("distMeasure.txt_wind")) n->setVisible(false);
    if (needle_) needle_->setVisible(false);

    sway_ = rt::Timer::create(kSwayMs);
    sway_->onTimer([this] { breathe(); });
    sway_->start();

    rt::onFirstAddedToStage(*this, "scope.added", [this] {
        // endCode() may already have run by the time the clip reaches the stage.
        if (!ended_) addEventListener(rt::Ev::EnterFrame, kUpdateKey, [this](rt::Event&) { update(); });
    });
}

scope::~scope() = default;

void scope::endCode() {
    ended_ = true;
    if (sway_) {
        sway_->stop();
        sway_->onTimer(nullptr);
    }
    removeEventListener(rt::Ev::EnterFrame, kUpdateKey);
}

void scope::update() {
    if (distNum < dist) {
        distNum += 5;
        if (distText_) distText_->setText(std::to_string(distNum));
    }
    if (spin != 0 && needle_) needle_->setRotation(needle_->rotation() + spin);
    if (shakeMax > 0) {
        if (auto m = main()) {
            // Closes 1/25 of the gap per frame: from 0 toward -20 the first step is -0.8.
            m->setY(m->y() - (m->y() - shakeY) / 25);
            m->setX(m->x() - (m->x() - shakeX) / 25);
        }
    }
}

void scope::breathe() {
    if (!breathing) return;
    breatheMark += 1;
    shakeX = -shakeMax + static_cast<int>(std::floor(rt::random() * 2 * shakeMax));
    // While the breath is held, 16 falls to 0 in eight ticks and 10 in five. At 0 update() stops
    // easing, so the image stands still until the breath in restores the amplitude.
    if (breatheUp && shakeMax > 0) shakeMax -= 2;
    if (!breatheUp && breatheMark >= breatheMax) {
        // Breathe out and hold: the sideways sway dies down.
        breatheMark = 0;
        breatheMax = 20;
        rt::Sound("breatheOutSound").play();
        shakeY = -3 + static_cast<int>(std::floor(rt::random() * 6));
        breatheUp = true;
    } else if (breatheUp && breatheMark >= breatheMax) {
        // Breathe in: the reticle rises and sways freely again.
        breatheMark = 0;
        breatheMax = 6;
        rt::Sound("breatheInSound").play();
        shakeY = -20 + static_cast<int>(std::floor(rt::random() * 15));
        breatheUp = false;
        shakeMax = swayAmplitude();
    }
}

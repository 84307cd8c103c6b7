/*
 * Moves the weapon clip a little on each frame once it first reaches the stage, using a timer to
 * redraw where it is pulled to.
 */
#include "play/drifting_weapon.hpp"

namespace {
const char* const kArrive = "weapon.drift.arrive";
const char* const kStep = "weapon.drift.step";
}  // namespace

DriftingWeapon::DriftingWeapon(const std::string& symbol) : rt::Clip(symbol) {
    rt::onFirstAddedToStage(*this, kArrive, [this] { start(); });
}

DriftingWeapon::~DriftingWeapon() {
    if (retarget_) retarget_->stop();
}

void DriftingWeapon::start() {
    started_ = true;
    tx_ = drawTarget();
    ty_ = drawTarget();
    retarget_ = rt::Timer::create(kRetargetMs);
    retarget_->onTimer([this] {
        tx_ = drawTarget();
        ty_ = drawTarget();
        divisor_ = 120 + rt::random() * 50;
    });
    retarget_->start();
    addEventListener(rt::Ev::EnterFrame, kStep, [this](rt::Event&) { step(); });
}

void DriftingWeapon::step() {
    // The pull settles at half the target: with tx_ 20 and divisor_ 50, x 0 moves by 0.4, and at x
    // 10 the step is 0.
    if (x() != tx_) setX(x() - (2 * x() - tx_) / divisor_);
    if (y() != ty_) setY(y() - (2 * y() - ty_) / divisor_);
}

void DriftingWeapon::remover() {
    removed_ = true;
    rt::cancelFirstAddedToStage(*this, kArrive);
    removeEventListener(rt::Ev::EnterFrame, kStep);
    if (retarget_) retarget_->stop();
}

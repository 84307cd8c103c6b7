#include "play/drifting_weapon.hpp"

namespace {
const char* const kArrive = "weapon.drift.arrive";
const char* const kStep = "weapon.drift.step";
}  // namespace

driftingWeapon::driftingWeapon(const std::string& symbol) : rt::Clip(symbol) {
    addEventListener(rt::Ev::AddedToStage, kArrive, [this](rt::Event&) { start(); });
}

driftingWeapon::~driftingWeapon() {
    if (timerX_) timerX_->stop();
    if (timerY_) timerY_->stop();
}

void driftingWeapon::start() {
    if (started_ || removed_) return;
    started_ = true;
    removeEventListener(rt::Ev::AddedToStage, kArrive);
    tx_ = drawTarget();
    ty_ = drawTarget();
    timerX_ = rt::Timer::create(kRetargetMs);
    timerX_->onTimer([this] { tx_ = drawTarget(); });
    timerY_ = rt::Timer::create(kRetargetMs);
    timerY_->onTimer([this] {
        ty_ = drawTarget();
        divisor_ = 120 + rt::random() * 50;
    });
    timerX_->start();
    timerY_->start();
    addEventListener(rt::Ev::EnterFrame, kStep, [this](rt::Event&) { step(); });
}

void driftingWeapon::step() {
    if (x() != tx_) setX(x() - (2 * x() - tx_) / divisor_);
    if (y() != ty_) setY(y() - (2 * y() - ty_) / divisor_);
}

void driftingWeapon::remover() {
    removed_ = true;
    removeEventListener(rt::Ev::AddedToStage, kArrive);
    removeEventListener(rt::Ev::EnterFrame, kStep);
    if (timerX_) timerX_->stop();
    if (timerY_) timerY_->stop();
}

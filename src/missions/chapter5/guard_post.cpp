/*
 * Picks kill and panic labels for guards with two sets of frames and keeps two leaves layers
 * drifting, for the scenes derived from it. The frame a guard shows, held against two thresholds,
 * chooses the set. leaves() and passOn() do their work only when the derived scene calls them from
 * its own update.
 */
#include "missions/chapter5/guard_post.hpp"

GuardPost::GuardPost(the_game* main, const std::string& symbol, shot::Settings settings, int killSecondFrom,
                     int panicSecondFrom, Drift drift, double fogAlpha)
    : ShotModel(main, symbol, std::move(settings)),
      killSecondFrom_(killSecondFrom),
      panicSecondFrom_(panicSecondFrom),
      drift_(drift) {
    fx1 = field("fx1");
    fx2 = field("fx2");
    fog = field("fog");
    // Settings that did not go through addWeather() may have no such fields, hence the null tests.
    if (fx1 && fx2) fx2->setX(fx1->width());
    if (fog) fog->setAlpha(fogAlpha);
}

shot::Settings GuardPost::values() {
    shot::Settings s(shot::Preset::Standard);
    s.verdicts = shot::Verdicts::BothInFrame;
    s.trailOpacity = 0.7;
    s.ambience = "ambience_crow1";
    s.blood.newSpray = false;
    s.blood.spray = "blood";
    s.blood.splat = shot::Blood::Splat::None;
    s.deathOver = 150;
    s.resetBodiesAtEnd = false;
    return s;
}

void GuardPost::addWeather(shot::Settings& s, double leavesY) {
    s.placements.push_back(shot::clip("fx_leaves2", "fx1", 0, leavesY, kLeafScale));
    s.placements.push_back(shot::clip("fx_leaves2", "fx2", 0, leavesY, kLeafScale));
    s.placements.push_back(shot::clip("fx_fog", "fog", 0, 0));
}

void GuardPost::showKill(size_t, rt::Clip& target, bool head) {
    // The frame is read before showFrame() replaces it. With a threshold of 6, a head kill on
    // frame 7 shows "head2", on frame 2 "head".
    const bool second = target.currentFrame() >= killSecondFrom_;
    target.showFrame(std::string(head ? "head" : "death") + (second ? "2" : ""));
}

void GuardPost::showPanic(size_t, rt::Clip& target) {
    target.showFrame(target.currentFrame() >= panicSecondFrom_ ? "panic2" : "panic");
}

void GuardPost::passOn(rt::Clip& target, int from, int bodyAt, int to) {
    // The body frame must match exactly, so a caller has to test on every update or the moment is
    // missed.
    if (target.currentFrame() == from && bodyFrame(target) == bodyAt) target.showFrame(to);
}

void GuardPost::leaves() {
    if (!fx1 || !fx2) return;
    fx1->setPosition(fx1->x() + drift_.dx, fx1->y() - 1);
    fx2->setPosition(fx2->x() + drift_.dx, fx2->y() + 1);
    for (auto& layer : {fx1, fx2}) layer->setRotation(layer->rotation() + kTurn);
    // The sign of dx picks the edge: at -15, a layer left of -width returns at +width.
    const auto gone = [this](const rt::Clip& layer) {
        return drift_.dx < 0 ? layer.x() < -layer.width() : layer.x() > layer.width();
    };
    for (auto& layer : {fx1, fx2}) {
        if (!gone(*layer)) continue;
        layer->setPosition(drift_.dx < 0 ? layer->width() : -layer->width(), drift_.wrapY);
        layer->setRotation(0);
        break;
    }
}

void GuardPost::remover() {
    ShotModel::remover();
    for (auto& layer : {fx1, fx2, fog})
        if (layer) layer->removeFromParent();
}

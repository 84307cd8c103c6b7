/*
 * Builds the trophy screen, scrolls its strip of tiles by finger and works out the progress shown
 * for a tapped tile. The constructor fills texts and covers and registers the handlers; press,
 * move and the sampling timer then feed prevX and currX, which update() turns into strip movement
 * each frame. A tap goes through tileTapped() to showInfo(), which asks progressOf() for numbers
 * taken from the global state at that moment. The back button and the back key both end in
 * remover(), which undoes the registrations before the screen leaves its parent.
 */
#include "frontend/trophy_gallery.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frontend/child_screen.hpp"
#include "frontend/mission_registry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/screen_manager.hpp"
#include "shell/trophies.hpp"
#include "state/global_state.hpp"

namespace {

// These strings identify the listeners: a handler is removed with the same event and key it was
// added with, so both places must use the same constant.
const char* const kBack = "trophy.checkKeypress";
const char* const kClick = "trophy.clicked";
const char* const kTileTap = "trophy.tileTapped";
const char* const kPress = "trophy.pressed";
const char* const kMove = "trophy.moved";
const char* const kRelease = "trophy.released";
const char* const kFrame = "trophy.update";

void sound(const char* name) { rt::Sound(name).play(); }

using Progress = TrophyGallery::Progress;

Progress ratio(int value, int total) { return {Progress::Ratio, value, total}; }
Progress captions() { return {Progress::Captions, 0, 0}; }

// A slot outside the array counts as not held, so a short or empty trophyArray reads as unearned
// instead of being indexed past its end.
bool held(int n) {
    const auto& t = globalVar::trophyArray;
    return n >= 0 && static_cast<size_t>(n) < t.size() && t[static_cast<size_t>(n)] != 0;
}

// Adds up numbered flags starting at 1, not 0: owned("gun", 21) reads gun1h to gun21h.
int owned(const char* kind, int count) {
    int n = 0;
    for (int i = 1; i <= count; ++i) n += globalVar::flag(kind + std::to_string(i) + "h");
    return n;
}

// The steps of the kill, head-shot and sniper trophies: slot and total.
struct Step {
    int slot, total;
};
// Totals do not rise with the slot number (slot 20 wants 1000, slot 21 wants 100), so a step is
// looked up by its slot and never by position.
const Step kKillSteps[] = {{18, 10}, {19, 25}, {21, 100}, {20, 1000}};
const Step kHeadSteps[] = {{22, 10}, {23, 25}, {25, 100}, {24, 1000}};
const Step kSniperSteps[] = {{30, 10}, {31, 25}, {33, 100}, {32, 1000}};

// The chapter trophies and the chapter whose medals they count.
const Step kChapters[] = {{26, 1}, {27, 2}, {44, 3}, {28, 4}, {29, 5}};

// Returns a pointer into the static table, or null when the slot belongs to another group;
// progressOf() uses that null to go on to its next rule.
const Step* stepOf(const Step (&steps)[4], int n) {
    for (const Step& s : steps)
        if (s.slot == n) return &s;
    return nullptr;
}

// The accuracy trophies while no shot of the run missed, else the captions.
Progress unbroken(int hits, int shots, int total) { return hits >= shots ? ratio(hits, total) : captions(); }

}  // namespace

// The product is taken in 64 bits so a large count cannot overflow before the division. 7 of 25
// gives 28 percent and frame 29; a ratio far above its total stops at 449, so it never lands on
// the captions frame. A zero total returns before the division.
int TrophyGallery::Progress::frame() const {
    if (form == Captions) return kCaptionsFrame;
    if (form == None || total <= 0 || value <= 0) return 1;
    const int64_t percent = static_cast<int64_t>(value) * 100 / total;
    return static_cast<int>(std::min<int64_t>(1 + percent, kCaptionsFrame - 1));
}

TrophyGallery::Progress TrophyGallery::progressOf(int n) {
    using G = globalVar;
    // Kills and head shots show whether or not the trophy is held, up to the total.
    if (const Step* s = stepOf(kKillSteps, n)) return G::kills <= s->total ? ratio(G::kills, s->total) : Progress{};
    // With 30 head shots, slot 23 (total 25) shows nothing more, while slot 25 shows 30/100. At
    // exactly 25 slot 23 still shows 25/25.
    if (const Step* s = stepOf(kHeadSteps, n))
        return G::headshots <= s->total ? ratio(G::headshots, s->total) : Progress{};
    // The rules below apply to unearned trophies only, so this test has to stay after the kill and
    // head-shot rules, which ignore it.
    if (held(n)) return {};
    // Before the first shot 0 hits of 0 shots still counts as unbroken and shows 0/10; 5 hits of 6
    // shots switches to the captions.
    if (const Step* s = stepOf(kSniperSteps, n)) return unbroken(G::sniperHits, G::sniperShots, s->total);
    for (const Step& c : kChapters)
        if (c.slot == n) {
            // In kChapters the second number is a chapter, not a total; the total comes from the
            // medals the chapter requires.
            const auto medals = MissionRegistry::chapterMedals(c.total);
            return ratio(medals.held, medals.required);
        }
    const int rows = MissionRegistry::kRows;
    switch (n) {
        case 34: return unbroken(G::pistolHits, G::pistolShots, 100);
        case 35: return unbroken(G::arHits, G::arShots, 100);
        case 36: return ratio(owned("gun", 21), 21);
        case 45: return ratio(owned("scope", 10), 10);
        case 37: {
            const auto medals = MissionRegistry::allMedals();
            return ratio(medals.held, medals.required);
        }
        case 38: return ratio(G::won, rows);
        case 39: return G::fails == 0 ? ratio(G::won, rows) : captions();
        case 40: return G::fails == 0 && G::hits >= G::shots ? ratio(G::won, rows) : captions();
        default: return {};
    }
}

TrophyGallery::TrophyGallery(the_game* main) : MenuScreen(main, "trophy") {
    setClassName("trophy");
    const auto& texts = main_class->myXML;
    auto info = display();
    setText(info, "total", std::to_string(globalVar::achGot) + "/" + std::to_string(trophies::kCount));
    for (int n = 0; n < trophies::kCount; ++n) {
        titles.push_back(trophies::title(texts, n));
        descriptions.push_back(trophies::description(texts, n));
    }
    auto strip = list();
    addEventListener(rt::Ev::Click, kClick, [this](rt::Event& e) { clicked(e); });
    strip->addEventListener(rt::Ev::Click, kTileTap, [this](rt::Event& e) { tileTapped(e); });
    strip->addEventListener(rt::Ev::MouseDown, kPress, [this](rt::Event& e) { pressed(e); });
    strip->addEventListener(rt::Ev::EnterFrame, kFrame, [this](rt::Event&) { update(); });
    scrollTimer = rt::Timer::create(kSampleMs);
    // Every sample moves prevX up to the finger, so the distance update() measures is the travel
    // since the last sample, and a resting finger brings it to 0.
    scrollTimer->onTimer([this] { prevX = currX; });
    panelTimer = rt::Timer::create(kPanelMs);
    panelTimer->onTimer([this] {
        if (auto d = display()) d->setAlpha(0);
        // Stopped from its own handler so the panel is hidden once per start; the next tap can
        // then start a full period again.
        panelTimer->stop();
    });
    // The stage is not part of this screen, so this listener is registered with the screen as its
    // owner and remover() has to take it off by the same owner and key.
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kBack, [this](rt::Event& e) { checkKeypress(e); });
    if (info) info->setAlpha(0);
    for (int n = 0; n < trophies::kCount; ++n)
        if (auto cover = strip->find("a" + std::to_string(n))) cover->setAlpha(held(n) ? 0 : 1);
}

TrophyGallery::~TrophyGallery() = default;

void TrophyGallery::setText(const rt::Ptr<rt::Node>& in, const std::string& name, const std::string& text) const {
    if (!in) return;
    if (auto t = in->find<rt::TextField>(name)) t->setText(text);
}

// ---------------------------------------------------------------------------
// dragging

void TrophyGallery::pressed(rt::Event& e) {
    // Restarting the interval gives the first sample a full 200 ms after the press, and equal
    // prevX and currX make the drag begin with a step of 0.
    scrollTimer->reset();
    scrollTimer->start();
    prevX = currX = e.stageX;
    dragging = true;
    auto strip = list();
    strip->addEventListener(rt::Ev::MouseMove, kMove, [this](rt::Event& m) { moved(m); });
    strip->addEventListener(rt::Ev::MouseUp, kRelease, [this](rt::Event& r) { released(r); });
}

void TrophyGallery::moved(rt::Event& e) {
    if (dragging) currX = e.stageX;
}

// accel is left as it is, which is what makes a flick glide on: from 9 the following frames move
// 8, 7, 6 and so on down to 0.
void TrophyGallery::released(rt::Event&) {
    scrollTimer->stop();
    dragging = false;
    if (auto strip = list()) {
        strip->removeEventListener(rt::Ev::MouseMove, kMove);
        strip->removeEventListener(rt::Ev::MouseUp, kRelease);
    }
}

void TrophyGallery::update() {
    auto strip = list();
    if (!strip) return;
    // Maps the strip's range onto the tab's travel: at x = -1761, half way, the tab stands at 100
    // of 200. It is read before this frame's step, so the tab follows one frame behind.
    if (auto tab = find("barSymbol.tab")) tab->setY(std::abs(std::floor(strip->x() / -kRightEnd * kTabTravel)));
    // A finger sampled at 400 and now at 340 gives 10, which the next lines reduce to 9, and the
    // strip moves 9 units left. Flooring keeps accel whole, so steps of one reach 0 exactly.
    if (dragging) accel = std::floor((prevX - currX) / 6);
    if (accel > 0)
        accel -= 1;
    else if (accel < 0)
        accel += 1;
    if (strip->x() >= kRightEnd - kSlack && strip->x() <= kLeftEnd + kSlack) strip->setX(strip->x() - accel);
    // A step may overshoot within a frame: from -3515 a step of 9 gives -3524, which is set back
    // to -3522.
    strip->setX(std::clamp(strip->x(), kRightEnd, kLeftEnd));
}

// ---------------------------------------------------------------------------
// taps

void TrophyGallery::tileTapped(rt::Event& e) {
    if (removed_ || !e.target) return;
    // A click on the strip's own background stays silent.
    if (e.target.get() != list().get()) sound("ui_previous");
    const std::string name = e.target->name();
    if (name.size() < 2 || name.size() > 3 || name[0] != 'a') return;
    // Only 'a' plus one or two digits gets through, so std::stoi cannot throw here; numbers from
    // the trophy count up, such as a99, are dropped below.
    if (!std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) return;
    const int n = std::stoi(name.substr(1));
    if (n < trophies::kCount) showInfo(n);
}

// n must be a valid trophy slot, since it indexes titles and descriptions unchecked; tileTapped()
// ensures that.
void TrophyGallery::showInfo(int n) {
    auto info = display();
    if (!info) return;
    info->setAlpha(1);
    setText(info, "head", titles[static_cast<size_t>(n)]);
    setText(info, "desc", descriptions[static_cast<size_t>(n)]);
    panelTimer->start();  // a running timer goes on unchanged
    setText(info, "mission", trophies::label(main_class->myXML, n));
    // Cleared first, because a trophy without a ratio would otherwise keep the numbers of the tile
    // tapped before.
    setText(info, "stats", "");
    auto prog = info->find<rt::Clip>("prog");
    if (prog) prog->showFrame(1);
    const Progress p = progressOf(n);
    if (p.form == Progress::Ratio) setText(info, "stats", std::to_string(p.value) + "/" + std::to_string(p.total));
    if (!prog) return;
    prog->showFrame(p.frame());
    if (p.form == Progress::Captions) {
        setText(prog, "stats", main_class->myXML.text("trophy3", 0));
        setText(prog, "stats2", main_class->myXML.text("trophy3", 1));
    }
}

void TrophyGallery::clicked(rt::Event& e) {
    if (!removed_ && e.target && e.target->name() == "back_out") remover();
}

void TrophyGallery::checkKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    // While the overlay shows a page the key is left unconsumed and the gallery stays open.
    if (child_screen::overlayShowsPage(*main_class)) return;
    e.consume();
    remover();
}

// ---------------------------------------------------------------------------
// closing

void TrophyGallery::remover() {
    // Makes a second call harmless, so the hub is handed the back key once per gallery.
    if (removed_) return;
    removed_ = true;
    child_screen::handBack(*this);
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kBack);
    removeEventListener(rt::Ev::Click, kClick);
    if (auto strip = list()) {
        // The move and release handlers are included because the gallery can close in the middle
        // of a drag, before released() has dropped them.
        for (auto [ev, key] : {std::pair{rt::Ev::Click, kTileTap}, std::pair{rt::Ev::MouseDown, kPress},
                               std::pair{rt::Ev::MouseMove, kMove}, std::pair{rt::Ev::MouseUp, kRelease},
                               std::pair{rt::Ev::EnterFrame, kFrame}})
            strip->removeEventListener(ev, key);
    }
    scrollTimer->stop();
    panelTimer->stop();
    rt::Ptr<rt::Node> hold = self();  // a handler of this screen may be running
    removeChildren();
    removeFromParent();  // else every opening stays on the hub
}

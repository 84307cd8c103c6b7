#include "missions/chapter5/credits_briefing.hpp"

#include "shell/credits_list.hpp"
#include "shell/panel_factory.hpp"
#include "shell/panel_host.hpp"
#include "shell/screen_manager.hpp"
#include "shell/trophies.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = panels::add<bg_credits_panel>("bg_credits_panel");

// The end-of-story trophies in the order they are awarded, with the icon and
// the label of each on the trophy page and the line that labels it.
struct EndTrophy {
    int slot;
    const char* icon;
    const char* label;
    int line;
    bool (*earned)();
};
bool noFails() { return globalVar::fails == 0; }
const EndTrophy kEndTrophies[] = {
    {38, "trophy.img_hitman", "trophy.txt_hitman", 33, [] { return true; }},
    {39, "trophy.img_professional", "trophy.txt_professional", 34, noFails},
    // The win screens keep hits at or below shots: this asks that every shot hit.
    {40, "trophy.img_vantorel", "trophy.txt_vantorel", 35,
     [] { return noFails() && globalVar::hits >= globalVar::shots; }},
};
}  // namespace

bg_credits_panel::bg_credits_panel(the_game* main) : BriefingMachine(main, "bg_credits_panel", values()) {
    // The panel stands on its pages, plays the closing animation from the
    // card and stands on its last frame and on the trophy page.
    addFrameScript(kCard, [this] { play(); });
    addFrameScript(kAnimationEnd, [this] { stop(); });
    addFrameScript(kTrophyPage, [this] { stop(); });
}

briefing::Settings bg_credits_panel::values() {
    briefing::Settings s;
    s.cardPage = 0;  // no card: nothing launches
    s.turnLimit = kLastTurn;
    s.noTurnPages = {kAnimPage};
    s.textList = "chapter4/credits/line";
    s.startTrack = 4;
    s.trackSwitches = {{kCard, 6}};
    s.menuMusicFrom = kCard;
    s.gameType = std::nullopt;
    s.sceneClass = std::nullopt;
    s.resetPlayBonus = false;
    s.badges = briefing::Badges::None;
    s.leftPages = {5, 7, 8, 9, 10, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, kShot, kCard};
    s.rightPages = {1, 2, 3, 4, 6, 11, 12, 17, 29};
    s.fadePages = {1, 5, 15, 19, 22, 29, 30};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    s.unraisedPages = {kShot, kCard};
    s.fixedText = {{kShot, kShotText}, {kCard, kCardText}};
    s.backRewindBelow = kShot;
    s.everyFrame = true;
    return s;
}

void bg_credits_panel::onPage(int page) {
    switch (page) {
        case 4:
        case 10:
        case kAnimPage:
            if (auto main = find<rt::Clip>("anim.main")) main->play();
            break;
        case kShot:
            rt::SoundMixer::stopAll();
            rt::Sound("credShot").play();
            break;
        case kCard:
            if (auto txt = find<rt::TextField>("objective.txt")) txt->setText(line(kCard));
            break;
        default: break;
    }
}

void bg_credits_panel::onControl(const std::string& name) {
    const int frame = currentFrame();
    if (name == "btn_ok" && frame == kTrophyPage) {
        nextFrame();
    } else if (name == "btn_home" && frame == kCreditsPage) {
        leave();
    }
}

void bg_credits_panel::onFrame() {
    const int frame = currentFrame();
    auto frameAt = [this](const char* clip) {
        auto c = find<rt::Clip>(clip);
        return c ? c->currentFrame() : 0;
    };
    // The pages that move on by themselves, one a frame.
    const bool on = (frame == kAnimPage && frameAt("anim.main") >= kAnimMainEnd) ||
                    ((frame == 29 || frame == 30) && frameAt("anim") >= kAnimEnd) ||
                    (frame == kShot && frameAt("fader") >= kFaderEnd);
    if (on) {
        nextFrame();
        setText();
    }
    if (currentFrame() == kAnimationEnd) trophyPage();
    if (currentFrame() == kCreditsPage) fillCredits();
}

void bg_credits_panel::trophyPage() {
    showFrame(kTrophyPage);
    for (const EndTrophy& t : kEndTrophies)
        if (globalVar::trophyArray[static_cast<size_t>(t.slot)] == 1)
            if (auto icon = find<rt::Clip>(t.icon)) icon->showFrame(kEarned);
    bool awarded = false;
    for (const EndTrophy& t : kEndTrophies) {
        if (!t.earned() || !trophies::award(t.slot)) continue;
        awarded = true;
        if (auto icon = find<rt::Clip>(t.icon)) icon->play();
        if (auto ding = find<rt::Clip>("trophyDing")) ding->playFrom(1);
    }
    for (const EndTrophy& t : kEndTrophies)
        if (auto label = find<rt::TextField>(t.label)) label->setText(line(t.line));
    // Nothing after this page is a save point (the title screen is none):
    // the trophies are kept now.
    if (awarded) globalVar::saveShared();
}

void bg_credits_panel::fillCredits() {
    if (!main_class) return;
    const auto& texts = main_class->myXML;
    if (auto pexa = find<rt::TextField>("img_credits.txt_pexa")) pexa->setText(credits::publisherTeam(texts, ""));
    const auto& p = credits::kDeveloperPeople;
    if (auto zembra = find<rt::TextField>("img_credits.txt_zembra"))
        zembra->setText(credits::developerTeam(texts, {p[0], p[1], p[2]}));
}

// To the title screen. No sound stops: the menu music plays on into it.
void bg_credits_panel::leave() {
    rt::Ptr<rt::Node> keep = self();  // the host lets go of the panel
    close();
    if (main_class) {
        main_class->remove_panel();
        main_class->show_splash();
    }
    rt::Sound("ui_click").play();
    if (parentRaw()) removeFromParent();
}

/*
 * Settles a finished mini-game: fills in the end screen, pays a won bet and updates the stored
 * best. Screen, main and end screen may each be null; what would be shown on them is then skipped,
 * but the bet and the best score are still settled. Call it once for a finished game, since a
 * second call with a winning result would pay again.
 */
#include "practice/result_page.hpp"

#include <cmath>
#include <string>

#include "runtime/sound/sound.hpp"
#include "shell/mission_scene.hpp"
#include "shell/play_screen.hpp"
#include "shell/screen_manager.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

namespace practice {

namespace {

constexpr int kResultPage = 4;
constexpr int kChipWon = 1, kChipLost = 2;

}  // namespace

Outcome showResultPage(MissionScene& game, const MiniGame& info, double result, int bet, int betWin) {
    Outcome out;
    auto* screen = dynamic_cast<PlayScreen*>(game.parentRaw());
    the_game* main = game.main_class;
    rt::SoundMixer::stopAll();
    rt::Sound("ui_win").play();
    if (main) main->addAmmo();
    if (screen && info.screen == 1) screen->stopScope();

    rt::Ptr<rt::Clip> ender = screen && screen->hud ? screen->hud->find<rt::Clip>("ender") : nullptr;
    // A missing end screen, a missing child or one that is no text field is passed over, so pages
    // may lack some of the fields.
    auto set = [&](const char* child, const std::string& value) {
        if (!ender) return;
        if (auto t = ender->findDeep(child).as<rt::TextField>()) t->setText(value);
    };
    auto clip = [&](const char* child) { return ender ? ender->find<rt::Clip>(child) : nullptr; };
    if (ender) {
        ender->setVisible(true);
        ender->showFrame(kResultPage);
    }
    for (int i = 0; i < 3; ++i) {
        const std::string label = main ? main->myXML.text("ender", i) : std::string();
        set(("txt_btn" + std::to_string(i)).c_str(), label);
    }
    if (info.entryAnim)
        if (auto anim = clip("anim")) anim->playFrom(1);
    if (auto pic = clip("img_pic")) pic->showFrame(info.picture);
    set("txt_title", "GAME HAS ENDED");
    set("txt_score", "SCORE");
    set("txt_highscore", "HIGHSCORE");

    out.won = info.beats(result, globalVar::scoreBeat);
    if (out.won) {
        // Only a win moves money here. The minus text of a lost bet is display alone, as the stake
        // is already gone.
        credit::earn(betWin);
        set("txt_bet", "WON YOUR BET");
        set("txt_add", "+" + std::to_string(betWin));
        set("txt_minus", "");
    } else {
        set("txt_bet", "LOST YOUR BET");
        set("txt_add", "");
        set("txt_minus", "-" + std::to_string(bet));
    }
    if (auto chip = clip("chip")) chip->showFrame(out.won ? kChipWon : kChipLost);
    set("totalscore", info.text(result));

    // A reference into the global state, so the assignment below stores the new best, and the
    // highscore text written after it already shows that value.
    int& best = globalVar::integer(info.bestField());
    out.newBest = info.newBest(result, best);
    if (out.newBest) best = static_cast<int>(std::floor(result));
    set("highscore", info.text(best));
    if (auto high = clip("img_highscore")) {
        if (out.newBest) {
            set("txt_newhigh", "+NEW HIGHSCORE");
            high->playFrom(1);
        } else {
            high->showFrame(1);
            high->stop();
        }
    }
    if (screen) screen->hudButtons();
    return out;
}

}  // namespace practice

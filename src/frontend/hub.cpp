#include "frontend/hub.hpp"

#include <algorithm>

#include "runtime/sound/sound.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/panel_host.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/global_state.hpp"

namespace {

const char* const kBack = "hub.checkKeypress";
const char* const kClick = "hub.clicked";

// MINIMAL demonstration briefing: two story pages and a mission card whose
// `execute` launches the cafe scene through the panel host (an unknown
// scene class brings the player back to the hub). The briefing-panel
// machine replaces it.
class HubTestPanel : public BriefingPanel {
public:
    static constexpr int kCard = 3;

    explicit HubTestPanel(the_game* main) : BriefingPanel(main, "hubTestPanel") {
        setClassName("hub_test_panel");
        rt::onFirstAddedToStage(*this, "testPanel.entry", [this] { entry(); });
    }

    void rewinder() override {
        showFrame(1);
        rt::Sound("ui_previous").play();
    }

    void homer() override {
        rt::SoundMixer::stopAll();
        clickOff();
        the_game* main = main_class;
        rt::Ptr<rt::Node> hold = self();
        main->remove_panel();
        main->select_the_level();
        rt::Sound("ui_click").play();
        removeFromParent();
    }

private:
    the_panel_itself* host() const { return dynamic_cast<the_panel_itself*>(parentRaw()); }

    void entry() {
        if (auto* h = host(); h && globalVar::playMusic) {
            h->musicNum = 1;
            h->playMusic();
        }
        globalVar::gametype = 1;
        globalVar::playBonus = false;
        globalVar::mission = "bg_cafe";
        rt::stage()->addEventListener(rt::Ev::Click, this, "testPanel.clicked", [this](rt::Event& e) { clicked(e); });
    }

    void clickOff() { rt::stage()->removeEventListener(rt::Ev::Click, this, "testPanel.clicked"); }

    void clicked(rt::Event& e) {
        const std::string n = e.target ? e.target->name() : std::string();
        if (n == "home") return homer();
        if (n == "rewind") return rewinder();
        if (n == "execute") {
            clickOff();
            if (auto* h = host()) h->launch_game();
            return;
        }
        if (currentFrame() < kCard && e.stageY > 50) showFrame(currentFrame() + 1);
    }
};

}  // namespace

level_selection::level_selection(the_game* main) : MenuScreen(main, "hubMinimal") {
    setClassName("level_selection");
    addEventListener(rt::Ev::AddedToStage, "hub.entered", [this](rt::Event&) { entered(); });
    addEventListener(rt::Ev::Click, kClick, [this](rt::Event& e) { clicked(e); });
}

void level_selection::entered() {
    addKeypress();
    rt::setFrameRate(48);
    globalVar::hits = std::min(globalVar::hits, globalVar::shots);
    for (int* v : {&globalVar::shots, &globalVar::hits, &globalVar::sniperShots, &globalVar::sniperHits})
        *v = std::max(*v, 0);
    globalVar::mshots = 0;
    globalVar::mhits = 0;
    globalVar::mheadshots = 0;
    globalVar::saveShared();
    if (!globalVar::musicPlaying && globalVar::playMusic) main_class->playMusic();
}

void level_selection::addKeypress() {
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kBack, [this](rt::Event& e) { checkKeypress(e); });
}

void level_selection::remover() {
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kBack);
    removeChildren();
}

void level_selection::checkKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    if (main_class->ammo && main_class->ammo->currentFrame() != 1) return;
    e.consume();
    rt::Sound("ui_back").play();
    main_class->show_splash();
}

void level_selection::clicked(rt::Event& e) {
    const std::string n = e.target ? e.target->name() : std::string();
    // A handled tap goes no further: the screen it opens must not see it.
    if (n == "btn_briefing") {
        e.stopPropagation();
        openBriefing();
    } else if (n == "btn_title") {
        e.stopPropagation();
        rt::Sound("ui_back").play();
        main_class->show_splash();
    }
}

void level_selection::openBriefing() {
    rt::SoundMixer::stopAll();
    globalVar::panelArray.clear();
    globalVar::mission = "bg_cafe";
    auto panel = rt::make<HubTestPanel>(main_class);
    globalVar::panelArray = {panel};
    main_class->play_the_panel();
    rt::Sound("ui_click").play();
}

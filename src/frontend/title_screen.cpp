#include "frontend/title_screen.hpp"

#include "runtime/sound/sound.hpp"
#include "shell/mission_scene.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const char* const kFrame = "splash.update";
const char* const kClick = "splash.clicked";
}  // namespace

splash::splash(the_game* main) : MenuScreen(main, "splashMinimal") {
    setClassName("splash");
    rt::onFirstAddedToStage(*this, "splash.landed", [this] { landed(); });
}

void splash::landed() {
    if (!globalVar::lock_lot) {
        main_class->soundStatus = "menu";
        main_class->playMusic();
    }
    addEventListener(rt::Ev::EnterFrame, kFrame, [this](rt::Event&) { update(); });
    addEventListener(rt::Ev::Click, kClick, [this](rt::Event& e) { clicked(e); });
    update();
}

void splash::update() {
    // The labels follow the document as soon as it has loaded.
    if (auto t = find<rt::TextField>("btn_continue.txt_label")) t->setText(main_class->myXML.text("splash", 0));
}

void splash::clicked(rt::Event& e) {
    if (e.target && e.target->name() == "btn_continue") start();
}

void splash::start() {
    rt::Sound("ui_click").play();
    if (globalVar::lock_lot && scenes::knows("bg_lot")) {
        globalVar::missionArray = {scenes::make("bg_lot", main_class)};
        remover();
        main_class->play_the_game();
        return;
    }
    main_class->select_the_level();
}

void splash::remover() {
    removeEventListener(rt::Ev::EnterFrame, kFrame);
    removeEventListener(rt::Ev::Click, kClick);
    rt::cancelFirstAddedToStage(*this, "splash.landed");
}

/*
 * Builds a placeholder play screen around the first queued scene, with a caption and a menu
 * control drawn in code. Entering the stage sets the frame rate, marks play as running and hooks
 * the back key; that key and a click on the menu both end in leave(), which tears down the scene,
 * then the screen, and hands over to level selection.
 */
#include "play/stand_in_screen.hpp"

#include "shell/the_game.hpp"
#include "state/global_var.hpp"

StandInPlayScreen::StandInPlayScreen(the_game* main, const std::string& className, const std::string& caption,
                                     bool keepsScene)
    : PlayScreen(main), keepsScene_(keepsScene) {
    setClassName(className);
    action = "idle";
    // With an empty missionArray the scene can stay null; the caption then ends in "no scene" and
    // leave() skips the scene's teardown.
    if (!globalVar::missionArray.empty()) scene = globalVar::missionArray[0];
    if (scene) addChild(scene);

    auto label = rt::make<rt::TextField>();
    label->setName("txt_standIn");
    rt::TextFormat f;
    f.size = 22;
    f.color = 0xffffff;
    f.bold = true;
    f.align = rt::TextAlign::Center;
    label->setDefaultTextFormat(f);
    label->setWidth(900);
    label->setHeight(34);
    label->setPosition(-450, -300);
    label->setText(caption + (scene ? " - " + scene->className() : std::string(" - no scene")));
    addChild(label);

    auto menu = rt::make<rt::Clip>();
    menu->setName("btn_menu");
    // Clicks on the text inside must report the button as target, since the click handler compares
    // the target's name with btn_menu.
    menu->setMouseChildren(false);
    menu->graphics().lineStyle(3, 0xffffff);
    menu->graphics().beginFill(0x333333);
    menu->graphics().drawRoundRect(-60, -22, 120, 44, 12);
    menu->graphics().endFill();
    auto menuText = rt::make<rt::TextField>();
    f.size = 20;
    menuText->setDefaultTextFormat(f);
    menuText->setWidth(120);
    menuText->setHeight(28);
    menuText->setPosition(-60, -13);
    menuText->setText("MENU");
    menu->addChild(menuText);
    menu->setPosition(480, -270);
    addChild(menu);

    addEventListener(rt::Ev::AddedToStage, "standIn.added", [this](rt::Event&) {
        rt::setFrameRate(48);
        gamePlay = true;
        addKeypress();
    });
    addEventListener(rt::Ev::Click, "standIn.click", [this](rt::Event& e) {
        if (e.target && e.target->name() == "btn_menu") leave();
    });
}

void StandInPlayScreen::addKeypress() {
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, "standIn.back", [this](rt::Event& e) { checkKeypress(e); });
}

void StandInPlayScreen::checkKeypress(rt::Event& e) {
    // An emptied screen left behind by a transition is inert.
    if (e.keyCode != rt::key::Back || !onStage() || numChildren() == 0) return;
    e.consume();
    leave();
}

void StandInPlayScreen::leave() {
    if (scene) scene->remover();
    remover();
    main_class->select_the_level();
}

void StandInPlayScreen::hudButtons() { globalVar::saveShared(); }

void StandInPlayScreen::launchRifle() { rt::log("PLAY SCREEN STAND-IN - > no armoury yet"); }

void StandInPlayScreen::remover() {
    // The listener sits on the stage, so removing children would not end it; owner and name must
    // match those in addKeypress().
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, "standIn.back");
    gamePlay = false;
    // The loop walks a copy of the child list, because removeChild() changes the list itself.
    if (keepsScene_) {
        for (auto& c : std::vector<rt::Ptr<rt::Node>>(children()))
            if (!c.is(scene)) removeChild(c);
    } else {
        removeChildren();
    }
}

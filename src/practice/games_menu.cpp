/*
 * Drives a menu with a list page and one page per mini-game, which ends in a started game or a
 * return to the hub. Handlers on the stage receive clicks and keys and act on the control's name;
 * game_ decides which page's controls count, null meaning the list. picker_ exists while the list
 * shows and is dropped on a game's page, so it may be used only when game_ is null. chooseTier
 * puts the stake into globalVar before startGame builds the scene. Once removed_ is set, the stage
 * handlers return at once.
 */
#include "practice/games_menu.hpp"

#include "runtime/events/stage_entry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/mission_scene.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "shell/weapon_picker.hpp"
#include "state/global_state.hpp"

using practice::MiniGame;

namespace {

const char* const kAdded = "games.stageAddHandler";
const char* const kBack = "games.checkKeypress";
const char* const kClick = "games.clicked";
const char* const kMsg = "games.msgClick";

void sound(const char* name) { rt::Sound(name).play(); }

}  // namespace

MiniGameMenu::MiniGameMenu(the_game* main) : MenuScreen(main, "games") {
    setClassName("games");
    // Setting up waits for the stage, since stageAddHandler hooks its listeners to rt::stage().
    rt::onFirstAddedToStage(*this, kAdded, [this] { stageAddHandler(); });
}

MiniGameMenu::~MiniGameMenu() = default;

void MiniGameMenu::setText(const std::string& name, const std::string& text) const {
    // A dotted name is a path from this clip, such as msg.title1; a plain one is searched for with
    // findDeep.
    auto node = name.find('.') == std::string::npos ? findDeep(name) : find(name);
    if (auto t = node.as<rt::TextField>()) t->setText(text);
}

rt::Ptr<rt::Clip> MiniGameMenu::part(const std::string& name) const { return findDeep(name).as<rt::Clip>(); }

void MiniGameMenu::stageAddHandler() {
    auto st = rt::stage();
    st->addEventListener(rt::Ev::KeyDown, this, kBack, [this](rt::Event& e) { checkKeypress(e); });
    st->addEventListener(rt::Ev::Click, this, kClick, [this](rt::Event& e) { clicked(e); });
    startUp();
    PickGun::dropLeftOver22();
}

// ---------------------------------------------------------------------------
// the list page

void MiniGameMenu::startUp() {
    // This is also the way back from a game's page, so game_ is cleared and a new picker is made
    // for the list's gunPick clip.
    game_ = nullptr;
    showFrame(kListPage);
    const auto& texts = main_class->myXML;
    struct Cover {
        const char *cover, *caption, *lock;
        int text;
    };
    for (const Cover& c : {Cover{"lock1", "txt_lock1", "lock_hospital", 0}, Cover{"lock2", "txt_lock2", "lock_garage", 1}}) {
        const bool locked = globalVar::flag(c.lock);
        for (const char* name : {c.cover, c.caption})
            if (auto n = findDeep(name)) n->setVisible(locked);
        if (locked) setText(c.caption, texts.text("unlock", c.text));
    }
    picker_ = std::make_unique<PickGun>(part("gunPick"), texts, PickGun::Rules::miniGameMenu());
    picker_->close();
    for (const MiniGame& g : practice::miniGames()) {
        // A best of 0 leaves the field's own text on the list, while openPage writes the value
        // even when it is 0.
        const int best = globalVar::integer(g.bestField());
        if (best != 0) setText(g.bestField(), g.text(best));
        setText(std::string("txt_") + g.key, texts.text("games2", g.nameIndex));
    }
    setText("txt_better", texts.text("games2", 0));
}

// ---------------------------------------------------------------------------
// taps anywhere on the stage, by the name of the control

void MiniGameMenu::clicked(rt::Event& e) {
    if (removed_ || !e.target) return;
    const std::string n = e.target->name();
    if (!game_) {
        if (n == "backOut") {
            remover();
        } else if (n == "picker" || n == "picker2") {
            picker_->handle(n);
        } else {
            for (const MiniGame& g : practice::miniGames())
                if (n == std::string(g.key) + "Go") openPage(g);
        }
        return;
    }
    if (n == "better") {
        changeTier();
    } else if (n == std::string("deploy_") + game_->key) {
        startGame();
    } else if (n == "button_back") {
        sound("ui_previous");
        startUp();
        main_class->setX(the_game::kFromLeftX);
    }
}

// ---------------------------------------------------------------------------
// a game's page and its bet

void MiniGameMenu::openPage(const MiniGame& g) {
    sound("ui_next");
    // Kept as a pointer into what practice::miniGames() returns, so that table must outlive the
    // page.
    game_ = &g;
    picker_.reset();
    showFrame(g.page);
    const auto& texts = main_class->myXML;
    setText("txt_title", texts.text("games2", g.nameIndex));
    setText("txt_desc", texts.text("games/line", g.descLine));
    setText("txt_score", g.text(globalVar::integer(g.bestField())));
    bet1 = g.tiers[0].bet, bet2 = g.tiers[1].bet, bet3 = g.tiers[2].bet;
    betWin1 = g.tiers[0].betWin, betWin2 = g.tiers[1].betWin, betWin3 = g.tiers[2].betWin;
    scoreBeat1 = g.tiers[0].scoreBeat, scoreBeat2 = g.tiers[1].scoreBeat, scoreBeat3 = g.tiers[2].scoreBeat;
    // Tier 1 is chosen without looking at the credit, so a page can open on a stake the player
    // can't cover; startGame checks it.
    chooseTier(1);
    main_class->setX(the_game::kFromRightX);
}

int MiniGameMenu::tierShown() const {
    // The tier is read back from the icon's frame, as no field holds its number; without an icon
    // it counts as 1.
    auto icon = part("betIcon");
    return icon ? icon->currentFrame() : 1;
}

// The tier into the menu's and the global state's bet fields, the icon and
// the label.
void MiniGameMenu::chooseTier(int tier) {
    // Needs game_ set and a tier from 1 to 3, where tier 1 is index 0. The globals have to be
    // right before the scene is built, as game_ducks takes its stake in its constructor.
    const practice::Tier& t = game_->tiers[static_cast<size_t>(tier - 1)];
    bet = t.bet;
    betWin = t.betWin;
    scoreBeat = t.scoreBeat;
    globalVar::bet = bet;
    globalVar::betWin = betWin;
    globalVar::scoreBeat = scoreBeat;
    if (auto icon = part("betIcon")) icon->showFrame(tier);
    writeLabel(tier);
}

void MiniGameMenu::writeLabel(int tier) { setText("txt_bet", game_->betLabel(tier)); }

// Up a tier while the credit covers its stake, else (and from tier 3) back
// to tier 1; from tier 1 with too little credit nothing changes.
void MiniGameMenu::changeTier() {
    // If the stakes were 10, 50 and 100 and the credit 60, tier 1 would go to 2, and the next tap
    // back to 1 because 60 does not reach 100.
    const int tier = tierShown();
    const int money = globalVar::money;
    if (tier == 1) {
        if (money < bet2) return;
        sound("scopeInSound");
        chooseTier(2);
    } else if (tier == 2 && money >= bet3) {
        sound("scopeInSound");
        chooseTier(3);
    } else {
        sound("scopeOutSound");
        chooseTier(1);
    }
}

void MiniGameMenu::startGame() {
    const MiniGame& g = *game_;
    // Both refusals come before anything is taken apart, so the page stays usable after them.
    if (!scenes::knows(g.scene)) {
        rt::log(std::string("GAMES - > ") + g.scene + ": not in this build");
        return;
    }
    if (globalVar::money < bet) {
        errorMessage();
        return;
    }
    rt::Ptr<rt::Node> hold = self();  // the hub lets go of the menu, the transition removes the hub
    auto st = rt::stage();
    st->removeEventListener(rt::Ev::KeyDown, this, kBack);
    st->removeEventListener(rt::Ev::Click, this, kClick);
    // Makes a later remover() return at once, so it can't clear games or give the hub its back key
    // while a game starts.
    removed_ = true;
    if (rt::Node* hub = parentRaw()) hub->removeChild(hold);
    // Emptied first so that the array lets go of its old scenes before the new one's constructor
    // runs.
    globalVar::missionArray.clear();
    globalVar::missionArray = {scenes::make(g.scene, main_class)};
    globalVar::games = true;
    if (g.screen == 2)
        main_class->play_the_game2();
    else if (g.screen == 3)
        main_class->play_the_game3();
    else
        main_class->play_the_game();
    sound("ui_click");
}

// ---------------------------------------------------------------------------
// the not-enough-credit message

void MiniGameMenu::errorMessage() {
    auto msg = part("msg");
    if (!msg) return;
    sound("ui_message");
    // The box counts as open on frame 2: title1 belongs to that frame, and checkKeypress reads the
    // frame to decide whether the back key closes the message.
    msg->showFrame(2);
    setText("msg.title1", main_class->myXML.text("games/line", 6));
    msg->addEventListener(rt::Ev::Click, this, kMsg, [this](rt::Event& e) { msgClick(e); });
}

void MiniGameMenu::msgClick(rt::Event& e) {
    if (!e.target) return;
    const std::string n = e.target->name();
    if (n == "btn_close") {
        sound("ui_previous");
        closeMessage();
    } else if (n == "btn_credit") {
        // While the overlay is off frame 1, checkKeypress leaves the back key to it.
        if (main_class->ammo) main_class->ammo->showFrame(2);
        closeMessage();
    }
}

void MiniGameMenu::closeMessage() {
    auto msg = part("msg");
    if (!msg) return;
    msg->showFrame(1);
    msg->removeEventListener(rt::Ev::Click, this, kMsg);
}

// ---------------------------------------------------------------------------
// the back key (always consumed) and closing

void MiniGameMenu::checkKeypress(rt::Event& e) {
    if (removed_ || e.keyCode != rt::key::Back) return;
    if (main_class->ammo && main_class->ammo->currentFrame() != 1) return;  // the overlay's page takes it
    e.consume();
    // One press undoes one level: a game's page goes back to the list; on the list an open message
    // closes first, then the picker may use the key, and last the menu itself closes.
    if (game_) {
        sound("ui_previous");
        startUp();
        return;
    }
    auto msg = part("msg");
    if (msg && msg->currentFrame() == 2) {
        sound("ui_back");
        closeMessage();
    } else if (!picker_->backKey()) {
        remover();
    }
}

void MiniGameMenu::remover() {
    if (removed_) return;
    removed_ = true;
    main_class->setX(the_game::kFromLeftX);
    sound("ui_back");
    globalVar::games = false;
    auto st = rt::stage();
    st->removeEventListener(rt::Ev::Click, this, kClick);
    // Asked while the menu still has its parent; after removeFromParent the hub could not be
    // reached this way.
    if (auto* hub = dynamic_cast<MenuScreen*>(parentRaw())) hub->addKeypress();
    st->removeEventListener(rt::Ev::KeyDown, this, kBack);
    if (auto msg = part("msg")) msg->removeEventListener(rt::Ev::Click, this, kMsg);
    picker_.reset();
    rt::Ptr<rt::Node> hold = self();  // a handler of this screen may be running
    removeChildren();
    removeFromParent();  // else every opening stays on the hub
}

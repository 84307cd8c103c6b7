/*
 * Runs the weapon chooser on a mission's detail page, from the offer to the launch of the replay.
 * The state of the chooser is kept in clip frames, not in members: showOffer sets the opener's
 * frame, and tapped reads it to decide whether to open, close or start. Opening fills in captions,
 * medals and covers from the registry and the global locks. A successful start replaces the
 * mission array and sets launched_, which the owner has to read after a tap.
 */
#include "frontend/bonus_replay.hpp"

#include "frontend/mission_registry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/mission_scene.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {

void sound(const char* name) { rt::Sound(name).play(); }

// The four weapons of the chooser, by game type 1..4: the caption, the
// medal icons and badge, and the cover with its caption, its lock flag and
// its bonusLock text (none for the sniper rifle).
struct Weapon {
    const char* caption;
    const char* head;
    const char* acc;
    const char* badge;
    const char* cover;
    const char* coverCaption;
    const char* lock;
    int lockText;
};
// Game type t is at index t - 1. The bonusLock texts run in another order than the types: type 3
// takes text 2 and type 4 takes text 1.
const Weapon kWeapons[] = {
    {"txt_sniper", "head_sniper", "acc_sniper", "win_4", nullptr, nullptr, nullptr, -1},
    {"txt_pistol", "head_pistol", "acc_pistol", "win_1", "lock_pistol", "txt_lock_pistol", "lock_flash_fence", 0},
    {"txt_m4", "head_rifle", "acc_rifle", "win_2", "lock_m4", "txt_lock_m4", "lock_suicide", 2},
    {"txt_22", "head_22", "acc_22", "win_3", "lock_22", "txt_lock_22", "lock_tracks", 1},
};

}  // namespace

// The row is held by reference and the page by plain pointer, so both must outlive the chooser.
BonusChooser::BonusChooser(the_game* main, rt::Clip* page, const MissionRow& row, bool done)
    : main_(main), page_(page), row_(row), done_(done) {}

bool BonusChooser::offered(const MissionRow& row, bool done) {
    return !row.brawl() && done && !globalVar::lock_flash_fence;
}

// Looked up anew at each call, and null without a page or the clip. The helpers part, setText and
// isOpen accept that null, while open and close use the clip unchecked.
rt::Ptr<rt::Clip> BonusChooser::chooser() const { return page_ ? page_->find<rt::Clip>("gametype") : nullptr; }

rt::Ptr<rt::Clip> BonusChooser::part(const std::string& name) const {
    auto c = chooser();
    return c ? c->findDeep(name).as<rt::Clip>() : nullptr;
}

void BonusChooser::setText(const std::string& name, const std::string& text) const {
    auto c = chooser();
    if (auto t = c ? c->findDeep(name).as<rt::TextField>() : nullptr) t->setText(text);
}

bool BonusChooser::isOpen() const {
    auto c = chooser();
    return c && c->currentFrame() == 2;
}

// A page without an offer returns before tut6 is read, so the hint waits for the first page that
// has one. There the flag is cleared even if the page has no bubble clip.
void BonusChooser::showOffer() {
    auto img = part("img");
    if (!offered(row_, done_)) {
        if (img) img->showFrame(1);
        return;
    }
    if (img) img->showFrame(2);
    if (!globalVar::tut6) return;
    if (auto tut = page_->find<rt::Clip>("tut")) {
        tut->showFrame(2);
        if (auto t = tut->find<rt::TextField>("txt_title1")) t->setText(main_->myXML.text("bonusTut", 0));
        if (auto t = tut->find<rt::TextField>("txt_title2")) t->setText(main_->myXML.text("bonusTut", 1));
    }
    globalVar::tut6 = false;
}

// True means the name belongs to the chooser, not that something happened: a tap on the opener at
// frame 1, or on a start control while closed, is taken without effect. open and close are reached
// only when the chooser clip exists, since isOpen or the opener's frame has shown it.
bool BonusChooser::tapped(const std::string& control) {
    if (control == "img") {
        if (isOpen())
            close();
        else if (auto img = part("img"); img && img->currentFrame() == 2)
            open();
        return true;
    }
    for (int type = 1; type <= 4; ++type) {
        if (control != "gametype_" + std::to_string(type)) continue;
        if (isOpen()) start(type);
        return true;
    }
    return false;
}

void BonusChooser::open() {
    main_->setX(the_game::kFromRightX);
    // The open frame comes before the texts and icons, because a part that is not found is skipped
    // silently.
    chooser()->showFrame(2);
    if (auto tut = page_->find<rt::Clip>("tut")) tut->showFrame(1);
    const auto& texts = main_->myXML;
    for (int i = 0; i < 4; ++i) setText(kWeapons[i].caption, texts.text("bonus", i));
    setText("txt_title", texts.text("bonus", 4));
    setText("txt_sub", texts.text("bonus", 5));
    for (int type = 1; type <= 4; ++type) {
        const Weapon& w = kWeapons[type - 1];
        // Medals are kept as one head list and one accuracy list for each game type, looked up by
        // the row's listNum. The badge needs both.
        const bool head = MissionRegistry::holds(MissionRegistry::headList(type), row_.listNum);
        const bool acc = MissionRegistry::holds(MissionRegistry::accList(type), row_.listNum);
        if (auto h = part(w.head)) {
            h->showFrame(head ? 2 : 1);
            // Its head medal comes with every win: only the accuracy counts.
            if (row_.headEveryWin) h->setVisible(false);
        }
        if (auto a = part(w.acc)) a->showFrame(acc ? 2 : 1);
        if (auto b = part(w.badge)) b->showFrame(head && acc ? 2 : 1);
        // The sniper rifle has no lock and no cover; its null names must not reach the lookups
        // below.
        if (!w.lock) continue;
        const bool locked = globalVar::flag(w.lock);
        if (auto cover = chooser()->findDeep(w.cover)) cover->setVisible(locked);
        // The caption is emptied as well as the cover hidden, so an unlocked weapon shows no
        // leftover lock text.
        setText(w.coverCaption, locked ? texts.text("bonusLock", w.lockText) : "");
    }
    sound("ui_next");
}

void BonusChooser::close() {
    chooser()->showFrame(1);
    if (auto img = part("img")) img->showFrame(done_ ? 2 : 1);
    sound("ui_previous");
    main_->setX(the_game::kFromLeftX);
}

// Call it only while isOpen() holds. The opener can go straight to frame 2, as the chooser opens
// only from that frame. Unlike close, it plays no sound and does not call setX.
void BonusChooser::closeByBackKey() {
    chooser()->showFrame(1);
    if (auto img = part("img")) img->showFrame(2);
}

void BonusChooser::start(int gameType) {
    const std::string className = row_.firstScene();
    // Tested before any global changes: an unknown scene leaves the mission state and launched_ as
    // they were, so the list stays usable.
    if (!scenes::knows(className)) {
        rt::log("MISSION - > bonus replay " + className + ": not in this build");
        return;
    }
    sound("ui_next");
    globalVar::gametype = gameType;
    globalVar::mission = className;
    globalVar::saveShared();
    rt::SoundMixer::stopAll();
    // Emptied first so that the old entries are gone before the new scene is made; the assignment
    // alone would make the scene while they were still held. gametype and mission are already set
    // by then, for the scene to read.
    globalVar::missionArray.clear();
    globalVar::missionArray = {scenes::make(className, main_)};
    main_->play_game_type(gameType);  // the pistol screen shows the .22 for game type 4
    sound("ui_click");
    launched_ = true;
}

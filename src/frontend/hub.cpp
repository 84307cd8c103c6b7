/*
 * Runs the menu between missions as one page clip with two pages, told apart by that clip's
 * current frame. Being put on the stage triggers entered(), which sets up the listeners, saves,
 * and may open the mission list at once; later taps arrive in clicked(), which routes them by the
 * target's name. The back key has one listener, mirrored by keypressOn: opening a child screen
 * drops it and the child restores it through addKeypress. Paths that leave the hub hold a
 * reference to it, because the transition takes it off the tree while its own code is still
 * running.
 */
#include "frontend/hub.hpp"

#include <algorithm>

#include "frontend/mission_list.hpp"
#include "frontend/mission_registry.hpp"
#include "runtime/events/stage_entry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/mission_scene.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "shell/trophies.hpp"
#include "shell/weapon_picker.hpp"
#include "state/global_state.hpp"

namespace {

const char* const kBack = "hub.checkKeypress";
const char* const kClick = "hub.clicked";

void sound(const char* name) { rt::Sound(name).play(); }

// The five practice ranges: their control, scene, the lock that opens them
// (none for the first) and the play screen (1 sniper, 2 pistol, 3 assault rifle).
struct Range {
    const char* control;
    const char* scene;
    const char* lock;
    int screen;
};
const Range kRanges[] = {
    {"range1", "range100", nullptr, 1},           {"range2", "range200", "lock_hospital", 1},
    {"range3", "range800", "lock_barn", 1},       {"rangePistol", "rangePistol", "lock_tracks", 2},
    {"rangeM4", "rangeM4", "lock_suicide", 3},
};

// The lock covers of the ranges page, their captions and the flag that hides them.
struct Cover {
    const char* cover;
    const char* caption;
    const char* lock;
};
const Cover kCovers[] = {
    {"pracPistol", "txt_lock3", "lock_tracks"},
    {"pracM4", "txt_lock4", "lock_suicide"},
    {"rangeLock1", "txt_lock1", "lock_hospital"},
    {"rangeLock2", "txt_lock2", "lock_barn"},
};

// The chapter trophies, tested in this order; chapter 0 is trophy 37 (every
// row holds all eight medals).
struct ChapterTrophy {
    int trophy;
    int chapter;
};
const ChapterTrophy kChapterTrophies[] = {{26, 1}, {27, 2}, {44, 3}, {28, 4}, {29, 5}, {37, 0}};

}  // namespace

level_selection::level_selection(the_game* main) : MenuScreen(main, "level_selection") {
    setClassName("level_selection");
    // The pop-up rests on its last frame until an award plays it.
    if (auto ding = find<rt::Clip>("trophyDing")) ding->showFrame(ding->totalFrames());
    // Entry work waits for the stage, so merely constructing a hub saves nothing, starts no music
    // and takes no back key.
    rt::onFirstAddedToStage(*this, "hub.entered", [this] { entered(); });
}

level_selection::~level_selection() = default;

rt::Ptr<rt::Clip> level_selection::page() const { return find<rt::Clip>("mission_selecter"); }

// Empty when the page is absent or the name belongs to no clip on it.
rt::Ptr<rt::Clip> level_selection::part(const std::string& name) const {
    auto p = page();
    return p ? p->findDeep(name).as<rt::Clip>() : nullptr;
}

// ---------------------------------------------------------------------------
// entry

void level_selection::entered() {
    addKeypress();
    rt::setFrameRate(48);
    // Capping comes before flooring: shots 10 with hits 12 gives hits 10, while shots -3 with hits
    // 5 first gives hits -3 and then 0 for both.
    globalVar::hits = std::min(globalVar::hits, globalVar::shots);
    for (int* v : {&globalVar::shots, &globalVar::hits, &globalVar::sniperShots, &globalVar::sniperHits})
        *v = std::max(*v, 0);
    globalVar::mshots = 0;
    globalVar::mhits = 0;
    globalVar::mheadshots = 0;
    // Saving follows the corrections above, so a counter that goes into the save goes in with its
    // tidied value.
    globalVar::saveShared();
    if (auto p = page()) p->showFrame("starter");
    if (!globalVar::musicPlaying && globalVar::playMusic) main_class->playMusic();
    addEventListener(rt::Ev::Click, kClick, [this](rt::Event& e) { clicked(e); });
    showMainPage();
    // Must follow addKeypress above: addMission drops the hub's listener again and leaves the key
    // to the list. The other way round, both would be listening.
    if (globalVar::missionAdd) addMission();
    checkTrophy();
}

// The main page's texts and the icons of music and sound that are off.
void level_selection::showMainPage() {
    // The picker is built on a clip of the ranges page, so it is let go before the page changes
    // frame. A set picker_ therefore means that the ranges page is up.
    picker_.reset();
    if (auto p = page()) p->showFrame("starter");
    setIcons();
    // The position in this array is also the index into the "menu" texts: txt_range, at 2, shows
    // entry 2.
    static const char* const kTexts[] = {"txt_mission", "txt_rifle", "txt_range", "txt_games"};
    for (int i = 0; i < 4; ++i)
        if (auto t = page()->findDeep(kTexts[i]).as<rt::TextField>()) t->setText(main_class->myXML.text("menu", i));
}

void level_selection::setIcons() {
    // For both icons frame 1 means on and frame 2 means off.
    if (auto m = part("img_music")) m->showFrame(globalVar::playMusic ? 1 : 2);
    if (auto s = part("img_sound")) s->showFrame(globalVar::soundsOn ? 1 : 2);
}

// ---------------------------------------------------------------------------
// the back key

void level_selection::addKeypress() {
    // Makes repeated calls harmless, since entry and returning children both come here. The flag
    // and the stage listener must change together, as they do here and in keyRemover.
    if (keypressOn) return;
    keypressOn = true;
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kBack, [this](rt::Event& e) { checkKeypress(e); });
}

void level_selection::keyRemover() {
    keypressOn = false;
    rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kBack);
}

void level_selection::remover() {
    keyRemover();
    removeEventListener(rt::Ev::Click, kClick);
    // Goes before removeChildren, because the picker works on a clip inside the page that is about
    // to be removed.
    picker_.reset();
    removeChildren();
}

void level_selection::checkKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    e.consume();
    if (main_class->ammo && main_class->ammo->currentFrame() != 1) return;
    auto p = page();
    if (!p) return;
    if (p->currentFrame() == kMainPage) {
        sound("ui_back");
        rt::Ptr<rt::Node> hold = self();  // show_splash removes the hub
        main_class->show_splash();
        // The hub is already off the tree here; the reference in hold keeps its members valid for
        // this call.
        keyRemover();
    } else if (p->currentFrame() == kRangesPage) {
        // The picker gets the key first. When it answers true the press ends there and the ranges
        // page stays; otherwise the press leads back to the main page.
        if (picker_ && picker_->backKey()) return;
        sound("ui_back");
        showMainPage();
    }
}

// ---------------------------------------------------------------------------
// taps on the hub's own pages (a child screen's taps are the child's)

void level_selection::clicked(rt::Event& e) {
    auto p = page();
    // Child screens are added to the hub itself, not to the page clip, so a tap inside one can
    // reach this listener but fails the contains test.
    if (!e.target || !p || !p->contains(e.target)) return;
    const std::string n = e.target->name();
    if (n == "selectMission") {
        addMission();
    } else if (n == "rifles" || n == "games" || n == "btn_setup" || n == "trophy" || n == "stats") {
        // Maps the control to the screen's class name; the two differ only for btn_setup, which
        // opens "setup".
        static const std::pair<const char*, const char*> kChildren[] = {
            {"rifles", "rifles"}, {"games", "games"}, {"btn_setup", "setup"}, {"trophy", "trophy"}, {"stats", "stats"}};
        for (auto [control, className] : kChildren)
            if (n == control) openChild(className);
    } else if (n == "back") {
        sound("ui_back");
        rt::Ptr<rt::Node> hold = self();  // show_splash removes the hub
        main_class->show_splash();
        keyRemover();
        main_class->setX(the_game::kFromLeftX);
    } else if (n == "btn_music") {
        toggleMusic();
    } else if (n == "btn_sound") {
        toggleSound();
    } else if (n == "range") {
        openRanges();
    } else if (n == "back_starter") {
        sound("ui_back");
        showMainPage();
        main_class->setX(the_game::kFromLeftX);
    } else if (n == "picker" || n == "picker2") {
        if (picker_) picker_->handle(n);
    } else {
        // A set flag means locked: range3 does nothing until lock_barn is cleared, while range1
        // names no lock and is never held back here.
        for (const Range& r : kRanges)
            if (n == r.control && (!r.lock || !globalVar::flag(r.lock))) startRange(r.scene, r.screen);
    }
}

// ---------------------------------------------------------------------------
// child screens

void level_selection::addMission() {
    rt::Ptr<MenuScreen> list = screens::table().make("mission", main_class).as<MenuScreen>();
    // Leaves before anything has changed: the hub keeps its back key and missionAdd stays as it
    // was.
    if (!list) {
        rt::log("HUB - > mission list: not in this build");
        return;
    }
    // The list opened before, closed (off the tree, its handlers and timers
    // stopped): its few hundred nodes go once this frame is shown, not in
    // the tick that builds the new one.
    if (auto old = child.as<MissionList>(); old && old->closed() && !old->parentRaw() && !old->panel)
        rt::Runtime::get().releaseLater(old.shared());
    // Drops the hub's reference to the previous screen, so the deferred release above has to be
    // arranged first.
    child = list;
    list->setName("mission");
    list->setPosition(0, 0);
    addChild(list);
    // The list took the back key in its constructor; with the hub still listening, one press could
    // act on both screens.
    keyRemover();
    sound("ui_forward");
    main_class->setX(the_game::kFromRightX);
    // Cleared only after the list is up, so that the next entry does not open it again unasked.
    globalVar::missionAdd = false;
}

void level_selection::openChild(const std::string& className) {
    if (!screens::table().knows(className)) {
        rt::log("HUB - > " + className + ": not in this build");
        return;
    }
    sound("ui_forward");
    if (className == "trophy") {
        // Opening the gallery counts as having seen the new trophies, so the flag and its badge go
        // together.
        globalVar::achNew = false;
        if (auto badge = part("achNewImg")) badge->setVisible(false);
    }
    child = screens::table().make(className, main_class);
    // The hub gives up its key only once a screen exists; without one, nobody would be there to
    // hand it back.
    if (!child) return;
    keyRemover();
    child->setName(className);
    child->setPosition(0, 0);
    addChild(child);
    main_class->setX(the_game::kFromRightX);
}

// ---------------------------------------------------------------------------
// music and sound

void level_selection::toggleMusic() {
    sound("ui_tap");
    auto icon = part("img_music");
    if (globalVar::playMusic) {
        if (icon) icon->showFrame(2);
        globalVar::playMusic = false;
        main_class->stopMusic();
    } else {
        globalVar::playMusic = true;
        main_class->playMusic();
        if (icon) icon->showFrame(1);
    }
}

void level_selection::toggleSound() { toggleSounds(part("img_sound")); }

// ---------------------------------------------------------------------------
// the ranges page

void level_selection::openRanges() {
    sound("ui_forward");
    // The page changes first, because the captions, covers and gunPick are looked up by name on it
    // afterwards.
    page()->showFrame("ranges");
    // Captions txt_lock1 to txt_lock4 take "menu" entries 6 to 9, so txt_lock3 shows entry 8.
    for (int i = 0; i < 4; ++i)
        if (auto t = page()->findDeep("txt_lock" + std::to_string(i + 1)).as<rt::TextField>())
            t->setText(main_class->myXML.text("menu", 6 + i));
    for (const Cover& c : kCovers) {
        // While the flag is set, the cover and its caption stay. Once lock_barn is cleared,
        // rangeLock2 and txt_lock2 vanish, and the same flag lets clicked() start range3.
        if (globalVar::flag(c.lock)) continue;
        for (const char* name : {c.cover, c.caption})
            if (auto n = page()->findDeep(name)) n->setVisible(false);
    }
    picker_ = std::make_unique<PickGun>(part("gunPick"), main_class->myXML, PickGun::Rules::hubRanges());
    picker_->close();
    main_class->setX(the_game::kFromRightX);
}

void level_selection::startRange(const std::string& className, int screen) {
    // Tested before missionArray is emptied, so a scene that cannot be built leaves the hub and
    // its state untouched.
    if (!scenes::knows(className)) {
        rt::log("HUB - > range " + className + ": not in this build");
        return;
    }
    globalVar::missionArray.clear();
    if (screen == 2) PickGun::dropLeftOver22();
    range = scenes::make(className, main_class);
    // The array holds just this scene by the time one of the play calls below runs.
    globalVar::missionArray = {range};
    globalVar::games = true;
    // Taps are cut off before the transition, so a further tap cannot start a second range.
    removeEventListener(rt::Ev::Click, kClick);
    rt::Ptr<rt::Node> hold = self();  // the transition removes the hub
    if (screen == 2)
        main_class->play_the_game2();
    else if (screen == 3)
        main_class->play_the_game3();
    else
        main_class->play_the_game();
    sound("ui_click");
}

// ---------------------------------------------------------------------------
// the chapter trophies

void level_selection::award(int trophy, bool restartPopup) {
    // The pop-up moves only when trophies::award reports true.
    if (!trophies::award(trophy)) return;
    if (auto ding = find<rt::Clip>("trophyDing")) {
        if (restartPopup)
            ding->playFrom(1);
        else
            ding->play();
    }
}

void level_selection::checkTrophy() {
    for (const ChapterTrophy& t : kChapterTrophies) {
        const auto i = static_cast<size_t>(t.trophy);
        // Skips trophies already marked, and numbers the array is too short for: trophy 44 needs
        // at least 45 entries.
        if (i >= globalVar::trophyArray.size() || globalVar::trophyArray[i] != 0) continue;
        if (t.chapter == 0) {
            // Does not rewind the pop-up. If a chapter trophy was won in this same pass, its
            // animation has just been started from frame 1 and simply runs on.
            if (MissionRegistry::allMedals().complete()) award(t.trophy, false);
        } else if (MissionRegistry::chapterMedals(t.chapter).complete()) {
            award(t.trophy, true);
        }
    }
    // Comes after the loop, so the badge also reflects a change to achNew made while awarding.
    if (auto badge = part("achNewImg")) badge->setVisible(globalVar::achNew);
}

/*
 * Builds the scrolling list of story missions and runs it until it closes. The constructor copies
 * the lock flags before the cascades can clear them, then fills icons and texts through one name
 * index and hides the covers of open rows. Press, move and release handlers only record finger
 * positions; update() turns them into movement once a frame. A quick tap on a row leads to its
 * detail page, and from there to the briefing panel or a bonus replay. Going back to the hub,
 * starting a story and launching a replay all end in remover(), which does its work once.
 */
#include "frontend/mission_list.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/bonus_replay.hpp"
#include "frontend/mission_registry.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/panel_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/global_state.hpp"

namespace {

// Listeners are removed by these names, so adding and removing must use the same constant.
const char* const kBack = "mission.checkKeypress";
const char* const kClick = "mission.clicked";
const char* const kRowTap = "mission.rowTapped";
const char* const kPress = "mission.pressed";
const char* const kMove = "mission.moved";
const char* const kRelease = "mission.released";
const char* const kFrame = "mission.update";

void sound(const char* name) { rt::Sound(name).play(); }

// The extra icon pairs of the rows whose story medals lie outside the sniper
// lists: the names' middle number and the game type of the lists.
struct ExtraPair {
    int row;
    int type;
};
const ExtraPair kExtraPairs[] = {{4, 2}, {21, 2}, {24, 2}, {25, 2}, {13, 3}, {16, 3}, {29, 4}};

// The two-medal badge of each game type: "win4_" sniper, "win1_" pistol,
// "win2_" assault rifle, "win3_" .22.
const char* const kBadges[] = {"win4_", "win1_", "win2_", "win3_"};

// The chapter headings and the texts they show.
struct Heading {
    const char* field;
    const char* path;
    int index;
};
const Heading kHeadings[] = {
    {"txt_ch1", "chapter1/cafe/line", 0}, {"txt_ch2", "chapter2/hospital/line", 31}, {"txt_ch3", "chapter_3", 0},
    {"txt_ch4", "chapter_4", 0},          {"txt_ch5", "chapter_5", 0},
};

}  // namespace

MissionList::MissionList(the_game* main) : MenuScreen(main, "mission") {
    setClassName("mission");
    lockArray = MissionRegistry::lockArray();
    auto l = list();
    addEventListener(rt::Ev::Click, kClick, [this](rt::Event& e) { clicked(e); });
    l->addEventListener(rt::Ev::Click, kRowTap, [this](rt::Event& e) { rowTapped(e); });
    l->addEventListener(rt::Ev::MouseDown, kPress, [this](rt::Event& e) { pressed(e); });
    addEventListener(rt::Ev::EnterFrame, kFrame, [this](rt::Event&) { update(); });
    // Reopens where the list was left; a remembered value outside the range, say 50, becomes 0.
    l->setY(std::clamp(globalVar::listPos, kBottom, kTop));
    // Meant for this constructor alone: it keeps raw pointers and name views, good only while the
    // list's children and their names stay unchanged.
    const Rows rows(*l);
    fill(rows);
    scrollTimer = rt::Timer::create(kSampleMs);
    // Moves the reference point up to the finger every 200 ms, so a drag's speed reflects recent
    // movement rather than the whole distance since the press. A finger held still brings the step
    // to 0.
    scrollTimer->onTimer([this] { prevY = currY; });
    tapTimer = rt::Timer::create(kTapWindowMs, 1);
    tapTimer->onTimer([this] { tapOn = false; });
    coversAndCascades(rows);
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kBack, [this](rt::Event& e) { checkKeypress(e); });
}

MissionList::~MissionList() = default;

void MissionList::setText(const std::string& name, const std::string& text) const {
    if (auto t = findDeep(name).as<rt::TextField>()) t->setText(text);
}

// The list's children by name, the first of each name as a lookup finds it:
// one walk and one sort for the few hundred names the build sets.
MissionList::Rows::Rows(const rt::Node& list) {
    byName_.reserve(list.children().size());
    for (const auto& c : list.children()) byName_.emplace_back(c->name(), c.get());
    // Stability matters: children sharing a name keep their order, so the binary search in find()
    // lands on the first of them.
    std::stable_sort(byName_.begin(), byName_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

rt::Node* MissionList::Rows::find(std::string_view name) const {
    const auto it = std::lower_bound(byName_.begin(), byName_.end(), name,
                                     [](const auto& entry, std::string_view n) { return entry.first < n; });
    // lower_bound gives the first name not less than the one sought, which may be a different name
    // or the end; only an exact match counts.
    return it != byName_.end() && it->first == name ? it->second : nullptr;
}

// The medal icons and badges, the row names and the chapter headings.
void MissionList::fill(const Rows& rows) {
    // Each medal list looked up once, not once a row.
    const std::vector<int>& bonusAcc = globalVar::list("bonusAcc");
    const std::vector<int>& bonusHead = globalVar::list("bonusHead");
    // Game types run from 1 to 4 and index these arrays directly; slot 0 stays null and is not
    // read.
    const std::vector<int>* heads[5] = {};
    const std::vector<int>* accs[5] = {};
    for (int type = 1; type <= 4; ++type) {
        heads[type] = &globalVar::list(MissionRegistry::headList(type));
        accs[type] = &globalVar::list(MissionRegistry::accList(type));
    }
    // Frame 2 shows a medal as held, frame 1 as missing.
    auto frameOf = [](const std::vector<int>& list, int row) { return MissionRegistry::holds(list, row) ? 2 : 1; };
    auto show = [&](const std::string& name, int frame) {
        // A name that is absent or belongs to another kind of node is passed over silently, so the
        // loops below may ask for icons the clip does not have.
        if (auto* c = dynamic_cast<rt::Clip*>(rows.find(name))) c->showFrame(frame);
    };
    auto write = [&](const std::string& name, const std::string& text) {
        if (auto* t = dynamic_cast<rt::TextField*>(rows.find(name))) t->setText(text);
    };
    const auto& texts = main_class->myXML;
    const int count = static_cast<int>(globalVar::bonusAcc.size());
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        show("acc" + n, frameOf(bonusAcc, i));
        show("head" + n, frameOf(bonusHead, i));
        int complete = 0;
        for (int type = 1; type <= 4; ++type) {
            // A badge needs both medals of its type. The mission100_ icon needs all four badges:
            // with three full pairs and only the head medal of the fourth, complete is 3 and the
            // icon stays on frame 1.
            const bool both = MissionRegistry::holds(*heads[type], i) && MissionRegistry::holds(*accs[type], i);
            show(kBadges[type - 1] + n, both ? 2 : 1);
            complete += both;
        }
        show("mission100_" + n, complete == 4 ? 2 : 1);
    }
    // The mission names are offset by one: row 0 shows entry 1. openRow uses the same offset.
    for (int k = 0; k < MissionRegistry::kRows; ++k) write("txt_m" + std::to_string(k), texts.text("missionName", k + 1));
    for (const ExtraPair& p : kExtraPairs) {
        // The pair {21, 2} gives head2_21 and acc2_21, filled from the type 2 lists at row 21.
        const std::string suffix = std::to_string(p.type) + "_" + std::to_string(p.row);
        show("head" + suffix, frameOf(*heads[p.type], p.row));
        show("acc" + suffix, frameOf(*accs[p.type], p.row));
    }
    for (const Heading& h : kHeadings) write(h.field, texts.text(h.path, h.index));
}

// The cascades run after the lock array was taken: on the build that clears
// a flag the row's cover already shows it open, while its done state keeps
// the old value until the next build.
void MissionList::coversAndCascades(const Rows& rows) {
    // Has to run before the loop, which reads the flags it may clear.
    MissionRegistry::applyCascades();
    for (const MissionRow& r : MissionRegistry::rows()) {
        const std::string lock = r.lockFlag();
        // The first row has no lock and thus no cover. For the others the cover node bears the
        // flag's own name and stays visible while the flag is set.
        if (lock.empty() || globalVar::flag(lock)) continue;
        if (auto* cover = rows.find(lock)) cover->setVisible(false);
    }
}

// ---------------------------------------------------------------------------
// scrolling

void MissionList::pressed(rt::Event& e) {
    // Both timers are reset before starting, so the sampling interval and the tap window count
    // from this press and not from an earlier one.
    scrollTimer->reset();
    scrollTimer->start();
    tapOn = true;
    tapTimer->reset();
    tapTimer->start();
    // Equal values make the first step 0, so the list stops under the finger instead of jumping by
    // what the last drag left.
    prevY = currY = e.stageY;
    dragging = true;
    // The finger may lift anywhere: the stage hears its moves and its release.
    auto st = rt::stage();
    st->addEventListener(rt::Ev::MouseMove, this, kMove, [this](rt::Event& m) { moved(m); });
    st->addEventListener(rt::Ev::MouseUp, this, kRelease, [this](rt::Event& r) { released(r); });
}

void MissionList::moved(rt::Event& e) {
    if (dragging) currY = e.stageY;
}

void MissionList::released(rt::Event&) {
    scrollTimer->stop();
    // accel is left alone, so the list glides on after the finger lifts. A step of 10 still moves
    // it 9 + 8 + ... + 1 = 45 units, unless an end stops it.
    dragging = false;
    auto st = rt::stage();
    st->removeEventListener(rt::Ev::MouseMove, this, kMove);
    st->removeEventListener(rt::Ev::MouseUp, this, kRelease);
}

void MissionList::update() {
    auto l = list();
    if (!l) return;
    // Maps the scroll range to 200 units of tab travel: at y -1620 the ratio is -0.5 and the tab
    // stands at 100.
    if (auto tab = findDeep("tab")) tab->setY(std::abs(std::floor(l->y() / -kBottom * kTabTravel)));
    // With the sample at 500 and the finger at 440 the step is 10; the decay makes it 9, and the
    // list moves up by 9. The floor turns a small downward move of 3 into -1, which the decay
    // brings to 0.
    if (dragging) accel = std::floor((prevY - currY) / 6);
    // The steps are whole numbers, from the floor above and the buttons' 20, so the decay lands on
    // exactly 0 and does not swing around it.
    if (accel > 0)
        accel -= 1;
    else if (accel < 0)
        accel += 1;
    l->setY(std::clamp(l->y() - accel, kBottom, kTop));
}

// ---------------------------------------------------------------------------
// taps

void MissionList::rowTapped(rt::Event& e) {
    // There is no lock test here: a closed row lies under its cover, and a cover's name, such as
    // lock_court, matches no control in the registry.
    if (!tapOn || !onListPage() || !e.target) return;
    if (const MissionRow* row = MissionRegistry::byControl(e.target->name())) openRow(*row);
}

void MissionList::openRow(const MissionRow& row) {
    listString = row.key;
    listNum = row.listNum;
    lockNum = row.lockNum;
    sound("ui_forward");
    // The detail frame must be showing before its desc and objective fields are filled.
    showFrame(row.key);
    setText("desc", main_class->myXML.text("missionName", row.listNum + 1));
    setText("objective", main_class->myXML.text("objective", row.listNum + 1));
    // Whether the row is done comes from the copy made at construction, not from the live flags.
    chooser_ = std::make_unique<BonusChooser>(main_class, this, row, MissionRegistry::done(lockArray, row.lockNum));
    chooser_->showOffer();
    globalVar::listPos = list()->y();
    main_class->setX(the_game::kFromRightX);
}

void MissionList::showListPage() {
    chooser_.reset();
    showFrame(kListPage);
}

void MissionList::clicked(rt::Event& e) {
    if (removed_ || !e.target) return;
    const std::string n = e.target->name();
    auto l = list();
    if (n == "back_out" && onListPage()) {
        backToHub();
    } else if (n == "moveDown" && onListPage()) {
        if (l->y() > kBottom) {
            // From rest, one press moves the list 19 + 18 + ... + 1 = 190 units; further presses
            // add to the speed still left.
            accel += kButtonStep;
            sound("ui_next");
        }
    } else if (n == "moveUp" && onListPage()) {
        if (l->y() < kUpLimit) {
            accel -= kButtonStep;
            sound("ui_previous");
        }
    } else if (n == "back_start" && !onListPage()) {
        sound("ui_back");
        showListPage();
        main_class->setX(the_game::kFromLeftX);
    } else if (const MissionRow* row = MissionRegistry::byDeployControl(n); row && !onListPage()) {
        startStory(*row);
    } else if (chooser_ && chooser_->tapped(n) && chooser_->launched()) {
        // Destroys chooser_, so nothing after this may use it.
        remover();
        globalVar::playBonus = true;
    }
}

void MissionList::startStory(const MissionRow& row) {
    // Checked before the sound stops and the screen closes, so a missing panel leaves the detail
    // page usable.
    if (!panels::table().knows(row.panelClass())) {
        rt::log("MISSION - > " + row.panelClass() + ": not in this build");
        return;
    }
    rt::SoundMixer::stopAll();
    globalVar::panelArray.clear();
    // Brawl rows leave globalVar::mission as it was.
    if (!row.brawl()) globalVar::mission = row.firstScene();
    // The reference stays on this closed list, and the hub's addMission tests it when deciding
    // whether to defer the list's release.
    panel = panels::table().make(row.panelClass(), main_class);
    rt::Ptr<rt::Node> hold = self();  // the transition removes the hub and this list
    remover();
    globalVar::panelArray = {panel};
    main_class->play_the_panel();
    // Played after the transition because stopAll above would have cut it off.
    sound("ui_click");
}

// ---------------------------------------------------------------------------
// leaving

void MissionList::backToHub() {
    sound("ui_back");
    // Must come before remover(), which takes this screen off its parent; afterwards the hub could
    // no longer be found from here.
    if (auto* hub = dynamic_cast<MenuScreen*>(parentRaw())) hub->addKeypress();
    remover();
}

void MissionList::checkKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    if (main_class->ammo && main_class->ammo->currentFrame() != 1) return;  // the overlay's page takes it
    e.consume();
    if (onListPage()) {
        backToHub();
    } else if (chooser_ && chooser_->isOpen()) {
        // Closes just the chooser; it takes another press to leave the detail page.
        chooser_->closeByBackKey();
        sound("ui_back");
    } else {
        sound("ui_back");
        showListPage();
    }
}

void MissionList::remover() {
    // Several paths lead here, and a second run would nudge the view again.
    if (removed_) return;
    removed_ = true;
    if (scrollTimer) scrollTimer->stop();
    if (tapTimer) tapTimer->stop();
    auto st = rt::stage();
    st->removeEventListener(rt::Ev::KeyDown, this, kBack);
    // The drag listeners go too, since the screen may close while a finger is still down. They sit
    // on the stage and would otherwise go on calling into this screen.
    st->removeEventListener(rt::Ev::MouseMove, this, kMove);
    st->removeEventListener(rt::Ev::MouseUp, this, kRelease);
    removeEventListener(rt::Ev::Click, kClick);
    removeEventListener(rt::Ev::EnterFrame, kFrame);
    if (auto l = list()) {
        l->removeEventListener(rt::Ev::Click, kRowTap);
        l->removeEventListener(rt::Ev::MouseDown, kPress);
        // Read while the list is still a child; removeChildren below takes it away.
        globalVar::listPos = l->y();
    }
    chooser_.reset();
    main_class->setX(the_game::kFromLeftX);
    rt::Ptr<rt::Node> hold = self();  // a handler of this screen may be running
    removeChildren();
    removeFromParent();  // else every opening stays on the hub
}

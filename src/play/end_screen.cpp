/*
 * Drives the win and fail pages in the HUD's `ender` clip once a mission has ended. showWin and
 * showFail stop play, count the result and fill their page; a win also pays medals and reward,
 * summed in `earning`. arm then rebuilds the credit overlay and starts listening for touches,
 * which control routes by the name of the clip touched. The per-frame update waits for the page
 * animation to reach its credit frame before it shows the sum. Without an `ender` clip these steps
 * return early and nothing is shown or paid.
 */
#include "play/end_screen.hpp"

#include <algorithm>

#include "play/kill_photo.hpp"
#include "runtime/device/device.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/analytics.hpp"
#include "shell/mission_scene.hpp"
#include "shell/play_screen.hpp"
#include "shell/screen_manager.hpp"
#include "shell/startup.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

namespace {
const char* const kControlsKey = "endScreen.controls";

void play(const char* sound) { rt::Sound(sound).play(); }

// Hooks are optional: an empty one is skipped instead of throwing std::bad_function_call.
void call(const std::function<void()>& fn) {
    if (fn) fn();
}
}  // namespace

// ---------------------------------------------------------------------------
// the screens' differences

EndScreenSettings EndScreenSettings::sniper() { return {}; }

// Game type 4 takes the .22 lists and frames; any other value falls back to the pistol's. Both
// count into the same pistolShots and pistolHits.
EndScreenSettings EndScreenSettings::pistol(int gametype) {
    EndScreenSettings s;
    const bool rifle22 = gametype == 4;
    s.accList = rifle22 ? "bonusAcc_4" : "bonusAcc_2";
    s.headList = rifle22 ? "bonusHead_4" : "bonusHead_2";
    s.weaponShots = "pistolShots";
    s.weaponHits = "pistolHits";
    s.blockerFrame = rifle22 ? 3 : 1;
    s.blockerTitle = rifle22 ? 3 : 1;
    s.bonusVideo = false;
    s.picker.enabled = true;
    s.picker.page = PickGun::Page::Pistol;
    // control opens the picker on a `pick` tap only while the picker stands on this frame.
    s.picker.pickFrame = PickGun::kPistolPickControl;
    // The .22 gets no `pick` control: its closed frame shows none.
    s.picker.everyFrame = {{PickGun::kClosed, rifle22 ? PickGun::kRifleClosed : PickGun::kPistolPickControl}};
    s.picker.rules = PickGun::Rules::pistolEndScreen();
    return s;
}

EndScreenSettings EndScreenSettings::assaultRifle() {
    EndScreenSettings s;
    s.accList = "bonusAcc_3";
    s.headList = "bonusHead_3";
    s.weaponShots = "arShots";
    s.weaponHits = "arHits";
    s.winAction = "aiming";
    s.blockerFrame = 2;
    s.blockerTitle = 2;
    s.bonusVideo = false;
    s.picker.enabled = true;
    s.picker.page = PickGun::Page::Rifle;
    s.picker.pickFrame = PickGun::kRiflePickControl;
    // Each pair is {frame found, frame shown instead}, applied by update on every frame, so
    // whenever the picker falls back to a closed frame its `pick` control returns.
    s.picker.everyFrame = {{PickGun::kClosed, PickGun::kPistolPickControl},
                           {PickGun::kRifleClosed, PickGun::kRiflePickControl}};
    s.picker.armedFrame = PickGun::kRiflePickControl;
    s.picker.rules = PickGun::Rules::rifleEndScreen();
    return s;
}

// ---------------------------------------------------------------------------

EndScreen::EndScreen(PlayScreen& screen, rt::Ptr<MissionScene> scene, KillPhoto& photo, EndScreenSettings settings,
                     Hooks hooks)
    : screen_(screen),
      scene_(std::move(scene)),
      photo_(photo),
      settings_(std::move(settings)),
      hooks_(std::move(hooks)) {
    // When the HUD has no `ender`, the constructor returns before hint_ and picker_ are made, so
    // every later use of them has to test for null.
    if (screen_.hud) ender_ = screen_.hud->find<rt::Clip>("ender");
    if (!ender_) {
        rt::log("END SCREEN - > the HUD has no ender");
        return;
    }
    // The credit animation spans every page: one clip for the screen's life.
    anim_ = clip("anim");
    if (anim_) anim_->showFrame(kAnimRest);
    rt::Ptr<rt::Clip> gunPick = clip("gunPick");
    if (gunPick) gunPick->showFrame(PickGun::kClosed);
    ender_->setVisible(false);
    HintBox::Values hint;
    hint.price = kHintPrice;
    // The lambda keeps its own copy of the scene pointer and reads hintNum at each call, so it
    // follows a value the scene sets later.
    hint.line = [scene = scene_] { return scene ? scene->hintNum : kNoHint; };
    hint_ = std::make_unique<HintBox>(screen_.main_class, ender_, std::move(hint));
    // The picker needs the setting, its clip and the main class for its texts; if one is missing
    // picker_ stays null and picker taps do nothing.
    if (settings_.picker.enabled && gunPick && screen_.main_class)
        picker_ = std::make_unique<PickGun>(gunPick, screen_.main_class->myXML, settings_.picker.rules);
}

// The touch listener captures `this`, so it has to be gone before the object is.
EndScreen::~EndScreen() { remover(); }

rt::Ptr<rt::Clip> EndScreen::clip(const std::string& path) const {
    return ender_ ? ender_->find<rt::Clip>(path) : rt::Ptr<rt::Clip>();
}

std::string EndScreen::text(const std::string& element, int index) const {
    return screen_.main_class ? screen_.main_class->myXML.text(element, index) : std::string();
}

// A field the current page does not have is passed over silently.
void EndScreen::setText(const std::string& path, const std::string& value) const {
    if (!ender_) return;
    if (auto t = ender_->find<rt::TextField>(path)) t->setText(value);
}

bool EndScreen::shown() const { return ender_ && ender_->visible(); }

// Whole percent, rounded down: 2 hits of 3 shots give 66. The result may pass 100, as 5 hits of 4
// shots give 125, and medals relies on that to treat it as perfect. The product is taken in long
// long so that large counts do not overflow int.
int EndScreen::accuracyPercent(int hits, int shots) {
    if (shots <= 0) return hits > 0 ? 100 : 0;
    return static_cast<int>(static_cast<long long>(hits) * 100 / shots);
}

// ---------------------------------------------------------------------------
// the win and fail branches

void EndScreen::stopPlay() {
    // Undoes any scaling of the play screen, so the end page is not drawn enlarged or shrunk.
    screen_.setScaleX(1);
    screen_.setScaleY(1);
    if (screen_.hud)
        if (auto count = screen_.hud->find<rt::Clip>("count")) count->showFrame(1);
    if (screen_.main_class) screen_.main_class->setY(kEndViewY);
    screen_.gamePlay = false;
}

void EndScreen::showWin() {
    if (!ender_) return;
    stopPlay();
    // A game played with playLot set is not counted among the wins, though it is still paid below.
    if (!globalVar::playLot) globalVar::add(globalVar::wins);

    ender_->setVisible(true);
    if (anim_) anim_->playFrom(1);
    ender_->showFrame(kWinPage);
    showHintControl();
    if (auto pic = clip("img_picture")) pic->setVisible(photo_.photoTaken);
    if (auto offer = clip("img_bonus")) offer->setVisible(false);
    hideVideoBox();
    // Counts wins towards the video offer, which update shows from 2 on. rewardBonus sets the
    // count to -1, so after a reward it takes three more wins (0, 1, 2) to be offered again.
    if (settings_.bonusVideo) ++globalVar::showBonusNum;

    for (int i = 0; i < 4; ++i) setText("txt_btn" + std::to_string(i), text("ender", i));
    setText("txt_title", text("hud", 0));
    for (int i = 1; i <= 4; ++i) setText("txt_desc" + std::to_string(i), text("hud", i));

    screen_.action = settings_.winAction;
    // Everything is silenced before ui_win starts; in the other order the win sound would be cut
    // off too.
    rt::SoundMixer::stopAll();
    call(hooks_.halt);
    play("ui_win");

    // A win without a single hit skips medals altogether, so its accuracy and head-shot texts are
    // not written either.
    if (globalVar::mhits > 0) medals();

    // The medals have already added their bonuses to `earning`, so adding the reward here makes it
    // the full sum that update shows. moneyTotal is written last, after all payments.
    const int reward = scene_ ? scene_->money : 0;
    credit::earn(reward);
    earning += reward;
    setText("moneyEarn", std::to_string(reward));
    setText("moneyTotal", std::to_string(globalVar::money));

    // In a bonus game the cover is moved to y 0, with the picture and first title of the weapon
    // type: 1 for the pistol, 2 for the assault rifle, 3 for the .22.
    if (globalVar::playBonus) {
        if (auto cover = clip("blockerBonus")) {
            cover->setY(0);
            if (auto img = cover->find<rt::Clip>("img")) img->showFrame(settings_.blockerFrame);
        }
        setText("blockerBonus.txt_title1", text("bonus", settings_.blockerTitle));
        setText("blockerBonus.txt_title2", text("bonus", 4));
    }
    screen_.hudButtons();
}

// A fail is counted and shown but pays nothing: neither medals nor the scene's reward are touched.
void EndScreen::showFail() {
    if (!ender_) return;
    stopPlay();
    // The flag is cleared at once, so the event is sent for the first fail only.
    if (globalVar::firstFail) {
        gui_analytics::setAnalytics("first_fail");
        globalVar::firstFail = false;
    }
    globalVar::add(globalVar::fails);

    ender_->setVisible(true);
    ender_->showFrame(kFailPage);
    showHintControl();
    if (auto pic = clip("img_picture")) pic->setVisible(photo_.photoTaken);
    if (anim_) anim_->playFrom(1);

    for (int i = 0; i < 3; ++i) setText("txt_btn" + std::to_string(i), text("ender", i));
    setText("txt_title", text("hud", 5));

    screen_.action = "idle";
    rt::SoundMixer::stopAll();
    call(hooks_.halt);
    play("ui_fail");
    screen_.hudButtons();
}

// Corrects the hit counters, awards the two medals and writes their texts. The counters and medal
// lists are taken by reference, so each change here goes straight into the global state.
void EndScreen::medals() {
    int& mhits = globalVar::mhits;
    const int mshots = globalVar::mshots;
    int& hits = globalVar::hits;
    int& shots = globalVar::shots;
    int& weaponHits = globalVar::integer(settings_.weaponHits);
    int& weaponShots = globalVar::integer(settings_.weaponShots);
    std::vector<int>& accList = globalVar::list(settings_.accList);
    std::vector<int>& headList = globalVar::list(settings_.headList);
    // A row outside the lists (100 for a phase that hands over, 50 for the
    // tutorial) earns nothing and writes nothing.
    const int row = scene_ ? scene_->bonusArray : -1;
    // A null pointer stands for a row outside the list; each medal test below checks it first, so
    // such a scene can still show its figures.
    int* acc = row >= 0 && row < static_cast<int>(accList.size()) ? &accList[row] : nullptr;
    int* head = row >= 0 && row < static_cast<int>(headList.size()) ? &headList[row] : nullptr;
    // Plays the star, writes the bonus beside it and pays it. `earning` grows by the same amount,
    // which keeps the animated sum equal to what was paid.
    auto earn = [this](const char* star, const char* amount) {
        if (auto s = clip(star)) s->playFrom(kStarEarned);
        setText(amount, std::to_string(kMedalBonus));
        credit::earn(kMedalBonus);
        earning += kMedalBonus;
    };

    // Taken before the cap below, from the raw counts. A medal held from earlier shows its resting
    // star here, before the award step, so one earned now plays its animation instead.
    const int a = accuracyPercent(mhits, mshots);
    accNum = a;
    if (acc && *acc == 1)
        if (auto s = clip("bonusAcc")) s->showFrame(kStarHeld);
    // More hits than shots (a bullet through two targets): the excess goes.
    if (mhits > mshots) {
        // With 5 hits from 4 shots the excess is 1: it comes off the overall and the weapon's
        // hits, and the attempt keeps 4.
        const int excess = mhits - mshots;
        hits -= excess;
        weaponHits -= excess;
        mhits = mshots;
    }
    // Hits are first held to the shots, then all four counters are raised to 0 at least. Shots of
    // -2 with 5 hits become -2 and -2, then 0 and 0.
    hits = std::min(hits, shots);
    weaponHits = std::min(weaponHits, weaponShots);
    for (int* v : {&weaponShots, &shots, &hits, &weaponHits}) *v = std::max(*v, 0);

    if (a >= 100) {
        // Every perfect win is counted, but the medal and its bonus come once, since the row's
        // entry goes from 0 to 1.
        globalVar::add(globalVar::perfectWin);
        if (acc && *acc == 0) {
            *acc = 1;
            earn("bonusAcc", "moneyAcc");
        }
    }
    if (head && *head == 1)
        if (auto s = clip("bonusHead")) s->showFrame(kStarHeld);
    // A scene may ask for more than one head shot; extra ones still count, so 3 head shots where 1
    // is needed show as 3/1.
    const int needed = scene_ ? scene_->totalHeadshots : 0;
    if (globalVar::mheadshots >= needed && head && *head == 0) {
        *head = 1;
        earn("bonusHead", "moneyHead");
    }
    // After the cap the attempt reads at most 100 %.
    setText("accuracy", std::to_string(std::min(a, 100)) + "%");
    setText("headshots", std::to_string(globalVar::mheadshots) + "/" + std::to_string(needed));
}

// ---------------------------------------------------------------------------
// arming, the per-frame step, the back key

void EndScreen::recreateOverlay() {
    the_game* main = screen_.main_class;
    if (!main) return;
    // The overlay's back-key handler goes first, the screen's after it.
    main->removeAmmo();
    call(hooks_.dropKeypress);
    main->addAmmo();
    screen_.addKeypress();
}

// May be called more than once: the photo, overlay and save are done again each time, while armed_
// keeps the touch listener from being added twice.
void EndScreen::arm() {
    if (!ender_) return;
    photo_.place();
    recreateOverlay();
    globalVar::saveShared();
    if (!armed_) {
        // One listener on the whole `ender` serves all pages. It is registered under screen_ and
        // kControlsKey, and remover must pass the same pair to take it off.
        ender_->addEventListener(rt::Ev::TouchBegin, &screen_, kControlsKey, [this](rt::Event& e) {
            if (e.target) control(e.target->name());
        });
        armed_ = true;
    }
    // An armedFrame of 0 leaves the picker on the frame it has.
    if (picker_ && settings_.picker.armedFrame) picker_->showFrame(settings_.picker.armedFrame);
}

// Can be called early and again by the destructor: once armed_ is false, the second call removes
// nothing.
void EndScreen::remover() {
    if (ender_ && armed_) ender_->removeEventListener(rt::Ev::TouchBegin, &screen_, kControlsKey);
    armed_ = false;
}

// From frame 1 the overlay's own method does the work; for a later start the amount is written and
// the clip played directly. Without an overlay the animation is skipped, but no credit is lost, as
// callers pay separately.
void EndScreen::playCredit(const std::string& amount, int fromFrame) {
    the_game* main = screen_.main_class;
    if (!main || !main->ammo) return;
    if (fromFrame <= 1) {
        main->ammo->playMoneyAnim(amount);
        return;
    }
    if (auto t = main->ammo->find<rt::TextField>("moneyAnim.anim.money")) t->setText(amount);
    if (auto anim = main->ammo->find<rt::Clip>("moneyAnim")) anim->playFrom(fromFrame);
}

void EndScreen::update() {
    if (!ender_) return;
    // Putting the animation back on its rest frame at the end of this block makes the credit show
    // once per run; left on kAnimCredit, it would start again at the next update.
    if (anim_ && anim_->currentFrame() == kAnimCredit) {
        rt::log("ENDER ANIM AT 50!************");
        // The video is offered on the win page only, not after a negative reward, and once enough
        // wins have been counted.
        if (settings_.bonusVideo && ender_->currentFrame() == kWinPage && scene_ && scene_->money >= 0 &&
            globalVar::showBonusNum >= 2)
            if (auto offer = clip("img_bonus")) offer->setVisible(true);
        playCredit("+" + std::to_string(earning), 1);
        anim_->showFrame(kAnimRest);
    }
    if (picker_) {
        // The frame is read once and the first matching pair ends the search, so a frame just
        // shown is not replaced again in the same update.
        const int f = picker_->frame();
        for (const auto& [from, to] : settings_.picker.everyFrame)
            if (f == from) {
                picker_->showFrame(to);
                break;
            }
    }
}

void EndScreen::backKey() {
    the_game* main = screen_.main_class;
    // Overlay page 1 means that no credit page is open; a missing overlay counts as page 1 as
    // well.
    const int page = main && main->ammo ? main->ammo->currentFrame() : 1;
    const bool hintOpen = hint_ && hint_->isOpen();
    const bool pickerOpen = picker_ && picker_->backWouldClose();
    // The key leaves for the menu only when nothing is open on top. Otherwise it closes the picker
    // and the hint, whichever are open; with just an overlay page open, nothing is done here.
    if (page == 1 && !hintOpen && !pickerOpen) {
        call(hooks_.goToMenu);
        return;
    }
    if (pickerOpen) picker_->backKey();
    if (hintOpen) closeHint();
}

// ---------------------------------------------------------------------------
// the controls

void EndScreen::control(const std::string& name) {
    // Names not listed fall through to the picker at the end, so a new control needs its own
    // branch before that one.
    if (name == "cont") {
        call(hooks_.continueMission);
    } else if (name == "retry") {
        if (scene_ && !scene_->retryAllowed()) {
            // A mini-game's stake the credit no longer covers: no new game.
            play("ui_message");
            openCreditPage();
            return;
        }
        // Saved before the restart, so this attempt's counts and credit are stored first.
        globalVar::saveShared();
        call(hooks_.restartMission);
    } else if (name == "mainMenu") {
        call(hooks_.goToMenu);
    } else if (name == "rifle") {
        screen_.launchRifle();
    } else if (name == "btn_photo") {
        photo_.show();
    } else if (name == "btn_hint") {
        if (hint_) hint_->open();
    } else if (name == "btn_buy") {
        if (hint_) hint_->buy();
    } else if (name == "btn_watch") {
        if (hint_) hint_->watch();
    } else if (name == "btn_back") {
        closeHint();
        play("ui_back");
    } else if (name == "btn_credit") {
        openCreditPage();
    } else if (name == "btn_close") {
        closeMessage();
    } else if (name == "bonusVideo") {
        offerVideo();
    } else if (name == "btn_closeLoading") {
        closeVideoBox();
    } else if (name == "pick") {
        // The frame test ignores a `pick` tap while the picker shows some other frame, such as an
        // open page.
        if (picker_ && picker_->frame() == settings_.picker.pickFrame) picker_->open(settings_.picker.page);
    } else if (picker_) {
        picker_->handle(name);  // gun1 .. gun3
    }
}

// --- the hint box

bool EndScreen::hasHint() const { return hint_ && hint_->available(); }

// A scene without a hint shows no hint control.
void EndScreen::showHintControl() {
    // ender_ is used without a test: callers must have checked it, as showWin and showFail do on
    // entry.
    if (auto button = ender_->find("btn_hint")) button->setVisible(hasHint());
}

void EndScreen::closeHint() {
    if (hint_) hint_->close();
}

void EndScreen::openCreditPage() {
    // The overlay is rebuilt first, because page 2 has to be set on the new one; a page set
    // earlier would go with the old overlay.
    recreateOverlay();
    if (screen_.main_class && screen_.main_class->ammo) screen_.main_class->ammo->showFrame(2);
    if (hint_) hint_->hideMessage();
}

void EndScreen::closeMessage() {
    // Goes on only if hideMessage reports true, so a stray tap neither plays the sound nor turns
    // the overlay back to page 1.
    if (!hint_ || !hint_->hideMessage()) return;
    play("ui_back");
    if (screen_.main_class && screen_.main_class->ammo) screen_.main_class->ammo->showFrame(1);
}

// --- the bonus video

void EndScreen::offerVideo() {
    // Only asks for the video and shows the box on frame 2; the credit is paid in rewardBonus.
    play("ui_tap");
    if (auto box = clip("img_loading")) {
        box->setVisible(true);
        box->showFrame(2);
    }
    if (root_clip* root = screen_.main_class ? screen_.main_class->root() : nullptr)
        root->adRewardShow("bonus");
    else
        rt::log("END SCREEN - > no root clip to show the bonus video");
}

void EndScreen::hideVideoBox() {
    if (auto box = clip("img_loading")) {
        box->showFrame(1);
        box->setVisible(false);
    }
}

void EndScreen::closeVideoBox() {
    play("ui_back");
    hideVideoBox();
    // Closing the box also withdraws the offer, so the video cannot be started again from that
    // button.
    if (auto offer = clip("img_bonus")) offer->setVisible(false);
}

// Pays the video's reward apart from the mission's: `earning` is left alone, and the animation
// gets the reward's own amount and starts at frame 2.
void EndScreen::rewardBonus() {
    globalVar::showBonusNum = -1;
    play("ui_purchase");
    credit::earn(root_clip::kBonusReward);
    playCredit("+" + std::to_string(root_clip::kBonusReward), 2);
    if (auto offer = clip("img_bonus")) offer->setVisible(false);
    hideVideoBox();
    // Stored at once, as the credit video's reward is.
    globalVar::saveShared();
}

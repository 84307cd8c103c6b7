/*
 * Sells one line of hint text through a box whose current frame is its whole state, so nothing
 * else records whether it is open or bought. The box is looked up on the page at each call, and a
 * missing page or box turns the box's actions into no-ops. Opening and buying both ask available()
 * first, so no credit is spent without a line to show.
 */
#include "play/hint_box.hpp"

#include "runtime/device/device.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/analytics.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/credit.hpp"

namespace {
void play(const char* sound) { rt::Sound(sound).play(); }
}  // namespace

HintBox::HintBox(the_game* main, rt::Ptr<rt::Clip> page, Values values)
    : main_(main), page_(std::move(page)), values_(std::move(values)) {}

rt::Ptr<rt::Clip> HintBox::box() const { return page_ ? page_->find<rt::Clip>("hint") : rt::Ptr<rt::Clip>(); }

std::string HintBox::text(const std::string& element, int index) const {
    return main_ ? main_->myXML.text(element, index) : std::string();
}

void HintBox::setText(const std::string& path, const std::string& value) const {
    if (auto b = box())
        if (auto t = b->find<rt::TextField>(path)) t->setText(value);
}

bool HintBox::available() const {
    if (!main_ || !values_.line) return false;
    // The index is asked for afresh at each call, so it may change while the box exists; -1 or an
    // index equal to the count gives false.
    const int n = values_.line();
    return n >= 0 && n < main_->myXML.count("hint");
}

bool HintBox::isOpen() const {
    auto b = box();
    return b && b->currentFrame() != 1;
}

void HintBox::open() {
    auto b = box();
    if (!b || !available()) return;
    play("ui_tap");
    if (main_) main_->setX(kViewX);
    // The frame is switched before its texts are filled in, because setText silently skips a field
    // it cannot find.
    b->showFrame(2);
    setText("txt_num", "-" + std::to_string(values_.price));
    setText("txt_buy", text("premiumChoose", 3));
    setText("txt_title1", text("hintTitle", 0));
    setText("txt_warn", text("hintWarn", 0));
    setText("txt_watch", text("watch", 0));
}

bool HintBox::buy() {
    auto b = box();
    if (!b || !available()) return false;
    // The credit is taken here, before the hint shows; with price 1000 the overlay then plays
    // "-1000".
    if (credit::spend(values_.price)) {
        b->showFrame(3);
        play("ui_purchase");
        if (main_ && main_->ammo) main_->ammo->playMoneyAnim("-" + std::to_string(values_.price), 2);
        setText("txt_hint", text("hint", values_.line()));
        return true;
    }
    // Too little credit leaves the box on its current frame, with the message over it.
    play("ui_message");
    if (auto msg = b->find<rt::Clip>("msg")) msg->showFrame(2);
    setText("msg.title1", text("error", 11));
    setText("msg.title2", text("error", 12));
    return false;
}

void HintBox::close() {
    auto b = box();
    if (!b) return;
    // Put away before the box closes, so the message is not still up at the next opening.
    hideMessage();
    b->showFrame(1);
}

void HintBox::watch() {
    gui_analytics::setAnalytics("social_walkthrough");
    rt::device::openURL(rt::device::setting("walkthrough_url"));
    play("ui_tap");
    close();
}

bool HintBox::hideMessage() {
    auto b = box();
    auto msg = b ? b->find<rt::Clip>("msg") : rt::Ptr<rt::Clip>();
    if (!msg || msg->currentFrame() != 2) return false;
    msg->showFrame(1);
    return true;
}

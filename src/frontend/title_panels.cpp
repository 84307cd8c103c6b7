/*
 * Runs the side panels of the title screen: two more-games offers, credits, merchandise, social
 * links, news and the drifting leaves. stageAdd() puts everything in its closed state and starts
 * the two picture downloads; a more-games button appears only once its picture has arrived. Taps
 * come in through clicked(), which reports whether a panel used them. Credits, merchandise and
 * news borrow the device keys from the title screen with takeKey() and must return them with
 * giveKey(), so one of them has to close before another opens. remove() cancels the downloads and
 * takes off the listeners.
 */
#include "frontend/title_panels.hpp"

#include <cctype>

#include "frontend/title_screen.hpp"
#include "runtime/device/device.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/analytics.hpp"
#include "shell/credits_list.hpp"
#include "shell/screen_manager.hpp"
#include "texts/localisation.hpp"

namespace {

const char* const kLeaves = "splash.leavesUpdate";
const char* const kCreditsKey = "splash.creditsKeypress";
const char* const kMerchKey = "splash.merchKeypress";
const char* const kNewsKey = "splash.newsKeypress";
const char* const kNewsTap = "splash.newsTapped";

void tapSound() { rt::Sound("ui_tap").play(); }

// The buttons that only open an address: no sound, no event.
struct Link {
    // The address is looked up under the setting's name at the moment of the tap, so the table
    // holds no addresses itself.
    const char* control;
    const char* setting;
};
const Link kLinks[] = {
    {"buttonZembra", "developer_url"},
    {"buttonPexa", "publisher_url"},
    {"buttonTwitter", "social_microblog_url"},
    {"buttonFacebook", "social_network_url"},
    {"buttonYoutube", "social_video_url"},
    {"buttonInstagram", "social_photos_url"},
    {"buttonTwitter2", "publisher_microblog_url"},
    {"buttonFacebook2", "publisher_network_url"},
};
// The buttons that the social menu shows and hides together. Their addresses come from kLinks, so
// a button added here needs a row there as well.
const char* const kSocialLinks[] = {"buttonFacebook", "buttonTwitter",   "buttonYoutube",
                                    "buttonInstagram", "buttonFacebook2", "buttonTwitter2"};

// The leaves layers in pairs, with their steps per frame.
struct LeavesPair {
    // Both layers move left by dx and turn alike, but their vertical steps are opposite, so they
    // drift apart until a wrap puts a layer back at wrapY.
    const char *first, *second;
    double dx, dyFirst, dySecond, rotation, wrapY;
};
const LeavesPair kLeavesPairs[] = {
    {"fx1", "fx2", -15, -1, 1, -0.2, 100},
    {"sfx1", "sfx2", -8, -0.5, 0.5, -0.1, 50},
    {"ssfx1", "ssfx2", -4, -0.2, 0.2, -0.1, 0},
};

// The credits page's own content: the two firms, their addresses and people.
const char* const kDeveloper = "ZEMBRA GAMES";
const char* const kPublisher = "GREYFELL PUBLISHING";
const char* const kTools = "C++, SDL2, libcurl, SQLite, pugixml";
constexpr int kNoAddress = 8;  // credits: the word shown where no address is set

// The built-in addresses are stand-ins on the reserved example domains, to
// be shown to nobody: a settings file names the real ones.
bool placeholderAddress(const std::string& address) {
    // The host starts after an "@" for a mail address, after "://" for a web address, and at the
    // beginning for a bare name.
    const size_t at = address.find('@');
    const size_t scheme = address.find("://");
    const size_t from = at != std::string::npos ? at + 1 : scheme != std::string::npos ? scheme + 3 : 0;
    // With no delimiter after the host, find_first_of() returns npos; the count is then still far
    // larger than the string, and substr() stops at its end.
    std::string host = address.substr(from, address.find_first_of("/:?#", from) - from);
    // The cast to unsigned char is needed because std::tolower() is undefined for negative values,
    // which a plain char can hold.
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An empty setting counts as a placeholder too, so the credits show the plain word and not a
    // blank line.
    if (host.empty()) return true;
    for (const std::string domain : {"example.org", "example.com", "example.net"})
        if (host == domain || (host.size() > domain.size() + 1 &&
                               host.compare(host.size() - domain.size() - 1, std::string::npos, "." + domain) == 0))
            return true;
    return false;
}

}  // namespace

// The three arrays run in parallel: link i opens setting i and reports event i. Code tells the two
// panels apart by comparing addresses with kFirst, and a download callback keeps a reference, so
// these objects must be passed by reference and never copied.
const TitlePanels::MoreGames TitlePanels::kFirst{
    "more_games",
    "button_MoreGames",
    "button_MoreGamesClose",
    {"button_MoreGames_A", "button_MoreGames_B", "button_MoreGames_C"},
    {"more_games_a_url", "more_games_b_url", "more_games_c_url"},
    {"social_moregamesA", "social_moregamesB", "social_moregamesC"},
    "more_games_image_url",
    &TitlePanels::showMoreGames,
    &TitlePanels::image,
};
const TitlePanels::MoreGames TitlePanels::kSecond{
    "img_PexaGames",
    "button_PexaGames",
    "button_PexaGamesClose",
    {"button_PexaGames_A", "button_PexaGames_B", "button_PexaGames_C"},
    {"publisher_games_a_url", "publisher_games_b_url", "publisher_games_c_url"},
    {"social_pexagamesA", "social_pexagamesB", "social_pexagamesC"},
    "publisher_games_image_url",
    &TitlePanels::showPexaGames,
    &TitlePanels::image2,
};

TitlePanels::TitlePanels(splash& screen) : s_(screen) {}

rt::Ptr<rt::Node> TitlePanels::node(const std::string& name) const { return s_.findDeep(name); }
rt::Ptr<rt::Clip> TitlePanels::clip(const std::string& name) const { return node(name).as<rt::Clip>(); }

// A name that is missing from the screen is ignored, so callers can hide a whole list without
// checking it first.
void TitlePanels::show(const std::string& name, bool on) const {
    if (auto n = node(name)) n->setVisible(on);
}

// A missing node counts as not shown, which is what lets callers use a true result as proof that
// the node exists.
bool TitlePanels::shown(const std::string& name) const {
    auto n = node(name);
    return n && n->visible();
}

void TitlePanels::setText(const std::string& path, const std::string& text) const {
    if (auto t = s_.find<rt::TextField>(path)) t->setText(text);
}

void TitlePanels::openSetting(const char* key) { rt::device::openURL(rt::device::setting(key)); }

// Every frame but the closed one counts as open, including those of the slide, so the panel holds
// the keys from the moment it starts to move.
bool TitlePanels::merchOpen() const {
    auto m = clip("merch");
    return m && m->currentFrame() != kMerchClosed;
}
bool TitlePanels::newsOpen() const { return shown("img_news"); }
bool TitlePanels::creditsOpen() const { return shown("credits"); }

// ---------------------------------------------------------------------------
// stage add

void TitlePanels::stageAdd() {
    // Both offers start hidden and stay so if their download fails; pictureArrived() is what
    // brings up the button.
    hideMoreGames(kFirst);
    hideMoreGames(kSecond);
    startPicture(kFirst);
    startPicture(kSecond);
    placeLeaves();
    show("button_MerchClose", false);
    show("button_MerchBuy", false);
    show("buttonSocials", true);
    for (const char* b : kSocialLinks) show(b, false);
    show("buttonX", false);
    if (auto g = clip("socials")) g->playFrom(kSocialsClose);
    show("img_news", false);
    show("credits", false);
    show("cred_back", false);
    fillCredits();
}

void TitlePanels::refreshTexts() {
    // The flag is cleared when the first picture cannot be loaded, and the caption then belongs to
    // a panel that stays hidden.
    if (showMoreGames) setText("more_games.img.txt", s_.main_class->myXML.text("moregames", 0));
    fillCredits();
}

void TitlePanels::remove() {
    // The callbacks hold a pointer to this object, so the downloads are cancelled before the
    // pictures and listeners go.
    for (auto* d : {&loader_, &loader2_, &newsLoader_}) d->cancel();
    for (auto* pic : {&image, &image2}) {
        if (*pic && (*pic)->parent()) (*pic)->parent()->removeChild(*pic);
        pic->reset();
    }
    s_.removeEventListener(rt::Ev::EnterFrame, kLeaves);
    auto st = rt::stage();
    // All three are removed without asking which panel is open. Unlike giveKey(), this does not
    // register the title screen's own key again, since the screen is being taken down.
    for (const char* k : {kCreditsKey, kMerchKey, kNewsKey}) st->removeEventListener(rt::Ev::KeyDown, &s_, k);
    if (auto news = node("img_news")) news->removeEventListener(rt::Ev::Click, kNewsTap);
}

// ---------------------------------------------------------------------------
// taps

// Only while the title screen or one of these panels owns the keys: not
// through the new-game warning, the language picker, the settings screen
// or the story intro.
bool TitlePanels::clicked(const std::string& n) {
    if (!s_.keypressOn && !merchOpen() && !newsOpen() && !creditsOpen()) return false;
    // The two offers are asked first. They also claim taps they do not act on, so such a tap goes
    // no further.
    if (tappedMoreGames(kFirst, n) || tappedMoreGames(kSecond, n)) return true;
    for (const Link& l : kLinks)
        if (n == l.control) {
            openSetting(l.setting);
            return true;
        }
    if (n == "btn_news") {
        openNews();
    } else if (n == "buttonCredits") {
        openCredits();
    } else if (n == "cred_back") {
        closeCredits();
    } else if (n == "button_Merch") {
        toggleMerch();
    } else if (n == "button_MerchClose") {
        closeMerch();
    } else if (n == "button_MerchBuy") {
        openSetting("merchandise_url");
        gui_analytics::setAnalytics("social_merch");
        closeMerch();
    } else if (n == "buttonSocials") {
        openSocials();
    } else if (n == "buttonX") {
        closeSocials();
    } else {
        // Tells the caller that the tap belongs to none of these panels.
        return false;
    }
    return true;
}

// A panel takes the device keys from the title screen (the back key only,
// or every key) until it closes.
void TitlePanels::takeKey(const char* key, bool everyKey, void (TitlePanels::*close)()) {
    // The title screen's handler goes first, otherwise one press would reach both it and the
    // panel.
    s_.keyRemover();
    rt::stage()->addEventListener(rt::Ev::KeyDown, &s_, key, [this, everyKey, close](rt::Event& e) {
        if (!everyKey && e.keyCode != rt::key::Back) return;
        // Consumed before closing, because the close method leads to giveKey(), which registers
        // the title screen's handler again during the same press.
        e.consume();
        (this->*close)();
    });
}

void TitlePanels::giveKey(const char* key) {
    rt::stage()->removeEventListener(rt::Ev::KeyDown, &s_, key);
    s_.addKeypress();
}

// ---------------------------------------------------------------------------
// more games

void TitlePanels::hideMoreGames(const MoreGames& p) {
    for (const char* n : {p.open, p.close, p.clip}) show(n, false);
    for (const char* n : p.links) show(n, false);
}

void TitlePanels::startPicture(const MoreGames& p) {
    const std::string url = rt::device::setting(p.pictureSetting);
    // The handle is kept so that remove() can cancel the download, one for each offer. The byte,
    // time and side limits bound what a picture from the network may cost.
    rt::net::Download& d = &p == &kFirst ? loader_ : loader2_;
    d = rt::net::fetchPicture(
        url, {kMaxPictureBytes, kPictureTimeoutMs}, {kMaxPictureSide, kMaxPictureSide},
        [this, &p, url](const rt::net::PictureResult& r) { pictureArrived(p, r, url); }, &s_);
}

void TitlePanels::pictureArrived(const MoreGames& p, const rt::net::PictureResult& r, const std::string& url) {
    if (!r.ok) {
        rt::log("error occured with " + rt::forLog(url, 120) + ": " + r.error);
        // From here on the offer counts as unavailable, and refreshTexts() skips the caption of
        // the first one.
        this->*p.available = false;
        hideMoreGames(p);
        return;
    }
    if (&p == &kFirst) rt::log("completeHandler EVENT *****");
    // An offer switched off while its picture was on the way gets neither a picture nor a button.
    if (!(this->*p.available)) return;
    auto bmp = rt::make<rt::Bitmap>(r.bitmap);
    // The smaller ratio fits the whole picture into the box and keeps its shape. For a 400 by 300
    // box, an 800 by 300 picture has ratios 0.5 and 1, so it is drawn at 400 by 150.
    const double scale = std::min(kPictureW / r.bitmap->width(), kPictureH / r.bitmap->height());
    bmp->setScaleX(scale);
    bmp->setScaleY(scale);
    bmp->setPosition(kPictureX, kPictureY);
    // Added hidden; openMoreGames() reveals it. The button shown below therefore always has a
    // picture behind it when it first appears.
    bmp->setVisible(false);
    bmp->setName(&p == &kFirst ? "image" : "image2");
    s_.addChild(bmp);
    this->*p.picture = bmp;
    show(p.clip, true);
    show(p.open, true);
    if (&p == &kFirst) {
        if (auto c = clip(p.clip)) c->playFrom(1);
        setText("more_games.img.txt", s_.main_class->myXML.text("moregames", 0));
    }
}

// The close button's visibility is the only record of the open state, so opening and closing have
// to switch it every time.
bool TitlePanels::moreGamesOpen(const MoreGames& p) const { return shown(p.close); }

bool TitlePanels::tappedMoreGames(const MoreGames& p, const std::string& n) {
    if (n == p.open) {
        auto m = clip("merch");
        // Opens only while the merchandise panel rests on its closed frame; a screen without that
        // clip counts as closed. The tap is claimed either way.
        if (shown(p.clip) && (!m || m->currentFrame() == kMerchClosed)) openMoreGames(p);
        return true;
    }
    if (n == p.close) {
        if (shown(p.clip)) closeMoreGames(p, true);
        return true;
    }
    for (size_t i = 0; i < p.links.size(); ++i)
        if (n == p.links[i]) {
            openSetting(p.linkSettings[i]);
            gui_analytics::setAnalytics(p.events[i]);
            // Following a link also closes the offer, so the title screen is back in its resting
            // state when the player returns.
            closeMoreGames(p, true);
            return true;
        }
    return false;
}

void TitlePanels::openMoreGames(const MoreGames& p) {
    auto pic = this->*p.picture;
    // No picture, no panel: without it the buttons would appear around an empty space.
    if (!pic) return;
    show(p.open, false);
    show(p.close, true);
    for (const char* n : p.links) show(n, true);
    tapSound();
    pic->setVisible(true);
    // Set to the starting height at once, so the picture does not show for a moment at the place
    // where the last slide ended.
    pic->setY(kPictureFromY);
    rt::Tween::start(pic, rt::Prop::Y, rt::ease::back(rt::EaseDir::Out, kOpenOvershoot), kPictureFromY, kPictureY,
                     kOpenSeconds);
    // The picture was added to the screen late and would cover the buttons. Moving each to the
    // last child index draws it above its siblings; the third link is moved last and ends on top.
    for (const char* n : {p.close, p.links[0], p.links[1], p.links[2]})
        if (auto b = node(n); b && b->parent()) b->parent()->setChildIndex(b, b->parent()->numChildren() - 1);
}

// The back key passes false and closes in silence, taps pass true. The picture is only hidden, so
// the next opening needs no new download.
void TitlePanels::closeMoreGames(const MoreGames& p, bool withSound) {
    if (withSound) tapSound();
    if (auto pic = this->*p.picture) pic->setVisible(false);
    show(p.open, true);
    show(p.close, false);
    for (const char* n : p.links) show(n, false);
}

void TitlePanels::backKey() {
    if (moreGamesOpen(kFirst)) closeMoreGames(kFirst, false);
    if (moreGamesOpen(kSecond)) closeMoreGames(kSecond, false);
}

// ---------------------------------------------------------------------------
// leaves

void TitlePanels::placeLeaves() {
    auto fx1 = node("fx1"), fx2 = node("fx2"), sfx1 = node("sfx1"), sfx2 = node("sfx2");
    auto ssfx1 = node("ssfx1"), ssfx2 = node("ssfx2");
    // All six layers are required. If one is missing the frame listener is never added and the
    // leaves stay still.
    if (!fx1 || !fx2 || !sfx1 || !sfx2 || !ssfx1 || !ssfx2) return;
    fx1->setX(0);
    // Measured before the scale is set below, so the offset is the width as it stood before
    // scaling; swapping the steps could change the gap between the layers.
    fx2->setX(fx1->width());
    for (auto& l : {fx1, fx2}) {
        l->setScaleX(1.5);
        l->setScaleY(1.5);
    }
    sfx1->setX(0);
    sfx2->setX(sfx1->width());
    ssfx2->setX(ssfx1->width());
    s_.addEventListener(rt::Ev::EnterFrame, kLeaves, [this](rt::Event&) { leavesUpdate(); });
}

// A leaves layer found by name, looked up again only once the one found
// before has left the title screen's tree (made afresh, or taken away).
rt::Ptr<rt::Node> TitlePanels::leaves(size_t i, const char* name) {
    // The cache holds weak references and so does not keep a discarded layer alive. The contains()
    // test also rejects a layer that something else still holds after it has left the screen.
    if (rt::Ptr<rt::Node> l{leaves_[i].lock()}; l && s_.contains(l)) return l;
    rt::Ptr<rt::Node> l = node(name);
    leaves_[i] = l.shared();
    return l;
}

void TitlePanels::leavesUpdate() {
    // One cache slot for each layer. Adding a pair to the table without enlarging leaves_ fails to
    // compile and cannot write past its end.
    static_assert(std::size(kLeavesPairs) * 2 == std::tuple_size_v<decltype(leaves_)>);
    size_t i = 0;
    for (const LeavesPair& p : kLeavesPairs) {
        // The slot index advances for both layers before the test below, so a missing pair does
        // not shift the slots of the pairs after it.
        auto a = leaves(i++, p.first), b = leaves(i++, p.second);
        if (!a || !b) continue;
        a->setX(a->x() + p.dx);
        b->setX(b->x() + p.dx);
        a->setY(a->y() + p.dyFirst);
        b->setY(b->y() + p.dySecond);
        a->setRotation(a->rotation() + p.rotation);
        b->setRotation(b->rotation() + p.rotation);
        // At most one layer of the pair wraps per frame.
        for (auto& l : {a, b}) {
            // A layer wraps once it is more than its own width to the left. With width 1000 and a
            // step of -15, x goes from -995 to -1010 and is set to 1000. The turn and height it
            // gathered on the way are reset, or they would grow with each pass.
            if (l->x() < -l->width()) {
                l->setRotation(0);
                l->setX(l->width());
                l->setY(p.wrapY);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// credits

void TitlePanels::openCredits() {
    // closeMerch() hands the keys back first, so takeKey() below finds the title screen as their
    // owner.
    if (merchOpen()) closeMerch();
    show("credits", true);
    show("cred_back", true);
    tapSound();
    takeKey(kCreditsKey, false, &TitlePanels::closeCredits);
}

void TitlePanels::closeCredits() {
    // Without this test a stray call would register the title screen's key again although no panel
    // had taken it.
    if (!creditsOpen()) return;
    show("credits", false);
    show("cred_back", false);
    tapSound();
    giveKey(kCreditsKey);
}

TitlePanels::CreditTexts TitlePanels::creditTexts(const game::Localisation& x) {
    auto credits = [&](int i) { return x.text("credits", i); };
    // What the settings hold, or a plain word where they hold no real address.
    auto address = [&](const char* key) {
        const std::string a = rt::device::setting(key);
        // Both the web and the mail address go through this, so an unset one appears as the word
        // from the credits texts.
        return placeholderAddress(a) ? credits(kNoAddress) : a;
    };
    // The roles and names of the intro's credit captions.
    auto intro = [&](int i) { return x.text("intro", i); };
    // Three blocks for three text fields, in the order web, publisher, developer. The first joins
    // address, support mail and tools under translated headings; the other two get their team
    // lists from the credits helpers.
    return {credits(0) + ":\n" + address("publisher_url") + "\n" + credits(1) + ":\n" + address("support_mail") +
                "\n\n" + credits(2) + "\n\n" + credits(3) + ":\n" + kTools,
            credits::publisherTeam(x, kPublisher),
            std::string(kDeveloper) + ":\n\n" + credits::developerTeam(x, {intro(7), intro(5), intro(3)})};
}

// Run at stage add and again from refreshTexts(), so the blocks are built afresh from the texts
// current at that moment.
void TitlePanels::fillCredits() {
    const CreditTexts t = creditTexts(s_.main_class->myXML);
    setText("credits.txt_ver", "v" + rt::device::appVersion());
    setText("credits.txt_web", t.web);
    setText("credits.txt_pexa", t.publisher);
    setText("credits.txt_zembra", t.developer);
}

// ---------------------------------------------------------------------------
// merchandise

// Opens from frame 1, closes from frame 20; while it slides it does nothing.
void TitlePanels::toggleMerch() {
    auto m = clip("merch");
    if (!m) return;
    if (m->currentFrame() == kMerchClosed) {
        // Once the clip leaves its closed frame merchOpen() turns true, and until it reaches
        // kMerchOpen another tap on the button matches neither branch.
        m->playFrom(kMerchClosed);
        show("button_MerchClose", true);
        show("button_MerchBuy", true);
        takeKey(kMerchKey, false, &TitlePanels::closeMerch);
    } else if (m->currentFrame() == kMerchOpen) {
        closeMerch();
    }
}

void TitlePanels::closeMerch() {
    // Jumps straight to the closed frame with no slide back, so merchOpen() is false as soon as
    // this has run, and the credits or news can open right after.
    if (auto m = clip("merch")) m->showFrame(kMerchClosed);
    show("button_MerchClose", false);
    show("button_MerchBuy", false);
    giveKey(kMerchKey);
}

// ---------------------------------------------------------------------------
// social links

void TitlePanels::openSocials() {
    tapSound();
    if (auto g = clip("socials")) g->playFrom(kSocialsOpen);
    show("buttonSocials", false);
    for (const char* b : kSocialLinks) show(b, true);
    show("buttonX", true);
}

void TitlePanels::closeSocials() {
    if (auto g = clip("socials")) g->playFrom(kSocialsClose);
    show("buttonSocials", true);
    for (const char* b : kSocialLinks) show(b, false);
    show("buttonX", false);
}

// ---------------------------------------------------------------------------
// news

void TitlePanels::openNews() {
    auto news = node("img_news");
    if (!news) return;
    // As for the credits, the merchandise panel must give back the keys before this panel takes
    // them.
    if (merchOpen()) closeMerch();
    tapSound();
    news->setVisible(true);
    news->addEventListener(rt::Ev::Click, kNewsTap, [this](rt::Event& e) { newsTapped(e); });
    // Unlike the other panels, this one closes on any key, not just the back key.
    takeKey(kNewsKey, true, &TitlePanels::closeNews);
    const std::string url = rt::device::setting("news_image_url");
    // Drops a request left from an earlier opening, so that one download at most can fill the
    // panel.
    newsLoader_.cancel();
    newsLoader_ = rt::net::fetchPicture(
        url, {kMaxPictureBytes, kPictureTimeoutMs}, {kMaxPictureSide, kMaxPictureSide},
        [this, url](const rt::net::PictureResult& r) {
            if (!r.ok) {
                rt::log("error occured with " + rt::forLog(url, 120) + ": " + r.error);
                // The panel has nothing to show without its picture, so a failure closes it and
                // returns the keys.
                closeNews();
                return;
            }
            auto panel = node("img_news");
            if (!panel) return;
            // A new picture replaces the one of an earlier opening.
            if (newsImage && newsImage->parent()) newsImage->parent()->removeChild(newsImage);
            newsImage = rt::make<rt::Bitmap>(r.bitmap);
            newsImage->setName("news_picture");
            const double scale = std::min(kNewsW / r.bitmap->width(), kNewsH / r.bitmap->height());
            newsImage->setScaleX(scale);
            newsImage->setScaleY(scale);
            // Half the scaled size is taken from the centre to get the top left corner: a 400 wide
            // picture at scale 0.5 is 200 wide and starts 100 left of the centre.
            newsImage->setPosition(kNewsCentreX - r.bitmap->width() * scale / 2,
                                   kNewsCentreY - r.bitmap->height() * scale / 2);
            // Under the panel's buttons, over its frame.
            auto close = panel->find("btn_close");
            // Taking the close button's index pushes that button one place up, so it stays above
            // the picture and can still be tapped.
            if (close)
                panel->addChildAt(newsImage, panel->getChildIndex(close));
            else
                panel->addChild(newsImage);
        },
        &s_);
}

void TitlePanels::newsTapped(rt::Event& e) {
    const std::string n = e.target ? e.target->name() : std::string();
    // Taps on other parts, the picture included, leave the panel open.
    if (n == "btn_close" || n == "back_out") {
        closeNews();
    } else if (n == "btn_action") {
        openSetting("news_url");
        closeNews();
    }
}

// Every way the panel closes plays the tap sound.
void TitlePanels::closeNews() {
    // Keeps a repeated close from playing the sound and returning the keys twice. It also proves
    // that img_news exists, which is why the node is used below without a test.
    if (!newsOpen()) return;
    tapSound();
    // A picture still on its way is dropped, so it cannot arrive in a panel that has been closed.
    newsLoader_.cancel();
    auto news = node("img_news");
    news->setVisible(false);
    news->removeEventListener(rt::Ev::Click, kNewsTap);
    giveKey(kNewsKey);
}

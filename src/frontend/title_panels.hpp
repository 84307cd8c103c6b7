// The title screen's outbound panels: the credits page, the news panel, the
// two more-games panels, the merchandise panel, the home-page and social
// buttons, and the drifting leaves behind them. They live in the title
// screen's art; the title screen hands them its stage add, its taps, its
// back key, its language refresh and its removal.
//
// The three pictures (news, more games, the publisher's games) are
// downloaded from addresses in the settings, https only and bounded in size
// and time (runtime/net); an address that is not set, or any failure, hides
// the panel (the news panel closes) and writes one line to the log. Every
// link opens its address from the settings in the system browser.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "runtime/net/download.hpp"
#include "runtime/rt.hpp"
#include "texts/localisation.hpp"

class splash;

class TitlePanels {
public:
    // Download bounds of the three pictures.
    static constexpr size_t kMaxPictureBytes = 2 * 1024 * 1024;
    static constexpr int kPictureTimeoutMs = 10000;
    static constexpr int kMaxPictureSide = 2048;
    // A more-games picture fills the stage at most; it opens from y -380 to
    // -320 (the stage's top) in 0.5 s.
    static constexpr double kPictureX = -568, kPictureY = -320, kPictureFromY = -380;
    static constexpr double kPictureW = 1136, kPictureH = 640;
    static constexpr double kOpenSeconds = 0.5, kOpenOvershoot = 1.7;
    // The news picture fits this frame of the panel, centred on it.
    static constexpr double kNewsW = 720, kNewsH = 380, kNewsCentreX = 0, kNewsCentreY = -20;
    static constexpr int kMerchClosed = 1, kMerchOpen = 20;
    static constexpr int kSocialsOpen = 2, kSocialsClose = 16;

    explicit TitlePanels(splash& screen);

    // The set-up of the title screen's stage add.
    void stageAdd();
    // A tap the title screen received; true when a panel's control took it.
    bool clicked(const std::string& name);
    // The title screen's back key: closes an open more-games picture, silently.
    void backKey();
    // After a language change: the first more-games label and the credits.
    void refreshTexts();
    // The title screen goes: downloads cancelled, pictures unloaded, the
    // leaves stopped, every listener of the panels removed.
    void remove();

    bool showMoreGames = true;  // the first more-games picture has not failed
    bool showPexaGames = true;  // the second one has not failed
    rt::Ptr<rt::Bitmap> image, image2;  // the two more-games pictures once arrived
    rt::Ptr<rt::Bitmap> newsImage;      // the news panel's picture
    bool merchOpen() const;
    bool newsOpen() const;
    bool creditsOpen() const;

    // The credits page's three texts in the document's language: the
    // addresses and tools, the publisher's team, the developer's team.
    struct CreditTexts {
        std::string web, publisher, developer;
    };
    static CreditTexts creditTexts(const game::Localisation& x);

private:
    // One more-games panel's values.
    struct MoreGames {
        const char* clip;       // the panel's clip, shown once its picture arrived
        const char* open;       // the button that shows the picture
        const char* close;      // the button that hides it
        std::array<const char*, 3> links, linkSettings, events;
        const char* pictureSetting;
        bool TitlePanels::*available;
        rt::Ptr<rt::Bitmap> TitlePanels::*picture;
    };
    static const MoreGames kFirst, kSecond;

    void hideMoreGames(const MoreGames& p);
    void startPicture(const MoreGames& p);
    void pictureArrived(const MoreGames& p, const rt::net::PictureResult& r, const std::string& url);
    void openMoreGames(const MoreGames& p);
    void closeMoreGames(const MoreGames& p, bool withSound);
    bool moreGamesOpen(const MoreGames& p) const;
    bool tappedMoreGames(const MoreGames& p, const std::string& name);

    void placeLeaves();
    void leavesUpdate();
    rt::Ptr<rt::Node> leaves(size_t i, const char* name);

    void openCredits();
    void closeCredits();
    void fillCredits();

    void toggleMerch();
    void closeMerch();

    void openSocials();
    void closeSocials();

    void openNews();
    void newsTapped(rt::Event& e);
    void closeNews();

    void takeKey(const char* key, bool everyKey, void (TitlePanels::*close)());
    void giveKey(const char* key);
    void openSetting(const char* key);

    rt::Ptr<rt::Node> node(const std::string& name) const;
    rt::Ptr<rt::Clip> clip(const std::string& name) const;
    void show(const std::string& name, bool on) const;
    bool shown(const std::string& name) const;
    void setText(const std::string& path, const std::string& text) const;

    splash& s_;
    rt::net::Download loader_, loader2_, newsLoader_;
    std::array<std::weak_ptr<rt::Node>, 6> leaves_;  // the layers as leavesUpdate last found them
};

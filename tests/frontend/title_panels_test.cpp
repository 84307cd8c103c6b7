// The title screen's panels: the more-games pictures served over https by a
// server the test starts on 127.0.0.1 (and their failures), the news panel,
// the credits page, merchandise, the social links, the home-page buttons and
// the drifting leaves; who owns the back key while each is open.
#include "frontend_fixture.hpp"

#include <algorithm>
#include <fstream>

#include "runtime/net/download.hpp"
#include "support/https_server.hpp"

namespace {

using Answer = testsupport::HttpsServer::Answer;

class Panels : public fronttest::FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        rt::device::setRecordURLs(true);
    }
    void TearDown() override {
        FrontTest::TearDown();
        srv.reset();
    }

    // A server for the pictures; `settings` name them by path.
    testsupport::TrustedServer& serve(const std::map<std::string, std::string>& paths) {
        srv = std::make_unique<testsupport::TrustedServer>(std::filesystem::path(h->dataDir()) / "net");
        std::map<std::string, std::string> settings;
        for (const auto& [key, path] : paths) settings[key] = srv->server.url(path);
        srv->useSettings(settings);
        return *srv;
    }
    std::string png(int w, int hgt) { return testsupport::pictureBytes(srv->dir, w, hgt, 0xFF3366AA); }
    // Lets the running downloads end, then delivers them with a frame.
    void arrive() {
        ASSERT_TRUE(h->runtime().transfers().waitFinished(10));
        h->frames(1);
    }
    bool shown(const std::string& name) const { return h->at(name)->visible(); }
    TitlePanels& panels() const { return title()->panels; }
    size_t errorLines() const {
        const auto& lines = h->runtime().log().lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("error occured with ") == 0; });
    }
    std::string lastURL() const {
        const auto& u = rt::device::openedURLs();
        return u.empty() ? "" : u.back();
    }

    std::unique_ptr<testsupport::TrustedServer> srv;
};

const char* const kPictureControls[] = {"button_MoreGamesClose", "button_MoreGames_A", "button_MoreGames_B",
                                        "button_MoreGames_C"};

TEST_F(Panels, TheTitleArtHoldsEveryPanelControl) {
    auto s = rt::Clip::make("splash");
    for (const char* n :
         {"buttonCredits", "credits.txt_ver", "credits.txt_web", "credits.txt_pexa", "credits.txt_zembra", "cred_back",
          "buttonZembra", "buttonPexa", "btn_news", "img_news.btn_close", "img_news.back_out", "img_news.btn_action",
          "more_games.img.txt", "button_MoreGames", "button_MoreGamesClose", "button_MoreGames_A",
          "button_MoreGames_B", "button_MoreGames_C", "img_PexaGames", "button_PexaGames", "button_PexaGamesClose",
          "button_PexaGames_A", "button_PexaGames_B", "button_PexaGames_C", "merch", "button_Merch",
          "button_MerchClose", "button_MerchBuy", "socials", "buttonSocials", "buttonX", "buttonFacebook",
          "buttonTwitter", "buttonYoutube", "buttonInstagram", "buttonFacebook2", "buttonTwitter2", "fx1", "fx2",
          "sfx1", "sfx2", "ssfx1", "ssfx2"})
        EXPECT_TRUE(s->find(n)) << n;
    EXPECT_EQ(s->at<rt::Clip>("merch")->totalFrames(), TitlePanels::kMerchOpen);
    EXPECT_GE(s->at<rt::Clip>("socials")->totalFrames(), TitlePanels::kSocialsClose);
    for (const char* l : {"fx1", "fx2", "sfx1", "sfx2", "ssfx1", "ssfx2"}) EXPECT_EQ(s->at(l)->className(), "fx_leaves2");
    // The credits page lies under its backdrop, which takes the taps over it.
    EXPECT_LT(s->getChildIndex(s->at("credits")), s->getChildIndex(s->at("cred_back")));
}

TEST_F(Panels, WithNoAddressSetThePicturePanelsStayHiddenAndNothingIsFetched) {
    titleWithSave();
    h->frames(1);
    EXPECT_FALSE(panels().showMoreGames);
    EXPECT_FALSE(panels().showPexaGames);
    for (const char* n : {"more_games", "button_MoreGames", "button_MoreGamesClose", "img_PexaGames",
                          "button_PexaGames", "button_PexaGames_A"})
        EXPECT_FALSE(shown(n)) << n;
    EXPECT_THROW(h->tap("button_MoreGames"), rt::testing::TapFailure);
    EXPECT_EQ(errorLines(), 2u);
    EXPECT_TRUE(h->logged("error occured with : no address set"));
    // A language change leaves the failed panel hidden and its label unwritten.
    h->at<rt::TextField>("more_games.img.txt")->setText("stale");
    h->tap("btn_lang");
    h->tap("lang.en");
    h->ms(splash::kLangRefreshMs);
    EXPECT_EQ(textOf("more_games.img.txt"), "stale");
    EXPECT_FALSE(shown("more_games"));
    // The news panel opens, finds no picture and closes at once, with a tap.
    const int taps = plays("ui_tap");
    h->tap("btn_news");
    EXPECT_TRUE(panels().newsOpen());
    h->frames(1);
    EXPECT_FALSE(panels().newsOpen());
    EXPECT_EQ(plays("ui_tap"), taps + 2);
    EXPECT_EQ(errorLines(), 3u);
    EXPECT_TRUE(title()->keypressOn);
}

TEST_F(Panels, TheMoreGamesPicturesArriveOpenCloseAndOpenTheirLinks) {
    auto& s = serve({{"more_games_image_url", "/more.png"}, {"publisher_games_image_url", "/pexa.png"}});
    s.server.answer("/more.png", Answer::ok(png(400, 300)));
    s.server.answer("/pexa.png", Answer::ok(png(200, 100)));
    titleWithSave();
    arrive();
    EXPECT_TRUE(h->logged("completeHandler EVENT *****"));
    EXPECT_EQ(errorLines(), 0u);
    ASSERT_TRUE(panels().image);
    ASSERT_TRUE(panels().image2);
    EXPECT_TRUE(shown("more_games"));
    EXPECT_TRUE(shown("button_MoreGames"));
    EXPECT_TRUE(shown("img_PexaGames"));
    EXPECT_EQ(textOf("more_games.img.txt"), "MORE GAMES");
    auto img = panels().image;
    EXPECT_EQ(img->parent().get(), title().get());
    EXPECT_FALSE(img->visible());
    EXPECT_DOUBLE_EQ(img->x(), -568);
    EXPECT_DOUBLE_EQ(img->scaleX(), 640.0 / 300);  // fits the stage, keeping its shape
    EXPECT_DOUBLE_EQ(panels().image2->scaleY(), 1136.0 / 200);

    // Opening: the picture slides down from y -380; its controls lie on top.
    int taps = plays("ui_tap");
    h->tap("button_MoreGames");
    EXPECT_EQ(plays("ui_tap"), taps + 1);
    EXPECT_TRUE(img->visible());
    EXPECT_DOUBLE_EQ(img->y(), TitlePanels::kPictureFromY);
    EXPECT_FALSE(shown("button_MoreGames"));
    const int top = title()->numChildren() - 1;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(shown(kPictureControls[i]));
        EXPECT_EQ(title()->getChildIndex(h->at(kPictureControls[i])), top - 3 + i);
    }
    h->ms(500);
    EXPECT_NEAR(img->y(), TitlePanels::kPictureY, 1e-6);
    // A link opens its page, sends its event and closes the panel.
    h->tap("button_MoreGames_B");
    EXPECT_EQ(lastURL(), rt::device::setting("more_games_b_url"));
    EXPECT_EQ(gui_analytics::received().back(), "social_moregamesB");
    EXPECT_FALSE(img->visible());
    EXPECT_TRUE(shown("button_MoreGames"));
    for (const char* n : kPictureControls) EXPECT_FALSE(shown(n)) << n;
    // The back key closes an open picture silently, and the title keeps the key.
    h->tap("button_MoreGames");
    taps = plays("ui_tap");
    EXPECT_TRUE(h->back());
    EXPECT_FALSE(img->visible());
    EXPECT_EQ(plays("ui_tap"), taps);
    EXPECT_TRUE(title()->keypressOn);
    // The second panel the same way, with its own links and events.
    h->tap("button_PexaGames");
    EXPECT_TRUE(panels().image2->visible());
    h->tap("button_PexaGames_C");
    EXPECT_EQ(lastURL(), rt::device::setting("publisher_games_c_url"));
    EXPECT_EQ(gui_analytics::received().back(), "social_pexagamesC");
    EXPECT_FALSE(panels().image2->visible());
    h->tap("button_PexaGames");
    h->tap("button_PexaGamesClose");
    EXPECT_FALSE(panels().image2->visible());

    // Neither opens while the merchandise panel slides or is open.
    h->tap("button_Merch");
    h->frames(3);
    h->tap("button_MoreGames");
    h->tap("button_PexaGames");
    h->frames(TitlePanels::kMerchOpen);
    EXPECT_EQ(frameOf("merch"), TitlePanels::kMerchOpen);
    h->tap("button_MoreGames");
    EXPECT_FALSE(img->visible());
    EXPECT_FALSE(panels().image2->visible());
    h->tap("button_MerchClose");
    h->tap("button_MoreGames");
    EXPECT_TRUE(img->visible());
    EXPECT_TRUE(h->back());

    // A language change writes the label again; the title's removal unloads.
    h->at<rt::TextField>("more_games.img.txt")->setText("stale");
    h->tap("btn_lang");
    h->tap("lang.en");
    h->ms(splash::kLangRefreshMs);
    EXPECT_EQ(textOf("more_games.img.txt"), "MORE GAMES");
    title()->remover();
    EXPECT_FALSE(panels().image);
    EXPECT_FALSE(img->parent());
    EXPECT_EQ(s.server.requests("/more.png"), 1);
}

TEST_F(Panels, APictureThatFailsHidesItsPanelWithOneLogLine) {
    auto& s = serve({{"more_games_image_url", "/gone.png"}, {"publisher_games_image_url", "/page.html"}});
    s.server.answer("/gone.png", Answer::code(404, "gone"));
    s.server.answer("/page.html", Answer::ok("<html>a page, not a picture</html>"));
    titleWithSave();
    arrive();
    EXPECT_FALSE(panels().showMoreGames);
    EXPECT_FALSE(panels().showPexaGames);
    EXPECT_FALSE(panels().image);
    EXPECT_FALSE(shown("more_games"));
    EXPECT_FALSE(shown("img_PexaGames"));
    EXPECT_EQ(errorLines(), 2u);
    EXPECT_TRUE(h->logged("error occured with " + s.server.url("/gone.png") + ": HTTP 404"));
    EXPECT_TRUE(h->logged("error occured with " + s.server.url("/page.html") + ": not a PNG or JPEG picture"));
}

// The title screen goes before its pictures arrive: nothing lands on it.
TEST_F(Panels, LeavingTheTitleCancelsItsDownloads) {
    auto& s = serve({{"more_games_image_url", "/slow.png"}, {"publisher_games_image_url", "/slow.png"}});
    s.server.answer("/slow.png", Answer::none());
    titleWithSave();
    h->tap("continueGame");
    arrive();
    h->frames(1);
    EXPECT_EQ(h->runtime().transfers().count(), 0u);
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(Panels, TheNewsPanelTakesEveryKeyAndItsPictureReplacesTheLastOne) {
    auto& s = serve({{"news_image_url", "/news.png"}});
    s.server.answer("/news.png", Answer::ok(png(360, 380)));
    titleWithSave();
    h->frames(1);
    int taps = plays("ui_tap");
    h->tap("btn_news");
    EXPECT_EQ(plays("ui_tap"), taps + 1);
    EXPECT_TRUE(panels().newsOpen());
    EXPECT_FALSE(title()->keypressOn);
    arrive();
    auto news = h->at("img_news");
    ASSERT_TRUE(panels().newsImage);
    EXPECT_EQ(panels().newsImage->parent().get(), news.get());
    EXPECT_LT(news->getChildIndex(panels().newsImage), news->getChildIndex(h->at("btn_close")));
    EXPECT_DOUBLE_EQ(panels().newsImage->scaleX(), 1.0);
    // The controls under the panel are covered.
    EXPECT_THROW(h->tap("buttonCredits"), rt::testing::TapFailure);
    // Any key closes it, not only the back key.
    taps = plays("ui_tap");
    EXPECT_TRUE(h->runtime().input().key('a'));
    EXPECT_FALSE(panels().newsOpen());
    EXPECT_EQ(plays("ui_tap"), taps + 1);
    EXPECT_TRUE(title()->keypressOn);
    // Each opening downloads again; the new picture replaces the old.
    h->tap("btn_news");
    arrive();
    int pictures = 0;
    for (int i = 0; i < news->numChildren(); ++i)
        if (news->getChildAt(i)->name() == "news_picture") ++pictures;
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(s.server.requests("/news.png"), 2);
    // The action opens the news page; the backdrop closes too.
    h->tap("btn_action");
    EXPECT_EQ(lastURL(), rt::device::setting("news_url"));
    EXPECT_FALSE(panels().newsOpen());
    h->tap("btn_news");
    h->tap("back_out");
    EXPECT_FALSE(panels().newsOpen());
    h->tap("btn_news");
    h->tap("btn_close");
    EXPECT_FALSE(panels().newsOpen());
    // Returned at once: the next back key is the title screen's.
    EXPECT_TRUE(h->back());
    EXPECT_TRUE(title()->keypressOn);
    EXPECT_EQ(errorLines(), 2u);  // only the more-games pictures, which have no address here
}

TEST_F(Panels, TheCreditsPageShowsItsTextsAndGivesTheKeyBack) {
    titleWithSave();
    EXPECT_FALSE(shown("credits"));
    EXPECT_FALSE(shown("cred_back"));
    EXPECT_EQ(textOf("credits.txt_ver"), "v" + rt::device::appVersion());
    EXPECT_EQ(title()->at<rt::TextField>("txt_ver")->text(), "v" + rt::device::appVersion());
    const std::string web = textOf("credits.txt_web");
    EXPECT_EQ(web.rfind("WEB:\nNOT AVAILABLE\nSUPPORT:\nNOT AVAILABLE\n", 0), 0u) << "no address set: " << web;
    EXPECT_NE(web.find("\n\nTHANK YOU FOR PLAYING!\n\nMADE WITH:\n"), std::string::npos) << web;
    const std::string pexa = textOf("credits.txt_pexa");
    EXPECT_EQ(pexa.rfind("PUBLISHED BY:\nGREYFELL PUBLISHING\n\nPRODUCER:\n", 0), 0u) << pexa;
    const size_t testers = pexa.find("TESTERS:");
    ASSERT_NE(testers, std::string::npos);
    EXPECT_EQ(std::count(pexa.begin() + testers, pexa.end(), '\n'), 14);
    const std::string zembra = textOf("credits.txt_zembra");
    EXPECT_NE(zembra.find(":\n\nWRITTEN AND DIRECTED BY:\nPetra Zell\n"), std::string::npos) << zembra;
    EXPECT_NE(zembra.find("\n\nART & ANIMATION BY\nRafe Dunmore\n"), std::string::npos) << zembra;
    EXPECT_NE(zembra.find("\n\nMUSIC & SOUND:\nSol Everly"), std::string::npos) << zembra;

    int taps = plays("ui_tap");
    h->tap("buttonCredits");
    EXPECT_TRUE(shown("credits"));
    EXPECT_TRUE(shown("cred_back"));
    EXPECT_EQ(plays("ui_tap"), taps + 1);
    EXPECT_THROW(h->tap("btn_news"), rt::testing::TapFailure);
    EXPECT_TRUE(h->back());  // the page's: it closes
    EXPECT_FALSE(shown("credits"));
    EXPECT_TRUE(title()->keypressOn);
    h->tap("buttonCredits");
    h->tap("cred_back");
    EXPECT_FALSE(shown("cred_back"));
    EXPECT_EQ(plays("ui_tap"), taps + 4);
    EXPECT_TRUE(h->back());  // the title screen's: nothing happens
    EXPECT_EQ(plays("ui_tap"), taps + 4);
    // The language refresh writes the texts again.
    h->at<rt::TextField>("credits.txt_pexa")->setText("stale");
    h->tap("btn_lang");
    h->tap("lang.en");
    h->ms(splash::kLangRefreshMs - 1);
    EXPECT_EQ(textOf("credits.txt_pexa"), "stale");
    h->ms(1);
    EXPECT_EQ(textOf("credits.txt_pexa"), pexa);
}

// The credits page shows the addresses the settings hold; where they hold
// none, or only a stand-in on an example domain, it shows a plain word.
TEST_F(Panels, TheCreditsPageShowsTheAddressesOfTheSettingsOrAPlainWord) {
    struct Case {
        std::string web, mail, shownWeb, shownMail;
    };
    const Case cases[] = {
        {"https://greyfell.test/en/", "help@greyfell.test", "https://greyfell.test/en/", "help@greyfell.test"},
        {"", "", "NOT AVAILABLE", "NOT AVAILABLE"},  // the built-in stand-in, no mail
        {"https://www.example.com/x", "support@mail.example.org", "NOT AVAILABLE", "NOT AVAILABLE"},
        {"https://EXAMPLE.NET:8080/", "a@example.com", "NOT AVAILABLE", "NOT AVAILABLE"},
        {"https://notexample.com/", "me@myexample.org", "https://notexample.com/", "me@myexample.org"},
    };
    titleWithSave();
    const std::filesystem::path file = std::filesystem::path(h->dataDir()) / "credits.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.web + " / " + c.mail);
        {
            std::ofstream out(file);
            out << "publisher_url = " << c.web << "\nsupport_mail = " << c.mail << "\n";
        }
        rt::device::setSettingsFile(file.string());
        panels().refreshTexts();
        EXPECT_EQ(textOf("credits.txt_web").rfind("WEB:\n" + c.shownWeb + "\nSUPPORT:\n" + c.shownMail + "\n\n", 0), 0u)
            << textOf("credits.txt_web");
    }
}

TEST_F(Panels, TheMerchandisePanelSlidesOpenAndClosesEveryWay) {
    titleWithSave();
    EXPECT_FALSE(shown("button_MerchBuy"));
    EXPECT_FALSE(shown("button_MerchClose"));
    h->tap("button_Merch");
    EXPECT_TRUE(shown("button_MerchBuy"));
    EXPECT_FALSE(title()->keypressOn);
    h->frames(5);
    const int sliding = frameOf("merch");
    EXPECT_GT(sliding, TitlePanels::kMerchClosed);
    h->tap("button_Merch");  // nothing while it slides
    EXPECT_EQ(frameOf("merch"), sliding);
    h->frames(TitlePanels::kMerchOpen);
    EXPECT_EQ(frameOf("merch"), TitlePanels::kMerchOpen);
    h->tap("button_Merch");  // open: closes
    EXPECT_EQ(frameOf("merch"), TitlePanels::kMerchClosed);
    EXPECT_FALSE(shown("button_MerchBuy"));
    EXPECT_TRUE(title()->keypressOn);
    // The back key closes it too.
    h->tap("button_Merch");
    EXPECT_TRUE(h->back());
    EXPECT_EQ(frameOf("merch"), TitlePanels::kMerchClosed);
    EXPECT_TRUE(title()->keypressOn);
    // Buying opens the page, sends the event and closes.
    h->tap("button_Merch");
    h->frames(TitlePanels::kMerchOpen);
    h->tap("button_MerchBuy");
    EXPECT_EQ(lastURL(), rt::device::setting("merchandise_url"));
    EXPECT_EQ(gui_analytics::received().back(), "social_merch");
    EXPECT_EQ(frameOf("merch"), TitlePanels::kMerchClosed);
    EXPECT_TRUE(title()->keypressOn);
}

TEST_F(Panels, TheSocialGroupOpensAndEveryLinkOpensItsPageSilently) {
    titleWithSave();
    const char* const links[] = {"buttonFacebook", "buttonTwitter",   "buttonYoutube",
                                 "buttonInstagram", "buttonFacebook2", "buttonTwitter2"};
    EXPECT_TRUE(shown("buttonSocials"));
    EXPECT_FALSE(shown("buttonX"));
    for (const char* l : links) EXPECT_FALSE(shown(l)) << l;
    int taps = plays("ui_tap");
    h->tap("buttonSocials");
    EXPECT_EQ(plays("ui_tap"), taps + 1);
    EXPECT_EQ(frameOf("socials"), TitlePanels::kSocialsOpen);
    EXPECT_FALSE(shown("buttonSocials"));
    EXPECT_TRUE(shown("buttonX"));
    const struct {
        const char* control;
        const char* setting;
    } pages[] = {
        {"buttonFacebook", "social_network_url"},    {"buttonTwitter", "social_microblog_url"},
        {"buttonYoutube", "social_video_url"},       {"buttonInstagram", "social_photos_url"},
        {"buttonFacebook2", "publisher_network_url"}, {"buttonTwitter2", "publisher_microblog_url"},
        {"buttonZembra", "developer_url"},            {"buttonPexa", "publisher_url"},
    };
    taps = plays("ui_tap");
    const size_t events = gui_analytics::received().size();
    for (const auto& p : pages) {
        h->tap(p.control);
        EXPECT_EQ(lastURL(), rt::device::setting(p.setting)) << p.control;
    }
    EXPECT_EQ(plays("ui_tap"), taps);
    EXPECT_EQ(gui_analytics::received().size(), events);
    h->tap("buttonX");
    EXPECT_EQ(frameOf("socials"), TitlePanels::kSocialsClose);
    EXPECT_TRUE(shown("buttonSocials"));
    for (const char* l : links) EXPECT_FALSE(shown(l)) << l;
}

TEST_F(Panels, TheLeavesDriftAndWrapOneLayerOfAPairAtATime) {
    const double authored = rt::Clip::make("fx_leaves2")->width();
    titleWithSave();
    auto fx1 = h->at("fx1"), fx2 = h->at("fx2"), ssfx1 = h->at("ssfx1");
    EXPECT_DOUBLE_EQ(fx1->scaleX(), 1.5);
    EXPECT_DOUBLE_EQ(fx2->x() - fx1->x(), authored);  // side by side as authored, overlapping once scaled
    const double x1 = fx1->x(), y1 = fx1->y(), r1 = fx1->rotation(), y2 = fx2->y(), ssfxX = ssfx1->x();
    h->frames(1);
    EXPECT_DOUBLE_EQ(fx1->x(), x1 - 15);
    EXPECT_DOUBLE_EQ(fx1->y(), y1 - 1);
    EXPECT_DOUBLE_EQ(fx2->y(), y2 + 1);
    EXPECT_NEAR(fx1->rotation(), r1 - 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(ssfx1->x(), ssfxX - 4);
    // Over a long run the first layer wraps to its width, at y 100 with no
    // rotation, and never together with the second.
    int wraps = 0;
    for (int f = 0; f < 400; ++f) {
        const double a = fx1->x(), b = fx2->x();
        h->frames(1);
        const bool wrapA = fx1->x() > a, wrapB = fx2->x() > b;
        EXPECT_FALSE(wrapA && wrapB) << f;
        if (wrapA) {
            ++wraps;
            EXPECT_DOUBLE_EQ(fx1->y(), 100);
            EXPECT_DOUBLE_EQ(fx1->rotation(), 0);
            EXPECT_DOUBLE_EQ(fx1->x(), fx1->width());
        }
    }
    EXPECT_GT(wraps, 0);
    // A layer made afresh in the old one's place drifts on; the old one,
    // taken off the screen, no longer moves.
    auto parent = fx1->parent();
    const int at = parent->getChildIndex(fx1);
    auto fresh = rt::Clip::make("fx_leaves2");
    fresh->setName("fx1");
    fresh->setX(300);
    parent->removeChild(fx1);
    parent->addChildAt(fresh, at);
    const double old = fx1->x();
    h->frames(1);
    EXPECT_DOUBLE_EQ(fresh->x(), 300 - 15);
    EXPECT_DOUBLE_EQ(fx1->x(), old);
    fx1 = fresh;
    // The title's removal stops them.
    title()->remover();
    const double x = fx1->x();
    h->frames(3);
    EXPECT_DOUBLE_EQ(fx1->x(), x);
}

}  // namespace

// Every panel's art holds every page and child the machine reaches, its
// controls take their taps on every page, and every story page's bubble,
// with its English line, stays on the stage below the control bar.
#include <functional>

#include "missions/chapter1/baydoor_briefing.hpp"
#include "missions/chapter1/briefcase_briefing.hpp"
#include "missions/chapter1/fence_briefing.hpp"
#include "missions/chapter1/tracks_briefing.hpp"
#include "missions/chapter1/cafe_briefing.hpp"
#include "missions/chapter1/court_briefing.hpp"
#include "missions/chapter1/laundry_briefing.hpp"
#include "missions/chapter2/apartment_briefing.hpp"
#include "missions/chapter2/barn_briefing.hpp"
#include "missions/chapter2/hospital_briefing.hpp"
#include "missions/chapter2/safehouse_briefing.hpp"
#include "missions/chapter3/cabin_briefing.hpp"
#include "missions/chapter3/captain_briefing.hpp"
#include "missions/chapter4/fountain_briefing.hpp"
#include "missions/chapter4/garage_briefing.hpp"
#include "missions/chapter4/suicide_briefing.hpp"
#include "missions/chapter4/trailer_briefing.hpp"
#include "missions/chapter3/factory_briefing.hpp"
#include "missions/chapter3/school_briefing.hpp"
#include "missions/chapter3/range_briefing.hpp"
#include "missions/chapter3/railway_briefing.hpp"
#include "missions/chapter3/warehouse_briefing.hpp"
#include "missions/chapter4/bridge_briefing.hpp"
#include "missions/chapter4/bank_briefing.hpp"
#include "missions/chapter4/runway_briefing.hpp"
#include "missions/chapter5/parkade_briefing.hpp"
#include "missions/chapter5/skybar_briefing.hpp"
#include "missions/chapter5/highway_briefing.hpp"
#include "missions/chapter5/cellphone_briefing.hpp"
#include "missions/chapter5/bouncer_briefing.hpp"
#include "missions/chapter5/creek_briefing.hpp"
#include "missions/chapter5/field_briefing.hpp"
#include "missions/chapter5/driveway_briefing.hpp"
#include "missions/chapter5/marshland_briefing.hpp"
#include "missions/chapter5/subway_briefing.hpp"
#include "missions/chapter5/credits_briefing.hpp"
#include "panel_fixture.hpp"
#include "runtime/display/capture.hpp"
#include "support/control_reach.hpp"

using namespace paneltest;

namespace {

// Walks real briefing panels page by page and checks that their art holds what the panel code
// reaches for. The table gives each panel's factory and page facts; a test restarts the fixture,
// shows a panel, steps it with showFrame, writes the line with setText and lets it settle before
// looking. The panel's own settings name the card page, which divides story pages from what
// follows and decides which children, controls and bubbles are expected. The ending panel has its
// own test, since its pages are set by constants and not by a card page.
struct PanelArt {
    const char* name;
    // Makes the panel on demand, so each test gets a new one after its restart.
    std::function<rt::Ptr<briefing::BriefingMachine>(the_game*)> make;
    // The art must have exactly this many frames, so a page added or removed there needs a change
    // here too.
    int frames;                                 // pages in the art
    std::vector<int> chapterPages;              // pages with the chapter card
    // The tutorial page carries its own fields in place of a story line, so setText is not called
    // on it.
    int tutorialPage;                           // 0: none
    std::vector<std::string> tutorialFields;
};

// Turns a panel class into a factory returning the common machine type, so panels of different
// classes fit in one table.
template <class P>
std::function<rt::Ptr<briefing::BriefingMachine>(the_game*)> maker() {
    return [](the_game* g) { return rt::Ptr<briefing::BriefingMachine>(rt::make<P>(g)); };
}

// The list is built on first use and kept for the whole run, so the tests may hold references and
// pointers to its rows. Each name must equal the panel's class name, which is checked and also
// used for the lookup by the scope test.
const std::vector<PanelArt>& panels() {
    static const std::vector<PanelArt> list = {
        {"bg_cafe_panel", maker<bg_cafe_panel>(), 25, {1}, 0, {}},
        {"bg_court_panel", maker<bg_court_panel>(), 23, {}, 23, {"text1", "text2"}},
        {"bg_laundry_panel", maker<bg_laundry_panel>(), 29, {}, 29, {"text1"}},
        {"bg_briefcase_panel", maker<bg_briefcase_panel>(), 12, {}, 0, {}},
        {"bg_baydoor_panel", maker<bg_baydoor_panel>(), 12, {}, 0, {}},
        {"bg_baydoor2_panel", maker<bg_baydoor2_panel>(), 8, {}, 0, {}},
        {"bg_hospital_panel", maker<bg_hospital_panel>(), 31, {9}, 0, {}},
        {"bg_safehouse_panel", maker<bg_safehouse_panel>(), 19, {}, 0, {}},
        {"bg_barn_panel", maker<bg_barn_panel>(), 17, {}, 0, {}},
        {"bg_captain_panel", maker<bg_captain_panel>(), 17, {}, 0, {}},
        {"bg_apartment_panel", maker<bg_apartment_panel>(), 18, {}, 0, {}},
        {"bg_flash_range_panel", maker<bg_flash_range_panel>(), 25, {17}, 0, {}},
        {"bg_flash_factory_panel", maker<bg_flash_factory_panel>(), 13, {}, 0, {}},
        {"bg_cabin_panel", maker<bg_cabin_panel>(), 27, {}, 0, {}},
        {"bg_cabin2_panel", maker<bg_cabin2_panel>(), 7, {}, 0, {}},
        {"bg_flash_school_panel", maker<bg_flash_school_panel>(), 7, {}, 0, {}},
        {"bg_flash_railway_panel", maker<bg_flash_railway_panel>(), 19, {}, 0, {}},
        {"bg_flash_warehouse_panel", maker<bg_flash_warehouse_panel>(), 19, {}, 0, {}},
        {"bg_flash_warehouse2_panel", maker<bg_flash_warehouse2_panel>(), 12, {}, 0, {}},
        {"bg_flash_fence_panel", maker<bg_flash_fence_panel>(), 33, {}, 0, {}},
        {"bg_parkade_panel", maker<bg_parkade_panel>(), 23, {}, 0, {}},
        {"bg_flash_fence2_panel", maker<bg_flash_fence2_panel>(), 9, {}, 0, {}},
        {"bg_garage_panel", maker<bg_garage_panel>(), 58, {41}, 0, {}},
        {"bg_trailer_panel", maker<bg_trailer_panel>(), 20, {}, 0, {}},
        {"bg_suicide_panel", maker<bg_suicide_panel>(), 18, {}, 0, {}},
        {"bg_fountain_panel", maker<bg_fountain_panel>(), 32, {}, 0, {}},
        {"bg_bridge_panel", maker<bg_bridge_panel>(), 12, {}, 0, {}},
        {"bg_runway_panel", maker<bg_runway_panel>(), 32, {}, 0, {}},
        {"bg_bank_panel", maker<bg_bank_panel>(), 10, {}, 0, {}},
        {"bg_creek_panel", maker<bg_creek_panel>(), 55, {29}, 0, {}},
        {"bg_subway_panel", maker<bg_subway_panel>(), 12, {}, 0, {}},
        {"bg_cellphone_panel", maker<bg_cellphone_panel>(), 13, {}, 0, {}},
        {"bg_field_panel", maker<bg_field_panel>(), 19, {}, 0, {}},
        {"bg_skybar_panel", maker<bg_skybar_panel>(), 18, {}, 0, {}},
        {"bg_bouncer_panel", maker<bg_bouncer_panel>(), 22, {}, 0, {}},
        {"bg_highway_panel", maker<bg_highway_panel>(), 24, {}, 0, {}},
        {"bg_driveway_panel", maker<bg_driveway_panel>(), 30, {}, 0, {}},
        {"bg_marshland_panel", maker<bg_marshland_panel>(), 27, {}, 0, {}},
        // Shown after its rating prompt, which stands over the controls while it is up.
        {"bg_tracks_panel",
         [](the_game* g) {
             // Set before the panel is made, so that it comes up with the prompt already past and
             // its controls free to be pressed.
             globalVar::rateNum = 1;
             return rt::Ptr<briefing::BriefingMachine>(rt::make<bg_tracks_panel>(g));
         },
         13, {}, 13, {"text1", "txt_title", "text2", "txt_sale"}},
    };
    return list;
}

// Children looked up by name on each page shown. The mark is left out because it gets a stricter
// check, that it is a clip.
const char* const kEveryPage[] = {"fader", "img_x", "exit", "mute", "home", "rewind"};
// The part of the list above that must also take a press; the fader and the picture are not
// controls.
const char* const kControls[] = {"exit", "mute", "home", "rewind"};

class PanelArtTest : public PanelTest {};

}  // namespace

TEST_F(PanelArtTest, EveryPageHoldsWhatTheMachineReaches) {
    for (const PanelArt& a : panels()) {
        // Starts each panel from a fresh state, so nothing left by the one before can affect it.
        restart();
        auto p = show(a.make(main()));
        const auto& s = p->settings();
        EXPECT_EQ(p->totalFrames(), a.frames) << a.name;
        EXPECT_EQ(p->className(), a.name);
        // A middle panel's last page launches: it is never shown.
        const bool launches = s.cardForm != briefing::CardForm::Card;
        for (int page = 1; page <= a.frames; ++page) {
            // A panel whose card form is not Card leaves its card page at once, so that page is
            // skipped here and its contents go unchecked.
            if (launches && page == s.cardPage) continue;
            p->showFrame(page);
            if (page != a.tutorialPage) p->setText();
            settle(p);
            const std::string at = std::string(a.name) + " page " + std::to_string(page);
            auto mark = p->getChildByName("mark");
            // The assertion ends the whole test at the first page without a mark, because the
            // later panels are not reached after it. The expectations below let the walk go on.
            ASSERT_TRUE(mark && mark.as<rt::Clip>()) << at << ": the mark is a clip of the panel";
            for (const char* child : kEveryPage) EXPECT_TRUE(p->getChildByName(child)) << at << ": " << child;
            // The picture needs a second frame at least; with a single one the clip would have no
            // other state to show.
            EXPECT_GE(p->at<rt::Clip>("img_x")->totalFrames(), 2) << at;
            SCOPED_TRACE(at);  // every control takes a press at its centre and on its words
            // Finds a control by its path inside the panel, which lets the shared reach check work
            // without knowing the panel's type.
            const auto inPanel = [&p](const std::string& c) { return p->at(c); };
            testsupport::expectEveryControlReached(inPanel, {std::begin(kControls), std::end(kControls)});
            // The fader must run beyond frame 50, the limit its resting frame is checked against
            // after the page loop.
            EXPECT_GT(p->at<rt::Clip>("fader")->totalFrames(), 50) << at;
            // The card page alone has the execute control, together with the mission and objective
            // texts and the two badges. On other pages the control must be absent, so a mission
            // cannot be launched from the middle of the story.
            if (page == s.cardPage) {
                testsupport::expectEveryControlReached(inPanel, {"execute"});
                EXPECT_TRUE(p->at<rt::TextField>("mission")) << at;
                EXPECT_TRUE(p->at<rt::TextField>("objective")) << at;
                for (const char* badge : {"headshot", "accuracy"})
                    EXPECT_GE(p->at<rt::Clip>(badge)->totalFrames(), 2) << at << ": " << badge;
            } else {
                EXPECT_FALSE(p->getChildByName("execute")) << at;
            }
            // Chapter pages are few: the garage panel lists page 41, for instance, so the titles
            // are looked for there and nowhere else in its 58 pages.
            for (int c : a.chapterPages) {
                if (c != page) continue;
                EXPECT_TRUE(p->at<rt::TextField>("chapter.titles.title1")) << at;
                EXPECT_TRUE(p->at<rt::TextField>("chapter.titles.desc1")) << at;
            }
            // A value of 0 matches no page, since pages count from 1, so panels without a tutorial
            // skip this block.
            if (page == a.tutorialPage) {
                for (const auto& f : a.tutorialFields) EXPECT_TRUE(p->at<rt::TextField>(f)) << at << ": " << f;
                testsupport::expectEveryControlReached(inPanel, {"okButton"});
            }
        }
        // The fader rests past its gate frames and stays put.
        auto fader = p->at<rt::Clip>("fader");
        fader->playFrom(1);
        // Five frames more than the clip is long: a fader that looped would still be playing, and
        // one that stopped early would rest at 50 or below.
        h->frames(fader->totalFrames() + 5);
        EXPECT_FALSE(fader->isPlaying()) << a.name;
        EXPECT_GT(fader->currentFrame(), 50) << a.name;
    }
}

TEST_F(PanelArtTest, EveryStoryLineIsWrittenAndItsBubbleStaysOnTheStage) {
    // The control bar takes the top 64 pixels. The height is cut by the same amount, so the bottom
    // edge stays the bottom of the stage.
    const rt::Rect stage{0, 64, rt::kStageWidth, rt::kStageHeight - 64};
    auto inside = [&](const rt::Rect& r) {
        // Half a pixel of slack on each side keeps rounding of the text and bubble bounds from
        // failing a page that fits.
        return r.left() >= stage.left() - 0.5 && r.right() <= stage.right() + 0.5 && r.top() >= stage.top() - 0.5 &&
               r.bottom() <= stage.bottom() + 0.5;
    };
    for (const PanelArt& a : panels()) {
        restart();
        auto p = show(a.make(main()));
        settle(p);
        const auto& s = p->settings();
        // A real card is included, to check that its bubble is hidden. In the other forms the card
        // page launches, so the walk stops one page earlier. Pages after the card, such as a
        // tutorial, have no story line and are left out.
        const int last = s.cardForm == briefing::CardForm::Card ? s.cardPage : s.cardPage - 1;
        for (int page = 1; page <= last; ++page) {
            p->showFrame(page);
            p->setText();
            const std::string at = std::string(a.name) + " page " + std::to_string(page);
            // Bubble and text are measured separately, because a long line can run outside its
            // bubble and off the stage while the bubble itself fits.
            if (page < s.cardPage) {
                EXPECT_FALSE(p->myText->text().empty()) << at;
                EXPECT_TRUE(inside(p->at("mark")->getBounds(nullptr))) << at;
                EXPECT_TRUE(inside(p->myText->getBounds(nullptr))) << at;
            } else {
                // The card shows no bubble.
                EXPECT_FALSE(p->at("mark")->visible()) << at;
                // The text field still exists on the card page, so the test asks that it lie
                // outside the visible area, not that it be gone.
                EXPECT_FALSE(p->myText->getBounds(nullptr).intersects(stage)) << at;
            }
        }
        // Every line read is one the file holds: a page reads only what it shows.
        for (const std::string& line : h->log())
            EXPECT_EQ(line.find("missing text"), std::string::npos) << a.name << ": " << line;
    }
}

// A page seen through the scope darkens the whole picture below the control
// bar around the scope's circle, wherever the circle stands.
TEST_F(PanelArtTest, TheScopePagesDarkenTheWholePicture) {
    // Pages where the scope is shown, by panel name. The names must match those in panels(), and
    // the page numbers have to follow when a panel's art gains or loses pages.
    const std::vector<std::pair<const char*, std::vector<int>>> scopePages = {
        {"bg_cafe_panel", {17, 20, 22}},
        {"bg_court_panel", {20}},
        {"bg_laundry_panel", {26}},
        {"bg_briefcase_panel", {11}},
        {"bg_hospital_panel", {20, 21, 22, 29, 30}},
        {"bg_safehouse_panel", {15, 16, 17, 18}},
        {"bg_barn_panel", {15, 16}},
        {"bg_captain_panel", {15, 16}},
        {"bg_apartment_panel", {13, 14, 15, 16, 17}},
        {"bg_flash_factory_panel", {12}},
        {"bg_cabin_panel", {26}},
        {"bg_garage_panel", {42, 43, 50, 51, 52, 55, 56, 57}},
        {"bg_trailer_panel", {18, 19}},
        {"bg_suicide_panel", {15, 16, 17}},
        {"bg_fountain_panel", {13, 14, 15, 24, 31}},
        {"bg_flash_railway_panel", {17, 18}},
        {"bg_bridge_panel", {9, 10, 11}},
        {"bg_runway_panel", {27, 28, 29, 30, 31}},
        {"bg_bank_panel", {9}},
        {"bg_creek_panel", {50, 51, 52, 53, 54}},
        {"bg_field_panel", {16, 17, 18}},
        {"bg_highway_panel", {18, 19, 20, 21, 22, 23}},
        {"bg_driveway_panel", {27, 28, 29}},
        {"bg_marshland_panel", {25, 26}},
    };
    for (const auto& [name, pages] : scopePages) {
        const PanelArt* a = nullptr;
        for (const PanelArt& candidate : panels())
            if (std::string(candidate.name) == name) a = &candidate;
        // A name with no row in the table stops the test here; otherwise its pages would go
        // unchecked or a null pointer would be used.
        ASSERT_TRUE(a) << name;
        restart();
        auto p = show(a->make(main()));
        for (int page : pages) {
            p->showFrame(page);
            p->setText();
            // The picture is captured after the page has settled, so the pixels belong to the
            // finished page and not to a change still under way.
            settle(p);
            auto shot = rt::captureStage();
            ASSERT_TRUE(shot);
            // The corners of the picture, clear of the bubble.
            for (rt::Point at : {rt::Point{8, 72}, rt::Point{1128, 72}, rt::Point{8, 300}, rt::Point{1128, 300}}) {
                const uint32_t c = shot->getPixel32(static_cast<int>(at.x), static_cast<int>(at.y));
                // The colour is packed with red, green and blue in the lower three bytes; the top
                // byte, alpha, is not used.
                const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                // The three channels together must stay below 144, an average under 48. A pixel of
                // 40, 50, 50 sums to 140 and passes, while 60, 60, 30 sums to 150 and fails.
                EXPECT_LT(r + g + b, 3 * 48) << name << " page " << page << " at (" << at.x << ", " << at.y << ")";
            }
        }
    }
}

// The ending's art: its controls on every frame but no exit; a mark and a
// written line on every story page, whose bubble stays on the stage; the
// clips its automatic pages wait for; the closing card, the trophy page and
// the credits with what the panel fills.
TEST_F(PanelArtTest, TheEndingHoldsWhatItsPagesReach) {
    auto p = show<bg_credits_panel>();
    // The credits page is the last frame, so the loop below can use its constant as the upper
    // limit.
    EXPECT_EQ(p->totalFrames(), bg_credits_panel::kCreditsPage);
    const rt::Rect stage{0, 64, rt::kStageWidth, rt::kStageHeight - 64};
    const auto inPanel = [&p](const std::string& c) { return p->at(c); };
    for (int frame = 1; frame <= bg_credits_panel::kCreditsPage; ++frame) {
        // Frames after the animation's end and before the trophy page are passed over, so nothing
        // is claimed about their art.
        if (frame > bg_credits_panel::kAnimationEnd && frame < bg_credits_panel::kTrophyPage) continue;
        p->showFrame(frame);
        // Lines are written up to the card; the frames after it have none, so setText is not
        // called there.
        if (frame <= bg_credits_panel::kCard) p->setText();
        const std::string at = "frame " + std::to_string(frame);
        SCOPED_TRACE(at);
        EXPECT_FALSE(p->getChildByName("exit"));
        EXPECT_GE(p->at<rt::Clip>("img_x")->totalFrames(), 2);
        // Presses are tried on a few sample frames and on every frame from the trophy page on, not
        // on the whole animation.
        if (frame == 1 || frame == 31 || frame == 100 || frame >= bg_credits_panel::kTrophyPage)
            testsupport::expectEveryControlReached(inPanel, {"home", "rewind", "mute"});
        // The first 30 frames are the story pages. The limits are exact here, without the half
        // pixel allowed in the test of the other panels.
        if (frame <= 30) {
            ASSERT_TRUE(p->getChildByName("mark").as<rt::Clip>());
            EXPECT_FALSE(p->myText->text().empty());
            const rt::Rect bubble = p->at("mark")->getBounds(nullptr), text = p->myText->getBounds(nullptr);
            EXPECT_TRUE(stage.left() <= bubble.left() && bubble.right() <= stage.right() && stage.top() <= bubble.top() &&
                        bubble.bottom() <= stage.bottom());
            EXPECT_TRUE(stage.left() <= text.left() && text.right() <= stage.right() && stage.top() <= text.top() &&
                        text.bottom() <= stage.bottom());
        }
        if (frame == 31 || frame == 32) {
            // The shot's and the card's bubbles stand out of sight.
            EXPECT_FALSE(p->myText->getBounds(nullptr).intersects(stage));
            // The fader has to be long enough to contain the frame named by kFaderEnd; a shorter
            // clip could not reach it.
            EXPECT_GE(p->at<rt::Clip>("fader")->totalFrames(), bg_credits_panel::kFaderEnd);
        }
        // These pages need the inner clip anim.main. Page 25 also needs it to reach kAnimMainEnd,
        // and pages 29 and 30 need the outer anim to reach kAnimEnd, or the wait for those frames
        // would not finish.
        for (int page : {4, 10, 25})
            if (frame == page) { EXPECT_TRUE(p->at<rt::Clip>("anim.main")); }
        if (frame == 25) { EXPECT_GE(p->at<rt::Clip>("anim.main")->totalFrames(), bg_credits_panel::kAnimMainEnd); }
        if (frame == 29 || frame == 30) { EXPECT_GE(p->at<rt::Clip>("anim")->totalFrames(), bg_credits_panel::kAnimEnd); }
        // The closing card's text field must last through the animation that follows it, not just
        // on the card's own frame.
        if (frame >= bg_credits_panel::kCard && frame <= bg_credits_panel::kAnimationEnd) {
            EXPECT_TRUE(p->at<rt::TextField>("objective.txt"));
        }
        if (frame == bg_credits_panel::kTrophyPage) {
            for (const char* icon : {"trophy.img_hitman", "trophy.img_professional", "trophy.img_vantorel"})
                EXPECT_GE(p->at<rt::Clip>(icon)->totalFrames(), bg_credits_panel::kEarned) << icon;
            for (const char* label : {"trophy.txt_hitman", "trophy.txt_professional", "trophy.txt_vantorel"})
                EXPECT_TRUE(p->at<rt::TextField>(label)) << label;
            testsupport::expectEveryControlReached(inPanel, {"btn_ok"});
            // The class name is checked as well as the child, so another clip placed under the
            // same name would not pass.
            EXPECT_EQ(p->at<rt::Clip>("trophyDing")->className(), "trophyDingClip");
        }
        if (frame == bg_credits_panel::kCreditsPage) {
            auto block = p->at<rt::Clip>("img_credits");
            // The block holds exactly the two text fields checked next; any extra child left in
            // the art would fail the count.
            EXPECT_EQ(block->numChildren(), 2);
            EXPECT_TRUE(p->at<rt::TextField>("img_credits.txt_pexa"));
            EXPECT_TRUE(p->at<rt::TextField>("img_credits.txt_zembra"));
            testsupport::expectEveryControlReached(inPanel, {"btn_home"});
        }
    }
    // Looks through the log after all frames, so a line requested on any page above but not held
    // by the text file is reported.
    for (const std::string& line : h->log()) EXPECT_EQ(line.find("missing text"), std::string::npos) << line;
}

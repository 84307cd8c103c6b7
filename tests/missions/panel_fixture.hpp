// The briefing-panel tests' fixture: the application started to the hub on
// a fresh harness, a panel shown through the panel host, and helpers to read
// its page, bubble and sounds.
#pragma once

#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "missions/briefing_machine.hpp"
#include "runtime/device/device.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/store/store.hpp"
#include "runtime/testing/harness.hpp"
#include "runtime/text/xml.hpp"
#include "shell/analytics.hpp"
#include "shell/mission_scene.hpp"
#include "shell/panel_host.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/startup.hpp"
#include "shell/supplies_overlay.hpp"
#include "shell/weapon_picker.hpp"
#include "state/global_state.hpp"

namespace paneltest {

// A scene that only stands in for a mission's first scene.
class StubScene : public MissionScene {
public:
    explicit StubScene(the_game* main) : MissionScene(main) { setClassName("bg_panelstub"); }
    void bulletPlace() override {}
    void endCode() override {}
    void remover() override {}
};

// The start offset of the last play of a sound (-1 when it never played).
inline double lastStart(const std::string& sound) {
    double start = -1;
    for (const auto& r : dynamic_cast<rt::RecordingAudio&>(rt::audio()).records())
        if (r.op == "play" && r.sound == sound) start = r.startMs;
    return start;
}

// The drawn bubble of a mark: the box of its fill.
inline rt::Rect bubbleBox(const rt::Clip& mark) {
    const rt::Graphics* g = mark.graphicsIfAny();
    if (!g) return {};
    for (const rt::PaintItem& item : g->data().items) {
        if (item.stroke || item.contours.empty()) continue;
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const rt::Contour& c : item.contours)
            for (const rt::Point& p : c.pts) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    return {};
}

// The fill colour of a mark's bubble.
inline uint32_t bubbleFill(const rt::Clip& mark) {
    const rt::Graphics* g = mark.graphicsIfAny();
    if (g)
        for (const rt::PaintItem& item : g->data().items)
            if (!item.stroke) return item.color;
    return 0xFFFFFFFF;
}

class PanelTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scenes::add<StubScene>("bg_panelstub");
        startToHub();
    }
    rt::Ptr<the_panel_itself> host() const { return main()->panel_screen; }

    // Shows a panel through the host, as the mission list does, and runs
    // one frame (the entry runs when the host lands on the stage).
    template <class Panel>
    rt::Ptr<Panel> show() {
        auto p = rt::make<Panel>(main());
        globalVar::panelArray = {p};
        main()->play_the_panel();
        h->frames(1);
        return p;
    }

    // Shows a panel built by the test.
    template <class Panel>
    rt::Ptr<Panel> show(rt::Ptr<Panel> p) {
        globalVar::panelArray = {p};
        main()->play_the_panel();
        h->frames(1);
        return p;
    }

    // Runs frames until the fader has passed its rest frame.
    void settle(const rt::Ptr<briefing::BriefingMachine>& p) {
        for (int i = 0; i < 200; ++i) {
            auto f = p->find<rt::Clip>("fader");
            if (!f || (!f->isPlaying() && f->currentFrame() > 50)) return;
            h->frames(1);
        }
    }

    // Runs frames until the fader shows `frame`.
    void faderTo(const rt::Ptr<briefing::BriefingMachine>& p, int frame) {
        for (int i = 0; i < 200 && p->at<rt::Clip>("fader")->currentFrame() < frame; ++i) h->frames(1);
    }

    // The every-tap gate on pages that replay the fader: a tap turns the
    // page only once the fader is past frame 50.
    void expectEveryTapGate(const rt::Ptr<briefing::BriefingMachine>& p, std::initializer_list<int> pages) {
        for (int page : pages) {
            SCOPED_TRACE(page);
            p->showFrame(page);
            p->setText();
            faderTo(p, 50);
            tapPage();
            EXPECT_EQ(p->currentFrame(), page) << "not at fader frame 50";
            faderTo(p, 51);
            tapPage();
            EXPECT_EQ(p->currentFrame(), page + 1);
        }
    }
    // A tap on the page below the line where taps turn pages, clear of the
    // controls, the card's buttons and the overlay's.
    void tapPage() { h->tap(150, 470); }

    // From the first page: the exit to the card, the second pistol picked
    // there and the mission launched; the scene the launch built (empty
    // when none was).
    rt::Ptr<MissionScene> launchWithSecondPistol(const rt::Ptr<briefing::BriefingMachine>& p) {
        settle(p);
        h->tap("exit");
        settle(p);  // a card that replays the fader takes no tap until it has passed
        h->tap("picker");
        EXPECT_EQ(p->at<rt::Clip>("gunPick")->currentFrame(), PickGun::kPistolPage);
        h->tap("gun2");
        EXPECT_EQ(globalVar::pistol, 2);
        h->frames(40);
        h->tap("execute");
        h->frames(1);
        EXPECT_TRUE(main()->play_screen2);
        EXPECT_EQ(saved<int64_t>("pistol"), 2) << "the launch saves";
        return globalVar::missionArray.size() == 1 ? globalVar::missionArray[0] : rt::Ptr<MissionScene>();
    }

    // A card of a weapon picker with the credit balance: the mission's name
    // and objective of `row` + 1, the head badge earned and the accuracy
    // badge not, the picker closed.
    void expectPickerCard(const rt::Ptr<briefing::BriefingMachine>& p, int row) {
        EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", row + 1));
        EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", row + 1));
        EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 2);
        EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 1);
        EXPECT_TRUE(main()->ammo) << "the credit balance over the card";
        EXPECT_EQ(p->at<rt::Clip>("gunPick")->currentFrame(), PickGun::kClosed);
    }

    // A tap on a control at a given stage height (its own x).
    void tapAtHeight(const rt::Ptr<briefing::BriefingMachine>& p, const std::string& control, double stageY) {
        rt::Rect b = p->at(control)->getBounds(nullptr);
        h->tap(b.x + b.width / 2, stageY);
    }

    // Replaces the texts by a document of the given body.
    void useTexts(const std::string& body) {
        main()->myXML.install(rt::xml::Document::parse("<texts>" + body + "</texts>", "panel_test.xml"));
    }
};

}  // namespace paneltest

namespace paneltest {

// The art of a test panel of seven pages (card 6) that carries every
// optional child: the chapter card on page 4, the phone field `txt` on page
// 3, the weapon picker on the card and a tutorial page 7.
inline void loadFormsArt() {
    static bool done = false;
    if (done) return;
    done = true;
    rt::art::loadString(R"({"symbols": {
      "panel_test_picker": {"frames": 110, "actions": {"2": "stop", "38": "stop", "40": "stop", "110": "stop"},
        "graphics": {"fill": "#334", "rect": [-200, -60, 400, 120]},
        "children": [
          {"name": "gun1", "symbol": "brief_btn_exit", "x": -180, "y": -40},
          {"name": "gun2", "symbol": "brief_btn_exit", "x": -60, "y": -40},
          {"name": "gun3", "symbol": "brief_btn_exit", "x": 60, "y": -40},
          {"name": "txt_acc", "text": {"text": ""}}, {"name": "txt_speed", "text": {"text": ""}},
          {"name": "txt_power", "text": {"text": ""}}, {"name": "title1", "text": {"text": ""}},
          {"name": "title2", "text": {"text": ""}}, {"name": "title3", "text": {"text": ""}},
          {"name": "arrow2", "shape": {"fill": "#fff", "rect": [0, 0, 4, 4]}},
          {"name": "arrow3", "shape": {"fill": "#fff", "rect": [0, 0, 4, 4]}},
          {"name": "lock2", "shape": {"fill": "#fc0", "rect": [0, 0, 8, 8]}}]},
      "panel_test_forms": {"template": "brief_panel", "params": {"card": 6}, "frames": 7, "children+": [
          {"name": "txt", "text": {"text": "", "width": 300}, "x": -150, "y": -100, "at": 3},
          {"name": "chapter", "symbol": "brief_chapter_card", "at": 4},
          {"name": "gunPick", "symbol": "panel_test_picker", "x": 0, "y": -120, "at": 6, "frame": 38, "stop": true},
          {"name": "text1", "text": {"text": ""}, "at": 7},
          {"name": "okButton", "symbol": "brief_btn_ok", "x": 0, "y": 200, "at": 7},
          {"name": "picker", "symbol": "brief_btn_exit", "x": 300, "y": 240, "at": 6},
          {"name": "mark", "symbol": "brief_mark", "x": -470, "y": 196, "at": 1},
          {"name": "mark", "symbol": "brief_mark", "x": -470, "y": 196, "at": 2},
          {"name": "mark", "symbol": "brief_mark", "x": 470, "y": 196, "scaleX": -1, "at": 3},
          {"name": "mark", "symbol": "brief_mark", "x": -470, "y": 196, "at": 4},
          {"name": "mark", "symbol": "brief_mark", "x": 470, "y": 196, "scaleX": -1, "at": 5},
          {"name": "mark", "symbol": "brief_mark", "x": -524, "y": 262, "at": 6},
          {"name": "mark", "symbol": "brief_mark", "x": -524, "y": 262, "at": 7},
          {"name": "fader", "symbol": "brief_fader", "mouseEnabled": false}]}
    }})",
                        "panel_test_forms.json");
}

// The texts the test panel reads.
inline const char* kFormsTexts = R"(
  <forms><line>zero</line><line>page one</line><line>page two</line><line>page three</line>
         <line>page four</line><line>the phone line</line></forms>
  <chap><line>CHAPTER X</line><line>THE TEST</line></chap>
  <missionName/><missionName>FORMS MISSION</missionName>
  <objective/><objective>• TEST EVERY FORM</objective>
  <gun>ACC</gun><gun>SPEED</gun><gun>POWER</gun><gun/><gun/><gun/><gun>RIFLE ONE</gun><gun>RIFLE TWO</gun><gun>RIFLE THREE</gun>
  <newRate/><newRate>PLEASE RATE</newRate><newRate>THANKS, 800 CREDIT</newRate>
  <yes>YES</yes><no>NO</no>)";

// The test panel: the machine with the settings a test gives it.
class FormsPanel : public briefing::BriefingMachine {
public:
    FormsPanel(the_game* main, briefing::Settings s) : BriefingMachine(main, "panel_test_forms", std::move(s)) {}
    int ownLaunches = 0;

protected:
    void ownLaunch() override { ++ownLaunches; }
};

// Settings of the test panel that the tests then vary.
inline briefing::Settings formsSettings() {
    briefing::Settings s;
    s.cardPage = 6;
    s.textList = "forms/line";
    s.startTrack = 1;
    s.gameType = 1;
    s.sceneClass = "bg_panelstub";
    s.cardRow = 0;
    return s;
}

}  // namespace paneltest

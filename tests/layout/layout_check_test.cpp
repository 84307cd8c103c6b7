// The layout check: every text the game shows, laid out with the real fonts
// in the field that shows it, fits the box it stands in, and the parts of a
// screen that must not lie over each other do not.
//
// The tables name a node by a path: a library symbol, then child names, each
// "name@f" shown on its frame f first ("hudClip@1/tutorial@3/txt_zoom"). A
// text is an element of the localisation file and the indices it is read
// at. A field's box is its own (its authored width and height) or the
// bounds of another node of the same symbol. The check runs once for every
// language whose file is written (the texts tests require all eight); each
// fault names the language and its file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "missions/chapter1/briefcase_briefing.hpp"
#include "missions/chapter1/cafe_briefing.hpp"
#include "missions/chapter1/court_briefing.hpp"
#include "missions/chapter1/laundry_briefing.hpp"
#include "missions/chapter5/highway_briefing.hpp"
#include "missions/chapter5/credits_briefing.hpp"
#include "frontend/title_panels.hpp"
#include "missions/panel_fixture.hpp"
#include "shell/intro_animation.hpp"
#include "shell/panel_factory.hpp"
#include "practice/mini_games.hpp"
#include "runtime/backend/fonts.hpp"
#include "runtime/display/symbol.hpp"
#include "runtime/text/xml.hpp"
#include "shell/credits_list.hpp"
#include "texts/localisation.hpp"

namespace {

// The languages whose files are written, English first.
std::vector<std::string> writtenLanguages() {
    std::vector<std::string> out;
    for (std::string_view code : game::kLanguageCodes) {
        const std::string path = game::localisationPath(code);
        if (std::ifstream(path).good()) out.emplace_back(code);
    }
    return out;
}
const std::vector<std::string> kLanguages = writtenLanguages();

// How a fault names its language: "[gr text_gr.xml]".
std::string in(const std::string& code) { return "[" + code + " text_" + code + ".xml] "; }

// Texts read at a run of indices; an empty element: the field's own text,
// or `literal` where the code writes the text itself.
struct Texts {
    std::string element;
    int from = 0, to = 0;
    std::string literal;
    int step = 1;
    Texts() = default;
    Texts(std::string element, int from, int to, std::string literal = {}, int step = 1)
        : element(std::move(element)), from(from), to(to), literal(std::move(literal)), step(step) {}
};

struct Fit {
    std::string field;  // path of the text field
    Texts texts;
    std::string box;    // path of the node whose bounds hold the text; empty: the field's own box
};

// Every field the game fills, with what it fills it with.
const std::vector<Fit> kFits = {
    // The sniper HUD: loading screen, the tutorial's lessons, the armoury hint.
    {"hudClip@1/loadScreen/objective/txt", {"obj/line", 0, 29}, ""},
    {"hudClip@1/loadScreen/spotter/txt_count", {"enemyCount", 0, 0}, ""},
    {"hudClip@1/loadScreen/objective/txt", {"fence", 0, 0}, ""},
    // The controls test's settings overlay.
    {"hudClip@1/setup@2/txt_invx", {"setup", 3, 3}, ""},
    {"hudClip@1/setup@2/txt_invy", {"setup", 4, 4}, ""},
    {"hudClip@1/setup@2/txt_sen", {"setup", 5, 5}, ""},
    {"hudClip@1/setup@2/txt_layout", {"setup", 2, 2}, ""},
    {"hudClip@1/tutorial@2/txt_drag", {"lot/line", 1, 1}, ""},
    {"hudClip@1/tutorial@2/txt_invx", {"lot/line", 2, 2}, ""},
    {"hudClip@1/tutorial@2/txt_invy", {"lot/line", 3, 3}, ""},
    {"hudClip@1/tutorial@3/txt_zoomin", {"lot/line", 4, 4}, ""},
    {"hudClip@1/tutorial@3/txt_zoom", {"lot/line", 5, 5}, ""},
    {"hudClip@1/tutorial@4/txt_zoomin", {"lot/line", 4, 4}, ""},
    {"hudClip@1/tutorial@4/txt_zoom", {"lot/line", 5, 5}, ""},
    {"hudClip@1/tutorial@5/img_layout/txt_shoot", {"lot/line", 7, 7}, "hudClip@1/tutorial@5/box"},
    {"hudClip@1/tutorial@8/txt_distance", {"check", 0, 0}, ""},
    {"bg_lot/aim@1/txt_aimhere", {"lot/line", 0, 0}, ""},
    // The end screen: win and fail pages, the hint box and its message, the
    // bonus-replay cover.
    {"endScreenClip@1/txt_title", {"hud", 0, 0}, ""},
    {"endScreenClip@2/txt_title", {"hud", 5, 5}, ""},
    {"endScreenClip@1/txt_desc1", {"hud", 1, 1}, ""},
    {"endScreenClip@1/txt_desc2", {"hud", 2, 2}, ""},
    {"endScreenClip@1/txt_desc3", {"hud", 3, 3}, ""},
    {"endScreenClip@1/txt_desc4", {"hud", 4, 4}, ""},
    {"endScreenClip@1/txt_btn0", {"ender", 0, 0}, ""},
    {"endScreenClip@1/txt_btn1", {"ender", 1, 1}, ""},
    {"endScreenClip@1/txt_btn2", {"ender", 2, 2}, ""},
    {"endScreenClip@1/txt_btn3", {"ender", 3, 3}, ""},
    {"endScreenClip@2/txt_btn0", {"ender", 0, 0}, ""},
    {"endScreenClip@2/txt_btn1", {"ender", 1, 1}, ""},
    {"endScreenClip@2/txt_btn2", {"ender", 2, 2}, ""},
    {"endScreenClip@1/blockerBonus/txt_title1", {"bonus", 0, 3}, ""},
    {"endScreenClip@1/blockerBonus/txt_title2", {"bonus", 4, 4}, ""},
    {"endScreenClip@1/hint@2/txt_title1", {"hintTitle", 0, 0}, ""},
    {"endScreenClip@1/hint@2/txt_warn", {"hintWarn", 0, 0}, ""},
    {"endScreenClip@1/hint@2/txt_buy", {"premiumChoose", 3, 3}, ""},
    {"endScreenClip@1/hint@2/txt_watch", {"watch", 0, 0}, ""},
    {"endScreenClip@1/hint@3/txt_hint", {"hint", 0, 34}, ""},
    {"endScreenClip@1/hint@2/msg@2/title1", {"error", 11, 11}, ""},
    {"endScreenClip@1/hint@2/msg@2/title2", {"error", 12, 12}, ""},
    // The briefing card, the chapter card and the controls pages.
    {"bg_cafe_panel@25/mission", {"missionName", 1, 35}, ""},
    {"bg_cafe_panel@25/objective", {"objective", 1, 35}, ""},
    {"bg_cafe_panel@1/chapter/titles/title1", {"chapter1/cafe/line", 0, 0}, ""},
    {"bg_cafe_panel@1/chapter/titles/desc1", {"chapter1/cafe/line", 1, 1}, ""},
    {"bg_court_panel@23/text1", {"chapter1/court/line", 22, 22}, ""},
    {"bg_court_panel@23/text2", {"chapter1/court/line", 23, 23}, ""},
    {"bg_laundry_panel@29/text1", {"chapter1/laundry/line", 28, 28}, ""},
    // The chapter-5 card and the phone screens of the creek and the cellphone.
    {"bg_creek_panel@29/chapter/titles/title1", {"chapter_5", 0, 0}, ""},
    {"bg_creek_panel@29/chapter/titles/desc1", {"chapter_5", 1, 1}, ""},
    {"bg_creek_panel@39/txt", {"chapter4/park/line", 39, 41}, ""},
    {"bg_cellphone_panel@3/txt", {"chapter4/stadium/line", 3, 12}, ""},
    // The weapon-variant picker (bonus replays, later briefings).
    {"pickGun_clip@2/txt_acc", {"gun", 0, 0}, ""},
    {"pickGun_clip@2/txt_speed", {"gun", 1, 1}, ""},
    {"pickGun_clip@2/txt_power", {"gun", 2, 2}, ""},
    {"pickGun_clip@40/title1", {"gun", 6, 6}, ""},
    {"pickGun_clip@40/title2", {"gun", 7, 7}, ""},
    {"pickGun_clip@40/title3", {"gun", 8, 8}, ""},
    {"pickGun_clip@40/txt_acc", {"gun", 0, 0}, ""},
    // The settings screen.
    {"setup/txt_intro", {"setup", 0, 0}, ""},
    {"setup/txt_hud", {"setup", 1, 1}, ""},
    {"setup/txt_layout", {"setup", 2, 2}, ""},
    {"setup/txt_invx", {"setup", 3, 3}, ""},
    {"setup/txt_invy", {"setup", 4, 4}, ""},
    {"setup/txt_sen", {"setup", 5, 5}, ""},
    {"setup/txt_vib", {"setup", 6, 6}, ""},
    {"setup/txt_lot", {"setup", 7, 7}, ""},
    {"setup/txt_test", {"setup", 8, 8}, ""},
    // The title screen, its warning, and the supplies overlay.
    {"splash/continueImage/txt_continue", {"splash", 0, 0}, ""},
    {"splash/newGame/txt_newgame", {"splash", 1, 1}, ""},
    {"splash/newWarning/txt_title1", {"splash", 2, 2}, ""},
    {"splash/newWarning/txt_title2", {"splash", 3, 3}, ""},
    {"splash/newWarning/txt_yes", {"yes", 0, 0}, ""},
    {"splash/newWarning/txt_no", {"no", 0, 0}, ""},
    {"splash/more_games/img/txt", {"moregames", 0, 0}, ""},
    // The hub's two pages.
    {"level_selection/mission_selecter@4/selectMission/txt_mission", {"menu", 0, 0}, ""},
    {"level_selection/mission_selecter@4/rifles/txt_rifle", {"menu", 1, 1}, ""},
    {"level_selection/mission_selecter@4/range/txt_range", {"menu", 2, 2}, ""},
    {"level_selection/mission_selecter@4/games/txt_games", {"menu", 3, 3}, ""},
    {"level_selection/mission_selecter@1/txt_lock1", {"menu", 6, 9}, ""},
    // The mission list: every row's name in a row's field, the headings, a
    // detail page with every name and objective, the chooser and its hint.
    {"mission@1/list/txt_m0", {"missionName", 1, 35}, ""},
    // The trophy gallery's info panel and the statistics screen.
    {"trophy/display/head", {"trophy", 0, 40}, ""},
    {"trophy/display/head", {"trophy_new", 0, 4}, ""},
    {"trophy/display/desc", {"trophy2", 0, 40}, ""},
    {"trophy/display/desc", {"trophy_new2", 0, 4}, ""},
    {"trophy/display/mission", {"missionName", 1, 35}, ""},
    {"trophy/display/prog@450/stats", {"trophy3", 0, 0}, ""},
    {"trophy/display/prog@450/stats2", {"trophy3", 1, 1}, ""},
    {"stats/btn/txt_session", {"stats", 0, 0}, ""},
    {"stats/btn/txt_session2", {"stats", 0, 0}, ""},
    {"stats/btn/txt_alltime", {"stats", 1, 1}, ""},
    {"stats/btn/txt_alltime2", {"stats", 1, 1}, ""},
    {"stats/txt_wins", {"stats", 2, 8}, ""},
    {"mission@1/list/txt_ch1", {"chapter_3", 0, 0}, ""},
    {"mission@2/desc", {"missionName", 1, 35}, ""},
    {"mission@2/objective", {"objective", 1, 35}, ""},
    {"mission@2/gametype@2/txt_sniper", {"bonus", 0, 3}, ""},
    {"mission@2/gametype@2/txt_title", {"bonus", 4, 4}, ""},
    {"mission@2/gametype@2/txt_sub", {"bonus", 5, 5}, ""},
    {"mission@2/gametype@2/txt_lock_pistol", {"bonusLock", 0, 2}, ""},
    {"mission@2/tut@2/txt_title1", {"bonusTut", 0, 0}, ""},
    {"mission@2/tut@2/txt_title2", {"bonusTut", 1, 1}, ""},
    // The mini-game menu: the list's names and captions, each page's title
    // and description, the credit message; the result page's buttons; the
    // objective of every mini-game on the loading screen.
    {"games@1/txt_better", {"games2", 0, 0}, ""},
    {"games@1/txt_kickUps", {"games2", 1, 1}, ""},
    {"games@1/txt_classic", {"games2", 2, 2}, ""},
    {"games@1/txt_weapon", {"games2", 3, 3}, ""},
    {"games@1/txt_timedM4", {"games2", 4, 4}, ""},
    {"games@1/txt_weapon2", {"games2", 5, 5}, ""},
    {"games@1/txt_cans", {"games2", 6, 6}, ""},
    {"games@1/txt_ducks", {"games2", 7, 7}, ""},
    {"games@1/txt_killhouse", {"games2", 8, 8}, ""},
    {"games@1/txt_zombie", {"games2", 9, 9}, ""},
    {"games@7/txt_title", {"games2", 1, 1}, ""},
    {"games@7/txt_desc", {"games/line", 2, 2}, ""},
    {"games@2/txt_title", {"games2", 2, 2}, ""},
    {"games@2/txt_desc", {"games/line", 0, 0}, ""},
    {"games@4/txt_title", {"games2", 3, 3}, ""},
    {"games@4/txt_desc", {"games/line", 1, 1}, ""},
    {"games@5/txt_title", {"games2", 4, 4}, ""},
    {"games@5/txt_desc", {"games/line", 0, 0}, ""},
    {"games@3/txt_title", {"games2", 5, 5}, ""},
    {"games@3/txt_desc", {"games/line", 1, 1}, ""},
    {"games@6/txt_title", {"games2", 6, 6}, ""},
    {"games@6/txt_desc", {"games/line", 0, 0}, ""},
    {"games@8/txt_title", {"games2", 7, 7}, ""},
    {"games@8/txt_desc", {"games/line", 3, 3}, ""},
    {"games@9/txt_title", {"games2", 8, 8}, ""},
    {"games@9/txt_desc", {"games/line", 4, 4}, ""},
    {"games@10/txt_title", {"games2", 9, 9}, ""},
    {"games@10/txt_desc", {"games/line", 5, 5}, ""},
    {"games@1/txt_lock1", {"unlock", 0, 0}, ""},
    {"games@1/txt_lock2", {"unlock", 1, 1}, ""},
    {"games@2/msg@2/title1", {"games/line", 6, 6}, ""},
    {"endScreenClip@4/txt_btn0", {"ender", 0, 0}, ""},
    {"endScreenClip@4/txt_btn1", {"ender", 1, 1}, ""},
    {"endScreenClip@4/txt_btn2", {"ender", 2, 2}, ""},
    {"hudClip@1/loadScreen/objective/txt", {"games/line", 7, 7}, ""},
    {"ammoClip@2/title1", {"ammo", 5, 5}, ""},
    {"ammoClip@11/txt_title", {"newRate", 2, 2}, ""},
    {"ammoClip@12/txt_please", {"newRate", 1, 1}, ""},
    {"ammoClip@12/txt_yes", {"yes", 0, 0}, ""},
    {"ammoClip@12/txt_no", {"no", 0, 0}, ""},
    // The armoury's menu buttons and the result page's texts.
    {"rifles@1/txt_btn1", {"riflebtn", 0, 0}, "rifles@1/btnRifles"},
    {"rifles@1/txt_btn2", {"riflebtn", 1, 1}, "rifles@1/btnScopes"},
    {"rifles@1/txt_btn3", {"riflebtn", 2, 2}, "rifles@1/btnItems"},
    {"endScreenClip@4/txt_title", {"", 0, 0, "GAME HAS ENDED"}, ""},
    {"endScreenClip@4/txt_bet", {"", 0, 0, "LOST YOUR BET"}, ""},
    {"endScreenClip@4/totalscore", {"", 0, 0, "01:20.000"}, ""},
    {"popup_hud/txt_time", {"", 0, 0, "01:20.000"}, ""},
    {"popup_hud/txt_add", {"", 0, 0, "+ 00:02.000"}, ""},
    // The pistol games' own counters, with their widest authored samples.
    {"game_ducks/hud/txt_score", {"", 0, 0}, ""},
    {"game_ducks/hud/txt_time2", {"", 0, 0}, ""},
    {"game_kickUps/hud/txt_score", {"", 0, 0}, ""},
    {"game_kickUps/hud/txt_time2", {"", 0, 0}, ""},
    // The brawl: its intro and side menu, its two end layouts and hint box.
    {"bouncer_intro/objective/txt", {"obj/line", 21, 21}, ""},
    {"hudMenu/img@2/txt_obj", {"obj/line", 21, 21}, ""},
    {"bouncer_ender@3/txt_title", {"hud", 0, 0}, ""},
    {"bouncer_ender@3/txt_desc1", {"hud", 1, 1}, ""},
    {"bouncer_ender@3/txt_desc4", {"hud", 4, 4}, ""},
    {"bouncer_ender@3/moneyEarn", {"", 0, 0, "720"}, ""},
    {"bouncer_ender@3/txt_btn0", {"ender", 0, 0}, ""},
    {"bouncer_ender@3/txt_btn1", {"ender", 1, 1}, ""},
    {"bouncer_ender@3/txt_btn2", {"ender", 2, 2}, ""},
    {"bouncer_ender@3/txt_btn3", {"ender", 3, 3}, ""},
    {"bouncer_ender@2/txt_title", {"hud", 5, 5}, ""},
    {"bouncer_ender@2/txt_btn0", {"ender", 0, 0}, ""},
    {"bouncer_ender@2/txt_btn1", {"ender", 1, 1}, ""},
    {"bouncer_ender@2/txt_btn2", {"ender", 2, 2}, ""},
    {"bouncer_ender@2/hint@2/txt_num", {"", 0, 0, "-500"}, ""},
    {"bouncer_ender@2/hint@2/txt_warn", {"hintWarn", 0, 0}, ""},
    {"bouncer_ender@2/hint@3/txt_hint", {"hint", 26, 26}, ""},
    {"bouncer_ender@2/hint@2/msg@2/title1", {"error", 11, 11}, ""},
    {"bouncer_ender@2/hint@2/msg@2/title2", {"error", 12, 12}, ""},
    {"bg_bouncer_panel@22/mission", {"missionName", 21, 21}, ""},
    {"bg_bouncer_panel@22/objective", {"objective", 21, 21}, ""},
    // The ending's closing card and its trophy labels.
    {"bg_credits_panel@32/objective/txt", {"chapter4/credits/line", 32, 32}, ""},
    {"bg_credits_panel@210/trophy/txt_hitman", {"chapter4/credits/line", 33, 33}, ""},
    {"bg_credits_panel@210/trophy/txt_professional", {"chapter4/credits/line", 34, 34}, ""},
    {"bg_credits_panel@210/trophy/txt_vantorel", {"chapter4/credits/line", 35, 35}, ""},
    // The zombie defence's counter, with its widest samples.
    {"game_zombie/hud/txt_score", {"", 0, 0, "9999"}, ""},
    {"game_zombie/hud/txt_time2", {"", 0, 0, "/ 900"}, ""},
    {"game_zombie/hud/txt_wave", {"", 0, 0, "99"}, ""},
    // The wave defences' HUDs (the sniper's compact, inside the scope).
    {"game_weapon/hud/txt_score", {"", 0, 0}, ""},
    {"game_weapon/hud/txt_time2", {"", 0, 0}, ""},
    {"game_weapon/hud/txt_wave", {"", 0, 0}, ""},
    {"game_weapon/hud/healthHud/health", {"", 0, 0}, ""},
    {"game_weapon2/hud/txt_score", {"", 0, 0}, ""},
    {"game_weapon2/hud/txt_time2", {"", 0, 0}, ""},
    {"game_weapon2/hud/txt_wave", {"", 0, 0}, ""},
    // The armoury: the overview's and the pages' captions, names and
    // lines, the owned badge, the fixed-sight warning, the tutorial, the
    // not-enough-credit message.
    {"rifles@1/txt_accuracy", {"rifle", 8, 8}, ""},
    {"rifles@1/txt_range", {"rifle", 9, 9}, ""},
    {"rifles@1/txt_reload", {"rifle", 10, 10}, ""},
    {"rifles@1/txt_rof", {"rifle", 11, 11}, ""},
    {"rifles@1/txt_recoil", {"rifle", 12, 12}, ""},
    {"rifles@6/txt_name", {"rifles", 0, 20}, ""},
    {"rifles@6/txt_current", {"rifle", 13, 13}, ""},
    {"rifles@10/warn_txt", {"rifle", 7, 7}, ""},
    {"rifles@6/owned/txt", {"equip", 0, 0}, ""},
    {"rifles@27/txt_name", {"scopes", 0, 9}, ""},
    {"rifles@27/txt_zoom", {"rifle", 14, 14}, ""},
    {"rifles@27/txt_view", {"rifle", 15, 15}, ""},
    {"rifles@37/txt_name", {"items", 0, 8}, ""},
    {"rifles@37/plus", {"item", 0, 14, "", 2}, ""},
    {"rifles@37/desc", {"item", 1, 15, "", 2}, ""},
    {"rifles@37/plus", {"itemX", 0, 0}, ""},
    {"rifles@37/desc", {"itemX", 1, 1}, ""},
    {"rifles@1/tut@2/txt_tut", {"rifle", 0, 0}, ""},
    {"rifles@1/tut@2/txt_desc", {"rifle", 1, 1}, ""},
    {"rifles@1/tut@3/txt_desc", {"rifle", 5, 5}, ""},
    {"rifles@1/tut@4/txt_desc", {"rifle", 6, 6}, ""},
    {"rifles@1/msg@2/title1", {"error", 11, 11}, ""},
    {"rifles@1/msg@2/title2", {"error", 12, 12}, ""},
    // The ranges' objective; the distance lessons of the tracks and the barn.
    {"hudClip@1/loadScreen/objective/txt", {"range", 0, 0}, ""},
    {"hudClip@1/tutorial@6/txt_distance", {"chapter1/OLDtracks/line", 22, 22}, ""},
    {"hudClip@1/tutorial@6/txt_distdesc", {"chapter1/OLDtracks/line", 23, 23}, ""},
    {"hudClip@1/tutorial@7/txt_distance", {"chapter2/barn/line", 17, 17}, ""},
    {"hudClip@1/tutorial@7/txt_distdesc", {"chapter2/barn/line", 18, 18}, ""},
    // The tracks briefing's range-finder offer, the range briefing's loan notice.
    {"bg_tracks_panel@13/txt_title", {"items", 6, 6}, ""},
    {"bg_tracks_panel@13/text2", {"item", 13, 13}, ""},
    {"bg_tracks_panel@13/txt_sale", {"sale", 2, 2}, ""},
    {"ammoClip@13/txt_title2", {"premiumGun", 0, 0}, ""},
    // The start-up clip's captions, the intro's title card.
    {"introClip@106/txt1", {"start", 0, 0}, ""},
    {"introClip@106/txt2", {"start", 1, 1}, ""},
    {"introClip@181/txt1", {"start", 2, 2}, ""},
    {"introAnim/txt_0/line1", {"intro", 0, 0}, ""},
    {"introAnim/txt_0/line2", {"intro", 1, 1}, ""},
    // Every chapter card (they share one card), the mission list's headings.
    {"bg_cafe_panel@1/chapter/titles/title1", {"chapter2/hospital/line", 31, 31}, ""},
    {"bg_cafe_panel@1/chapter/titles/desc1", {"chapter2/hospital/line", 32, 32}, ""},
    {"bg_cafe_panel@1/chapter/titles/title1", {"chapter_3", 0, 0}, ""},
    {"bg_cafe_panel@1/chapter/titles/desc1", {"chapter_3", 1, 1}, ""},
    {"bg_cafe_panel@1/chapter/titles/title1", {"chapter_4", 0, 0}, ""},
    {"bg_cafe_panel@1/chapter/titles/desc1", {"chapter_4", 1, 1}, ""},
    {"mission@1/list/txt_ch1", {"chapter1/cafe/line", 0, 0}, ""},
    {"mission@1/list/txt_ch2", {"chapter2/hospital/line", 31, 31}, ""},
    {"mission@1/list/txt_ch4", {"chapter_4", 0, 0}, ""},
    {"mission@1/list/txt_ch5", {"chapter_5", 0, 0}, ""},
};

// Parts that must not lie over each other. Both paths' symbols stand at the
// stage centre in the game (the HUD, the end screen inside it, the
// overlay), so their bounds compare as they are; a text field counts by the
// text it shows.
struct Apart {
    std::string a;
    Texts aText;
    std::string b;
    Texts bText;
};

const std::vector<Apart> kApart = {
    // The zoom lesson: its pointer clear of its text and pointing from the
    // box to the zoom buttons; the box clear of the zoom bars.
    {"hudClip@1/tutorial@3/arrow", {}, "hudClip@1/tutorial@3/txt_zoom", {"lot/line", 5, 5}},
    {"hudClip@1/tutorial@3/arrow", {}, "hudClip@1/tutorial@3/txt_zoomin", {"lot/line", 4, 4}},
    {"hudClip@1/tutorial@3/box", {}, "hudClip@1/buttons/zoomMark", {}},
    {"hudClip@1/tutorial@3/box", {}, "hudClip@1/buttons/zoomer", {}},
    // The magazine column clear of FIRE, full.
    {"hudClip@1/buttons/bullets@10", {}, "hudClip@1/buttons/fire", {}},
    // The armoury hint clear of the end screen and the credit counter.
    {"hudClip@1/tutorial@8/box", {}, "hudClip@1/ender@1/panel", {}},
    {"hudClip@1/tutorial@8/box", {}, "ammoClip@1/bar", {}},
    {"hudClip@1/tutorial@8/box", {}, "ammoClip@1/moneyAnim", {}},
    // The trophy banner clear of the end screen's panel.
    {"hudClip@1/trophyDing@8/banner", {}, "hudClip@1/ender@1/panel", {}},
    // The tutorial's cover of the end screen's other buttons leaves CONTINUE free.
    {"endScreenClip@1/blocker", {}, "endScreenClip@1/cont", {}},
    // The settings screen's labels clear of their controls and displays, and
    // the controls test's overlay likewise.
    {"setup/txt_intro", {"setup", 0, 0}, "setup/btn_intro", {}},
    {"setup/txt_hud", {"setup", 1, 1}, "setup/img_hud", {}},
    {"setup/txt_layout", {"setup", 2, 2}, "setup/img_layout", {}},
    {"setup/txt_invx", {"setup", 3, 3}, "setup/img_invx", {}},
    {"setup/txt_invy", {"setup", 4, 4}, "setup/img_invy", {}},
    {"setup/txt_vib", {"setup", 6, 6}, "setup/img_vib", {}},
    {"setup/txt_lot", {"setup", 7, 7}, "setup/img_lot", {}},
    {"setup/txt_test", {"setup", 8, 8}, "setup/btn_test", {}},
    {"hudClip@1/setup@2/txt_invx", {"setup", 3, 3}, "hudClip@1/setup@2/invx", {}},
    {"hudClip@1/setup@2/txt_layout", {"setup", 2, 2}, "hudClip@1/setup@2/img_layout", {}},
    {"hudClip@1/setup@2/txt_sen", {"setup", 5, 5}, "hudClip@1/setup@2/img_mark", {}},
    // The chapter card's moon clear of its rules.
    {"bg_cafe_panel@1/backdrop/moon", {}, "bg_cafe_panel@1/chapter/rules", {}},
    // The mini-games' result page: its picture, badges and texts clear of
    // each other and of its buttons.
    {"endScreenClip@4/img_pic", {}, "endScreenClip@4/totalscore", {"", 0, 0, "01:20.000"}},
    {"endScreenClip@4/img_pic", {}, "endScreenClip@4/txt_bet", {"", 0, 0, "LOST YOUR BET"}},
    {"endScreenClip@4/chip", {}, "endScreenClip@4/txt_bet", {"", 0, 0, "LOST YOUR BET"}},
    {"endScreenClip@4/chip", {}, "endScreenClip@4/txt_add", {"", 0, 0, "+1000"}},
    {"endScreenClip@4/img_highscore", {}, "endScreenClip@4/highscore", {"", 0, 0, "01:20.000"}},
    {"endScreenClip@4/img_highscore", {}, "endScreenClip@4/txt_highscore", {"", 0, 0, "HIGHSCORE"}},
    {"endScreenClip@4/txt_add", {"", 0, 0, "+1000"}, "endScreenClip@4/retry", {}},
    {"endScreenClip@4/txt_minus", {"", 0, 0, "-250"}, "endScreenClip@4/retry", {}},
    // The pop-up trials' HUD: the clock clear of the time added.
    {"popup_hud/txt_time", {"", 0, 0, "01:20.000"}, "popup_hud/txt_add", {"", 0, 0, "+ 00:02.000"}},
    // The zombie defence's counter: the score clear of the score to beat, the wave clear of both.
    {"game_zombie/hud/txt_score", {"", 0, 0, "9999"}, "game_zombie/hud/txt_time2", {"", 0, 0, "/ 900"}},
    {"game_zombie/hud/txt_time2", {"", 0, 0, "/ 900"}, "game_zombie/hud/txt_wave", {"", 0, 0, "99"}},
    // The hand-weapon HUD: the magazine clear of its buttons.
    {"hudClip@2/magDisplay", {}, "hudClip@2/buttons/fire", {}},
    {"hudClip@2/magDisplay", {}, "hudClip@2/btn_pause", {}},
    {"hudClip@2/buttons/reloader", {}, "hudClip@2/buttons/fire", {}},
    // The armoury's overview: the stats clear of the menu buttons, and the
    // menu buttons of each other.
    {"rifles@1/numAcc", {"", 0, 0, "100"}, "rifles@1/btnRifles", {}},
    {"rifles@1/btnRifles", {}, "rifles@1/btnScopes", {}},
    {"rifles@1/btnScopes", {}, "rifles@1/btnItems", {}},
    {"rifles@1/gunDisplay", {}, "rifles@1/btnRifles", {}},
    // The mini-game list: a lock's padlock clear of the titles and of its caption.
    {"games@1/lock2/padlock", {}, "games@1/txt_zombie", {"games2", 9, 9}},
    {"games@1/lock2/padlock", {}, "games@1/txt_lock2", {"unlock", 1, 1}},
    {"games@1/lock1/padlock", {}, "games@1/txt_weapon2", {"games2", 5, 5}},
    {"games@1/lock1/padlock", {}, "games@1/txt_weapon", {"games2", 3, 3}},
    {"games@1/lock1/padlock", {}, "games@1/txt_lock1", {"unlock", 0, 0}},
    // The wave defences' counters clear of each other and of the health.
    {"game_weapon/hud/txt_time2", {}, "game_weapon/hud/healthHud", {}},
    {"game_weapon/hud/txt_wave", {}, "game_weapon/hud/txt_score", {}},
    {"game_weapon2/hud/txt_score", {}, "game_weapon2/hud/healthHud", {}},
    {"game_weapon2/hud/txt_time2", {}, "game_weapon2/hud/healthHud", {}},
    {"game_weapon2/hud/txt_wave", {}, "game_weapon2/hud/txt_score", {}},
};

// Where the tutorial's cover of the end screen stands (the scene moves it).
constexpr double kBlockerY = -146;

// ---------------------------------------------------------------------------

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> out;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');) out.push_back(part);
    return out;
}

// A node reached by a path, on a fresh copy of its symbol (kept alive by
// `root`).
struct Reached {
    rt::Ptr<rt::Clip> root;
    rt::Ptr<rt::Node> node;
    std::string fault;
};

Reached reach(const std::string& path) {
    Reached r;
    auto parts = split(path);
    auto nameAndFrame = [](const std::string& part, std::string& name, int& frame) {
        const auto at = part.find('@');
        name = part.substr(0, at);
        frame = at == std::string::npos ? 0 : std::stoi(part.substr(at + 1));
    };
    std::string name;
    int frame = 0;
    nameAndFrame(parts.at(0), name, frame);
    r.root = rt::Clip::make(name);
    if (frame) r.root->showFrame(frame);
    rt::Ptr<rt::Node> at = r.root;
    for (size_t i = 1; i < parts.size(); ++i) {
        nameAndFrame(parts[i], name, frame);
        rt::Ptr<rt::Node> child = at->getChildByName(name);
        if (!child) {
            r.fault = "no '" + name + "' in " + path;
            return r;
        }
        if (frame) {
            auto clip = child.as<rt::Clip>();
            if (!clip) {
                r.fault = "'" + name + "' is no clip in " + path;
                return r;
            }
            clip->showFrame(frame);
            child = at->getChildByName(name);  // the frame's own instance
        }
        at = child;
        if (name == "blocker") at->setY(kBlockerY);
    }
    r.node = at;
    return r;
}

rt::Rect toRoot(const rt::Node& n, const rt::Node& root, rt::Rect r) {
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (rt::Point p : {rt::Point{r.x, r.y}, rt::Point{r.right(), r.y}, rt::Point{r.x, r.bottom()},
                        rt::Point{r.right(), r.bottom()}}) {
        const rt::Point q = root.globalToLocal(n.localToGlobal(p));
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The ink of a field's text: its lines as the painter places them.
rt::Rect inkOf(const rt::TextField& t) {
    const rt::Rect box = t.ownBounds();
    const double g = rt::TextField::kGutter, lh = t.lineHeight();
    const double shift = t.format().align == rt::TextAlign::Center  ? 0.5
                         : t.format().align == rt::TextAlign::Right ? 1
                                                                    : 0;
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    const auto& lines = t.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].width <= 0) continue;
        const double x = box.x + g + (box.width - 2 * g - lines[i].width) * shift;
        const double y = box.y + g + static_cast<double>(i) * lh;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + lines[i].width);
        y1 = std::max(y1, y + lh);
    }
    if (x1 < x0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// A word the field had to break inside because it is wider than the field
// ("KLASSIK-ZEITLA|UF"), or "" when every line ends between words. Lines may
// end anywhere next to a wide (CJK) character, after a hyphen or a slash.
std::string brokenWord(const rt::TextField& t) {
    const auto& lines = t.lines();
    const std::string text = t.text();
    size_t pos = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].text.empty() || lines[i + 1].text.empty()) continue;
        const size_t at = text.find(lines[i].text, pos);
        if (at == std::string::npos) return "";
        pos = at + lines[i].text.size();
        if (pos >= text.size() || text[pos] == ' ' || text[pos] == '\n') continue;
        const auto before = rt::utf8Decode(lines[i].text), after = rt::utf8Decode(lines[i + 1].text);
        const char32_t last = before.back(), first = after.front();
        if (rt::isWideCodePoint(last) || rt::isWideCodePoint(first) || last == '-' || last == '/' || last == ' ' ||
            first == ' ')
            continue;
        return lines[i].text + "|" + lines[i + 1].text;
    }
    return "";
}

// How far `inner` runs past `outer`, side by side, as a message (empty: it fits).
std::string overflow(const rt::Rect& inner, const rt::Rect& outer) {
    constexpr double kSlack = 0.5;
    std::ostringstream m;
    auto side = [&](const char* name, double by) {
        if (by > kSlack) m << (m.tellp() > 0 ? ", " : "") << std::lround(by) << " units past the " << name;
    };
    side("left", outer.left() - inner.left());
    side("right", inner.right() - outer.right());
    side("top", outer.top() - inner.top());
    side("bottom", inner.bottom() - outer.bottom());
    return m.str();
}

class LayoutCheck : public paneltest::PanelTest {
protected:
    void SetUp() override {
        rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
        PanelTest::SetUp();
    }
    void TearDown() override {
        PanelTest::TearDown();
        rt::setTextMetrics(std::make_shared<rt::FixedTextMetrics>());
    }
    void useLanguage(const std::string& code) {
        main()->myXML.install(rt::xml::Document::load(game::localisationPath(code)));
    }
    std::string text(const Texts& t, int i) const {
        return t.literal.empty() ? main()->myXML.text(t.element, i) : t.literal;
    }

    // The bounds of a node in its symbol's space; a text field with a text
    // to show counts by the ink of that text.
    rt::Rect boundsOf(const Reached& r, const Texts& t, int index) {
        if (auto field = r.node.as<rt::TextField>()) {
            if (!t.element.empty() || !t.literal.empty()) field->setText(text(t, index));
            return toRoot(*field, *r.root, inkOf(*field));
        }
        return r.node->getBounds(r.root.get());
    }
};

TEST_F(LayoutCheck, EveryTextFitsTheBoxThatShowsIt) {
    for (const std::string& code : kLanguages) {
        useLanguage(code);
        for (const Fit& f : kFits) {
            const Reached r = reach(f.field);
            ASSERT_TRUE(r.node) << r.fault;
            auto field = r.node.as<rt::TextField>();
            ASSERT_TRUE(field) << f.field << " is no text field";
            rt::Rect box;
            if (f.box.empty()) {
                ASSERT_EQ(field->autoSize(), rt::AutoSize::None) << f.field << ": a field that grows needs a box";
                box = toRoot(*field, *r.root, field->ownBounds());
            } else {
                const Reached b = reach(f.box);
                ASSERT_TRUE(b.node) << b.fault;
                box = b.node->getBounds(b.root.get());
            }
            for (int i = f.texts.from; i <= f.texts.to; i += f.texts.step) {
                const std::string shown =
                    f.texts.element.empty() && f.texts.literal.empty() ? field->text() : text(f.texts, i);
                field->setText(shown);
                const std::string past = overflow(toRoot(*field, *r.root, inkOf(*field)), box);
                EXPECT_TRUE(past.empty()) << in(code) << f.field << ": " << f.texts.element << "[" << i
                                          << "] \"" << shown << "\" runs " << past;
                const std::string broken = brokenWord(*field);
                EXPECT_TRUE(broken.empty()) << in(code) << f.field << ": " << f.texts.element << "[" << i
                                            << "] breaks a word too wide for the field: " << broken;
            }
        }
    }
}

TEST_F(LayoutCheck, ThePartsOfAScreenDoNotLieOverEachOther) {
    for (const std::string& code : kLanguages) {
        useLanguage(code);
        for (const Apart& p : kApart) {
            const Reached a = reach(p.a), b = reach(p.b);
            ASSERT_TRUE(a.node) << a.fault;
            ASSERT_TRUE(b.node) << b.fault;
            const rt::Rect ra = boundsOf(a, p.aText, p.aText.from), rb = boundsOf(b, p.bText, p.bText.from);
            EXPECT_FALSE(ra.intersects(rb)) << in(code) << p.a << " lies over " << p.b;
        }
    }
}

// Every briefing line of every panel the factory registers, in the bubble
// the machine lays out for its page, stays on the stage below the control
// bar. (The ending's pages have a test of their own below.)
TEST_F(LayoutCheck, EveryBriefingBubbleStaysOnTheStage) {
    const rt::Rect stage{0, 64, rt::kStageWidth, rt::kStageHeight - 64};
    int pagesChecked = 0;
    for (const std::string& code : kLanguages) {
        for (const std::string& name : panels::table().names()) {
            restart();
            rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
            useLanguage(code);
            auto p = show(panels::table().make(name, main()).as<briefing::BriefingMachine>());
            if (!p) continue;  // a panel of its own kind
            for (int page = 1; page < p->settings().cardPage; ++page) {
                p->showFrame(page);
                p->setText();
                if (!p->myText || !p->myText->visible() || p->myText->text().empty()) continue;
                ++pagesChecked;
                const std::string at = in(code) + name + " page " + std::to_string(page);
                const std::string past = overflow(p->myText->getBounds(nullptr), stage);
                EXPECT_TRUE(past.empty()) << at << ": \"" << p->myText->text() << "\" runs " << past;
                const std::string bubble = overflow(p->at("mark")->getBounds(nullptr), stage);
                EXPECT_TRUE(bubble.empty()) << at << ": its bubble runs " << bubble;
            }
        }
    }
    EXPECT_GT(pagesChecked, 500);
}

// Each game page of the mini-game menu: the bet label of every tier fits
// its field and stays clear of the tier control, the tier icon and the
// start button.
TEST_F(LayoutCheck, EveryGamePagesBetLabelFitsClearOfItsControls) {
    for (const std::string& code : kLanguages) {
        useLanguage(code);
        for (const practice::MiniGame& g : practice::miniGames()) {
            const std::string page = "games@" + std::to_string(g.page) + "/";
            const Reached label = reach(page + "txt_bet");
            ASSERT_TRUE(label.node) << label.fault;
            auto field = label.node.as<rt::TextField>();
            const rt::Rect box = toRoot(*field, *label.root, field->ownBounds());
            for (int tier = 1; tier <= 3; ++tier) {
                field->setText(g.betLabel(tier));
                const std::string at = in(code) + g.key + " tier " + std::to_string(tier);
                const rt::Rect ink = toRoot(*field, *label.root, inkOf(*field));
                const std::string past = overflow(ink, box);
                EXPECT_TRUE(past.empty()) << at << ": \"" << field->text() << "\" runs " << past;
                for (const std::string& other : {std::string("deploy_") + g.key, std::string("better"), std::string("betIcon")}) {
                    const Reached o = reach(page + other);
                    ASSERT_TRUE(o.node) << o.fault;
                    EXPECT_FALSE(ink.intersects(o.node->getBounds(o.root.get()))) << at << ": the label lies over " << other;
                }
            }
        }
    }
}

// The ending's story pages keep their bubbles on the stage with the real fonts.
TEST_F(LayoutCheck, TheEndingsBubblesStayOnTheStage) {
    const rt::Rect stage{0, 64, rt::kStageWidth, rt::kStageHeight - 64};
    for (const std::string& code : kLanguages) {
        restart();
        rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
        useLanguage(code);
        auto p = show<bg_credits_panel>();
        for (int page = 1; page < bg_credits_panel::kShot; ++page) {
            p->showFrame(page);
            p->setText();
            const std::string at = in(code) + "bg_credits_panel page " + std::to_string(page);
            const std::string past = overflow(p->myText->getBounds(nullptr), stage);
            EXPECT_TRUE(past.empty()) << at << ": \"" << p->myText->text() << "\" runs " << past;
            const std::string bubble = overflow(p->at("mark")->getBounds(nullptr), stage);
            EXPECT_TRUE(bubble.empty()) << at << ": its bubble runs " << bubble;
        }
    }
}

// The ending's credits roll: each team's block fits its column.
TEST_F(LayoutCheck, TheEndingsCreditsFitTheirColumns) {
    for (const std::string& code : kLanguages) {
        useLanguage(code);
        const auto& p = credits::kDeveloperPeople;
        const std::pair<const char*, std::string> blocks[] = {
            {"bg_credits_panel@211/img_credits/txt_pexa", credits::publisherTeam(main()->myXML, "")},
            {"bg_credits_panel@211/img_credits/txt_zembra", credits::developerTeam(main()->myXML, {p[0], p[1], p[2]})},
        };
        for (const auto& [path, text] : blocks) {
            const Reached r = reach(path);
            ASSERT_TRUE(r.node) << r.fault;
            auto field = r.node.as<rt::TextField>();
            ASSERT_TRUE(field) << path;
            const rt::Rect box = toRoot(*field, *r.root, field->ownBounds());
            field->setText(text);
            const std::string past = overflow(toRoot(*field, *r.root, inkOf(*field)), box);
            EXPECT_TRUE(past.empty()) << in(code) << path << " runs " << past;
        }
    }
}

// Texts the game puts together from several entries: the intro's credit
// captions and the title screen's credits page.
TEST_F(LayoutCheck, TheComposedTextsFitTheirFields) {
    const rt::Rect stage{-rt::kStageWidth / 2, -rt::kStageHeight / 2, rt::kStageWidth, rt::kStageHeight};
    for (const std::string& code : kLanguages) {
        useLanguage(code);
        std::vector<std::pair<std::string, std::string>> shown;
        for (int role : {2, 4, 6}) shown.emplace_back("introAnim/txt_1", introAnim::caption(main()->myXML, role));
        const auto credits = TitlePanels::creditTexts(main()->myXML);
        shown.emplace_back("splash/credits/txt_web", credits.web);
        shown.emplace_back("splash/credits/txt_pexa", credits.publisher);
        shown.emplace_back("splash/credits/txt_zembra", credits.developer);
        for (const auto& [path, text] : shown) {
            const Reached r = reach(path);
            ASSERT_TRUE(r.node) << r.fault;
            auto field = r.node.as<rt::TextField>();
            ASSERT_TRUE(field) << path;
            field->setText(text);
            const rt::Rect ink = toRoot(*field, *r.root, inkOf(*field));
            const rt::Rect box = toRoot(*field, *r.root, field->ownBounds());
            const std::string past = overflow({ink.x, box.y, ink.width, box.height}, box);
            EXPECT_TRUE(past.empty()) << in(code) << path << ": \"" << text << "\" runs " << past;
            if (path.rfind("splash/", 0) == 0) {
                const std::string off = overflow(ink, stage);
                EXPECT_TRUE(off.empty()) << in(code) << path << ": \"" << text << "\" runs " << off << " of the stage";
            } else {
                EXPECT_TRUE(overflow(ink, box).empty()) << in(code) << path << ": \"" << text << "\" runs " << overflow(ink, box);
            }
        }
    }
}

// The words the art is drawn with, in every language, fit the fields that
// show them: no wider than the field as drawn, and inside its box where the
// box does not grow.
TEST_F(LayoutCheck, TheArtsOwnWordsFitTheirFields) {
    std::map<std::string, int> words;
    {
        const auto en = rt::xml::Document::load(game::localisationPath("en"));
        int i = 0;
        for (const auto& line : en->root().child("art").children("line")) words.emplace(line.text(), i++);
    }
    ASSERT_FALSE(words.empty());
    std::set<std::string> drawn;
    const rt::SymbolLibrary& lib = rt::SymbolLibrary::instance();
    for (const std::string& code : kLanguages) {
        useLanguage(code);
        for (const std::string& name : lib.names())
            for (const rt::InstanceDef& d : lib.get(name).instances) {
                if (!d.text) continue;
                const auto it = words.find(d.text->text);
                if (it == words.end()) continue;
                drawn.insert(it->first);
                auto field = rt::makeTextField(*d.text);
                const std::string shown = main()->myXML.text("art/line", it->second);
                field->setText(shown);
                const rt::Rect ink = inkOf(*field);
                const rt::Rect box = d.text->autoSize == rt::AutoSize::None
                                         ? field->ownBounds()
                                         : rt::Rect{ink.x, ink.y, d.text->width, ink.height};
                const std::string past = overflow(ink, box);
                EXPECT_TRUE(past.empty()) << in(code) << name << "/" << (d.name.empty() ? "(a field)" : d.name) << ": art/line["
                                          << it->second << "] \"" << shown << "\" for \"" << it->first << "\" runs " << past;
            }
    }
    for (const auto& [word, index] : words) EXPECT_TRUE(drawn.count(word)) << "art/line[" << index << "] \"" << word << "\" is drawn nowhere";
}

}  // namespace

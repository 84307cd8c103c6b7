// The top of the game: registers the concrete screens with the screen
// factory, under the class names the screen manager builds them by.
#include "armoury/armoury_screen.hpp"
#include "frontend/hub.hpp"
#include "frontend/mission_list.hpp"
#include "frontend/settings_screen.hpp"
#include "frontend/statistics_screen.hpp"
#include "frontend/title_screen.hpp"
#include "frontend/trophy_gallery.hpp"
#include "play/pistol_screen.hpp"
#include "play/play_screen_base.hpp"
#include "play/rifle_screen.hpp"
#include "play/sniper_screen.hpp"
#include "practice/games_menu.hpp"
#include "shell/screen_factory.hpp"

namespace {

const bool registered = screens::add<the_game_itself>("the_game_itself") &&
                        screens::add<the_game_itself2>("the_game_itself2") &&
                        screens::add<the_game_itself3>("the_game_itself3") &&
                        screens::add<splash>("splash") && screens::add<level_selection>("level_selection") &&
                        screens::add<MissionList>("mission") && screens::add<SettingsScreen>("setup") &&
                        screens::add<TrophyGallery>("trophy") && screens::add<StatisticsScreen>("stats") &&
                        screens::add<rifles>("rifles") && screens::add<MiniGameMenu>("games") &&
                        // The end screens open the armoury through the play screens' maker.
                        PlayScreenBase::setArmouryMaker([](the_game* main) { return rt::Ptr<rt::Node>(rt::make<rifles>(main)); });

}  // namespace

#include "shell/scene_factory.hpp"

#include "shell/maker_table.hpp"
#include "shell/mission_scene.hpp"

namespace scenes {

namespace {
// A function-local table, so registrations from other files' static
// initialisers find it built.
MakerTable<MissionScene>& table() {
    static MakerTable<MissionScene> t;
    return t;
}
}  // namespace

bool add(const std::string& className, Maker maker) { return table().add(className, std::move(maker)); }

void remove(const std::string& className) { table().remove(className); }

bool knows(const std::string& className) { return table().knows(className); }

rt::Ptr<MissionScene> make(const std::string& className, the_game* main) { return table().make(className, main); }

std::vector<std::string> names() { return table().names(); }

}  // namespace scenes

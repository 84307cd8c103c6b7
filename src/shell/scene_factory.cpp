#include "shell/scene_factory.hpp"

#include <map>

#include "shell/mission_scene.hpp"

namespace scenes {

namespace {
// A function-local table, so registrations from other files' static
// initialisers find it built.
std::map<std::string, Maker>& table() {
    static std::map<std::string, Maker> t;
    return t;
}
}  // namespace

bool add(const std::string& className, Maker maker) {
    table()[className] = std::move(maker);
    return true;
}

void remove(const std::string& className) { table().erase(className); }

bool knows(const std::string& className) { return table().count(className) > 0; }

rt::Ptr<MissionScene> make(const std::string& className, the_game* main) {
    auto it = table().find(className);
    if (it == table().end() || !it->second) return nullptr;
    return it->second(main);
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (auto& [k, v] : table()) out.push_back(k);
    return out;
}

}  // namespace scenes

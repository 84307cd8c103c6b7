// The settings file: "key = value" lines with built-in defaults for the
// addresses the game opens. Values are never logged (the file may hold the
// advertising key); only line numbers of lines that cannot be read are.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <map>
#include <optional>
#include <utility>

#include "runtime/device/device.hpp"
#include "runtime/device/internal.hpp"
#include "runtime/files.hpp"
#include "runtime/runtime.hpp"

namespace rt::device {

namespace {

// Neutral placeholder addresses; a settings file replaces them. The
// addresses the game downloads from (the title screen's pictures) have no
// default, so nothing is fetched unless the player sets one.
const std::pair<const char*, const char*> kDefaults[] = {
    {"rating_url", "https://redirect.example.org/redirect/vantorel_redirect.php"},
    {"walkthrough_url", "https://developer.example.com/vantorel_watchWalkthrough"},
    {"developer_url", "https://developer.example.com/"},
    {"publisher_url", "https://publisher.example.org/en/"},
    {"more_games_a_url", "https://developer.example.com/vantorel_android_moreGames_A"},
    {"more_games_b_url", "https://developer.example.com/vantorel_android_moreGames_B"},
    {"more_games_c_url", "https://developer.example.com/vantorel_android_moreGames_C"},
    {"publisher_games_a_url", "https://redirect.example.org/redirect/vantorel/vantorel_android_redirect_moregames_a.php"},
    {"publisher_games_b_url", "https://redirect.example.org/redirect/vantorel/vantorel_android_redirect_moregames_b.php"},
    {"publisher_games_c_url", "https://redirect.example.org/redirect/vantorel/vantorel_android_redirect_moregames_c.php"},
    {"news_url", "https://developer.example.com/vantorel_news_android.php"},
    {"merchandise_url", "https://redirect.example.org/redirect/vantorel_merch.html"},
    {"social_microblog_url", "https://microblog.example.com/developer"},
    {"social_network_url", "https://network.example.com/developer"},
    {"social_video_url", "https://video.example.com/developer"},
    {"social_photos_url", "https://photos.example.com/developer"},
    {"publisher_microblog_url", "https://microblog.example.com/publisher"},
    {"publisher_network_url", "https://network.example.com/publisher"},
};

struct Settings {
    std::optional<std::string> path;  // unset: the default file
    bool loaded = false;
    std::map<std::string, std::string> values;
};

Settings& T() {
    static Settings s;
    return s;
}

std::string trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

void load() {
    Settings& t = T();
    if (t.loaded) return;
    t.loaded = true;
    t.values.clear();
    const std::string path = t.path ? *t.path : defaultSettingsFile();
    if (path.empty()) return;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        rt::log("settings: " + forLog(path) + " is a folder, not a settings file; using the built-in defaults");
        return;
    }
    // A regular file of sane size only: a FIFO named here would hold the
    // start-up for ever.
    std::string why;
    bool missing = false;
    const std::optional<std::string> text = readBoundedFile(path, kMaxSettingsBytes, why, &missing);
    if (!text) {
        rt::log(missing ? "settings: no file " + forLog(path) + "; using the built-in defaults"
                        : "settings: " + why + "; using the built-in defaults");
        return;
    }
    std::istringstream in(*text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        const std::string l = trim(line);
        if (l.empty() || l[0] == '#' || l[0] == '[') continue;  // blank, comment, section
        const size_t eq = l.find('=');
        const std::string key = eq == std::string::npos ? "" : trim(l.substr(0, eq));
        if (key.empty()) {
            rt::log("settings: line " + std::to_string(number) + " of " + forLog(path) +
                    " is not \"key = value\"; ignored");
            continue;
        }
        t.values[key] = trim(l.substr(eq + 1));
    }
}

}  // namespace

std::string defaultSettingsFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {  // relative values are to be ignored
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return "";
    }
    return base + "/orrinvale/settings.ini";
}

void setSettingsFile(const std::string& path) {
    T().path = path;
    T().loaded = false;
}

std::string defaultSetting(const std::string& key) {
    for (const auto& [k, v] : kDefaults)
        if (key == k) return v;
    return "";
}

std::vector<std::string> defaultSettingKeys() {
    std::vector<std::string> keys;
    for (const auto& d : kDefaults) keys.emplace_back(d.first);
    return keys;
}

std::string setting(const std::string& key, const std::string& fallback) {
    load();
    const auto& values = T().values;
    if (auto it = values.find(key); it != values.end() && !it->second.empty()) return it->second;
    const std::string d = defaultSetting(key);
    return d.empty() ? fallback : d;
}

}  // namespace rt::device

#include "monkey.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "frontend/mission_registry.hpp"
#include "runtime/backend/headless/headless_host.hpp"
#include "runtime/backend/script.hpp"
#include "runtime/lookup_misses.hpp"
#include "shell/panel_factory.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_factory.hpp"
#include "support/state_invariants.hpp"

namespace monkey {

namespace {

// --- starts

// A save in which the first `won` story rows are won (each row's next lock
// cleared, its medals earned, the tutorial pages of those rows seen), the
// story intro behind it, written to the stores as the game writes it. -1:
// no save at all (a new game).
void progress(int won) {
    if (won < 0) return;
    globalVar::gameSaved = true;
    globalVar::lock_lot = false;
    const auto& rows = MissionRegistry::rows();
    for (int i = 0; i < won && i < static_cast<int>(rows.size()); ++i) {
        const MissionRow& r = MissionRegistry::atPosition(i);
        globalVar::flag(r.nextLock) = false;
        globalVar::bonusHead[r.listNum] = 1;
        globalVar::bonusAcc[r.listNum] = 1;
        ++globalVar::won;
        ++globalVar::wins;
        // The rows whose briefing or scene shows a tutorial page.
        if (r.name == "court") globalVar::tut1 = false;
        if (r.name == "laundry") globalVar::tut2 = false;
        if (r.name == "tracks") globalVar::tut3 = false;
        if (r.name == "barn") globalVar::tut4 = false;
    }
    globalVar::money = 200 + 300 * won;
    globalVar::saveShared();
}

// The points of progress of this build: a new game, after the tutorial,
// then each chapter's opening and middle while the row played there has its
// briefing panel (so the points follow the missions as they are built), and
// every row won.
std::vector<std::pair<std::string, int>> pointsOfProgress() {
    std::vector<std::pair<std::string, int>> out = {{"new game", -1}, {"after the tutorial", 0}};
    const auto& rows = MissionRegistry::rows();
    const int n = static_cast<int>(rows.size());
    for (int chapter = 1;; ++chapter) {
        int first = 0, count = 0;
        for (int i = 0; i < n; ++i)
            if (rows[i].chapter == chapter) {
                if (count++ == 0) first = i;
            }
        if (count == 0) break;
        const std::string c = "chapter " + std::to_string(chapter);
        const std::pair<std::string, int> opening = {c + " opening", first}, middle = {"mid-" + c, first + count / 2};
        for (const auto& point : {opening, middle})
            if (point.second > 0 && panels::table().knows(rows[point.second].panelClass())) out.push_back(point);
    }
    out.push_back({"every row won", n});
    return out;
}

// The game type a scene is played with: its row's, else the sniper's.
int gameTypeOf(const std::string& scene) {
    for (const MissionRow& r : MissionRegistry::rows())
        if (std::find(r.scenes.begin(), r.scenes.end(), scene) != r.scenes.end()) return r.gameType;
    return 1;
}

// The scene a panel leads to: its row's first scene (the middle panel's
// row: the last).
std::string sceneAfter(const std::string& panel) {
    for (const MissionRow& r : MissionRegistry::rows()) {
        if (r.panelClass() == panel) return r.brawl() ? "" : r.firstScene();
        if (r.middlePanel == panel) return r.lastScene();
    }
    return "";
}

}  // namespace

std::vector<Start> starts() {
    std::vector<Start> out;
    const int rows = static_cast<int>(MissionRegistry::rows().size());
    for (const auto& [name, won] : pointsOfProgress())
        out.push_back({"title, " + name, [won = won] { progress(won); },
                       [](testsupport::GameFixture& f) { f.start(1); }});
    out.push_back({"hub, every row won", [rows] { progress(rows); },
                   [](testsupport::GameFixture& f) { f.startToHub(); }});
    for (const std::string& panel : panels::table().names()) {
        out.push_back({"panel " + panel, [rows] { progress(rows); },
                       [panel](testsupport::GameFixture& f) {
                           f.startToHub();
                           const std::string scene = sceneAfter(panel);
                           if (!scene.empty()) {
                               globalVar::mission = scene;
                               globalVar::gametype = gameTypeOf(scene);
                           }
                           globalVar::panelArray = {panels::table().make(panel, f.main())};
                           f.main()->play_the_panel();
                           f.h->frames(1);
                       }});
    }
    for (const std::string& scene : scenes::names()) {
        out.push_back({"scene " + scene, [rows] { progress(rows); },
                       [scene](testsupport::GameFixture& f) {
                           f.startToHub();
                           globalVar::mission = scene;
                           globalVar::gametype = gameTypeOf(scene);
                           globalVar::missionArray = {scenes::make(scene, f.main())};
                           if (globalVar::gametype == 0)
                               f.main()->play_special();
                           else
                               f.main()->play_game_type(globalVar::gametype);
                           f.h->frames(1);
                       }});
    }
    return out;
}

namespace {

// --- events

class Events {
public:
    Events(rt::testing::Harness& h, uint64_t seed) : h_(h), rng_(seed) {}

    // The next event as script lines.
    std::string next() {
        std::ostringstream s;
        const int kind = pick({30, 12, 10, 6, 4, 8, 3, 2, 25});
        switch (kind) {
            case 0: {  // a visible control, by name
                std::string name;
                const rt::Point p = control(name);
                s << "# " << name << "\ntap " << num(p.x) << ' ' << num(p.y) << '\n';
                break;
            }
            case 1: s << "tap " << x() << ' ' << y() << '\n'; break;
            case 2:
                s << "drag " << x() << ' ' << y() << ' ' << x() << ' ' << y() << ' ' << between(50, 1500) << '\n';
                break;
            case 3: {  // a held finger on a control or anywhere
                std::string name;
                const rt::Point p = coin() ? control(name) : rt::Point{double(x()), double(y())};
                s << "down 0 " << num(p.x) << ' ' << num(p.y) << "\nwait " << between(100, 3000) << "\nup 0\n";
                break;
            }
            case 4: {  // two fingers: one held, the other taps a control
                std::string name;
                const rt::Point p = control(name);
                s << "down 0 " << x() << ' ' << y() << "\nmove 0 " << x() << ' ' << y() << "\nwait "
                  << between(20, 500) << "\n# " << name << "\ndown 1 " << num(p.x) << ' ' << num(p.y)
                  << "\nup 1\nwait " << between(20, 500) << "\nup 0\n";
                break;
            }
            case 5: s << "back\n"; break;
            case 6: s << "deactivate\nwait " << between(100, 20000) << "\nactivate\n"; break;
            case 7:  // the game asleep in the background while the clock jumps ahead
                     // (up to two days), or the player sets it back (up to a day)
                s << "deactivate\nclock " << (pick({4, 1}) == 0 ? between(60000, 172800000) : -between(1000, 86400000))
                  << "\nactivate\n";
                break;
            default: s << "wait " << (coin() ? between(20, 300) : between(300, 4000)) << '\n'; break;
        }
        if (kind != 8) s << "wait " << between(20, 400) << '\n';
        return s.str();
    }

private:
    int pick(std::initializer_list<int> weights) {
        std::discrete_distribution<int> d(weights.begin(), weights.end());
        return d(rng_);
    }
    bool coin() { return rng_() & 1; }
    long between(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng_); }
    long x() { return between(0, 1135); }
    long y() { return between(0, 639); }
    static std::string num(double v) {
        std::ostringstream o;
        o.precision(10);
        o << v;
        return o.str();
    }

    // A point on a random visible control that takes the tap there (named,
    // with a touch listener on it or on a parent); a random point when none
    // does. The coarse grids of the tap point find a control that is not
    // mostly covered, at a hundredth of the picks of the finest.
    rt::Point control(std::string& name) {
        std::vector<rt::Ptr<rt::Node>> found;
        collect(h_.stage(), 0, false, found);
        std::shuffle(found.begin(), found.end(), rng_);
        for (size_t i = 0; i < found.size() && i < 12; ++i) {
            try {
                const rt::Point p = rt::testing::tapPointOn(found[i], 5);
                name = found[i]->name();
                return p;
            } catch (const rt::testing::TapFailure&) {
            }
        }
        name = "(no control)";
        return {double(x()), double(y())};
    }
    static bool listens(const rt::Node& n) {
        for (rt::Ev e : {rt::Ev::TouchTap, rt::Ev::TouchBegin, rt::Ev::TouchEnd, rt::Ev::MouseDown, rt::Ev::MouseUp,
                         rt::Ev::Click})
            if (n.hasEventListener(e)) return true;
        return false;
    }
    static void collect(const rt::Ptr<rt::Node>& n, int depth, bool underListener, std::vector<rt::Ptr<rt::Node>>& out) {
        if (!n->visible() || depth > 24) return;
        const bool mine = depth > 0 && listens(*n);  // the stage's own listeners see everything
        if (depth > 0 && !n->name().empty() && (mine || underListener)) out.push_back(n);
        for (const auto& c : n->children()) collect(c, depth + 1, underListener || mine, out);
    }

    rt::testing::Harness& h_;
    std::mt19937_64 rng_;
};

// --- checks

struct Checks {
    size_t logSeen = 0;
    std::map<std::string, bool> locks = testsupport::locks();

    std::string fault(rt::testing::Harness& h) {
        for (const std::string& f : testsupport::stateFaults()) return "state: " + f;
        const auto now = testsupport::locks();
        for (const std::string& l : testsupport::locksSetAgain(locks, now)) return "lock set again: " + l;
        locks = now;
        const auto& log = h.log();
        for (; logSeen < log.size(); ++logSeen) {
            const std::string& line = log[logSeen];
            if (line.rfind("ERROR: ", 0) == 0 || line.find("uncaught error") != std::string::npos ||
                line.find("error handler failed") != std::string::npos)
                return "logged: " + line;
        }
        if (!rt::lookupMisses().empty()) {
            const rt::LookupMiss& m = rt::lookupMisses().front();
            return "art miss: no " + m.kind + " '" + m.name + "'" + (m.where.empty() ? "" : " in " + m.where);
        }
        return "";
    }
};

// The screens, panels and scenes on the stage now (class names the maker
// tables know).
void screensOn(const rt::Ptr<rt::Node>& n, const std::set<std::string>& known, int depth, std::set<std::string>& out) {
    if (depth > 6) return;
    const std::string c = n->className();
    if (known.count(c)) out.insert(c);
    for (const auto& k : n->children()) screensOn(k, known, depth + 1, out);
}

}  // namespace

Result run(testsupport::GameFixture& f, const Start& start, uint64_t seed, long events, const std::string& scriptFile) {
    Result r;
    f.restart();
    rt::device::startWallClockAt(rt::device::kHeadlessClockStart);
    start.prepare();
    std::set<std::string> known;
    for (auto& n : screens::table().names()) known.insert(n);
    for (auto& n : panels::table().names()) known.insert(n);
    for (auto& n : scenes::names()) known.insert(n);

    std::ofstream file;
    if (!scriptFile.empty()) file.open(scriptFile, std::ios::trunc);
    auto add = [&](const std::string& lines) {
        std::istringstream in(lines);
        for (std::string l; std::getline(in, l);) r.script.push_back(l);
        if (file) file << lines << std::flush;
    };
    add("# monkey: start '" + start.name + "', seed " + std::to_string(seed) + "\n");

    rt::clearLookupMisses();
    rt::recordLookupMisses(true);
    struct Off {
        ~Off() { rt::recordLookupMisses(false); }
    } off;
    Checks checks;
    try {
        start.open(f);
        r.fault = checks.fault(*f.h);
    } catch (const std::exception& e) {
        r.fault = std::string("opening the start: ") + e.what();
    }
    Events gen(*f.h, seed);
    rt::HeadlessHost host(f.h->runtime());
    for (; r.fault.empty() && r.events < events; ++r.events) {
        const std::string lines = gen.next();
        add(lines);
        try {
            rt::script::run(rt::script::parse(lines), host);
        } catch (const std::exception& e) {
            r.fault = std::string("the event failed: ") + e.what();
            break;
        }
        r.fault = checks.fault(*f.h);
        if (r.events % 8 == 0 || !r.fault.empty()) screensOn(f.h->stage(), known, 0, r.screens);
    }
    if (!r.fault.empty()) add("# fault: " + r.fault + "\n");
    return r;
}

}  // namespace monkey

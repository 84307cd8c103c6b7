// The art contract: every symbol, frame label, child and sound name the code
// reaches exists in assets/. Two halves: the names written in the code's
// own lookups (a scan of src/), and every screen, panel and scene of the
// maker tables built on a started game with the runtime recording each
// lookup that finds nothing. The monkey and the e2e scripts record misses
// for whole runs too (monkey.cpp, tests/e2e/lookup_misses.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "runtime/art/library.hpp"
#include "runtime/display/symbol.hpp"
#include "runtime/lookup_misses.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/sound/synth.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/mission_scene.hpp"
#include "shell/panel_factory.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_factory.hpp"
#include "support/game_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// The checkout: the folder above the build's assets.
const fs::path kSourceDir = fs::path(ORR_ASSETS_DIR).parent_path();

struct Use {
    std::string name, file;
};

// Each first string argument of the calls `pattern` matches, with its file.
// The patterns take whole literals only: a name composed at run time
// ("bomb" + n) is the run-time record's to check.
std::vector<Use> literals(const std::regex& pattern) {
    std::vector<Use> out;
    for (auto& e : fs::recursive_directory_iterator(kSourceDir / "src")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".inc")) continue;
        if (e.path().string().find("/src/runtime/") != std::string::npos) continue;  // the runtime names no art
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
            out.push_back({(*it)[1].str(), fs::relative(e.path(), kSourceDir).string()});
    }
    return out;
}

class ArtContract : public testsupport::GameFixture {
protected:
    static std::set<std::string> labels() {
        std::set<std::string> out;
        for (const std::string& n : rt::SymbolLibrary::instance().names())
            for (auto& [label, frame] : rt::SymbolLibrary::instance().get(n).labels) out.insert(label);
        return out;
    }
    // Child names the art gives instances, and names the code gives nodes it makes.
    static std::set<std::string> childNames() {
        std::set<std::string> out;
        for (const std::string& n : rt::SymbolLibrary::instance().names())
            for (const rt::InstanceDef& d : rt::SymbolLibrary::instance().get(n).instances) out.insert(d.name);
        for (const Use& u : literals(std::regex(R"re(setName\(\s*"([^"]+)")re"))) out.insert(u.name);
        return out;
    }
};

TEST_F(ArtContract, EveryNameWrittenInTheCodesLookupsExists) {
    const auto& lib = rt::SymbolLibrary::instance();
    for (const Use& u : literals(std::regex(R"re((?:Clip::make|Clip::makeNode|bindClass)\(\s*"([^"]+)"\s*[,)])re")))
        EXPECT_TRUE(lib.find(u.name)) << u.file << ": no symbol '" << u.name << "'";
    for (const std::string& s : rt::boundClasses())
        EXPECT_TRUE(lib.find(s)) << "the class bound to '" << s << "' has no symbol";

    const auto allLabels = labels();
    for (const Use& u : literals(std::regex(R"re((?:showFrame|playFrom|frameOf)\(\s*"([^"]+)"\s*\))re")))
        EXPECT_TRUE(allLabels.count(u.name)) << u.file << ": no symbol has the label '" << u.name << "'";

    const auto names = childNames();
    for (const Use& u : literals(std::regex(R"re(\bat(?:<[\w:]+>)?\(\s*"([^"]+)"\s*\))re"))) {
        std::istringstream parts(u.name);
        for (std::string part; std::getline(parts, part, '.');)
            EXPECT_TRUE(names.count(part)) << u.file << ": no child is named '" << part << "' (in '" << u.name << "')";
    }

    for (const Use& u : literals(std::regex(R"re(\b(?:Sound|sound|playSound)\(\s*"([^"]+)"\s*[,)])re")))
        EXPECT_TRUE(!rt::soundFile(u.name).empty() || rt::synth::familyOf(u.name) != rt::synth::Family::Generic)
            << u.file << ": the sound '" << u.name << "' has neither a file in assets/sounds nor a family";
}

// The art check's bound on the nodes a symbol makes leaves the shipped art
// a wide margin: a tenth of the bound at most.
TEST_F(ArtContract, EveryShippedSymbolMakesFarFewerNodesThanTheBound) {
    std::string largest;
    uint64_t most = 0;
    for (const std::string& n : rt::SymbolLibrary::instance().names())
        if (const uint64_t c = rt::art::nodeCount(n); c > most) most = c, largest = n;
    EXPECT_LE(most * 10, rt::art::kMaxNodes) << "'" << largest << "' makes " << most << " nodes";
    EXPECT_GT(most, 1u);
}

// Every maker of the three tables, built on a started game and run for a
// second, looks up nothing that the art lacks.
TEST_F(ArtContract, EveryScreenPanelAndSceneOfTheMakerTablesFindsItsArt) {
    struct Table {
        const char* kind;
        std::vector<std::string> names;
        std::function<rt::Ptr<rt::Node>(const std::string&, the_game*)> make;
    };
    const std::vector<Table> tables = {
        {"screen", screens::table().names(),
         [](const std::string& n, the_game* g) { return rt::Ptr<rt::Node>(screens::table().make(n, g)); }},
        {"panel", panels::table().names(),
         [](const std::string& n, the_game* g) { return rt::Ptr<rt::Node>(panels::table().make(n, g)); }},
        {"scene", scenes::names(),
         [](const std::string& n, the_game* g) { return rt::Ptr<rt::Node>(scenes::make(n, g)); }},
    };
    for (const Table& t : tables) {
        EXPECT_FALSE(t.names.empty()) << t.kind;
        for (const std::string& name : t.names) {
            SCOPED_TRACE(std::string(t.kind) + " " + name);
            restart();
            startToHub();
            rt::clearLookupMisses();
            rt::recordLookupMisses(true);
            try {
                auto node = t.make(name, main());
                ASSERT_TRUE(node);
                h->stage()->addChild(node);
                h->frames(48);
                h->stage()->removeChild(node);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "building it threw: " << e.what();
            }
            rt::recordLookupMisses(false);
            for (const rt::LookupMiss& m : rt::lookupMisses())
                ADD_FAILURE() << "no " << m.kind << " '" << m.name << "'" << (m.where.empty() ? "" : " in " + m.where);
        }
    }
}

}  // namespace

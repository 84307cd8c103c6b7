// What the docs say is built agrees with the build: each row of the trophy
// awarders' table in docs/front-end.md that names scenes says "yes" exactly
// when every scene it names is registered, so a mission that is added (or a
// row that goes stale) fails here rather than misleading the next reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shell/scene_factory.hpp"

namespace {

std::string docsFile(const std::string& name) {
    const auto path = std::filesystem::path(ORR_ASSETS_DIR).parent_path() / "docs" / name;
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DocsAgree, TheTrophyAwardersTableSaysWhichAreBuilt) {
    const std::string doc = docsFile("front-end.md");
    const size_t from = doc.find("## The trophy table's awarders");
    ASSERT_NE(from, std::string::npos);
    const size_t to = doc.find("\n## ", from + 1);
    std::istringstream table(doc.substr(from, to - from));
    const std::regex row(R"(^\| ([^|]+) \| ([^|]+) \| ([^|]+) \|$)");
    const std::regex scene("`(bg_[a-z0-9_]+)`");
    int rowsWithScenes = 0;
    for (std::string line; std::getline(table, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        const std::string awarder = m[2], built = m[3];
        std::vector<std::string> names;
        for (std::sregex_iterator it(awarder.begin(), awarder.end(), scene), end; it != end; ++it)
            names.push_back((*it)[1]);
        // Panels are not scenes; the rows of panels and screens are prose.
        if (names.empty() || awarder.find("panel") != std::string::npos) continue;
        ++rowsWithScenes;
        SCOPED_TRACE("slots " + std::string(m[1]));
        bool all = true, any = false;
        for (const std::string& n : names) {
            all = all && scenes::knows(n);
            any = any || scenes::knows(n);
        }
        if (built.rfind("yes", 0) == 0) {
            EXPECT_TRUE(all) << awarder << ": listed as built";
        } else {
            EXPECT_FALSE(any) << awarder << ": listed as not built, but it is";
        }
    }
    EXPECT_GE(rowsWithScenes, 4);
}

}  // namespace

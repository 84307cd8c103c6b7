// Every language's file against the English one: the same elements, entries
// and order, wording wherever the English has wording and nowhere else, the
// byte-order-mark rule, the objective bullets, nothing left in English; and
// for all eight files, a glyph in the runtime's font chain for every
// character. Each fault names the file, the entry and what is wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/backend/fonts.hpp"
#include "runtime/text/xml.hpp"
#include "texts/fixtures.hpp"
#include "texts/inventory.hpp"
#include "texts/localisation.hpp"

namespace {

using fixtures::readFile;

const std::set<std::string> kWithByteOrderMark = {"ch", "fr", "it", "sp", "tk"};
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kMark = "\xEF\xBB\xBF";

std::string fileOf(const std::string& code) { return "text_" + code + ".xml"; }
std::string pathOf(const std::string& code) { return std::string(ORR_ASSETS_DIR) + "/texts/" + fileOf(code); }

struct Entry {
    std::string at;  // "hud[3]", "obj/line[5]", "chapter1/cafe/line[12]"
    std::string text;
};

// Every entry in document order: flat lists by name and index, the lines of
// a wrapper, the lines of each key of a chapter group.
std::vector<Entry> entriesOf(const rt::xml::Element& root) {
    std::vector<Entry> out;
    std::map<std::string, int> flat;
    for (const auto& e : root.children()) {
        const std::string name = e.name();
        const auto kids = e.children();
        if (kids.empty()) {
            out.push_back({name + "[" + std::to_string(flat[name]++) + "]", e.text()});
            continue;
        }
        int line = 0;
        for (const auto& k : kids) {
            if (k.name() == "line") {
                out.push_back({name + "/line[" + std::to_string(line++) + "]", k.text()});
                continue;
            }
            int i = 0;
            for (const auto& l : k.children())
                out.push_back({name + "/" + k.name() + "/" + l.name() + "[" + std::to_string(i++) + "]", l.text()});
        }
    }
    return out;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

int words(const std::string& s) {
    int n = 0;
    bool in = false;
    for (char c : s) {
        const bool space = c == ' ';
        if (!space && !in) ++n;
        in = !space;
    }
    return n;
}

// The code points of a UTF-8 text (the files are checked to be UTF-8).
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

class Translation : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { english_ = entriesOf(rt::xml::Document::load(pathOf("en"))->root()); }
    static inline std::vector<Entry> english_;

    // The file's entries, or a failure saying why there are none.
    ::testing::AssertionResult load(std::vector<Entry>& out, std::shared_ptr<rt::xml::Document>* doc = nullptr) {
        const std::string code = GetParam();
        const std::string raw = readFile(pathOf(code));
        if (raw.empty()) return ::testing::AssertionFailure() << fileOf(code) << " is missing or empty";
        try {
            auto d = rt::xml::Document::parse(raw, fileOf(code));
            out = entriesOf(d->root());
            if (doc) *doc = d;
        } catch (const rt::xml::ParseError& e) {
            return ::testing::AssertionFailure() << e.what();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_P(Translation, IsUtf8WithTheDeclarationAndItsByteOrderMarkRule) {
    const std::string code = GetParam();
    const std::string raw = readFile(pathOf(code));
    ASSERT_FALSE(raw.empty()) << fileOf(code) << " is missing or empty";
    const bool marked = raw.rfind(kMark, 0) == 0;
    EXPECT_EQ(marked, kWithByteOrderMark.count(code) == 1)
        << fileOf(code) << (marked ? " begins with a byte-order mark, which it must not"
                                   : " lacks the byte-order mark before its declaration");
    EXPECT_EQ(raw.rfind(kDeclaration, marked ? kMark.size() : 0), marked ? kMark.size() : 0u)
        << fileOf(code) << " does not begin with " << kDeclaration;
    EXPECT_TRUE(fixtures::validUtf8(raw)) << fileOf(code) << " is not UTF-8";
}

TEST_P(Translation, HasTheEnglishEntriesInTheirOrder) {
    std::vector<Entry> mine;
    ASSERT_TRUE(load(mine));
    std::set<std::string> theirs, ours;
    for (const auto& e : english_) theirs.insert(e.at);
    for (const auto& e : mine) ours.insert(e.at);
    for (const auto& e : english_) EXPECT_TRUE(ours.count(e.at)) << fileOf(GetParam()) << ": missing " << e.at;
    for (const auto& e : mine) EXPECT_TRUE(theirs.count(e.at)) << fileOf(GetParam()) << ": extra " << e.at;
    if (ours == theirs) {
        for (size_t i = 0; i < mine.size(); ++i)
            if (mine[i].at != english_[i].at) {
                ADD_FAILURE() << fileOf(GetParam()) << ": " << mine[i].at << " stands where the English has "
                              << english_[i].at;
                break;
            }
    }
}

TEST_P(Translation, IsWordedWhereTheEnglishIsAndObjectivesKeepTheirBullet) {
    std::vector<Entry> mine;
    std::shared_ptr<rt::xml::Document> doc;
    ASSERT_TRUE(load(mine, &doc));
    std::map<std::string, std::string> byPlace;
    for (const auto& e : mine) byPlace[e.at] = e.text;
    const std::string file = fileOf(GetParam());
    for (const auto& en : english_) {
        auto it = byPlace.find(en.at);
        if (it == byPlace.end()) continue;  // reported by the structure test
        const std::string& t = it->second;
        if (blank(en.text) != blank(t))
            ADD_FAILURE() << file << ": " << en.at << (blank(t) ? " is empty where the English reads \"" + en.text + "\""
                                                                : " holds \"" + t + "\" where the English is empty");
        for (const char* bullet : {"•  ", "• "})
            if (en.text.rfind(bullet, 0) == 0) {
                EXPECT_EQ(t.rfind(bullet, 0), 0u)
                    << file << ": " << en.at << " must start with \"" << bullet << "\": \"" << t << "\"";
                break;
            }
    }
    // What the game reads, through its own reader.
    game::Localisation texts;
    texts.install(doc);
    for (const auto& row : inventory::kInventory) {
        int last = 0;
        for (const auto& s : row.spans) last = std::max(last, s.to);
        EXPECT_GT(texts.count(row.path), last) << file << ": " << row.path << " needs entries up to " << last;
    }
}

// A line of three words or more that reads as the English does was not
// translated (short labels such as "OK" or "NO" may rightly be the same).
TEST_P(Translation, LeavesNoLineInEnglish) {
    std::vector<Entry> mine;
    ASSERT_TRUE(load(mine));
    std::map<std::string, std::string> english;
    for (const auto& e : english_) english[e.at] = e.text;
    for (const auto& e : mine) {
        auto it = english.find(e.at);
        if (it != english.end() && it->second == e.text && words(e.text) >= 3)
            ADD_FAILURE() << fileOf(GetParam()) << ": " << e.at << " is still English: \"" << e.text << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Translation, ::testing::Values("ch", "sp", "ru", "gr", "it", "tk", "fr"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// Every character of a file has a glyph in a face of the chain the fields'
// fonts draw with (regular and bold: the art uses both).
class Glyphs : public ::testing::TestWithParam<std::string> {};

TEST_P(Glyphs, EveryCharacterHasOneInTheFontChain) {
    const std::string code = GetParam();
    const std::string raw = readFile(pathOf(code));
    ASSERT_FALSE(raw.empty()) << fileOf(code) << " is missing or empty";
    const auto entries = entriesOf(rt::xml::Document::parse(raw, fileOf(code))->root());
    rt::Fonts& fonts = rt::Fonts::get();
    for (bool bold : {false, true}) {
        rt::TextFormat f;
        f.font = "_sans";
        f.bold = bold;
        ASSERT_TRUE(fonts.available(f)) << "no font face found for _sans";
        std::set<char32_t> checked;
        for (const auto& e : entries)
            for (char32_t cp : codePoints(e.text)) {
                if (cp < 0x20 || !checked.insert(cp).second) continue;
                bool found = false;
                for (const auto& face : fonts.chain(f)) found = found || fonts.provides(face, cp);
                if (!found) {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
                    ADD_FAILURE() << fileOf(code) << ": " << hex << " in " << e.at << " (\"" << e.text << "\") has no glyph"
                                  << (bold ? " in bold" : "");
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Glyphs, ::testing::Values("en", "ch", "sp", "ru", "gr", "it", "tk", "fr"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace

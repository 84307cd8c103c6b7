// The localisation document: the three forms, reads that never fail, the
// asynchronous load with supersession and the English fallback, and the
// language codes that may name a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "runtime/testing/harness.hpp"
#include "texts/fixtures.hpp"
#include "runtime/text/xml.hpp"
#include "texts/localisation.hpp"

namespace fs = std::filesystem;
using game::Localisation;

namespace {

const char* kForms = R"(<?xml version="1.0" encoding="UTF-8"?>
<texts>
  <hud>MISSION ACCOMPLISHED</hud>
  <hud>OBJECTIVES COMPLETED</hud>
  <hud/>
  <hud>fish &amp; chips</hud>
  <!-- a comment between entries takes no position -->
  <hud>•  TWO BLANKS</hud>
  <hud>LAST</hud>
  <obj>
    <line>• ZERO</line>
    <line>• ONE</line>
  </obj>
  <credits>PRODUCER</credits>
  <chapter4>
    <park><line>p0</line><line>p1</line></park>
    <credits><line>c0</line><line>c1</line><line>c2</line></credits>
  </chapter4>
  <chapter_4>CHAPTER 4</chapter_4>
</texts>
)";

std::shared_ptr<rt::xml::Document> parse(const std::string& text) {
    return rt::xml::Document::parse(text, "fixture.xml");
}

// A language file whose only entry names its language: <hud>LANG xx</hud>.
std::string marked(const std::string& code) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<texts><hud>LANG " + code + "</hud></texts>\n";
}

// A harness and a private assets folder (ORR_ASSETS) holding texts/.
class LoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int seq = 0;
        dir_ = fs::temp_directory_path() /
               ("orr_texts_" + std::to_string(::getpid()) + "_" + std::to_string(++seq));
        fs::create_directories(dir_ / "texts");
        if (const char* old = std::getenv("ORR_ASSETS")) saved_ = old;
        ::setenv("ORR_ASSETS", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_)
            ::setenv("ORR_ASSETS", saved_->c_str(), 1);
        else
            ::unsetenv("ORR_ASSETS");
        fs::remove_all(dir_);
    }
    void write(const std::string& code, const std::string& text) {
        std::ofstream(dir_ / "texts" / ("text_" + code + ".xml"), std::ios::binary) << text;
    }
    // Delivers whatever is due (load completions come in turn, between frames).
    void settle() { h.ms(1); }
    std::string hud0() const { return texts.text("hud", 0); }

    rt::testing::Harness h{fixtures::noArt()};
    Localisation texts;
    fs::path dir_;
    std::optional<std::string> saved_;
};

// A harness and the document of kForms installed.
class ReadTest : public ::testing::Test {
protected:
    void SetUp() override { texts.install(parse(kForms)); }
    rt::testing::Harness h{fixtures::noArt()};
    Localisation texts;
};

// An entry and what reading it gives (or logs).
struct Entry {
    const char* path;
    int index;
    const char* expect;
};

}  // namespace

TEST_F(ReadTest, ReadsEachFormByPathAndIndex) {
    const Entry cases[] = {
        {"hud", 0, "MISSION ACCOMPLISHED"},       // flat list
        {"hud", 1, "OBJECTIVES COMPLETED"},
        {"hud", 2, ""},                           // an empty element is an empty text
        {"hud", 3, "fish & chips"},               // entities decoded
        {"hud", 4, "•  TWO BLANKS"},              // blanks and UTF-8 kept as they stand
        {"hud", 5, "LAST"},                       // comments take no position
        {"obj/line", 0, "• ZERO"},                // wrapper of line
        {"obj/line", 1, "• ONE"},
        {"chapter4/park/line", 1, "p1"},          // chapter group
        {"chapter4/credits/line", 2, "c2"},       // a key that is also a flat list's name
        {"credits", 0, "PRODUCER"},               // the flat list, not the group's key
        {"chapter_4", 0, "CHAPTER 4"},            // the card, not the group chapter4
    };
    for (const auto& c : cases) EXPECT_EQ(texts.text(c.path, c.index), c.expect) << c.path << "[" << c.index << "]";
    EXPECT_EQ(texts.count("hud"), 6);
    EXPECT_EQ(texts.count("obj/line"), 2);
    EXPECT_EQ(texts.count("chapter4/credits/line"), 3);
    EXPECT_EQ(texts.count("credits"), 1);
    EXPECT_EQ(texts.count("chapter9/x/line"), 0);
    EXPECT_TRUE(h.log().empty());
}

TEST_F(ReadTest, MissingEntryReadsEmptyAndIsLoggedOncePerDocument) {
    const Entry cases[] = {
        {"hud", 6, "TEXTS - > missing text: hud[6]"},  // one beyond the six entries
        {"hud", -1, "TEXTS - > missing text: hud[-1]"},
        {"obj/line", 2, "TEXTS - > missing text: obj/line[2]"},
        {"chapter1/cafe/line", 0, "TEXTS - > missing text: chapter1/cafe/line[0]"},  // no such group
        {"chapter4/nokey/line", 0, "TEXTS - > missing text: chapter4/nokey/line[0]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts.text(c.path, c.index), "");
        EXPECT_EQ(texts.text(c.path, c.index), "");  // read again: not logged again
        EXPECT_EQ(h.logCount(c.expect), 1u) << c.expect;
    }
    EXPECT_EQ(h.log().size(), std::size(cases));

    // A new document logs its own missing entries again.
    texts.install(parse(kForms));
    EXPECT_EQ(texts.text("hud", 6), "");
    EXPECT_EQ(h.logCount("TEXTS - > missing text: hud[6]"), 2u);
}

TEST(Localisation, EmptyDocumentReadsEmptyWithoutLogging) {
    rt::testing::Harness h{fixtures::noArt()};
    Localisation texts;
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(texts.text("hud", 0), "");
    EXPECT_EQ(texts.count("hud"), 0);
    texts.install(parse(kForms));
    EXPECT_FALSE(texts.empty());
    EXPECT_EQ(texts.count("hud"), 6);
    texts.clear();
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(texts.text("hud", 0), "");
    EXPECT_TRUE(h.log().empty());
}

TEST_F(LoadTest, LoadLogsEmptiesAndInstallsOnCompletion) {
    write("gr", marked("gr"));
    texts.install(parse(kForms));
    texts.load("gr", "gr");
    ASSERT_GE(h.log().size(), 2u);
    EXPECT_EQ(h.log()[0], "1 /// globalVar.local: gr");
    EXPECT_EQ(h.log()[1], "2 /// globalVar.local: gr");
    // Emptied at once: reads during the load give no text of any file.
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(texts.loading());
    EXPECT_EQ(hud0(), "");
    settle();
    EXPECT_FALSE(texts.loading());
    EXPECT_EQ(hud0(), "LANG gr");
    EXPECT_EQ(h.log().size(), 2u);
}

TEST_F(LoadTest, ByteOrderMarkParsesLikeNone) {
    const std::string bom = "\xEF\xBB\xBF";
    write("fr", bom + kForms);
    write("ru", kForms);
    for (const char* code : {"fr", "ru"}) {
        texts.load(code, code);
        settle();
        EXPECT_EQ(texts.text("hud", 0), "MISSION ACCOMPLISHED") << code;
        EXPECT_EQ(texts.text("hud", 3), "fish & chips") << code;
        EXPECT_EQ(texts.text("chapter4/credits/line", 1), "c1") << code;
    }
}

TEST_F(LoadTest, EachOfTheEightCodesLoadsItsOwnFile) {
    for (auto code : game::kLanguageCodes) write(std::string(code), marked(std::string(code)));
    for (auto code : game::kLanguageCodes) {
        const std::string c(code);
        texts.load(c, c);
        settle();
        EXPECT_EQ(hud0(), "LANG " + c);
    }
    EXPECT_EQ(h.logCount("TEXTS - >"), 0u);
}

TEST_F(LoadTest, AnyOtherCodeIsRefusedAndEnglishLoaded) {
    write("en", marked("en"));
    // What "en/../x" would reach if it named the file.
    fs::create_directories(dir_ / "texts" / "text_en");
    std::ofstream(dir_ / "texts" / "x.xml") << marked("x");
    struct Case {
        const char* code;
        const char* logged;
    };
    const Case cases[] = {
        {"en/../x", "TEXTS - > not a language code: \"en/../x\"; using en"},
        {"../../etc/passwd", "TEXTS - > not a language code: \"../../etc/passwd\"; using en"},
        {"", "TEXTS - > not a language code: \"\"; using en"},
        {"na", "TEXTS - > not a language code: \"na\"; using en"},
        {"EN", "TEXTS - > not a language code: \"EN\"; using en"},
        {"gr\n2 /// forged", "TEXTS - > not a language code: \"gr?2 /// forged\"; using en"},
    };
    for (const auto& c : cases) {
        h.clearLog();
        texts.load("na", c.code);
        settle();
        EXPECT_EQ(hud0(), "LANG en") << c.code;
        EXPECT_EQ(h.logCount(c.logged), 1u) << c.code;
        for (const auto& line : h.log()) EXPECT_NE(line.rfind("2 /// forged", 0), 0u) << line;
    }
    EXPECT_EQ(game::localisationPath("../../etc/passwd"), dir_.string() + "/texts/text_en.xml");
    EXPECT_EQ(game::localisationPath("tk"), dir_.string() + "/texts/text_tk.xml");
}

TEST_F(LoadTest, MissingOrBrokenLanguageFileFallsBackToEnglish) {
    write("en", marked("en"));
    write("it", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<texts>\n<hud>open\n</texts>\n");
    struct Case {
        const char* code;
        const char* file;
    };
    const Case cases[] = {{"sp", "text_sp.xml"}, {"it", "text_it.xml"}};
    for (const auto& c : cases) {
        h.clearLog();
        texts.load(c.code, c.code);
        settle();
        EXPECT_EQ(hud0(), "LANG en") << c.code;
        ASSERT_EQ(h.logCount("; loading English instead"), 1u) << c.code;
        EXPECT_EQ(h.logCount(c.file), 1u) << c.code;
    }
    // The parse error names the file and its line.
    EXPECT_EQ(h.logCount("text_it.xml:"), 1u);
}

TEST_F(LoadTest, EnglishFailingToLeavesTheDocumentEmpty) {
    texts.install(parse(kForms));
    texts.load("ch", "ch");
    settle();
    EXPECT_TRUE(texts.empty());
    EXPECT_FALSE(texts.loading());
    EXPECT_EQ(hud0(), "");
    EXPECT_EQ(h.logCount("; loading English instead"), 1u);
    EXPECT_EQ(h.logCount("; no texts"), 1u);
    EXPECT_EQ(h.logCount("text_en.xml"), 1u);
    EXPECT_EQ(h.logCount("missing text"), 0u);

    // Broken English: the same, with the file's line in the log.
    write("en", "<texts><hud>");
    h.clearLog();
    texts.load("en", "en");
    settle();
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(h.logCount("text_en.xml:"), 1u);
    EXPECT_EQ(h.logCount("; no texts"), 1u);
}

TEST_F(LoadTest, LaterLoadSupersedesEarlier) {
    for (const char* c : {"en", "gr", "fr", "tk"}) write(c, marked(c));
    // Two loads back to back: the second is installed.
    texts.load("gr", "gr");
    texts.load("fr", "fr");
    EXPECT_EQ(hud0(), "");
    settle();
    EXPECT_EQ(hud0(), "LANG fr");
    h.ms(100);
    EXPECT_EQ(hud0(), "LANG fr");

    // A load during the English fallback of a failed one supersedes the fallback.
    texts.load("it", "it");  // missing: falls back to English once delivered
    ASSERT_TRUE(h.runtime().scheduler().deliverOne(h.now()));  // only the failed load's completion
    ASSERT_EQ(h.logCount("; loading English instead"), 1u);
    EXPECT_TRUE(texts.loading());
    texts.load("tk", "tk");
    settle();
    h.ms(100);
    EXPECT_EQ(hud0(), "LANG tk");
}

TEST_F(LoadTest, DestroyedWhileLoadingIsHarmless) {
    write("en", marked("en"));
    {
        Localisation gone;
        gone.load("en", "en");
    }
    settle();  // the dropped completion must not touch the destroyed document
    texts.load("en", "en");
    settle();
    EXPECT_EQ(hud0(), "LANG en");
}

// The art's own words: a word the English file lists is read at its index in
// the installed language; a word it does not list, an entry the language
// lacks or leaves empty, and no document at all keep the word as drawn; a
// field the art makes while a screen manager exists shows the translation.
TEST(ArtWords, AreReadAtTheEnglishIndexInTheInstalledLanguage) {
    rt::testing::Harness h{fixtures::noArt()};
    const auto en = rt::xml::Document::load(game::localisationPath("en"));
    const auto words = en->root().child("art").children("line");
    ASSERT_GE(words.size(), 3u);
    Localisation texts;
    EXPECT_EQ(texts.artWord(words[0].text()), words[0].text()) << "no document";
    texts.install(parse("<texts><art><line>ERSTES</line><line/></art></texts>"));
    EXPECT_EQ(texts.artWord(words[0].text()), "ERSTES");
    EXPECT_EQ(texts.artWord(words[1].text()), words[1].text()) << "an empty entry";
    EXPECT_EQ(texts.artWord(words[2].text()), words[2].text()) << "an entry the language lacks";
    EXPECT_EQ(texts.artWord("HARBOUR BRIDGE"), "HARBOUR BRIDGE") << "a sign the list leaves as drawn";
}

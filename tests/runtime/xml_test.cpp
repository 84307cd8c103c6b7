/*
 * Checks the XML reader and the loader that delivers its documents later. Parsing gives a document
 * whose Element handles are walked by name, path or attribute; a missing element gives an empty
 * handle, while malformed text throws an error with file and line. The loader hands over its
 * outcome through a callback, and only once the test steps frames or time with h. Loader tests
 * therefore request a file, step the clock and then read the Result the callback filled.
 */
#include "runtime/text/xml.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures.hpp"

using namespace rt;
using rt::xml::Document;
using rt::xml::Element;

namespace {

// The UTF-8 encoding of U+FEFF, which may stand before the XML declaration.
const std::string kBom = "\xEF\xBB\xBF";

// The declaration has to be the very first text, so nothing may be put between the opening
// parenthesis and it. The hud elements are split up by others to test document order. The line
// entries cover one character written in hex and in decimal (0x2022 is 8226), the five named
// entities, an empty element, blanks only and CDATA.
const std::string kTexts = R"(<?xml version="1.0" encoding="UTF-8"?>
<texts>
  <hud>MISSION ACCOMPLISHED</hud>
  <hud>OBJECTIVES COMPLETED</hud>
  <obj>
    <line>&#x2022; Take out the target</line>
    <line>&#8226; Cats &amp; dogs &lt;3 &quot;quoted&quot; &apos;s</line>
    <line/>
    <line>  </line>
    <line><![CDATA[raw <b> & more]]></line>
  </obj>
  <hud>ACCURACY</hud>
  <chapter1>
    <cafe key="c1"><line>card</line><line>page one</line></cafe>
    <court><line>court one</line></court>
  </chapter1>
  <name>Müller · Ödön · Иван · 狙击手</name>
</texts>
)";

std::vector<std::string> texts(const std::vector<Element>& es) {
    std::vector<std::string> out;
    for (const auto& e : es) out.push_back(e.text());
    return out;
}

// A folder of its own for the files a test writes, removed afterwards.
struct Files {
    Files() {
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and tmpl
        // holds the real name afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "orr-xml-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir = tmpl;
    }
    ~Files() { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& content) const {
        const auto p = (dir / name).string();
        // Binary mode keeps the bytes as given, including a byte order mark. The temporary stream
        // closes at the end of the statement, so the file is complete before its path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::filesystem::path dir;
};

TEST(Xml, ReadsTheSameWithOrWithoutAByteOrderMark) {
    for (const std::string& prefix : {std::string(), kBom}) {
        SCOPED_TRACE(prefix.empty() ? "no BOM" : "BOM");
        auto doc = Document::parse(prefix + kTexts, "text_en.xml");
        Element root = doc->root();
        EXPECT_EQ(root.name(), "texts");
        // Document order of a repeated element, with other elements between.
        EXPECT_EQ(texts(root.children("hud")),
                  (std::vector<std::string>{"MISSION ACCOMPLISHED", "OBJECTIVES COMPLETED", "ACCURACY"}));
        EXPECT_EQ(root.count("hud"), 3u);
        // children() gives direct child elements only: neither the white space between them nor
        // the line elements inside obj appear.
        std::vector<std::string> names;
        for (const auto& c : root.children()) names.push_back(c.name());
        EXPECT_EQ(names, (std::vector<std::string>{"hud", "hud", "obj", "hud", "chapter1", "name"}));
        EXPECT_EQ(root.child("name").text(), "Müller · Ödön · Иван · 狙击手");
    }
}

TEST(Xml, EntitiesAreDecodedAndEmptyEntriesReadEmpty) {
    auto doc = Document::parse(kTexts, "text_en.xml");
    // Blanks are kept, so an entry of two spaces differs from an empty one, and CDATA comes back
    // as written, with its markup characters untouched.
    EXPECT_EQ(texts(doc->root().child("obj").children("line")),
              (std::vector<std::string>{"• Take out the target", "• Cats & dogs <3 \"quoted\" 's", "", "  ",
                                        "raw <b> & more"}));
}

TEST(Xml, PathsAttributesAndEmptyHandles) {
    auto doc = Document::parse(kTexts, "text_en.xml");
    // Paths are separated by slashes and start below the element asked, so the root's own name is
    // not part of them.
    Element cafe = doc->root().path("chapter1/cafe");
    ASSERT_TRUE(cafe);
    EXPECT_EQ(texts(cafe.children("line")), (std::vector<std::string>{"card", "page one"}));
    EXPECT_EQ(cafe.attr("key"), "c1");
    EXPECT_TRUE(cafe.hasAttr("key"));
    EXPECT_FALSE(cafe.hasAttr("nope"));
    // A missing attribute reads as empty text; only hasAttr can tell it from one that is present
    // but empty.
    EXPECT_EQ(cafe.attr("nope"), "");
    EXPECT_EQ(doc->root().path("chapter1/court/line").text(), "court one");
    EXPECT_EQ(doc->root().path("").name(), "texts");

    // The path breaks at its first step, at its second, and below an element that exists but has
    // no such child.
    for (const char* missing : {"chapter2/cafe", "chapter1/bar", "chapter1/cafe/line/x"}) {
        SCOPED_TRACE(missing);
        // An empty handle answers every call below with something empty, so lookups can be chained
        // without a check at each step.
        Element e = doc->root().path(missing);
        EXPECT_FALSE(e);
        EXPECT_EQ(e.name(), "");
        EXPECT_EQ(e.text(), "");
        EXPECT_EQ(e.attr("key"), "");
        EXPECT_FALSE(e.child("line"));
        EXPECT_TRUE(e.children().empty());
        EXPECT_TRUE(e.children("line").empty());
        EXPECT_EQ(e.count("line"), 0u);
        EXPECT_FALSE(e.path("a/b"));
    }
}

TEST(Xml, AnElementKeepsItsDocumentAlive) {
    Element line;
    // Watches the document without keeping it alive. Once doc leaves the block, line is the only
    // owner left.
    std::weak_ptr<Document> weak;
    {
        auto doc = Document::parse(kTexts, "text_en.xml");
        weak = doc;
        line = doc->root().path("chapter1/cafe").child("line");
    }
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(line.text(), "card");
    // Overwriting the last handle must release the document; if it stayed, something else would be
    // holding it.
    line = Element();
    EXPECT_TRUE(weak.expired());
}

TEST(Xml, ParseErrorsNameTheFileAndTheLine) {
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const std::vector<Case> cases = {
        {"unclosed element", "<texts>\n  <hud>one</hud>\n  <hud>two\n</texts>\n", 4},
        {"mismatched end tag", "<?xml version=\"1.0\"?>\n<texts>\n<a></b>\n</texts>", 3},
        {"bad attribute", "<texts>\n\n\n<a b=1>x</a></texts>", 4},
        {"after a BOM", kBom + "<texts>\n<a>\n</texts>", 3},
        {"empty text", "", 1},
        {"no root element", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Document::parse(c.text, "text_xx.xml");
            ADD_FAILURE() << "no error";
        } catch (const xml::ParseError& e) {
            EXPECT_EQ(e.file, "text_xx.xml");
            EXPECT_EQ(e.line, c.line);
            // rfind from position 0 can only match at the start, so the message must begin with,
            // for example, "text_xx.xml:4: ".
            EXPECT_EQ(std::string(e.what()).rfind("text_xx.xml:" + std::to_string(c.line) + ": ", 0), 0u)
                << e.what();
        }
    }
}

TEST(Xml, LoadReadsAFileAndNamesAMissingOne) {
    Files f;
    const auto path = f.write("text_en.xml", kBom + kTexts);
    EXPECT_EQ(Document::load(path)->root().child("hud").text(), "MISSION ACCOMPLISHED");
    const auto missing = (f.dir / "text_zz.xml").string();
    try {
        Document::load(missing);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // A folder where the file should be is named as one.
    const auto folder = (f.dir / "text_fr.xml").string();
    // On Linux a folder can be opened like a file and fails only when read, so it needs a check of
    // its own to get a clear message.
    std::filesystem::create_directory(folder);
    try {
        Document::load(folder);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), folder + ": is a folder, not a file");
    }
}

struct XmlLoader : ::testing::Test, fixtures::Fixture {
    Files f;
    // calls separates a callback that never came from one that came with a failure, and reveals a
    // second delivery.
    struct Result {
        std::shared_ptr<Document> doc;
        std::string error;
        int calls = 0;
    };
    // The callback keeps a reference to r, so r has to live until the request is delivered or
    // dropped.
    xml::Loader::Done recordInto(Result& r) {
        return [&r](std::shared_ptr<Document> d, const std::string& e) {
            r.doc = std::move(d);
            r.error = e;
            ++r.calls;
        };
    }
    std::string file(const std::string& name, const std::string& hud) {
        return f.write(name, "<texts><hud>" + hud + "</hud></texts>");
    }
};

TEST_F(XmlLoader, CompletesInTurnNeverInsideLoad) {
    xml::Loader loader;
    Result r;
    loader.load(file("text_en.xml", "EN"), recordInto(r));
    // The callback must not run inside load, so a caller can finish its own set-up first.
    EXPECT_EQ(r.calls, 0);
    EXPECT_TRUE(loader.busy());
    h.frames(1);
    ASSERT_EQ(r.calls, 1);
    EXPECT_FALSE(loader.busy());
    ASSERT_TRUE(r.doc);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.doc->root().child("hud").text(), "EN");
}

TEST_F(XmlLoader, DeliversAtFrameClockZeroToo) {
    setFrameRate(0);
    xml::Loader loader;
    Result r;
    loader.load(file("text_en.xml", "EN"), recordInto(r));
    // Time is stepped directly instead of by frames, so the delivery cannot depend on a frame
    // coming round.
    h.ms(1);
    EXPECT_EQ(r.calls, 1);
}

TEST_F(XmlLoader, OnlyTheLastOfBackToBackRequestsCompletes) {
    xml::Loader loader;
    Result first, second, third;
    loader.load(file("text_en.xml", "EN"), recordInto(first));
    // The middle file is malformed: a replaced request must drop its error as well as its
    // document.
    loader.load(f.write("text_bad.xml", "<texts>"), recordInto(second));
    loader.load(file("text_gr.xml", "GR"), recordInto(third));
    h.frames(2);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 0);
    ASSERT_EQ(third.calls, 1);
    EXPECT_EQ(third.doc->root().child("hud").text(), "GR");
    // A request after a delivered one completes as well.
    loader.load(file("text_ru.xml", "RU"), recordInto(first));
    h.frames(1);
    // first was never called for its replaced request, so a count of 1 belongs to this load alone.
    ASSERT_EQ(first.calls, 1);
    EXPECT_EQ(first.doc->root().child("hud").text(), "RU");
}

TEST_F(XmlLoader, FailuresArriveAsNoDocumentAndAnErrorText) {
    const auto bad = f.write("text_bad.xml", "<texts>\n<hud>x</hud>\n<hud></nope>\n</texts>\n");
    const auto missing = (f.dir / "text_zz.xml").string();
    struct Case {
        std::string path, expect;
    };
    for (const auto& c : std::vector<Case>{{bad, bad + ":3: "}, {missing, missing}}) {
        SCOPED_TRACE(c.path);
        xml::Loader loader;
        Result r;
        loader.load(c.path, recordInto(r));
        h.frames(1);
        ASSERT_EQ(r.calls, 1);
        EXPECT_EQ(r.doc, nullptr);
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
    }
}

TEST_F(XmlLoader, CancelOrDestructionDropsThePendingCompletion) {
    Result r;
    {
        xml::Loader loader;
        loader.load(file("text_en.xml", "EN"), recordInto(r));
        loader.cancel();
        EXPECT_FALSE(loader.busy());
        h.frames(1);
        EXPECT_EQ(r.calls, 0);
        // This request is still pending when the block ends and destroys the loader. r and h live
        // on, so a late callback would be counted.
        loader.load(file("text_en.xml", "EN"), recordInto(r));
    }
    h.frames(1);
    EXPECT_EQ(r.calls, 0);
}

TEST_F(XmlLoader, AnErrorInTheCompletionGoesToTheErrorHandler) {
    std::string reported;
    h.runtime().setErrorHandler([&](const std::string&, const std::string& what) { reported = what; });
    xml::Loader loader;
    loader.load(file("text_en.xml", "EN"), [](std::shared_ptr<Document>, const std::string&) {
        throw Error("boom in xmlLoaded");
    });
    h.frames(1);
    EXPECT_EQ(reported, "boom in xmlLoaded");
    // The loader must be idle again although its callback threw, or it would look busy for good.
    EXPECT_FALSE(loader.busy());
}

}  // namespace

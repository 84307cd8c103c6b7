// The localisation reader on a file's bytes: a document that parses is
// installed and every entry it holds is read by the paths the game uses (a
// flat list, a wrapper, a chapter group), along with entries it lacks. A
// refused file (ParseError naming it) is fine.
#include "fuzz_support.hpp"
#include "runtime/text/xml.hpp"
#include "texts/localisation.hpp"

namespace {

// Reads every element below `e` as the game does, `depth` names deep at most.
void readAll(const game::Localisation& texts, const rt::xml::Element& e, const std::string& prefix, int depth) {
    if (depth == 0) return;
    for (const rt::xml::Element& c : e.children()) {
        const std::string path = prefix.empty() ? c.name() : prefix + "/" + c.name();
        const int n = texts.count(path);
        for (int i = -1; i <= n && i < 64; ++i) texts.text(path, i);
        readAll(texts, c, path, depth - 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::harness();
    std::shared_ptr<rt::xml::Document> doc;
    try {
        doc = rt::xml::Document::parse(fuzz::text(data, size), "text_en.xml");
    } catch (const rt::xml::ParseError&) {
        return 0;
    }
    game::Localisation texts;
    texts.install(doc);
    readAll(texts, doc->root(), "", 4);
    texts.text("obj/line", 5);
    texts.text("chapter1/cafe/line", 12);
    texts.text("", 0);
    return 0;
}

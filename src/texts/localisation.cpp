/*
 * Serves the game's words by element path and index from one installed XML document. A load
 * empties the document and its caches and starts the read; the loader's callback ends in
 * xmlLoaded, which installs the result or turns to English. Reads fill the caches lazily, so
 * whatever replaces the document must go through clear(), or answers from the old language would
 * linger. Art words take a detour: the English file gives a word's index, and the current document
 * gives the entry at that index.
 */
#include "texts/localisation.hpp"

#include <algorithm>

#include "runtime/art/library.hpp"
#include "runtime/runtime.hpp"

namespace game {

namespace {

// entries() returns a reference, so the case without a document needs a list that outlives the
// call.
const std::vector<rt::xml::Element> kNoEntries;

// A code from outside, fit for one log line: printable ASCII only, cut short.
std::string printable(std::string_view s) {
    constexpr size_t kMax = 40;
    std::string out;
    // Bytes outside ASCII fail the range test whether char is signed or not, and become '?'. A
    // 50-character code comes out as 40 characters and "...".
    for (char c : s.substr(0, kMax)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (s.size() > kMax) out += "...";
    return out;
}

// The art's words as the English file lists them, each with its index, read
// once for each place the file is found at (asked for every text field the
// art makes: the folder is compared without making the file's path).
const std::unordered_map<std::string, int>& englishArtWords() {
    static std::string readFrom;  // the assets folder
    static std::unordered_map<std::string, int> words;
    if (rt::art::assetsDirIs(readFrom)) return words;
    // Noted before the read, so a file that fails to load is not tried again for each word: the
    // empty table stands until the folder changes.
    readFrom = rt::art::assetsDir();
    words.clear();
    try {
        const auto doc = rt::xml::Document::load(localisationPath("en"));
        int i = 0;
        // The index advances on each line, while emplace keeps a repeated word's first index:
        // lines A, B, A, C give A 0, B 1, C 3.
        for (const auto& line : doc->root().child("art").children("line")) words.emplace(line.text(), i++);
    } catch (const rt::Error& e) {
        rt::log("TEXTS - > the art's words stay as drawn: " + std::string(e.what()));
    }
    return words;
}

}  // namespace

bool isLanguageCode(std::string_view code) {
    return std::find(kLanguageCodes.begin(), kLanguageCodes.end(), code) != kLanguageCodes.end();
}

std::string fileCodeFor(std::string_view code) {
    return isLanguageCode(code) ? std::string(code) : std::string("en");
}

std::string localisationPath(std::string_view code) {
    return rt::art::assetsDir() + "/texts/text_" + fileCodeFor(code) + ".xml";
}

// Splits at the last slash: "chapter1/cafe/line" takes the `line` children of chapter1/cafe. An
// absent parent gives an empty list, which is kept too. The returned reference holds until
// clear(), since adding to an unordered_map does not move its elements.
const std::vector<rt::xml::Element>& Localisation::entries(const std::string& path) const {
    if (!doc_) return kNoEntries;
    if (auto it = entries_.find(path); it != entries_.end()) return it->second;
    const size_t slash = path.rfind('/');
    rt::xml::Element parent =
        slash == std::string::npos ? doc_->root() : doc_->root().path(path.substr(0, slash));
    std::vector<rt::xml::Element> list;
    if (parent) list = parent.children(slash == std::string::npos ? path : path.substr(slash + 1));
    return entries_.emplace(path, std::move(list)).first->second;
}

std::string Localisation::text(const std::string& path, int index) const {
    if (!doc_) return "";
    const auto& list = entries(path);
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return list[index].text();
    if (reported_.emplace(path, index).second)
        rt::log("TEXTS - > missing text: " + path + "[" + std::to_string(index) + "]");
    return "";
}

int Localisation::count(const std::string& path) const {
    return static_cast<int>(entries(path).size());
}

std::string Localisation::artWord(const std::string& english) const {
    if (!doc_) return english;
    // Asked for every authored text a screen builds: each word's answer kept.
    if (!rt::art::assetsDirIs(artWordsFrom_)) {
        artWords_.clear();
        artWordsFrom_ = rt::art::assetsDir();
    }
    if (const auto kept = artWords_.find(english); kept != artWords_.end()) return kept->second;
    const auto& words = englishArtWords();
    std::string t;
    if (const auto it = words.find(english); it != words.end()) {
        const auto& list = entries("art/line");
        // Reads the list directly and not through text(), so a word without a translation is not
        // logged as missing.
        if (static_cast<size_t>(it->second) < list.size()) t = list[static_cast<size_t>(it->second)].text();
    }
    // The fallback is kept as well, and an entry that is present but empty counts as no
    // translation.
    return artWords_.emplace(english, t.empty() ? english : std::move(t)).first->second;
}

void Localisation::clear() {
    doc_.reset();
    entries_.clear();
    reported_.clear();
    artWords_.clear();
}

void Localisation::install(std::shared_ptr<rt::xml::Document> doc) {
    clear();
    doc_ = std::move(doc);
    // Called last, so the callback can already read the new texts.
    if (installed_) installed_();
}

void Localisation::load(const std::string& code, const std::string& fileCode) {
    rt::log("1 /// globalVar.local: " + code);
    clear();
    if (!isLanguageCode(fileCode))
        rt::log("TEXTS - > not a language code: \"" + printable(fileCode) + "\"; using en");
    startLoad(fileCodeFor(fileCode));
    rt::log("2 /// globalVar.local: " + code);
}

void Localisation::startLoad(const std::string& fileCode) {
    // The file's code travels with the callback, so xmlLoaded can tell a failed English file from
    // another language's.
    loader_.load(localisationPath(fileCode),
                 [this, fileCode](std::shared_ptr<rt::xml::Document> doc, const std::string& error) {
                     xmlLoaded(fileCode, std::move(doc), error);
                 });
}

void Localisation::xmlLoaded(const std::string& fileCode, std::shared_ptr<rt::xml::Document> doc,
                             const std::string& error) {
    if (doc) {
        install(std::move(doc));
        return;
    }
    // Only a language other than English is retried; without this test a missing English file
    // would be requested over and over.
    if (fileCode != "en") {
        rt::log("TEXTS - > " + error + "; loading English instead");
        startLoad("en");
    } else {
        rt::log("TEXTS - > " + error + "; no texts");
    }
}

}  // namespace game

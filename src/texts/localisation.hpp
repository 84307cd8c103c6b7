// The localisation document: the texts of the current language, read from
// assets/texts/text_<code>.xml by element path and index.
//
// The file holds one root `texts` whose entries take three forms, all read
// the same way (the last name of the path is the repeated element, the names
// before it lead from the root to its parent):
//   text("hud", 0)                  a flat list: the root's `hud` children
//   text("obj/line", 5)             a wrapper: the `line` children of `obj`
//   text("chapter1/cafe/line", 12)  a chapter group: `line` of chapter1/cafe
//
// A read never fails: an entry the document lacks, or any read while no
// document is installed (during a load), gives "". Each missing entry is
// logged once per installed document.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/text/xml.hpp"

namespace game {

// The eight language codes, the only names a localisation file may carry.
inline constexpr std::array<std::string_view, 8> kLanguageCodes = {"en", "ch", "sp", "ru",
                                                                   "gr", "it", "tk", "fr"};
bool isLanguageCode(std::string_view code);
// `code` when it is one of the eight, else "en".
std::string fileCodeFor(std::string_view code);
// The path of a language's file: assets/texts/text_<code>.xml (code made safe).
std::string localisationPath(std::string_view code);

class Localisation {  // the screen manager's field `myXML`
public:
    Localisation() = default;
    Localisation(const Localisation&) = delete;
    Localisation& operator=(const Localisation&) = delete;

    // The text of entry `index` (0-based) of the element at `path`; "" when
    // the document lacks it or none is installed.
    std::string text(const std::string& path, int index) const;
    // The number of entries at `path` (0 when absent or while empty).
    int count(const std::string& path) const;
    // A word the art is authored with, in this document's language: the
    // entry of art/line at the index where the English file holds that word.
    // The word itself when the English file does not list it, or while no
    // document is installed or it lacks the entry.
    std::string artWord(const std::string& english) const;
    // No document installed (before the first load completes, during a load,
    // after a load in which every file failed).
    bool empty() const { return doc_ == nullptr; }
    // Drops the document (a pending load still completes).
    void clear();
    // Replaces the document as a whole, then calls the installed callback.
    void install(std::shared_ptr<rt::xml::Document> doc);
    void onInstalled(std::function<void()> f) { installed_ = std::move(f); }

    // loadXML of the screen manager: logs "1 /// globalVar.local: " + code,
    // empties the document, starts loading the file of `fileCode`, logs
    // "2 /// globalVar.local: " + code. The completion (xmlLoaded) arrives in
    // turn with frames and input and installs the document; a later load
    // supersedes an earlier one still running. A file that is missing or does
    // not parse is logged with its error and English is loaded instead.
    // `code` is globalVar::local as it stands (for the log only); `fileCode`
    // is the code to name the file with: anything but the eight codes is
    // refused (logged) and "en" is used.
    void load(const std::string& code, const std::string& fileCode);
    // A load has been started and its completion has not arrived yet.
    bool loading() const { return loader_.busy(); }

private:
    const std::vector<rt::xml::Element>& entries(const std::string& path) const;
    void startLoad(const std::string& fileCode);
    void xmlLoaded(const std::string& fileCode, std::shared_ptr<rt::xml::Document> doc,
                   const std::string& error);

    std::shared_ptr<rt::xml::Document> doc_;
    // Entries by path, filled on first read of each path of this document.
    mutable std::unordered_map<std::string, std::vector<rt::xml::Element>> entries_;
    // Missing entries already logged for this document.
    mutable std::set<std::pair<std::string, int>> reported_;
    // artWord's answers for this document and the assets folder they came from.
    mutable std::unordered_map<std::string, std::string> artWords_;
    mutable std::string artWordsFrom_;
    rt::xml::Loader loader_;
    std::function<void()> installed_;
};

}  // namespace game

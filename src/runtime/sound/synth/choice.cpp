/*
 * Splits a sound name into lower-case words and picks its family by the first matching rule of a
 * JSON table. The table is parsed with strict checks on first use and kept per assets folder, and
 * both classify and says read that copy. Loading errors are logged and turned into an empty table,
 * so callers get the generic family and no variants instead of an exception.
 */
#include "runtime/sound/synth/choice.hpp"

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/art/library.hpp"
#include "runtime/runtime.hpp"
#include "runtime/sound/synth/family_info.hpp"

namespace rt::synth {

namespace {

using json = nlohmann::json;
using Words = std::vector<std::string>;

// A key matches a word exactly or, ending in '*', as a prefix; trailing
// digits of the word are ignored ("bell3" is "bell", "door12" is "door").
bool matches(std::string_view word, std::string_view key) {
    // A word made only of digits has an empty stem, so it can match only a key equal to it and no
    // prefix key.
    const size_t last = word.find_last_not_of("0123456789");
    const std::string_view stem = last == std::string_view::npos ? std::string_view{} : word.substr(0, last + 1);
    if (!key.empty() && key.back() == '*') {
        key.remove_suffix(1);
        return !stem.empty() && stem.starts_with(key);
    }
    return word == key || stem == key;
}

bool any(const Words& ws, const Words& keys) {
    for (const auto& w : ws)
        for (const auto& k : keys)
            if (matches(w, k)) return true;
    return false;
}

// A rule gives a family, or chooses among rules of its own; without words
// it always matches.
struct Rule {
    std::optional<Family> family;
    // An absent list matches every name, but an empty one matches none, because there is no key to
    // hit.
    std::optional<Words> words;
    std::vector<Rule> choose;
};

struct Table {
    std::vector<Rule> rules;
    std::map<std::string, Words, std::less<>> variants;
};

Words wordList(const json& j, const std::string& where) {
    if (!j.is_array()) throw std::runtime_error(where + " is not a list of words");
    Words out;
    for (const auto& w : j) {
        if (!w.is_string() || w.get<std::string>().empty()) throw std::runtime_error(where + " holds a word that is not a text");
        out.push_back(w.get<std::string>());
    }
    return out;
}

std::vector<Rule> ruleList(const json& j, const std::string& where) {
    if (!j.is_array()) throw std::runtime_error(where + " is not a list of rules");
    std::vector<Rule> out;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& r = j[i];
        // Builds a path for error messages that grows with nesting, such as
        // families[2].choose[0].words.
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (!r.is_object()) throw std::runtime_error(at + " is not a rule");
        Rule rule;
        if (r.contains("words")) rule.words = wordList(r["words"], at + ".words");
        const bool hasFamily = r.contains("family"), hasChoice = r.contains("choose");
        if (hasFamily == hasChoice) throw std::runtime_error(at + " needs either a family or a choice");
        if (hasFamily) {
            if (!r["family"].is_string()) throw std::runtime_error(at + ".family is not a text");
            rule.family = familyNamed(r["family"].get<std::string>());
            if (!rule.family) throw std::runtime_error(at + ": no family '" + r["family"].get<std::string>() + "'");
        } else {
            rule.choose = ruleList(r["choose"], at + ".choose");
        }
        out.push_back(std::move(rule));
    }
    return out;
}

Table parse(const json& doc) {
    if (!doc.is_object()) throw std::runtime_error("not an object");
    Table t;
    t.rules = ruleList(doc.value("families", json::array()), "families");
    // Kept in a named value because items() refers to the object it walks; a temporary would be
    // gone before the loop ran.
    const json variants = doc.value("variants", json::object());
    if (!variants.is_object()) throw std::runtime_error("variants is not an object");
    for (const auto& [name, list] : variants.items()) t.variants[name] = wordList(list, "variants." + name);
    return t;
}

// A table that cannot be read leaves every name generic.
Table load(const std::string& file) {
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("missing");
        std::stringstream text;
        text << in.rdbuf();
        return parse(json::parse(text.str()));
    } catch (const std::exception& e) {
        log("sounds: cannot read the placeholder families (" + file + ": " + e.what() +
            "); every placeholder sounds generic");
        return {};
    }
}

// The table of the current assets folder, read on first use (once per folder).
const Table& table() {
    // A failed load is stored as an empty table too, so it is logged once per folder, and later
    // edits to the file are not seen in the same run. Map insertions leave existing entries in
    // place, so references handed out earlier stay valid.
    static std::map<std::string, Table, std::less<>> tables;
    const std::string file = familyTableFile();
    auto it = tables.find(file);
    if (it == tables.end()) it = tables.emplace(file, load(file)).first;
    return it->second;
}

std::optional<Family> choose(const std::vector<Rule>& rules, const Words& ws) {
    for (const Rule& r : rules) {
        // The first matching rule decides, so order in the file matters: specific rules must
        // precede broad ones.
        if (r.words && !any(ws, *r.words)) continue;
        if (r.family) return r.family;
        // A matching group is final. If none of its inner rules fits, the result is generic, and
        // later rules of the outer list are not tried.
        return choose(r.choose, ws).value_or(Family::Generic);
    }
    return std::nullopt;
}

}  // namespace

std::string familyTableFile() { return art::assetsDir() + "/sounds/families.json"; }

Family classify(const Words& ws) { return choose(table().rules, ws).value_or(Family::Generic); }

bool says(const Words& ws, std::string_view variant) {
    const auto& v = table().variants;
    const auto it = v.find(variant);
    // A variant the table does not define counts as not said.
    return it != v.end() && any(ws, it->second);
}

Words words(const std::string& name) {
    Words out;
    std::string cur;
    char prev = 0;
    for (char ch : name) {
        // The character functions need a value in the unsigned char range; a negative char, as in
        // UTF-8 text, would be undefined behaviour.
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c)) {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
            prev = 0;
            continue;
        }
        const auto p = static_cast<unsigned char>(prev);
        // Splits before a capital that follows a lower-case letter or digit, and before any letter
        // after a digit. Digits stay with the letters before them and runs of capitals stay whole:
        // "mp5Reload" gives mp5, reload, while "ABCDoor" gives abcdoor.
        const bool split = !cur.empty() && ((std::isupper(c) && (std::islower(p) || std::isdigit(p))) ||
                                            (std::isalpha(c) && std::isdigit(p)));
        if (split) {
            out.push_back(std::move(cur));
            // A moved-from string has unspecified content, so it is cleared before the next word
            // is built.
            cur.clear();
        }
        cur += static_cast<char>(std::tolower(c));
        prev = ch;
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

Family familyOf(const std::string& name) { return classify(words(name)); }

}  // namespace rt::synth

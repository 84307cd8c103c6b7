#include "runtime/art/library.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/core.hpp"
#include "runtime/display/symbol.hpp"

namespace rt::art {

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

bool gLoaded = false;

struct Ctx {
    std::string file;
    std::string symbol;
    [[noreturn]] void fail(const std::string& what) const {
        throw ArtError("art: " + file + ": symbol '" + symbol + "': " + what);
    }
};

uint32_t parseColor(const json& j, const Ctx& c) {
    if (j.is_number_integer()) return static_cast<uint32_t>(j.get<int64_t>()) & 0xFFFFFF;
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() == 3) s = std::string{s[0], s[0], s[1], s[1], s[2], s[2]};
        if (s.size() == 6 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
            return static_cast<uint32_t>(std::stoul(s, nullptr, 16));
    }
    c.fail("bad colour " + j.dump());
}

std::vector<double> nums(const json& j, size_t minCount, const char* what, const Ctx& c) {
    if (!j.is_array()) c.fail(std::string(what) + " needs an array of numbers");
    std::vector<double> v;
    for (auto& e : j) {
        if (!e.is_number()) c.fail(std::string(what) + " needs numbers, got " + e.dump());
        v.push_back(e.get<double>());
    }
    if (v.size() < minCount) c.fail(std::string(what) + " needs at least " + std::to_string(minCount) + " numbers");
    return v;
}

void drawPrimitives(const json& it, Graphics& g, const Ctx& c) {
    if (it.contains("rect")) {
        auto v = nums(it["rect"], 4, "rect", c);
        g.drawRect(v[0], v[1], v[2], v[3]);
    }
    if (it.contains("roundRect")) {
        auto v = nums(it["roundRect"], 5, "roundRect", c);
        g.drawRoundRect(v[0], v[1], v[2], v[3], v[4] * 2, v.size() > 5 ? v[5] * 2 : -1);
    }
    if (it.contains("circle")) {
        auto v = nums(it["circle"], 3, "circle", c);
        g.drawCircle(v[0], v[1], v[2]);
    }
    if (it.contains("ellipse")) {
        auto v = nums(it["ellipse"], 4, "ellipse", c);
        g.drawEllipse(v[0] - v[2], v[1] - v[3], v[2] * 2, v[3] * 2);
    }
    if (it.contains("poly")) {
        auto v = nums(it["poly"], 6, "poly", c);
        if (v.size() % 2) c.fail("poly needs x,y pairs");
        std::vector<Point> pts;
        for (size_t i = 0; i + 1 < v.size(); i += 2) pts.push_back({v[i], v[i + 1]});
        g.drawPolygon(pts);
    }
    if (it.contains("polyline") || it.contains("line")) {
        auto v = nums(it.contains("polyline") ? it["polyline"] : it["line"], 4, "polyline", c);
        if (v.size() % 2) c.fail("polyline needs x,y pairs");
        g.moveTo(v[0], v[1]);
        for (size_t i = 2; i + 1 < v.size(); i += 2) g.lineTo(v[i], v[i + 1]);
        g.moveTo(v[v.size() - 2], v[v.size() - 1]);  // ends the open path
    }
    if (it.contains("paths")) {
        if (!it["paths"].is_array()) c.fail("paths needs an array");
        for (auto& p : it["paths"]) drawPrimitives(p, g, c);
    }
}

std::shared_ptr<const GraphicsData> parseShape(const json& j, const Ctx& c) {
    Graphics g;
    auto item = [&](const json& it) {
        if (!it.is_object()) c.fail("a shape item must be an object");
        if (it.contains("stroke")) {
            const json& l = it["stroke"];
            if (l.is_array() && !l.empty() && l[0].is_number())
                g.lineStyle(l[0].get<double>(), l.size() > 1 ? parseColor(l[1], c) : 0,
                            l.size() > 2 ? l[2].get<double>() : 1);
            else if (l.is_object())
                g.lineStyle(l.value("width", 1.0), l.contains("color") ? parseColor(l["color"], c) : 0,
                            l.value("alpha", 1.0));
            else
                c.fail("stroke is [width, colour, alpha] or {width, color, alpha}");
        } else {
            g.lineStyle();
        }
        if (it.contains("fill")) g.beginFill(parseColor(it["fill"], c), it.value("alpha", 1.0));
        drawPrimitives(it, g, c);
        g.endFill();
    };
    if (j.is_array())
        for (auto& it : j) item(it);
    else
        item(j);
    return g.shared();
}

std::shared_ptr<const TextDef> parseText(const json& j, const Ctx& c) {
    auto t = std::make_shared<TextDef>();
    if (!j.is_object()) c.fail("text needs an object");
    t->text = j.value("text", std::string());
    t->format.font = j.value("font", std::string("_sans"));
    t->format.size = j.value("size", 12.0);
    if (j.contains("color")) t->format.color = parseColor(j["color"], c);
    t->format.bold = j.value("bold", false);
    t->format.italic = j.value("italic", false);
    t->format.leading = j.value("leading", 0.0);
    const std::string align = j.value("align", std::string("left"));
    t->format.align = align == "center" ? TextAlign::Center : align == "right" ? TextAlign::Right : TextAlign::Left;
    t->width = j.value("width", 100.0);
    t->height = j.value("height", t->format.size * 1.2 + 4);
    t->multiline = j.value("multiline", false);
    t->wordWrap = j.value("wrap", false);
    const std::string as = j.value("autoSize", std::string("none"));
    t->autoSize = as == "left" ? AutoSize::Left : as == "center" ? AutoSize::Center : as == "right" ? AutoSize::Right : AutoSize::None;
    return t;
}

// The transform values present in `j`, into a Transform (an instance's own
// values) or a KeyFrame (whose values stay absent when not given).
template <class T>
void readTransform(const json& j, T& t) {
    if (j.contains("x")) t.x = j["x"].get<double>();
    if (j.contains("y")) t.y = j["y"].get<double>();
    if (j.contains("scale")) t.scaleX = t.scaleY = j["scale"].get<double>();
    if (j.contains("scaleX")) t.scaleX = j["scaleX"].get<double>();
    if (j.contains("scaleY")) t.scaleY = j["scaleY"].get<double>();
    if (j.contains("rotation")) t.rotation = j["rotation"].get<double>();
    if (j.contains("alpha")) t.alpha = j["alpha"].get<double>();
    if (j.contains("visible")) t.visible = j["visible"].get<bool>();
}

KeyFrame parseKey(const json& j, const Ctx& c) {
    KeyFrame k;
    json body;
    if (j.is_array()) {
        if (j.size() != 2 || !j[0].is_number_integer() || !j[1].is_object()) c.fail("a key is [frame, {values}]");
        k.frame = j[0].get<int>();
        body = j[1];
    } else if (j.is_object()) {
        k.frame = j.value("frame", 1);
        body = j;
    } else {
        c.fail("a key is [frame, {values}]");
    }
    readTransform(body, k);
    k.hold = body.value("hold", false);
    if (k.frame < 1) c.fail("a key frame must be 1 or more");
    return k;
}

FrameAction parseAction(const json& j, const Ctx& c) {
    FrameAction a;
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "stop") return a;
        if (s == "play") {
            a.kind = FrameAction::Play;
            return a;
        }
        c.fail("unknown frame action '" + s + "'");
    }
    if (!j.is_object()) c.fail("a frame action is \"stop\", \"play\" or {\"goto\": ...}");
    a.kind = FrameAction::Goto;
    const json& g = j.contains("goto") ? j["goto"] : j.contains("gotoAndPlay") ? j["gotoAndPlay"] : j.contains("gotoAndStop") ? j["gotoAndStop"] : json();
    if (g.is_number_integer())
        a.frame = g.get<int>();
    else if (g.is_string())
        a.label = g.get<std::string>();
    else
        c.fail("goto needs a frame number or a label");
    a.play = j.contains("gotoAndPlay") ? true : j.contains("gotoAndStop") ? false : j.value("play", false);
    a.random = j.value("random", 0);
    return a;
}

// ${param} substitution in a template body.
json substitute(const json& j, const json& params) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() > 3 && s.rfind("${", 0) == 0 && s.back() == '}' && s.find("${", 2) == std::string::npos) {
            const std::string key = s.substr(2, s.size() - 3);
            if (params.contains(key)) return params[key];
        }
        std::string out;
        for (size_t i = 0; i < s.size();) {
            if (s.compare(i, 2, "${") == 0) {
                const size_t e = s.find('}', i);
                if (e != std::string::npos) {
                    const std::string key = s.substr(i + 2, e - i - 2);
                    if (params.contains(key)) {
                        const json& v = params[key];
                        out += v.is_string() ? v.get<std::string>() : v.dump();
                        i = e + 1;
                        continue;
                    }
                }
            }
            out += s[i++];
        }
        return out;
    }
    if (j.is_array()) {
        json a = json::array();
        for (auto& e : j) a.push_back(substitute(e, params));
        return a;
    }
    if (j.is_object()) {
        json o = json::object();
        for (auto& [k, v] : j.items()) o[k] = substitute(v, params);
        return o;
    }
    return j;
}

struct Loader {
    std::map<std::string, json> templates;
    std::string file;
    int anon = 0;

    json expand(const json& sj, const Ctx& c, int depth = 0) {
        if (depth > 16) c.fail("templates nest too deeply");
        if (!sj.is_object()) c.fail("a symbol must be an object");
        if (!sj.contains("template")) return sj;
        const std::string tn = sj["template"].get<std::string>();
        auto it = templates.find(tn);
        if (it == templates.end()) c.fail("unknown template '" + tn + "'");
        json params = it->second.value("params", json::object());
        if (sj.contains("params")) params.update(sj["params"]);
        json body = it->second;
        body.erase("params");
        body = expand(substitute(body, params), c, depth + 1);
        for (auto& [k, v] : sj.items()) {
            if (k == "template" || k == "params") continue;
            if (k == "children+") {
                if (!body.contains("children")) body["children"] = json::array();
                for (auto& e : v) body["children"].push_back(e);
            } else {
                body[k] = v;
            }
        }
        return body;
    }

    std::shared_ptr<Symbol> parseSymbol(const std::string& name, const json& raw) {
        Ctx c{file, name};
        const json j = expand(raw, c);
        auto s = std::make_shared<Symbol>();
        s->name = name;
        s->file = file;
        s->className = j.value("class", std::string());
        int frames = j.value("frames", 0);
        if (j.contains("labels")) {
            for (auto& [l, f] : j["labels"].items()) {
                if (!f.is_number_integer() || f.get<int>() < 1) c.fail("label '" + l + "' needs a frame number");
                s->labels[l] = f.get<int>();
                frames = std::max(frames, f.get<int>());
            }
        }
        if (j.contains("actions")) {
            for (auto& [fs, a] : j["actions"].items()) {
                int f = 0;
                try {
                    f = std::stoi(fs);
                } catch (...) {
                    c.fail("action frame '" + fs + "' is not a number");
                }
                if (f < 1) c.fail("action frame must be 1 or more");
                frames = std::max(frames, f);
                if (a.is_array())
                    for (auto& e : a) s->actions[f].push_back(parseAction(e, c));
                else
                    s->actions[f].push_back(parseAction(a, c));
            }
        }
        if (j.contains("graphics")) s->graphics = parseShape(j["graphics"], c);
        s->mouseChildren = j.value("mouseChildren", true);
        if (j.contains("children")) {
            if (!j["children"].is_array()) c.fail("children needs an array");
            int layer = 0;
            for (auto& ij : j["children"]) {
                InstanceDef d = parseInstance(ij, c, name);
                d.layer = layer++;
                if (d.to != INT_MAX) frames = std::max(frames, d.to);
                for (auto& k : d.keys) frames = std::max(frames, k.frame);
                s->instances.push_back(std::move(d));
            }
        }
        s->frames = std::max(1, frames);
        for (auto& d : s->instances) {
            if (d.to == INT_MAX) d.to = s->frames;
            if (d.from < 1 || d.from > d.to) c.fail("instance '" + d.name + "' has an empty span");
        }
        for (auto& [f, acts] : s->actions)
            for (auto& a : acts)
                if (a.kind == FrameAction::Goto && !a.label.empty() && !s->labels.count(a.label))
                    c.fail("frame " + std::to_string(f) + " goes to unknown label '" + a.label + "'");
        return s;
    }

    InstanceDef parseInstance(const json& ij, const Ctx& c, const std::string& owner) {
        if (!ij.is_object()) c.fail("a child must be an object");
        InstanceDef d;
        d.name = ij.value("name", std::string());
        int kinds = 0;
        if (ij.contains("symbol")) {
            d.symbol = ij["symbol"].get<std::string>();
            ++kinds;
        }
        if (ij.contains("template")) {
            // An anonymous symbol from a template, for a one-off variant.
            json sj = {{"template", ij["template"]}};
            if (ij.contains("params")) sj["params"] = ij["params"];
            const std::string sn = owner + "/" + (d.name.empty() ? "anon" : d.name) + "#" + std::to_string(++anon);
            SymbolLibrary::instance().add(parseSymbol(sn, sj));
            d.symbol = sn;
            ++kinds;
        }
        if (ij.contains("shape")) {
            d.shape = parseShape(ij["shape"], c);
            ++kinds;
        }
        if (ij.contains("text")) {
            d.text = parseText(ij["text"], c);
            ++kinds;
        }
        if (kinds != 1) c.fail("child '" + d.name + "' needs exactly one of symbol, template, shape, text");
        if (ij.contains("at")) d.from = d.to = ij["at"].get<int>();
        if (ij.contains("from")) d.from = ij["from"].get<int>();
        if (ij.contains("to")) d.to = ij["to"].get<int>();
        readTransform(ij, d.base);
        if (ij.contains("keys")) {
            for (auto& k : ij["keys"]) d.keys.push_back(parseKey(k, c));
            std::sort(d.keys.begin(), d.keys.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
        }
        if (ij.contains("mouseChildren")) d.mouseChildren = ij["mouseChildren"].get<bool>();
        if (ij.contains("mouseEnabled")) d.mouseEnabled = ij["mouseEnabled"].get<bool>();
        if (ij.contains("frame")) {
            const json& f = ij["frame"];
            d.startFrame = f.get<int>();
        }
        d.startStopped = ij.value("stop", false);
        if (ij.contains("brightness")) d.brightness = ij["brightness"].get<double>();
        return d;
    }
};

}  // namespace

std::string assetsDir() {
    if (const char* e = std::getenv("ORR_ASSETS"); e && *e) return e;
    return ORR_ASSETS_DIR;
}

static std::map<std::string, json>& sharedTemplates() {
    static std::map<std::string, json> shared;
    return shared;
}

void loadString(const std::string& text, const std::string& fileName) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw ArtError("art: " + fileName + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object()) throw ArtError("art: " + fileName + ": the file must hold an object");
    Loader L;
    L.file = fileName;
    if (doc.contains("templates"))
        for (auto& [k, v] : doc["templates"].items()) L.templates[k] = v;
    // Templates of earlier files stay usable (and, in a directory load, those
    // of every file of the directory).
    for (auto& [k, v] : sharedTemplates())
        if (!L.templates.count(k)) L.templates[k] = v;
    if (doc.contains("templates"))
        for (auto& [k, v] : doc["templates"].items()) sharedTemplates()[k] = v;
    if (doc.contains("symbols")) {
        for (auto& [name, sj] : doc["symbols"].items()) {
            try {
                SymbolLibrary::instance().add(L.parseSymbol(name, sj));
            } catch (const ArtError&) {
                throw;
            } catch (const std::exception& e) {
                throw ArtError("art: " + fileName + ": symbol '" + name + "': " + e.what());
            }
        }
    }
}

void loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ArtError("art: cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    loadString(ss.str(), fs::path(path).filename().string());
}

void loadDirectory(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    if (ec) throw ArtError("art: cannot list " + dir + ": " + ec.message());
    std::sort(files.begin(), files.end());
    // Templates first, so that a file may derive from a template of a file
    // that sorts after it.
    for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        const json doc = json::parse(in, nullptr, false);
        if (doc.is_object() && doc.contains("templates") && doc["templates"].is_object())
            for (auto& [k, v] : doc["templates"].items())
                if (!sharedTemplates().count(k)) sharedTemplates()[k] = v;
    }
    for (auto& f : files) loadFile(f.string());
}

std::vector<std::string> validate() {
    std::vector<std::string> faults;
    auto& lib = SymbolLibrary::instance();
    for (auto& n : lib.names()) {
        const Symbol* s = lib.find(n);
        for (auto& d : s->instances)
            if (!d.symbol.empty() && !lib.find(d.symbol) && !boundClass(d.symbol))
                faults.push_back("art: " + s->file + ": symbol '" + n + "': child '" + d.name + "' names unknown symbol '" +
                                 d.symbol + "'");
    }
    return faults;
}

void ensureLoaded() {
    if (gLoaded) return;
    gLoaded = true;
    const std::string dir = assetsDir() + "/art";
    if (!fs::exists(dir)) return;
    loadDirectory(dir);
    auto faults = validate();
    if (!faults.empty()) {
        std::string all;
        for (auto& f : faults) all += f + "\n";
        throw ArtError(all);
    }
}

bool loaded() { return gLoaded; }

}  // namespace rt::art

#include "runtime/art/library.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <exception>
#include <functional>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/core.hpp"
#include "runtime/display/symbol.hpp"
#include "runtime/files.hpp"
#include "runtime/runtime.hpp"

#ifndef ORR_ART_INDEX
#define ORR_ART_INDEX ""  // the index the build makes of its art folder
#endif
#ifndef ORR_ART_FILES
#define ORR_ART_FILES ""  // the art files of the build, separated by ':'
#endif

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

// A number of the art: finite and within kMaxMagnitude (the stage is 1136
// units wide), so that nothing derived from it overflows.
double real(const json& j, const std::string& what, const Ctx& c) {
    if (!j.is_number()) c.fail(what + " needs a number, got " + j.dump().substr(0, 40));
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > kMaxMagnitude)
        c.fail(what + " is out of range: " + j.dump().substr(0, 40) + " (at most " + std::to_string(int(kMaxMagnitude)) +
               " either way)");
    return v;
}
double real(const json& obj, const char* key, double otherwise, const Ctx& c) {
    return obj.contains(key) ? real(obj[key], key, c) : otherwise;
}

// A whole number in lo..hi, checked before it becomes an int.
int whole(const json& j, const std::string& what, int lo, int hi, const Ctx& c) {
    const double v = j.is_number() ? j.get<double>() : std::nan("");
    if (!j.is_number() || v != std::floor(v) || v < lo || v > hi)
        c.fail(what + " needs a whole number " + std::to_string(lo) + ".." + std::to_string(hi) + ", got " +
               j.dump().substr(0, 40));
    return static_cast<int>(v);
}
int frameNumber(const json& j, const std::string& what, const Ctx& c) { return whole(j, what, 1, kMaxFrames, c); }

std::vector<double> nums(const json& j, size_t minCount, const char* what, const Ctx& c) {
    if (!j.is_array()) c.fail(std::string(what) + " needs an array of numbers");
    std::vector<double> v;
    for (auto& e : j) v.push_back(real(e, what, c));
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
                g.lineStyle(real(l[0], "stroke width", c), l.size() > 1 ? parseColor(l[1], c) : 0,
                            l.size() > 2 ? real(l[2], "stroke alpha", c) : 1);
            else if (l.is_object())
                g.lineStyle(real(l, "width", 1.0, c), l.contains("color") ? parseColor(l["color"], c) : 0,
                            real(l, "alpha", 1.0, c));
            else
                c.fail("stroke is [width, colour, alpha] or {width, color, alpha}");
        } else {
            g.lineStyle();
        }
        if (it.contains("fill")) g.beginFill(parseColor(it["fill"], c), real(it, "alpha", 1.0, c));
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
    t->format.size = real(j, "size", 12.0, c);
    if (j.contains("color")) t->format.color = parseColor(j["color"], c);
    t->format.bold = j.value("bold", false);
    t->format.italic = j.value("italic", false);
    t->format.leading = real(j, "leading", 0.0, c);
    const std::string align = j.value("align", std::string("left"));
    t->format.align = align == "center" ? TextAlign::Center : align == "right" ? TextAlign::Right : TextAlign::Left;
    t->width = real(j, "width", 100.0, c);
    t->height = real(j, "height", t->format.size * 1.2 + 4, c);
    t->multiline = j.value("multiline", false);
    t->wordWrap = j.value("wrap", false);
    const std::string as = j.value("autoSize", std::string("none"));
    t->autoSize = as == "left" ? AutoSize::Left : as == "center" ? AutoSize::Center : as == "right" ? AutoSize::Right : AutoSize::None;
    return t;
}

// The transform values present in `j`, into a Transform (an instance's own
// values) or a KeyFrame (whose values stay absent when not given).
template <class T>
void readTransform(const json& j, T& t, const Ctx& c) {
    if (j.contains("x")) t.x = real(j["x"], "x", c);
    if (j.contains("y")) t.y = real(j["y"], "y", c);
    if (j.contains("scale")) t.scaleX = t.scaleY = real(j["scale"], "scale", c);
    if (j.contains("scaleX")) t.scaleX = real(j["scaleX"], "scaleX", c);
    if (j.contains("scaleY")) t.scaleY = real(j["scaleY"], "scaleY", c);
    if (j.contains("rotation")) t.rotation = real(j["rotation"], "rotation", c);
    if (j.contains("alpha")) t.alpha = real(j["alpha"], "alpha", c);
    if (j.contains("visible")) t.visible = j["visible"].get<bool>();
}

KeyFrame parseKey(const json& j, const Ctx& c) {
    KeyFrame k;
    json body;
    if (j.is_array()) {
        if (j.size() != 2 || !j[0].is_number() || !j[1].is_object()) c.fail("a key is [frame, {values}]");
        k.frame = frameNumber(j[0], "a key frame", c);
        body = j[1];
    } else if (j.is_object()) {
        k.frame = j.contains("frame") ? frameNumber(j["frame"], "a key frame", c) : 1;
        body = j;
    } else {
        c.fail("a key is [frame, {values}]");
    }
    readTransform(body, k, c);
    k.hold = body.value("hold", false);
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
    if (g.is_number())
        a.frame = frameNumber(g, "goto", c);
    else if (g.is_string())
        a.label = g.get<std::string>();
    else
        c.fail("goto needs a frame number or a label");
    a.play = j.contains("gotoAndPlay") ? true : j.contains("gotoAndStop") ? false : j.value("play", false);
    a.random = j.contains("random") ? whole(j["random"], "random", 0, kMaxFrames, c) : 0;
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
    // The templates in reach: the file's own, then those shared by earlier
    // files (not copied: they outlive the load).
    std::map<std::string, const json*> templates;
    // Finds a template of a file not read yet (the background load).
    std::function<const json*(const std::string&)> resolve;
    std::string file;
    int anon = 0;
    int nesting = 0;  // symbols being parsed inside one another
    // The file's shapes by their text: equal shapes share one drawing (and
    // so one mesh once drawn). More than half of a file's shapes repeat one
    // before them, most made from the same template.
    std::map<std::string, std::shared_ptr<const GraphicsData>> shapes;

    std::shared_ptr<const GraphicsData> shape(const json& j, const Ctx& c) {
        std::string text = j.dump();
        if (auto it = shapes.find(text); it != shapes.end()) return it->second;
        auto g = parseShape(j, c);
        shapes.emplace(std::move(text), g);
        return g;
    }

    json expand(const json& sj, const Ctx& c, int depth = 0) {
        if (depth > 16) c.fail("templates nest too deeply");
        if (!sj.is_object()) c.fail("a symbol must be an object");
        if (!sj.contains("template")) return sj;
        const std::string tn = sj["template"].get<std::string>();
        auto it = templates.find(tn);
        if (it == templates.end() && resolve)
            if (const json* found = resolve(tn)) it = templates.emplace(tn, found).first;
        if (it == templates.end()) c.fail("unknown template '" + tn + "'");
        const json& tj = *it->second;
        json params = tj.value("params", json::object());
        if (sj.contains("params")) params.update(sj["params"]);
        json body = tj;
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
        // A template whose children use it (directly or through others)
        // would make symbols without end.
        if (nesting >= kMaxNesting) c.fail("template children nest deeper than " + std::to_string(kMaxNesting) +
                                           " levels (does a template contain itself?)");
        ++nesting;
        struct Unnest {
            int& n;
            ~Unnest() { --n; }
        } unnest{nesting};
        const json j = expand(raw, c);
        auto s = std::make_shared<Symbol>();
        s->name = name;
        s->file = file;
        s->className = j.value("class", std::string());
        int frames = j.contains("frames") ? whole(j["frames"], "frames", 0, kMaxFrames, c) : 0;
        if (j.contains("labels")) {
            for (auto& [l, f] : j["labels"].items()) {
                s->labels[l] = frameNumber(f, "label '" + l + "'", c);
                frames = std::max(frames, s->labels[l]);
            }
        }
        if (j.contains("actions")) {
            for (auto& [fs, a] : j["actions"].items()) {
                if (fs.empty() || fs.size() > 6 || fs.find_first_not_of("0123456789") != std::string::npos)
                    c.fail("action frame '" + fs.substr(0, 40) + "' is not a frame number");
                const int f = frameNumber(json(std::stoi(fs)), "action frame", c);
                frames = std::max(frames, f);
                if (a.is_array())
                    for (auto& e : a) s->actions[f].push_back(parseAction(e, c));
                else
                    s->actions[f].push_back(parseAction(a, c));
            }
        }
        if (j.contains("graphics")) s->graphics = shape(j["graphics"], c);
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
            d.shape = shape(ij["shape"], c);
            ++kinds;
        }
        if (ij.contains("text")) {
            d.text = parseText(ij["text"], c);
            ++kinds;
        }
        if (kinds != 1) c.fail("child '" + d.name + "' needs exactly one of symbol, template, shape, text");
        if (ij.contains("at")) d.from = d.to = frameNumber(ij["at"], "at", c);
        if (ij.contains("from")) d.from = frameNumber(ij["from"], "from", c);
        if (ij.contains("to")) d.to = frameNumber(ij["to"], "to", c);
        readTransform(ij, d.base, c);
        if (ij.contains("keys")) {
            for (auto& k : ij["keys"]) d.keys.push_back(parseKey(k, c));
            std::sort(d.keys.begin(), d.keys.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
        }
        if (ij.contains("mouseChildren")) d.mouseChildren = ij["mouseChildren"].get<bool>();
        if (ij.contains("mouseEnabled")) d.mouseEnabled = ij["mouseEnabled"].get<bool>();
        if (ij.contains("frame")) d.startFrame = frameNumber(ij["frame"], "frame", c);
        d.startStopped = ij.value("stop", false);
        if (ij.contains("brightness")) d.brightness = real(ij["brightness"], "brightness", c);
        return d;
    }
};

}  // namespace

namespace {
const char* assetsFolder() {
    if (const char* e = std::getenv("ORR_ASSETS"); e && *e) return e;
    return ORR_ASSETS_DIR;
}
}  // namespace

std::string assetsDir() { return assetsFolder(); }

bool assetsDirIs(const std::string& dir) { return dir == assetsFolder(); }

static std::map<std::string, json>& sharedTemplates() {
    static std::map<std::string, json> shared;
    return shared;
}

namespace {

// The deepest nesting of arrays and objects in `doc`, walked without
// recursion (a deep document must not overflow the stack before it is
// refused).
size_t depthOf(const json& doc) {
    std::vector<std::pair<const json*, size_t>> todo{{&doc, 1}};
    size_t deepest = 0;
    while (!todo.empty()) {
        const auto [j, d] = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, d);
        if (d > kMaxJsonDepth) break;
        if (j->is_structured())
            for (const json& e : *j) todo.emplace_back(&e, d + 1);
    }
    return deepest;
}

// Runs work(0) .. work(n - 1) on up to four threads, this one among them;
// returns when every call has returned (work must not throw).
void inParallel(size_t n, const std::function<void(size_t)>& work) {
    const size_t threads = std::min<size_t>({4, n, std::max(1u, std::thread::hardware_concurrency())});
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i; (i = next.fetch_add(1)) < n;) work(i);
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (auto& t : pool) t.join();
}

// The .json files of a folder and its subfolders, in name order.
std::vector<fs::path> artFiles(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    if (ec) throw ArtError("art: cannot list " + dir + ": " + ec.message());
    std::sort(files.begin(), files.end());
    return files;
}

// The document of a file: valid JSON (a number beyond double range
// included), an object, nested no deeper than kMaxJsonDepth.
json parseDocument(const std::string& text, const std::string& fileName) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw ArtError("art: " + fileName + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object()) throw ArtError("art: " + fileName + ": the file must hold an object");
    if (depthOf(doc) > kMaxJsonDepth)
        throw ArtError("art: " + fileName + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return doc;
}

json readDocument(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = readBoundedFile(path, kMaxDocumentBytes, why);
    if (!text) throw ArtError("art: cannot read " + why);
    return parseDocument(*text, fs::path(path).filename().string());
}

// Templates of earlier files stay usable (and, in a directory load, those
// of every file of the directory).
void shareTemplates(const json& doc, bool replace) {
    if (!doc.contains("templates") || !doc["templates"].is_object()) return;
    for (auto& [k, v] : doc["templates"].items())
        if (replace || !sharedTemplates().count(k)) sharedTemplates()[k] = v;
}

void loadDocument(const json& doc, const std::string& fileName,
                  std::function<const json*(const std::string&)> resolve = {}) {
    Loader L;
    L.file = fileName;
    L.resolve = std::move(resolve);
    if (doc.contains("templates") && doc["templates"].is_object())
        for (auto& [k, v] : doc["templates"].items()) L.templates[k] = &v;
    for (auto& [k, v] : sharedTemplates())
        if (!L.templates.count(k)) L.templates[k] = &v;
    shareTemplates(doc, true);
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

}  // namespace

void loadString(const std::string& text, const std::string& fileName) {
    loadDocument(parseDocument(text, fileName), fileName);
}

void loadFile(const std::string& path) { loadDocument(readDocument(path), fs::path(path).filename().string()); }

void loadDirectory(const std::string& dir) {
    const std::vector<fs::path> files = artFiles(dir);
    // Every file read first, so that a file may derive from a template of a
    // file that sorts after it. The files are read and parsed on a few
    // threads (each document is its own); a fault is that of the first
    // faulty file in name order, as when they are read one by one.
    std::vector<json> docs(files.size());
    std::vector<std::exception_ptr> faults(files.size());
    inParallel(files.size(), [&](size_t i) {
        try {
            docs[i] = readDocument(files[i].string());
        } catch (...) {
            faults[i] = std::current_exception();
        }
    });
    for (size_t i = 0; i < files.size(); ++i) {
        if (faults[i]) std::rethrow_exception(faults[i]);
        shareTemplates(docs[i], false);
    }
    for (size_t i = 0; i < files.size(); ++i) loadDocument(docs[i], files[i].filename().string());
    // The documents' many small nodes are let go on the same threads.
    inParallel(docs.size(), [&](size_t i) { json().swap(docs[i]); });
}

namespace {

// What a symbol makes when it is built: its longest chain of symbols (itself
// included) and its nodes, counting every child of every frame at once,
// capped at kNodeCountCap.
struct Reach {
    size_t height = 0;
    uint64_t nodes = 0;
};
constexpr uint64_t kNodeCountCap = uint64_t{1} << 62;

// Every symbol's reach, walked down the child symbols of each, one chain at
// a time, without recursion. `onCycle` hears of each symbol met again inside
// itself, with the chain from it; that child counts for nothing.
std::map<const Symbol*, Reach> measure(
    const std::function<void(const Symbol* again, const std::vector<const Symbol*>& chain)>& onCycle) {
    auto& lib = SymbolLibrary::instance();
    enum class Mark { New, Open, Done };
    std::map<const Symbol*, Mark> mark;
    std::map<const Symbol*, Reach> reach;
    for (auto& n : lib.names()) {
        const Symbol* root = lib.find(n);
        if (mark[root] != Mark::New) continue;
        std::vector<std::pair<const Symbol*, size_t>> chain{{root, 0}};  // a symbol and its next child to visit
        mark[root] = Mark::Open;
        while (!chain.empty()) {
            auto& [s, next] = chain.back();
            if (next == s->instances.size()) {
                Reach r{1, 1};
                for (auto& d : s->instances) {
                    const Symbol* c = d.symbol.empty() ? nullptr : lib.find(d.symbol);
                    // A shape, a text or a bound class's own node counts one.
                    const Reach below = c ? reach[c] : Reach{0, 1};
                    r.height = std::max(r.height, below.height + 1);
                    r.nodes = std::min(kNodeCountCap, r.nodes + below.nodes);
                }
                reach[s] = r;
                mark[s] = Mark::Done;
                chain.pop_back();
                continue;
            }
            const std::string& child = s->instances[next++].symbol;
            const Symbol* c = child.empty() ? nullptr : lib.find(child);
            if (!c || mark[c] == Mark::Done) continue;
            if (mark[c] == Mark::Open) {
                std::vector<const Symbol*> path;
                for (auto& [p, ignored] : chain)
                    if (!path.empty() || p == c) path.push_back(p);
                onCycle(c, path);
                continue;
            }
            mark[c] = Mark::Open;
            chain.emplace_back(c, 0);
        }
    }
    return reach;
}

}  // namespace

std::vector<std::string> validate() {
    std::vector<std::string> faults;
    auto& lib = SymbolLibrary::instance();
    auto where = [&](const Symbol& s) { return "art: " + s.file + ": symbol '" + s.name + "': "; };
    for (auto& n : lib.names()) {
        const Symbol* s = lib.find(n);
        for (auto& d : s->instances)
            if (!d.symbol.empty() && !lib.find(d.symbol) && !boundClass(d.symbol))
                faults.push_back(where(*s) + "child '" + d.name + "' names unknown symbol '" + d.symbol + "'");
    }
    // Symbols that contain themselves, directly or through others; chains of
    // symbols deeper than a clip may nest; symbols that make more nodes than
    // a screen may hold.
    const auto reach = measure([&](const Symbol* again, const std::vector<const Symbol*>& chain) {
        std::string path;
        for (const Symbol* p : chain) path += "'" + p->name + "' > ";
        faults.push_back(where(*again) + "contains itself (" + path + "'" + again->name + "')");
    });
    for (auto& n : lib.names()) {
        const Symbol* s = lib.find(n);
        const Reach& r = reach.at(s);
        if (r.height > static_cast<size_t>(kMaxNesting))
            faults.push_back(where(*s) + "its children nest " + std::to_string(r.height) + " symbols deep (at most " +
                             std::to_string(kMaxNesting) + ")");
        if (r.nodes > kMaxNodes)
            faults.push_back(where(*s) + "makes " + (r.nodes >= kNodeCountCap ? "more than " : "") +
                             std::to_string(r.nodes) + " nodes (at most " + std::to_string(kMaxNodes) + ")");
    }
    return faults;
}

uint64_t nodeCount(const std::string& symbol) {
    const Symbol* s = SymbolLibrary::instance().find(symbol);
    if (!s) return 0;
    return measure([](const Symbol*, const std::vector<const Symbol*>&) {}).at(s).nodes;
}

namespace {

// The art folder is there, and (the game's) every file the build shipped.
void checkFolder(const std::string& dir, bool shippedFiles) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw ArtError("art: the art folder " + dir + " is missing (ORR_ASSETS names the assets folder)");
    if (!shippedFiles) return;
    std::string missing;
    std::istringstream shipped(ORR_ART_FILES);
    for (std::string f; std::getline(shipped, f, ':');)
        if (!f.empty() && !fs::is_regular_file(fs::path(dir) / f, ec)) missing += (missing.empty() ? "" : ", ") + f;
    if (!missing.empty()) throw ArtError("art: " + dir + " lacks " + missing);
}

void throwFaults(const std::vector<std::string>& faults) {
    if (faults.empty()) return;
    std::string all;
    for (auto& f : faults) all += f + "\n";
    throw ArtError(all);
}

// What the index holds of a file: its name under the folder, its size and
// time (an index made before a change is not used), its top-level symbols
// and templates.
struct IndexedFile {
    std::string name;
    uintmax_t size = 0;
    long long time = 0;
    std::vector<std::string> symbols, templates;
};

bool stamp(const fs::path& p, uintmax_t& size, long long& time) {
    std::error_code ec;
    size = fs::file_size(p, ec);
    if (ec) return false;
    const auto t = fs::last_write_time(p, ec);
    if (ec) return false;
    time = static_cast<long long>(t.time_since_epoch().count());
    return true;
}

constexpr const char* kIndexHeader = "art index 1";

// The index of `dir` when it describes the folder as it is now: the same
// files with the same sizes and times, no name defined by two files (the
// order of the load could then matter). Empty otherwise.
std::optional<std::vector<IndexedFile>> readIndex(const std::string& dir, const std::string& indexPath) {
    if (indexPath.empty()) return std::nullopt;
    std::ifstream in(indexPath);
    std::string line;
    if (!in || !std::getline(in, line) || line != kIndexHeader) return std::nullopt;
    std::vector<IndexedFile> files;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) return std::nullopt;
        const std::string kind = line.substr(0, tab), rest = line.substr(tab + 1);
        if (kind == "file") {
            std::istringstream f(rest);
            IndexedFile e;
            if (!(f >> e.size >> e.time) || !std::getline(f >> std::ws, e.name) || e.name.empty()) return std::nullopt;
            files.push_back(std::move(e));
        } else if (files.empty()) {
            return std::nullopt;
        } else if (kind == "symbol") {
            files.back().symbols.push_back(rest);
        } else if (kind == "template") {
            files.back().templates.push_back(rest);
        } else {
            return std::nullopt;
        }
    }
    const std::vector<fs::path> now = artFiles(dir);
    if (now.size() != files.size()) return std::nullopt;
    std::map<std::string, int> symbols, templates;
    for (size_t i = 0; i < now.size(); ++i) {
        uintmax_t size = 0;
        long long time = 0;
        if (fs::relative(now[i], dir).generic_string() != files[i].name || !stamp(now[i], size, time) ||
            size != files[i].size || time != files[i].time)
            return std::nullopt;
        for (auto& n : files[i].symbols)
            if (symbols[n]++) return std::nullopt;
        for (auto& n : files[i].templates)
            if (templates[n]++) return std::nullopt;
    }
    return files;
}

// The art loading behind the game: one loader thread builds the files the
// game asks for first, then the rest in name order; the game thread's
// lookups of symbols not yet in wait for their file.
struct Background {
    enum class State { Waiting, Built, Failed };
    struct File {
        fs::path path;
        std::string name;
        json doc;
        bool parsed = false;
        State state = State::Waiting;
        std::exception_ptr fault;
        bool faultInParse = false;
    };
    std::string dir;
    bool indexed = false;
    std::vector<File> files;  // name order
    std::map<std::string, size_t> symbolFile, templateFile;
    std::vector<std::string> first;

    std::mutex m;
    std::condition_variable cv;
    std::deque<size_t> asked;  // files the game thread waits for
    bool paused = false, stop = false, firstDone = false, firstFaulty = false, allDone = false;
    std::exception_ptr fault;  // the load's fault, as a load of everything reports it
    bool faultTaken = false;
    std::set<size_t> waitsLogged;  // the game thread's
    bool wholeWaitLogged = false;
    std::thread thread;
    std::thread::id loaderId;

    ~Background() { end(); }

    void end() {
        {
            std::lock_guard<std::mutex> l(m);
            stop = true;
        }
        cv.notify_all();
        if (thread.joinable()) thread.join();
    }

    // On the loader thread only (docs and templates are its own).
    void parse(File& f) {
        if (f.parsed) return;
        f.parsed = true;
        try {
            f.doc = readDocument(f.path.string());
        } catch (...) {
            f.fault = std::current_exception();
            f.faultInParse = true;
        }
    }

    const json* resolveTemplate(const std::string& name) {
        auto it = templateFile.find(name);
        if (it == templateFile.end()) return nullptr;
        File& f = files[it->second];
        parse(f);
        if (f.fault) return nullptr;
        shareTemplates(f.doc, false);
        auto t = sharedTemplates().find(name);
        return t == sharedTemplates().end() ? nullptr : &t->second;
    }

    void build(size_t i) {
        File& f = files[i];
        if (f.state != State::Waiting) return;
        parse(f);
        State result = State::Failed;
        if (!f.fault) {
            try {
                loadDocument(f.doc, f.name, [this](const std::string& t) { return resolveTemplate(t); });
                result = State::Built;
            } catch (...) {
                f.fault = std::current_exception();
            }
        }
        {
            std::lock_guard<std::mutex> l(m);
            f.state = result;
        }
        cv.notify_all();
        // Its templates are shared by now and its symbols built: the
        // document's many small nodes go at once, after the game thread has
        // been told, so that the next file's parse reuses their memory
        // instead of the load holding every document until its end. Those
        // of the first screens' files wait until the first frame's wait is
        // over (firstDone is this thread's to write).
        if (firstDone) json().swap(f.doc);
    }

    // The documents of the files built so far.
    void letBuiltDocumentsGo() {
        for (auto& f : files)
            if (f.state != State::Waiting) json().swap(f.doc);
    }

    // Builds the files the game thread waits for; false once stopped.
    bool serveAsked() {
        for (;;) {
            size_t i;
            {
                std::lock_guard<std::mutex> l(m);
                if (stop) return false;
                if (asked.empty()) return true;
                i = asked.front();
                asked.pop_front();
            }
            build(i);
        }
    }

    // The first symbols' files, and those of the symbols they contain.
    void buildFirst() {
        std::vector<std::string> want(first.rbegin(), first.rend());
        std::set<std::string> seen;
        while (!want.empty()) {
            if (!serveAsked()) return;
            const std::string name = want.back();
            want.pop_back();
            if (!seen.insert(name).second) continue;
            auto it = symbolFile.find(name);
            if (it != symbolFile.end()) build(it->second);
            if (const Symbol* s = SymbolLibrary::instance().find(name))
                for (auto& d : s->instances)
                    if (!d.symbol.empty() && !seen.count(d.symbol)) want.push_back(d.symbol);
        }
    }

    void run() {
        {
            std::lock_guard<std::mutex> l(m);
            loaderId = std::this_thread::get_id();
        }
        std::exception_ptr ended;
        try {
            if (!indexed) {
                loadDirectory(dir);
                throwFaults(validate());
            } else {
                buildFirst();
                {
                    std::lock_guard<std::mutex> l(m);
                    firstDone = true;
                    for (auto& f : files) firstFaulty = firstFaulty || f.state == State::Failed;
                }
                cv.notify_all();
                letBuiltDocumentsGo();
                // The rest in name order; while paused, only what is asked.
                for (size_t i = 0; i < files.size();) {
                    bool wait;
                    {
                        std::unique_lock<std::mutex> l(m);
                        cv.wait(l, [&] { return !paused || stop || !asked.empty(); });
                        wait = paused;
                    }
                    if (!serveAsked()) break;
                    if (!wait) build(i++);
                }
                ended = firstFault();
                if (!ended && !stopped()) throwFaults(validate());
            }
        } catch (...) {
            ended = std::current_exception();
        }
        // Documents parsed for their templates only (a stopped load).
        for (auto& f : files) json().swap(f.doc);
        SymbolLibrary::instance().endLoading();
        {
            std::lock_guard<std::mutex> l(m);
            fault = ended;
            firstDone = allDone = true;
        }
        cv.notify_all();
    }

    bool stopped() {
        std::lock_guard<std::mutex> l(m);
        return stop;
    }

    // As a load of everything reports it: the first file in name order that
    // cannot be read or parsed, else the first whose symbols are faulty.
    std::exception_ptr firstFault() const {
        for (auto& f : files)
            if (f.fault && f.faultInParse) return f.fault;
        for (auto& f : files)
            if (f.fault) return f.fault;
        return nullptr;
    }

    // The game thread's miss: waits until the file defining `name` is in
    // (the whole load for a name no file defines).
    void waitFor(const std::string& name) {
        std::unique_lock<std::mutex> l(m);
        if (allDone || std::this_thread::get_id() == loaderId) return;
        auto it = symbolFile.find(name);
        const bool known = it != symbolFile.end();
        const size_t i = known ? it->second : 0;
        auto in = [&] { return allDone || (known && files[i].state != State::Waiting); };
        if (!in()) {
            if (known)
                asked.push_back(i);
            else
                paused = false;  // the whole load is waited for
            cv.notify_all();
            const auto t0 = std::chrono::steady_clock::now();
            cv.wait(l, in);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            char took[32];
            std::snprintf(took, sizeof took, "%.1f", ms);
            if (known && waitsLogged.insert(i).second)
                rt::log("art: '" + name + "' waited " + took + " ms for " + files[i].name);
            else if (!known && !wholeWaitLogged) {
                wholeWaitLogged = true;
                rt::log("art: '" + name + "' waited " + took + " ms for the whole art (no indexed file defines it)");
            }
        }
        // A faulty file: the load's fault is reported as the load ends.
        if (known && files[i].state == State::Failed) cv.wait(l, [&] { return allDone; });
    }
};

std::unique_ptr<Background>& background() {
    static std::unique_ptr<Background> b;
    return b;
}

// Waits for the background load to end; its fault, once.
void finishBackground() {
    Background* b = background().get();
    if (!b) return;
    std::exception_ptr fault;
    {
        std::unique_lock<std::mutex> l(b->m);
        b->paused = false;
        b->cv.notify_all();
        b->cv.wait(l, [&] { return b->allDone; });
        if (!b->faultTaken) fault = b->fault;
        b->faultTaken = true;
    }
    if (b->thread.joinable()) b->thread.join();
    if (fault) std::rethrow_exception(fault);
}

}  // namespace

void ensureLoaded() {
    if (gLoaded) return finishBackground();
    gLoaded = true;
    const std::string dir = assetsDir() + "/art";
    checkFolder(dir, true);
    loadDirectory(dir);
    throwFaults(validate());
}

void loadInBackground(const std::vector<std::string>& first) {
    if (gLoaded) return;
    const std::string dir = assetsDir() + "/art";
    checkFolder(dir, true);
    loadInBackground(dir, builtIndexPath(), first);
}

void loadInBackground(const std::string& dir, const std::string& indexPath, const std::vector<std::string>& first,
                      bool pauseAfterFirst) {
    if (gLoaded) return;
    checkFolder(dir, false);
    gLoaded = true;
    auto b = std::make_unique<Background>();
    b->dir = dir;
    b->first = first;
    b->paused = pauseAfterFirst;
    if (auto index = readIndex(dir, indexPath)) {
        b->indexed = true;
        for (auto& e : *index) {
            const size_t i = b->files.size();
            Background::File f;
            f.path = fs::path(dir) / e.name;
            f.name = f.path.filename().string();
            b->files.push_back(std::move(f));
            for (auto& n : e.symbols) b->symbolFile[n] = i;
            for (auto& n : e.templates) b->templateFile[n] = i;
        }
    }
    Background* raw = b.get();
    SymbolLibrary::instance().beginLoading([raw](const std::string& name) { raw->waitFor(name); });
    background() = std::move(b);
    raw->thread = std::thread([raw] { raw->run(); });
}

void waitForFirst() {
    Background* b = background().get();
    if (!b) return;
    bool faulty;
    {
        std::unique_lock<std::mutex> l(b->m);
        b->cv.wait(l, [&] { return b->firstDone; });
        faulty = b->firstFaulty || (!b->indexed && b->fault);
    }
    if (faulty) finishBackground();
}

void rethrowLoadFault() {
    Background* b = background().get();
    if (!b) return;
    std::exception_ptr fault;
    {
        std::lock_guard<std::mutex> l(b->m);
        if (!b->allDone || b->faultTaken) return;
        fault = b->fault;
        b->faultTaken = true;
    }
    if (fault) std::rethrow_exception(fault);
}

std::pair<size_t, size_t> loadProgress() {
    Background* b = background().get();
    if (!b) return {0, 0};
    std::lock_guard<std::mutex> l(b->m);
    size_t in = 0;
    for (auto& f : b->files) in += f.state != Background::State::Waiting;
    return {in, b->files.size()};
}

void resumeLoading() {
    Background* b = background().get();
    if (!b) return;
    {
        std::lock_guard<std::mutex> l(b->m);
        b->paused = false;
    }
    b->cv.notify_all();
}

void joinLoading() noexcept {
    if (Background* b = background().get()) b->end();
}

void writeIndex(const std::string& dir, const std::string& indexPath) {
    std::ostringstream out;
    out << kIndexHeader << "\n";
    for (const fs::path& p : artFiles(dir)) {
        uintmax_t size = 0;
        long long time = 0;
        json doc;
        try {
            if (!stamp(p, size, time)) throw ArtError("art: cannot read " + p.string());
            doc = readDocument(p.string());
        } catch (const ArtError& e) {
            // An index without this file is not used: the program's start
            // then loads everything first and reports the fault there.
            out.str("");
            out << kIndexHeader << "\nunusable\t" << e.what() << "\n";
            break;
        }
        out << "file\t" << size << " " << time << " " << fs::relative(p, dir).generic_string() << "\n";
        for (const char* kind : {"symbol", "template"}) {
            const char* member = kind[0] == 's' ? "symbols" : "templates";
            if (doc.contains(member) && doc[member].is_object())
                for (auto& [name, v] : doc[member].items()) out << kind << "\t" << name << "\n";
        }
    }
    const std::string tmp = indexPath + ".part";
    {
        std::ofstream f(tmp, std::ios::trunc);
        f << out.str();
        if (!f.flush()) throw ArtError("art: cannot write " + tmp);
    }
    std::error_code ec;
    fs::rename(tmp, indexPath, ec);
    if (ec) throw ArtError("art: cannot write " + indexPath + ": " + ec.message());
}

std::string builtIndexPath() { return ORR_ART_INDEX; }

bool loaded() { return gLoaded; }

void unload() {
    if (auto& b = background()) {
        b->end();
        b.reset();
        SymbolLibrary::instance().endLoading();
    }
    SymbolLibrary::instance().clear();
    sharedTemplates().clear();
    gLoaded = false;
}

}  // namespace rt::art

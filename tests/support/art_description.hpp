// Every symbol of the library written out whole (frames, labels, actions,
// drawings point by point, texts, children with their spans and keys), so
// that two loads of the art can be compared symbol by symbol.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "runtime/rt.hpp"

namespace arttest {

// A null pointer is written as "-", while graphics that hold no items add nothing, so the two stay
// apart. Numbers take the precision already set on the stream, which describe() does before it
// calls this.
inline void describeGraphics(std::ostream& o, const std::shared_ptr<const rt::GraphicsData>& g) {
    if (!g) {
        o << "-";
        return;
    }
    for (auto& it : g->items) {
        o << "[" << it.stroke << " " << it.color << " " << it.alpha << " " << it.width;
        for (auto& c : it.contours) {
            o << " (" << c.closed;
            for (auto& p : c.pts) o << " " << p.x << "," << p.y;
            o << ")";
        }
        o << "]";
    }
}

inline void describeTransform(std::ostream& o, const rt::Transform& t) {
    o << t.x << " " << t.y << " " << t.scaleX << " " << t.scaleY << " " << t.rotation << " " << t.alpha << " "
      << t.visible;
}

// A lone "-" stands for no value, which keeps an unset property apart from one set to 0. A key
// that sets only x, to 5, comes out as "5 - - - - - - ".
template <class T>
void describeOptional(std::ostream& o, const std::optional<T>& v) {
    if (v)
        o << *v;
    else
        o << "-";
    // Without this space the values 1 and 2 would run together and read the same as 12.
    o << " ";
}

// Children are written by the name of their symbol, not expanded, so a change inside a nested
// symbol shows in that symbol's own description and not in those of its parents. Children and keys
// keep their stored order, so a reordering counts as a difference.
inline std::string describe(const rt::Symbol& s) {
    std::ostringstream o;
    // With 17 significant digits two different doubles never print alike; the default of 6 would
    // hide small changes.
    o.precision(17);
    o << s.name << " class " << s.className << " file " << s.file << " frames " << s.frames << " mouse "
      << s.mouseChildren << "\nlabels";
    for (auto& [l, f] : s.labels) o << " " << l << "=" << f;
    o << "\nactions";
    for (auto& [f, acts] : s.actions)
        for (auto& a : acts) o << " " << f << ":" << a.kind << "," << a.frame << "," << a.label << "," << a.random << "," << a.play;
    o << "\ngraphics ";
    describeGraphics(o, s.graphics);
    for (auto& d : s.instances) {
        o << "\nchild " << d.layer << " '" << d.name << "' symbol '" << d.symbol << "' " << d.from << ".." << d.to << " ";
        describeTransform(o, d.base);
        for (auto& k : d.keys) {
            o << " key " << k.frame << " " << k.hold << " ";
            describeOptional(o, k.x);
            describeOptional(o, k.y);
            describeOptional(o, k.scaleX);
            describeOptional(o, k.scaleY);
            describeOptional(o, k.rotation);
            describeOptional(o, k.alpha);
            describeOptional(o, k.visible);
        }
        o << " start " << d.startFrame << " " << d.startStopped << " ";
        describeOptional(o, d.mouseChildren);
        describeOptional(o, d.mouseEnabled);
        describeOptional(o, d.brightness);
        o << " shape ";
        describeGraphics(o, d.shape);
        if (d.text) {
            const rt::TextDef& t = *d.text;
            o << " text '" << t.text << "' " << t.format.font << " " << t.format.size << " " << t.format.color << " "
              << t.format.bold << t.format.italic << " " << t.format.leading << " " << static_cast<int>(t.format.align) << " "
              << t.width << "x" << t.height << " " << t.multiline << t.wordWrap << " " << static_cast<int>(t.autoSize);
        }
    }
    return o.str();
}

// Every symbol of the library by name.
inline std::map<std::string, std::string> describeLibrary() {
    std::map<std::string, std::string> out;
    auto& lib = rt::SymbolLibrary::instance();
    // The result of find() is dereferenced unchecked, so each name that names() lists must resolve
    // to a symbol.
    for (auto& n : lib.names()) out[n] = describe(*lib.find(n));
    return out;
}

// The names of the symbols two descriptions differ on (missing from
// either, or described otherwise), at most `most` of them.
inline std::string differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b,
                               size_t most = 8) {
    std::string out;
    size_t n = 0;
    for (auto& [name, d] : a) {
        auto it = b.find(name);
        if (it != b.end() && it->second == d) continue;
        // The count goes on across both loops, so they share one limit: with `most` at 8, six
        // names here leave room for two below. Names past the limit are dropped without a mark.
        if (n++ < most) out += (it == b.end() ? " only in the first: " : " differs: ") + name;
    }
    // Names in both maps were compared above, so only those missing from the first are left;
    // count() is tested first so that shared names don't use up the limit.
    for (auto& [name, d] : b)
        if (!a.count(name) && n++ < most) out += " only in the second: " + name;
    return out;
}

}  // namespace arttest

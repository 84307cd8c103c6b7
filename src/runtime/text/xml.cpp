/*
 * Parses XML text with pugixml into a tree owned by a Document and reads it through Element
 * handles. A handle pairs a raw node pointer with a shared pointer to its document, so the tree
 * outlives the handles into it. Lookups that miss give an empty handle, which lets calls be
 * chained without checks. Loader does the same load in a posted job and compares a shared
 * generation number to discard requests that were superseded or cancelled.
 */
#include "runtime/text/xml.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>

#include "runtime/runtime.hpp"
#include "runtime/files.hpp"

namespace rt::xml {

namespace {

pugi::xml_node nodeOf(const void* p) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(p)));
}

// 1-based line of a byte offset into the text.
int lineAt(const std::string& text, ptrdiff_t offset) {
    const auto end = text.begin() + std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

}  // namespace

// ---------------------------------------------------------------------------
// Element

std::string Element::name() const { return node_ ? nodeOf(node_).name() : ""; }

// Only direct text children count: "x", then a child element holding "y", then "z" gives "xz".
std::string Element::text() const {
    std::string out;
    if (!node_) return out;
    for (pugi::xml_node c = nodeOf(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

std::string Element::attr(const std::string& name) const {
    return node_ ? nodeOf(node_).attribute(name.c_str()).value() : "";
}

bool Element::hasAttr(const std::string& name) const {
    return node_ && nodeOf(node_).attribute(name.c_str());
}

Element Element::child(const std::string& name) const {
    if (!node_) return {};
    pugi::xml_node c = nodeOf(node_).child(name.c_str());
    return c ? Element(doc_, c.internal_object()) : Element();
}

std::vector<Element> Element::children() const {
    std::vector<Element> out;
    if (!node_) return out;
    for (pugi::xml_node c = nodeOf(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.push_back(Element(doc_, c.internal_object()));
    return out;
}

std::vector<Element> Element::children(const std::string& name) const {
    std::vector<Element> out;
    if (!node_) return out;
    for (pugi::xml_node c = nodeOf(node_).child(name.c_str()); c; c = c.next_sibling(name.c_str()))
        out.push_back(Element(doc_, c.internal_object()));
    return out;
}

size_t Element::count(const std::string& name) const {
    size_t n = 0;
    if (!node_) return n;
    for (pugi::xml_node c = nodeOf(node_).child(name.c_str()); c; c = c.next_sibling(name.c_str())) ++n;
    return n;
}

// Empty segments are skipped, so "a//b" equals "a/b" and "" gives this element itself. For
// "chapter1/cafe", end is 8, then start is 9 and end is 13, and start 14 ends the loop.
Element Element::path(const std::string& slashPath) const {
    Element e = *this;
    size_t start = 0;
    while (e && start <= slashPath.size()) {
        size_t end = slashPath.find('/', start);
        if (end == std::string::npos) end = slashPath.size();
        if (end > start) e = e.child(slashPath.substr(start, end - start));
        start = end + 1;
    }
    return e;
}

// ---------------------------------------------------------------------------
// Document

struct Document::Impl {
    pugi::xml_document doc;
};

Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;

std::shared_ptr<Document> Document::parse(const std::string& text, const std::string& fileName) {
    auto d = std::make_shared<Document>();
    // Whitespace-only text is kept when it is an element's only content, so
    // an entry of blanks reads as its blanks; indentation between elements
    // is dropped. A leading byte-order mark is skipped.
    const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata_single;
    // load_buffer parses its own copy, so the tree does not depend on text after this call.
    pugi::xml_parse_result r = d->impl_->doc.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
    if (!r) throw ParseError(fileName, lineAt(text, r.offset), r.description());
    if (!d->impl_->doc.document_element()) throw ParseError(fileName, lineAt(text, r.offset), "no root element");
    return d;
}

std::shared_ptr<Document> Document::load(const std::string& path) {
    std::error_code ec;
    // A missing path is not a directory, so it falls through to the bounded read, which supplies
    // the reason thrown below.
    if (std::filesystem::is_directory(path, ec)) throw Error(path + ": is a folder, not a file");
    std::string why;
    const std::optional<std::string> text = readBoundedFile(path, kMaxDocumentBytes, why);
    if (!text) throw Error(why);
    return parse(*text, path);
}

Element Document::root() const {
    pugi::xml_node r = impl_->doc.document_element();
    // shared_from_this needs a Document already held by a shared pointer, as parse and load return
    // it.
    return r ? Element(shared_from_this(), r.internal_object()) : Element();
}

// ---------------------------------------------------------------------------
// Loader

struct Loader::State {
    uint64_t generation = 0;  // the request whose completion may still be delivered
    bool busy = false;
};

Loader::Loader() : state_(std::make_shared<State>()) {}
Loader::~Loader() = default;

void Loader::load(const std::string& path, Done done) {
    // After two quick loads, mine is 1 in the first job and 2 in the second; the first finds
    // generation 2 and returns without reading its file.
    const uint64_t mine = ++state_->generation;
    state_->busy = true;
    std::weak_ptr<State> weak = state_;
    post([weak, mine, path, done = std::move(done)] {
        auto st = weak.lock();
        if (!st || st->generation != mine) return;  // superseded, cancelled or loader gone
        // Cleared before done runs, so a load started inside the callback leaves busy true.
        st->busy = false;
        std::shared_ptr<Document> doc;
        std::string error;
        try {
            doc = Document::load(path);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Called outside the try block, so an exception from the callback is not recorded as a
        // load error.
        if (done) done(std::move(doc), error);
    });
}

void Loader::cancel() {
    ++state_->generation;
    state_->busy = false;
}

bool Loader::busy() const { return state_->busy; }

}  // namespace rt::xml

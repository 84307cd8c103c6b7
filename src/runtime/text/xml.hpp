// XML documents (pugixml): UTF-8 with or without a byte-order mark, entities
// decoded, document order kept; loaded asynchronously with the completion
// delivered in turn with frames and input.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core.hpp"

namespace rt::xml {

struct ParseError : Error {
    ParseError(const std::string& file, int line, const std::string& what)
        : Error(file + ":" + std::to_string(line) + ": " + what), file(file), line(line) {}
    std::string file;
    int line;
};

class Document;

// A handle to an element of a document; empty when it names nothing. It
// keeps its document alive.
class Element {
public:
    Element() = default;
    explicit operator bool() const { return node_ != nullptr; }
    std::string name() const;
    // The element's own character data (text and CDATA children, in order),
    // entities decoded; "" when empty. Whitespace inside is kept.
    std::string text() const;
    std::string attr(const std::string& name) const;  // "" when absent
    bool hasAttr(const std::string& name) const;
    Element child(const std::string& name) const;  // the first of that name
    std::vector<Element> children() const;         // elements, in document order
    std::vector<Element> children(const std::string& name) const;
    size_t count(const std::string& name) const;
    // The element at a slash path of names ("chapter1/cafe"), each the first
    // child of that name; empty when a link is missing. Every method of an
    // empty handle gives "", nothing or an empty handle.
    Element path(const std::string& slashPath) const;

private:
    friend class Document;
    Element(std::shared_ptr<const Document> doc, const void* node) : doc_(std::move(doc)), node_(node) {}
    std::shared_ptr<const Document> doc_;
    const void* node_ = nullptr;
};

class Document : public std::enable_shared_from_this<Document> {
public:
    // Throws ParseError naming the file and the line (also for a text with
    // no root element).
    static std::shared_ptr<Document> parse(const std::string& text, const std::string& fileName);
    // Reads and parses a file: ParseError, or Error naming the file when it
    // cannot be read.
    static std::shared_ptr<Document> load(const std::string& path);
    Element root() const;
    ~Document();
    Document();  // use parse() or load()

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Loads a file asynchronously. A later load() supersedes an earlier one whose
// completion has not been delivered: only the last request completes.
// The file is read and parsed between frames, in turn with timers and input
// (through rt::post), never inside load(). The completion gets the document
// and "", or nullptr and the error (file, and line for a parse error).
// Destroying the loader drops a completion not yet delivered.
class Loader {
public:
    using Done = std::function<void(std::shared_ptr<Document> doc, const std::string& error)>;
    Loader();
    ~Loader();
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;
    void load(const std::string& path, Done done);
    void cancel();  // drops the pending completion, if any
    bool busy() const;  // a completion is pending

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace rt::xml

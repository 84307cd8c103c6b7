// Shared basics of the runtime: handles, errors and loosely typed values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace rt {

// ---------------------------------------------------------------------------
// Errors. Every misuse throws one of these; the runtime catches them at each
// entry point it calls (listeners, frame actions, timers ...).
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct MissingChild : Error { using Error::Error; };   // at(path) found no such child
struct BadIndex : Error { using Error::Error; };       // a depth index out of range
struct NotAChild : Error { using Error::Error; };      // removing / indexing a node that is not a child
struct OutOfMemory : Error { using Error::Error; };    // an entry point ran out of memory: the run ends
struct UnknownLabel : Error { using Error::Error; };   // a frame label the clip does not have
struct EmptyHandle : Error { using Error::Error; };    // a handle used while empty
struct ArtError : Error { using Error::Error; };       // a fault in the art library data

// ---------------------------------------------------------------------------
// Ptr<T>: a shared handle that throws EmptyHandle instead of dereferencing null.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(std::shared_ptr<T> p) : p_(std::move(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& o) : p_(o.shared()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const std::shared_ptr<U>& o) : p_(o) {}

    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    T* get() const { return p_.get(); }
    explicit operator bool() const { return p_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return p_; }
    void reset() { p_.reset(); }

    // The same object as another class, or an empty handle when it is not one.
    template <class U>
    Ptr<U> as() const { return Ptr<U>(std::dynamic_pointer_cast<U>(p_)); }
    // The same object as another class; throws when it is not one.
    template <class U>
    Ptr<U> cast() const {
        auto q = std::dynamic_pointer_cast<U>(p_);
        if (!q) throw Error(p_ ? "handle is not of the requested class" : "empty handle cast");
        return Ptr<U>(std::move(q));
    }

    friend bool operator==(const Ptr& a, const Ptr& b) { return a.p_ == b.p_; }
    friend bool operator==(const Ptr& a, std::nullptr_t) { return !a.p_; }
    template <class U>
    bool is(const Ptr<U>& o) const { return static_cast<const void*>(p_.get()) == static_cast<const void*>(o.get()); }

private:
    T& deref() const {
        if (!p_) throw EmptyHandle("empty handle used");
        return *p_;
    }
    std::shared_ptr<T> p_;
};

template <class T, class... A>
Ptr<T> make(A&&... a) {
    return Ptr<T>(std::make_shared<T>(std::forward<A>(a)...));
}

// ---------------------------------------------------------------------------
// Value: a loosely typed value for per-node dynamic fields and stores.
// monostate means absent, so absent can be told apart from false or 0.
using Value = std::variant<std::monostate, bool, double, std::string>;

}  // namespace rt

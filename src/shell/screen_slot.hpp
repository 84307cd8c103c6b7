// A screen manager field holding one concrete screen through its contract.
// The manager fills and empties it by the contract alone (it builds the
// screen by name and never includes its class); code that includes the
// concrete class reads it as that class: `slot->member`, `*slot`, or a
// conversion to a handle of the class or of any of its bases.
#pragma once

#include <cstddef>
#include <type_traits>

#include "runtime/rt.hpp"

template <class T, class Contract>
class ScreenSlot {
public:
    ScreenSlot& operator=(rt::Ptr<Contract> screen) {
        screen_ = std::move(screen);
        return *this;
    }
    ScreenSlot& operator=(std::nullptr_t) {
        screen_.reset();
        return *this;
    }

    // The screen as its contract (all the screen manager needs).
    const rt::Ptr<Contract>& handle() const { return screen_; }

    explicit operator bool() const { return static_cast<bool>(screen_); }
    void reset() { screen_.reset(); }
    friend bool operator==(const ScreenSlot& s, std::nullptr_t) { return !s.screen_; }

    // The screen as its concrete class; throws when empty or of another class.
    T& operator*() const { return *typed(); }
    T* operator->() const { return typed().get(); }

    template <class U>
        requires(std::is_convertible_v<Contract*, U*> || std::is_convertible_v<T*, U*>)
    operator rt::Ptr<U>() const {
        if constexpr (std::is_convertible_v<Contract*, U*>)
            return screen_;
        else
            return screen_ ? rt::Ptr<U>(typed()) : rt::Ptr<U>();
    }

    template <class U>
    bool is(const rt::Ptr<U>& other) const {
        return screen_.is(other);
    }

private:
    rt::Ptr<T> typed() const {
        if (!screen_) throw rt::EmptyHandle("empty screen slot used");
        return screen_.template cast<T>();
    }

    rt::Ptr<Contract> screen_;
};

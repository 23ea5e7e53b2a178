#pragma once
// A reference to a scene object or component that reads as empty once its target is destroyed.
// Targets carry a shared lifetime token; a Ref holds a weak copy of it, so it never dangles.

#include <memory>

namespace stuntline {

class Tracked {
public:
    Tracked() : alive_(std::make_shared<char>(0)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    std::weak_ptr<char> lifetimeToken() const { return alive_; }

protected:
    // Called when the target is really destroyed: every Ref to it reads as empty from here on.
    void endLifetime() { alive_.reset(); }

private:
    std::shared_ptr<char> alive_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : ptr_(target), alive_(target ? target->lifetimeToken() : std::weak_ptr<char>{}) {} // NOLINT
    Ref(T& target) : Ref(&target) {}                                                               // NOLINT

    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.get()), alive_(other.get() ? other.get()->lifetimeToken() : std::weak_ptr<char>{}) {} // NOLINT

    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};

} // namespace stuntline

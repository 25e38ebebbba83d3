#pragma once
// The common base of things the engine hands around as user data or refers to by handle:
// components, procedures, entity records. Ownership is shared; references that must not keep
// a thing alive are Ref<T> handles, which turn empty when the thing is gone.

#include <memory>

namespace Platform {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
};

/// User data passed through the managers (show entity, open screen, load asset): any Object or nothing.
using UserData = std::shared_ptr<Object>;

/// Takes user data as a T (or a subclass of T); empty when it is something else or nothing.
template <class T>
std::shared_ptr<T> As(const UserData& data) {
    return std::dynamic_pointer_cast<T>(data);
}

/// A handle to a thing that can die: it never keeps it alive and answers empty once it is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : m_Ptr(p), m_Raw(p.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(std::shared_ptr<T>(other.Lock())) {}

    /// The thing, or null when it is gone.
    T* Get() const {
        // The owner keeps it alive and the frame is single-threaded, so a check of the count is
        // enough: no reference is taken and dropped.
        return m_Ptr.expired() ? nullptr : m_Raw;
    }
    std::shared_ptr<T> Lock() const { return m_Ptr.lock(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return !m_Ptr.expired(); }
    void Reset() {
        m_Ptr.reset();
        m_Raw = nullptr;
    }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    std::weak_ptr<T> m_Ptr;
    T* m_Raw = nullptr;  // what m_Ptr points at, read while it has not expired
};

}  // namespace Platform

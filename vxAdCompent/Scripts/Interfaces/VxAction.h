#pragma once
// A parameterless action with an identity, so two actions can be compared: actions bound to
// the same operation of the same object are equal, and copies of one action are equal to each
// other. A lambda wrapped once keeps one identity however often it is copied; wrapping the same
// lambda again gives a new one.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>

namespace Vx {

class VxAction {
public:
    VxAction() = default;
    /// Wraps any callable; the action is equal to its copies only.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, VxAction>>>
    VxAction(F func) : m_Func(std::make_shared<std::function<void()>>(std::move(func))) {
        m_Object = m_Func.get();
    }

    /// The operation `method` of `object`; equal to every other action binding the same pair.
    template <class T>
    static VxAction Bind(T* object, void (T::*method)()) {
        VxAction action([object, method] { (object->*method)(); });
        action.m_Object = object;
        action.m_Type = &typeid(method);
        static_assert(sizeof(method) <= sizeof(action.m_Method));
        std::memcpy(action.m_Method.data(), &method, sizeof(method));
        return action;
    }

    /// Runs the action; an empty action does nothing.
    void operator()() const {
        if (m_Func && *m_Func) (*m_Func)();
    }
    explicit operator bool() const { return m_Func && *m_Func; }

    bool operator==(const VxAction& other) const {
        if (!m_Func || !other.m_Func) return !m_Func && !other.m_Func;
        if (m_Type || other.m_Type)
            return m_Type && other.m_Type && *m_Type == *other.m_Type && m_Object == other.m_Object && m_Method == other.m_Method;
        return m_Func == other.m_Func;
    }

private:
    std::shared_ptr<std::function<void()>> m_Func;
    const void* m_Object = nullptr;
    const std::type_info* m_Type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> m_Method{};
};

}  // namespace Vx

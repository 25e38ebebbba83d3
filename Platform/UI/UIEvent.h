#pragma once
// A list of listeners a widget calls when something happens to it (a click, a new value).
// Listeners are called in the order they were added. A listener may add or remove listeners
// while it runs; the change applies from the next call on.

#include <functional>
#include <utility>
#include <vector>

namespace Platform {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; returns the token that removes it (never 0). An empty function is
    /// ignored and returns 0.
    int AddListener(Listener listener) {
        if (!listener) return 0;
        int token = ++m_NextToken;
        m_Listeners.emplace_back(token, std::move(listener));
        return token;
    }
    /// Removes the listener with that token; unknown tokens are ignored.
    void RemoveListener(int token) {
        std::erase_if(m_Listeners, [token](const auto& entry) { return entry.first == token; });
    }
    void RemoveAllListeners() { m_Listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(m_Listeners.size()); }

    /// Calls every listener.
    void Invoke(Args... args) const {
        auto listeners = m_Listeners;
        for (auto& [token, listener] : listeners) listener(args...);
    }

private:
    std::vector<std::pair<int, Listener>> m_Listeners;
    int m_NextToken = 0;
};

}  // namespace Platform

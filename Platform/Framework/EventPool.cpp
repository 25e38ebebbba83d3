/*
 * Keeps handlers per event id and delivers events to them, either at once through FireNow or
 * queued by Fire until Update hands each one to FireNow. Both routes therefore treat handlers that
 * change the subscriptions alike.
 */
#include "Platform/Framework/EventPool.h"

#include <algorithm>

namespace Platform {

int detail::NextEventId() {
    static int next = 1;
    return next++;
}

int EventPool::Subscribe(int eventId, Handler handler) {
    // Tokens count up across all event ids, so one number identifies one subscription.
    int token = m_NextToken++;
    m_Handlers[eventId].push_back({token, std::move(handler)});
    return token;
}

void EventPool::Unsubscribe(int eventId, int token) {
    auto it = m_Handlers.find(eventId);
    if (it == m_Handlers.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [token](auto& s) { return s.token == token; }), list.end());
}

bool EventPool::Check(int eventId, int token) const {
    auto it = m_Handlers.find(eventId);
    if (it == m_Handlers.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [token](auto& s) { return s.token == token; });
}

int EventPool::Count(int eventId) const {
    auto it = m_Handlers.find(eventId);
    return it == m_Handlers.end() ? 0 : static_cast<int>(it->second.size());
}

void EventPool::Fire(Object* sender, std::shared_ptr<GameEventArgs> e) {
    if (e) m_Queue.push_back({sender, std::move(e)});
}

void EventPool::FireNow(Object* sender, const GameEventArgs& e) {
    auto it = m_Handlers.find(e.Id());
    if (it == m_Handlers.end()) return;
    // Handlers may subscribe or unsubscribe while being called: call a snapshot, skipping
    // handlers removed meanwhile.
    auto snapshot = it->second;
    // A handler subscribed during this delivery is not in the snapshot and first runs for a later
    // event.
    for (auto& s : snapshot) {
        if (Check(e.Id(), s.token)) s.handler(sender, e);
    }
}

void EventPool::Update() {
    if (m_Queue.empty()) return;
    // Taking the queue out first lets handlers call Fire without disturbing this loop, and a
    // handler that fires its own event again cannot keep the loop running forever.
    auto queue = std::move(m_Queue);
    m_Queue.clear();
    for (auto& q : queue) {
        FireNow(q.sender, *q.args);
    }
}

void EventPool::Clear() {
    m_Handlers.clear();
    m_Queue.clear();
}

}  // namespace Platform

/*
 * Collects messages under one mutex until a reader takes the whole batch; once ConnectJava has
 * succeeded, Java calls feed it through Post.
 */
#include "Platform/Host/HostMessageQueue.h"

#include <mutex>

#include "Platform/Host/JavaClass.h"

namespace Platform {

namespace {
std::mutex g_Mutex;
std::vector<HostMessage> g_Waiting;
}  // namespace

void HostMessageQueue::Post(HostMessage message) {
    std::lock_guard lock(g_Mutex);
    g_Waiting.push_back(std::move(message));
}

std::vector<HostMessage> HostMessageQueue::TakeAll() {
    std::lock_guard lock(g_Mutex);
    std::vector<HostMessage> taken;
    // Swapping empties the queue without copying messages, so posting threads wait only briefly.
    taken.swap(g_Waiting);
    return taken;
}

void HostMessageQueue::Clear() {
    std::lock_guard lock(g_Mutex);
    g_Waiting.clear();
}

bool HostMessageQueue::ConnectJava(std::string& error) {
    std::shared_ptr<JavaClass> bridge = JavaClass::Find(kJavaClass, error);
    if (!bridge) return false;
    return bridge->RegisterTextMethod(
        kJavaMethod, 3,
        [](const std::vector<std::string>& texts) {
            // Registered for three texts, so indices 0 to 2 exist.
            Post(HostMessage{.object = texts[0], .operation = texts[1], .text = texts[2]});
        },
        error);
}

}  // namespace Platform

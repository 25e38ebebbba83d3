#pragma once
// Host messages waiting for the next frame: the host application addresses a scene object by
// name and one of its operations by name, with one text argument. The host posts from any of
// its threads; the main thread takes the waiting messages between frames, in the order posted.

#include <string>
#include <vector>

namespace Platform {

struct HostMessage {
    /// The scene object addressed.
    std::string object;
    /// The operation of that object.
    std::string operation;
    std::string text;
};

class HostMessageQueue {
public:
    /// Adds a message; safe from any thread.
    static void Post(HostMessage message);
    /// Removes and answers every waiting message, oldest first; safe from any thread.
    static std::vector<HostMessage> TakeAll();
    /// Drops every waiting message.
    static void Clear();

    /// The Java class and native method through which the host posts messages: the stand-in
    /// host calls `static native void sendMessage(String object, String operation, String text)`.
    static constexpr const char* kJavaClass = "aa.b.c.GameBridge";
    static constexpr const char* kJavaMethod = "sendMessage";
    /// Binds that native method to Post. False with `error` when no JVM runs or the class or
    /// method is missing.
    static bool ConnectJava(std::string& error);
};

}  // namespace Platform

#pragma once
// Host messages: the host calls a named operation of the facade's scene object ("VxUtils") with
// one text. The host posts them from any thread (Platform::HostMessageQueue); they are delivered
// on the main thread in the engine's host-message phase, at the start of the frame after they
// were posted, in the order posted. Every one is traced as "host.message" (name, text).
//
// The operations a message can name are the facade's host-message operations, each taking JSON
// text. A message naming no such operation, whose text is not JSON, or addressed to an object
// that is not an active facade object, is logged and ignored.

namespace Platform {
class Engine;
struct HostMessage;
}  // namespace Platform

namespace Vx {

class VxHostMessages {
public:
    /// The name of the facade's scene object, which host messages address.
    static constexpr const char* kFacadeObject = "VxUtils";

    /// Delivers the waiting host messages in every host-message phase of `engine`. Messages left
    /// waiting from before (another engine's) are dropped.
    static void Install(Platform::Engine& engine);
    /// Delivers one message now (see the top of this file).
    static void Deliver(const Platform::HostMessage& message);
};

}  // namespace Vx

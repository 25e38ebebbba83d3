#pragma once
// Host detection: which host the services run on. The executable chooses the host on its
// command line (the editor by default on a desktop); Android means isAndroid, editor/other every
// other host, the editor alone isDebug. The mini-game hosts are never detected here, so their
// branches fall through to the editor/other one.

#include <string>

namespace Vx {

enum class VxHost { Editor, Other, Android };

class PlatUtils {
public:
    /// Chooses the host; the services read it from their launch on.
    static void SetHost(VxHost host) { s_Host = host; }
    static VxHost Host() { return s_Host; }

    /// Running inside the engine's editor.
    static bool isDebug() { return s_Host == VxHost::Editor; }
    /// Running as the Android player.
    static bool isAndroid() { return s_Host == VxHost::Android; }
    static bool isWechat() { return false; }
    static bool isDouyinKyx() { return false; }
    static bool isOppoKyx() { return false; }
    static bool isVivoKyx() { return false; }
    static bool isKwaiKyx() { return false; }

    /// The Android record's "channel"; empty until the Android configuration is read.
    static inline std::string native_channel;

private:
    static inline VxHost s_Host = VxHost::Editor;
};

}  // namespace Vx

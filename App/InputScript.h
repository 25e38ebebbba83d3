#pragma once
// Timed input read from a file, one action a line ("#" starts a comment):
//   0.5 down 270 800     press the pointer at x 270, y 800 (pixels, origin bottom left)
//   0.6 move 300 800     move it
//   2.0 up               release it
//   2.5 down 450 150 1   the same with a finger number after it: 0 (the default) is the
//   2.6 up 1             primary pointer, 1 to 9 further fingers held beside it
//   3.0 key K            press a key
//   4.0 click NAME       click the topmost active widget of that name
//   5.0 hostmsg NAME TEXT  a message from the host application
//   6.0 background       the application goes to the background (a minimised window)
//   7.0 foreground       it comes back
//   8.0 wait NAME        hold the script until an active widget of that name shows (a picture
//                        that arrives from the network, a button a remote switch brings): the
//                        script's clock stands at 8.0 meanwhile, so the actions after it keep
//                        their spacing from the moment the widget showed
// Times are seconds of frame time since the start (less the time spent in waits), in increasing order.

#include <string>
#include <vector>

#include "Platform/Core/Math.h"

namespace Platform {
class Engine;
class GameObject;
}  // namespace Platform

namespace App {

struct ScriptAction {
    enum class Kind { Down, Move, Up, Key, Click, HostMessage, Background, Foreground, Wait };
    double time = 0.0;
    Kind kind = Kind::Up;
    Platform::Vector2 position{0.f};
    /// The pointer of a down, move or up: 0 the primary, 1 and up further fingers.
    int pointer = 0;
    /// Key name, widget name (click, wait) or host message name.
    std::string name;
    /// Host message text.
    std::string text;
    int line = 0;
};

/// Reads a script; on the first bad line answers false with `error` naming the line and what is wrong.
bool ParseInputScript(const std::string& text, std::vector<ScriptAction>& actions, std::string& error);

/// Feeds a script's actions to the engine as their times come (an input hook).
class InputScriptPlayer {
public:
    InputScriptPlayer(Platform::Engine& engine, std::vector<ScriptAction> actions);
    /// Actions not yet played.
    size_t Remaining() const { return m_Actions.size() - m_Next; }

private:
    void OnInput(float unscaledDelta);
    void Play(const ScriptAction& action);

    Platform::Engine& m_Engine;
    std::vector<ScriptAction> m_Actions;
    size_t m_Next = 0;
    double m_Elapsed = 0.0;
};

/// The topmost active, visible widget named `name` on any enabled canvas (highest sorting
/// order, then last in hierarchy order), or null.
Platform::GameObject* FindTopmostWidget(const std::string& name);

}  // namespace App

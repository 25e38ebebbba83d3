/*
 * Turns the text of an input script into a list of actions in time order, then plays that list
 * into the engine frame by frame. The parser does its checks up front and hands back either the
 * whole script or an empty list, so the player walks forward without looking at order or finger
 * numbers again. The player hooks itself into the engine's input phase when constructed and keeps
 * its own clock and the index of the next action. Waits and clicks look their widget up by name
 * only when they fall due, so it need not exist when the script is read.
 */
#include "App/InputScript.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"
#include "Platform/Host/HostMessageQueue.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/Selectable.h"
#include "vxAdCompent/Scripts/Tools/VxHostMessages.h"

namespace App {

namespace {

// The whole word must be a number: strtod stops at the first character it cannot use, so "12px"
// leaves `end` at the 'p' and fails. "inf" and "nan" get through strtod and are refused by
// isfinite. `out` may be overwritten even when the answer is false.
bool ReadNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// A finger number: a whole number naming one of the pointers the input follows.
bool ReadPointer(const std::string& word, int& out) {
    double value = 0;
    // The range is checked on the double, before the cast, because converting a value that does
    // not fit an int is undefined. "1.0" passes as finger 1; "1.5" and "-1" fail and leave `out`
    // as it was.
    if (!ReadNumber(word, value) || value != std::floor(value) || value < 0 || value >= Platform::Input::kMaxPointers)
        return false;
    out = static_cast<int>(value);
    return true;
}

// '\r' counts as blank because getline removes only the '\n', which would leave a carriage return
// on each line of a CRLF file.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<ScriptAction>& actions, std::string& error) {
    actions.clear();
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    double lastTime = 0.0;
    while (std::getline(lines, raw)) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        // The cut is at the first '#' wherever it stands, so neither a name nor a host message
        // text can contain one.
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string timeWord, verb;
        words >> timeWord >> verb;
        // Answers false so that a check can report and leave in one statement. Clearing the list
        // keeps the lines before the bad one from being played.
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what + " ('" + line + "')";
            actions.clear();
            return false;
        };
        ScriptAction action;
        action.line = lineNumber;
        if (!ReadNumber(timeWord, action.time) || action.time < 0.0) return fail("the time must be seconds of 0 or more");
        // Equal times are accepted and play in file order. The player looks only at the next
        // action, so a smaller time further down would play late.
        if (action.time < lastTime) return fail("times must not go backwards");
        lastTime = action.time;
        std::vector<std::string> rest;
        for (std::string w; words >> w;) rest.push_back(w);
        const std::string fingers = "a finger number from 0 to " + std::to_string(Platform::Input::kMaxPointers - 1);
        if (verb == "down" || verb == "move") {
            double x = 0, y = 0;
            if (rest.size() < 2 || rest.size() > 3 || !ReadNumber(rest[0], x) || !ReadNumber(rest[1], y))
                return fail("'" + verb + "' needs two pixel coordinates and may take a finger number");
            if (rest.size() == 3 && !ReadPointer(rest[2], action.pointer)) return fail("'" + verb + "' takes " + fingers);
            action.kind = verb == "down" ? ScriptAction::Kind::Down : ScriptAction::Kind::Move;
            action.position = {static_cast<float>(x), static_cast<float>(y)};
        } else if (verb == "up") {
            if (rest.size() > 1 || (rest.size() == 1 && !ReadPointer(rest[0], action.pointer)))
                return fail("'up' takes nothing after it but " + fingers);
            action.kind = ScriptAction::Kind::Up;
        } else if (verb == "background" || verb == "foreground") {
            if (!rest.empty()) return fail("'" + verb + "' takes nothing after it");
            action.kind = verb == "background" ? ScriptAction::Kind::Background : ScriptAction::Kind::Foreground;
        } else if (verb == "key" || verb == "click" || verb == "wait") {
            if (rest.size() != 1) return fail("'" + verb + "' needs one name");
            action.kind = verb == "key"     ? ScriptAction::Kind::Key
                          : verb == "click" ? ScriptAction::Kind::Click
                                            : ScriptAction::Kind::Wait;
            action.name = rest[0];
            // Key names are lowered, while widget and message names keep their case. tolower is
            // undefined for negative values, hence the cast to unsigned char.
            if (action.kind == ScriptAction::Kind::Key)
                for (char& c : action.name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (verb == "hostmsg") {
            if (rest.empty()) return fail("'hostmsg' needs a message name");
            action.kind = ScriptAction::Kind::HostMessage;
            action.name = rest[0];
            // The text is the rest of the line as written, spaces included.
            size_t at = line.find(rest[0], line.find(verb) + verb.size()) + rest[0].size();
            // The name was searched for from the end of the verb, since it may also occur inside
            // it: in "5.0 hostmsg msg a  b" the search starts at 11, finds "msg" at 12 and leaves
            // "a  b", both spaces kept.
            action.text = Trim(line.substr(at));
        } else {
            return fail(verb.empty() ? "an action is missing" : "unknown action '" + verb + "'");
        }
        actions.push_back(std::move(action));
    }
    return true;
}

// The hook keeps `this`, so the player must stay alive, at the same address, while the engine runs
// frames. The hook's own argument is ignored in favour of the unscaled delta, so script times do
// not follow the game's time scale.
InputScriptPlayer::InputScriptPlayer(Platform::Engine& engine, std::vector<ScriptAction> actions)
    : m_Engine(engine), m_Actions(std::move(actions)) {
    m_Engine.AddFrameHook(Platform::FramePhase::Input, [this](float) { OnInput(m_Engine.Time().UnscaledDeltaTime()); });
}

void InputScriptPlayer::OnInput(float unscaledDelta) {
    m_Elapsed += unscaledDelta;
    // One frame plays as many actions as have fallen due. The small tolerance keeps rounding in
    // the summed frame times from pushing an action one frame late.
    while (m_Next < m_Actions.size() && m_Actions[m_Next].time <= m_Elapsed + 1e-9) {
        const ScriptAction& action = m_Actions[m_Next];
        // With a wait at 8.0 and a click at 8.5, the clock is set back to 8.0 each frame the
        // widget is absent, so the click comes about half a second after it shows, however long
        // that took. A widget that never shows holds back the rest of the script.
        if (action.kind == ScriptAction::Kind::Wait && !FindTopmostWidget(action.name)) {
            m_Elapsed = action.time;  // the clock stands at the wait until the widget shows
            return;
        }
        Play(m_Actions[m_Next++]);
    }
}

void InputScriptPlayer::Play(const ScriptAction& action) {
    Platform::Input& input = m_Engine.Input();
    switch (action.kind) {
        case ScriptAction::Kind::Down:
            input.PointerDown(action.position, action.pointer);
            break;
        case ScriptAction::Kind::Move:
            input.PointerMove(action.position, action.pointer);
            break;
        case ScriptAction::Kind::Up:
            input.PointerUp(action.pointer);
            break;
        case ScriptAction::Kind::Key:
            input.KeyDown(action.name);
            break;
        case ScriptAction::Kind::Background:
            m_Engine.SetInBackground(true);
            break;
        case ScriptAction::Kind::Foreground:
            m_Engine.SetInBackground(false);
            break;
        // A click that finds nothing, or that the event system answers with false, is only warned
        // about, and the script goes on.
        case ScriptAction::Kind::Click: {
            Platform::GameObject* widget = FindTopmostWidget(action.name);
            if (!widget || !m_Engine.Events().Click(*widget))
                Platform::Log::Warn("script line " + std::to_string(action.line) + ": no active widget '" + action.name +
                                    "' to click");
            break;
        }
        // Reached only once the widget has been found, so the trace event marks the end of the
        // wait.
        case ScriptAction::Kind::Wait:
            Platform::Trace::Emit("script.wait", {{"widget", action.name}, {"line", action.line}});
            break;
        case ScriptAction::Kind::HostMessage:
            // Queued as the host queues its own: delivered to the services object in this frame's
            // host-message phase, which follows the input phase.
            Platform::HostMessageQueue::Post(
                {.object = Vx::VxHostMessages::kFacadeObject, .operation = action.name, .text = action.text});
            break;
    }
}

namespace {
// Walks the tree parent first. An inactive object ends the walk for its whole subtree, and a match
// does not, so a child of the same name wins over its parent.
void FindIn(Platform::Transform& t, const std::string& name, int order, int& bestOrder, long& visit, long& bestVisit,
            Platform::GameObject*& best) {
    Platform::GameObject& object = t.gameObject();
    if (!object.activeInHierarchy()) return;
    ++visit;
    if (object.name() == name && (object.GetComponent<Platform::Graphic>() || object.GetComponent<Platform::Selectable>())) {
        // `!best` lets the first match in even on a canvas with a negative order, which would lose
        // to the starting 0. After that a higher order wins, and between equals the one visited
        // later.
        if (!best || order > bestOrder || (order == bestOrder && visit > bestVisit)) {
            best = &object;
            bestOrder = order;
            bestVisit = visit;
        }
    }
    for (int i = 0; i < t.childCount(); ++i) FindIn(*t.GetChild(i), name, order, bestOrder, visit, bestVisit, best);
}
}  // namespace

Platform::GameObject* FindTopmostWidget(const std::string& name) {
    Platform::GameObject* best = nullptr;
    int bestOrder = 0;
    // The visit count runs on across canvases, so matches on two canvases of equal order are still
    // ranked.
    long visit = 0, bestVisit = 0;
    for (Platform::Canvas* canvas : Platform::Canvas::ActiveCanvases()) {
        // A nested canvas is reached through its root's tree, where its widgets are ranked by the
        // root's order.
        if (!canvas->isRootCanvas()) continue;
        FindIn(canvas->transform(), name, canvas->SortingOrderInEffect(), bestOrder, visit, bestVisit, best);
    }
    return best;
}

}  // namespace App

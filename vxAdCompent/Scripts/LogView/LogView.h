#pragma once
// The testers' on-screen log console: three buttons over a scrolling list of the services' log
// lines. VxUtils::printLogsToView makes it on the first line that reaches it (see
// VxUtilsLogView.cpp) and hands it every line after.
//
// The list ("scrollView") is shown or hidden as a whole. A line that arrives while it is shown
// becomes an entry at once; one that arrives while it is hidden waits in pendingLogs and becomes
// an entry, in order, when "show" is pressed. "clear" destroys every entry and forgets every
// waiting line. An entry is a copy of "textItem" (its text properties and rectangle) under
// "content", as wide as the canvas less 80 units and as tall as its lines (LogViewText.h); the
// entries are stacked top down and the list scrolls to the newest.
//
// The console keeps at most kMaxEntries lines, entries and waiting lines each: beyond that the
// oldest goes, and a note at the top of the list says how many went, so a long session costs a
// frame no more than a short one. An entry keeps at most kMaxEntryLines lines of its text.
//
// A template without "textItem" or "content" shows nothing and keeps nothing; a missing field is
// named on the engine console when the console is made (never through the service log, which
// would feed the console again). The trace gets "logview.show" (pending), "logview.hide",
// "logview.clear" (entries, pending) and "logview.entry" (text) for every entry made.

#include <deque>
#include <string>
#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Scene/Component.h"

namespace Platform {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace Platform

namespace Vx {

class LogView : public Platform::Component {
public:
    /// Lines kept, as entries and as waiting lines each.
    static constexpr size_t kMaxEntries = 200;
    /// Lines of one entry's text; the rest is cut with "…".
    static constexpr int kMaxEntryLines = 30;

    /// The buttons, the list, the stacking node and the entry template (set in the template).
    Platform::Ref<Platform::Button> BtnShow;
    Platform::Ref<Platform::Button> BtnHide;
    Platform::Ref<Platform::Button> BtnClear;
    Platform::Ref<Platform::GameObject> scrollView;
    Platform::Ref<Platform::RectTransform> content;
    Platform::Ref<Platform::Text> textItem;

    /// The entry objects, oldest first.
    std::deque<Platform::Ref<Platform::GameObject>> logItems;
    /// Lines received while the list was hidden, oldest first.
    std::deque<std::string> pendingLogs;

    /// Binds the three buttons, makes the console active and names any missing field.
    void Awake() override;
    /// Clears VxUtils::logOutView, so the next line makes a new console.
    void OnDestroy() override;

    /// An entry now when the list is shown, else a waiting line; nothing without "textItem" or "content".
    void showLog(const std::string& str);
    /// Shows the list and makes an entry of every waiting line, in order.
    void onBtnShow();
    /// Hides the list.
    void onBtnHide();
    /// Destroys every entry and forgets every waiting line.
    void onBtnClear();

    /// Lines that went, oldest first, to keep the console within kMaxEntries since the last clear.
    size_t droppedCount() const { return m_Dropped; }
    /// The entries' texts as shown (with their line breaks), oldest first.
    std::vector<std::string> EntryTexts() const;
    /// The note over the entries, or empty when no line went.
    std::string NoteText() const;

    /// Reads "BtnShow", "BtnHide", "BtnClear" (paths to buttons), "scrollView" (a path),
    /// "content" (a path to a RectTransform) and "textItem" (a path to a Text).
    bool Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) override;

private:
    bool CanShow() const;
    bool ListShown() const;
    void AddItem(const std::string& str);
    /// A copy of textItem under content holding `text`, `height` units tall, or null.
    Platform::GameObject* MakeRow(const std::string& text, float height);
    /// Forgets the oldest line kept, counting it as dropped.
    void DropOldestEntry();
    void UpdateNote();
    /// Puts every row at its place from the top and sizes content to hold them.
    void Restack();
    void ScrollToNewest();
    /// Width of the canvas the console is on, units.
    float CanvasWidth() const;

    /// Heights of the entries in logItems, units.
    std::deque<float> m_Heights;
    Platform::Ref<Platform::GameObject> m_Note;
    float m_NoteHeight = 0.f;
    /// Height of everything stacked in content, units.
    float m_Stacked = 0.f;
    size_t m_Dropped = 0;
};

}  // namespace Vx

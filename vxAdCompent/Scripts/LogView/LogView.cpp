/*
 * Keeps a capped, scrollable stack of log lines and computes its geometry by hand, without a
 * layout component. showLog is the way in: with the list shown, a line passes through AddItem,
 * UpdateNote and ScrollToNewest, in that order; otherwise it joins a queue that onBtnShow later
 * feeds through the same three steps. Entry objects and their heights sit in two parallel deques,
 * and m_Stacked holds the running total that decides where the next entry goes. Whatever changes
 * the stack other than by appending at its end must finish with Restack, which recomputes that
 * total.
 */
#include "vxAdCompent/Scripts/LogView/LogView.h"

#include <algorithm>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/ScrollRect.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/LogView/LogViewText.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

/// An entry is as wide as the canvas less this, units.
constexpr float kEntryMargin = 80.f;
/// Distance between two baselines, in font sizes (the bundled font's 1.17, rounded up), and a
/// pixel more for the rounding of the font's size to whole pixels.
constexpr float kLineHeight = 1.2f;
/// Space below each entry, in font sizes.
constexpr float kEntryGap = 0.4f;

// The open check skips only the emission; a caller's field list is built before the call either
// way.
void Emit(std::string_view event, const Platform::Trace::Fields& fields = nullptr) {
    if (Platform::Trace::IsOpen()) Platform::Trace::Emit(event, fields);
}

// Turns a raw pointer, possibly null, into a Ref; null gives an empty Ref instead of a call
// through null.
template <class T>
Platform::Ref<T> RefTo(T* component) {
    return component ? component->template SelfRef<T>() : Platform::Ref<T>();
}

}  // namespace

void LogView::Awake() {
    auto bind = [this](Platform::Button* button, void (LogView::*handler)()) {
        if (!button) return;
        // The listener holds a Ref and resolves it at each click, so a button that outlives the
        // console finds null and does nothing, where a captured `this` would dangle.
        button->onClick().AddListener([self = SelfRef<LogView>(), handler] {
            if (LogView* view = self.Get()) (view->*handler)();
        });
    };
    bind(BtnShow.Get(), &LogView::onBtnShow);
    bind(BtnHide.Get(), &LogView::onBtnHide);
    bind(BtnClear.Get(), &LogView::onBtnClear);
    gameObject().SetActive(true);

    // Missing names are gathered into one comma-separated warning, such as "BtnHide,content". The
    // extra phrase about logs not being shown is added only when CanShow() fails, since the
    // console still takes lines without its buttons or scrollView.
    std::string missing;
    auto check = [&missing](bool present, const char* name) {
        if (!present) missing += (missing.empty() ? "" : ",") + std::string(name);
    };
    check(BtnShow.Get(), "BtnShow");
    check(BtnHide.Get(), "BtnHide");
    check(BtnClear.Get(), "BtnClear");
    check(scrollView.Get(), "scrollView");
    check(content.Get(), "content");
    check(textItem.Get(), "textItem");
    if (!missing.empty()) {
        Platform::Log::Warn("日志控制台模板缺少字段" + std::string(CanShow() ? "" : "，不显示日志") +
                                " #view=" + gameObject().name() + " #missing=" + missing,
                            Platform::LogSource::Services);
    }
}

void LogView::OnDestroy() {
    Platform::GameObject* current = VxUtils::logOutView.Get();
    // Resets the shared reference only if it is already empty or names this object, so a console
    // destroyed late does not unhook another that has taken its place.
    if (!current || current == &gameObject()) VxUtils::logOutView.Reset();
}

// AddItem and MakeRow dereference both fields unchecked, so every path to them must pass this test
// first.
bool LogView::CanShow() const { return textItem.Get() && content.Get(); }

// Without a scrollView the list counts as hidden, so lines queue until onBtnShow runs.
bool LogView::ListShown() const {
    Platform::GameObject* list = scrollView.Get();
    return list && list->activeSelf();
}

void LogView::showLog(const std::string& str) {
    if (!CanShow()) return;
    if (ListShown()) {
        AddItem(str);
        UpdateNote();
        ScrollToNewest();
        return;
    }
    pendingLogs.push_back(str);
    // One line comes in and at most one goes out, so the queue never stays above kMaxEntries. With
    // 250 lines received while hidden, the last 200 wait and m_Dropped grows by 50.
    if (pendingLogs.size() > kMaxEntries) {
        pendingLogs.pop_front();
        ++m_Dropped;
    }
}

void LogView::onBtnShow() {
    Emit("logview.show", {{"pending", pendingLogs.size()}});
    if (Platform::GameObject* list = scrollView.Get()) list->SetActive(true);
    if (!CanShow()) return;
    // The queue is emptied before any entry is made. The clear() is needed because a moved-from
    // deque is valid but its contents are unspecified.
    std::deque<std::string> lines = std::move(pendingLogs);
    pendingLogs.clear();
    for (const std::string& line : lines) AddItem(line);
    UpdateNote();
    ScrollToNewest();
}

void LogView::onBtnHide() {
    Emit("logview.hide");
    if (Platform::GameObject* list = scrollView.Get()) list->SetActive(false);
}

void LogView::onBtnClear() {
    Emit("logview.clear", {{"entries", logItems.size()}, {"pending", pendingLogs.size()}});
    for (const auto& item : logItems) Platform::GameObject::Destroy(item.Get());
    Platform::GameObject::Destroy(m_Note.Get());
    // Entries, heights, note and drop count are reset together, as later code pairs them by index
    // and by sum. Restack then finds nothing to place and brings m_Stacked and the content height
    // back to 0.
    logItems.clear();
    m_Heights.clear();
    pendingLogs.clear();
    m_Note.Reset();
    m_NoteHeight = 0.f;
    m_Dropped = 0;
    Restack();
}

std::vector<std::string> LogView::EntryTexts() const {
    std::vector<std::string> texts;
    for (const auto& item : logItems) {
        Platform::GameObject* object = item.Get();
        Platform::Text* text = object ? object->GetComponent<Platform::Text>() : nullptr;
        // An entry whose object or text is gone yields an empty string, so the indices still match
        // logItems.
        texts.push_back(text ? text->text() : "");
    }
    return texts;
}

std::string LogView::NoteText() const {
    Platform::GameObject* note = m_Note.Get();
    Platform::Text* text = note ? note->GetComponent<Platform::Text>() : nullptr;
    return text ? text->text() : "";
}

// Measures the root canvas, as textItem may sit on a nested one; with no canvas or rectangle it
// falls back to the screen's width.
float LogView::CanvasWidth() const {
    Platform::Canvas* canvas = textItem.Get() ? textItem.Get()->canvas() : nullptr;
    canvas = canvas ? canvas->rootCanvas() : nullptr;
    auto* rect = canvas ? canvas->gameObject().GetComponent<Platform::RectTransform>() : nullptr;
    return rect ? rect->rect().width : Platform::Engine::ScreenSize().x;
}

void LogView::AddItem(const std::string& str) {
    Platform::Text* item = textItem.Get();
    float fontSize = static_cast<float>(item->fontSize());
    Platform::Canvas* canvas = item->canvas();
    float scale = canvas ? canvas->rootCanvas()->scaleFactor() : 1.f;
    // One screen pixel is 1/scale units, so the slack is 2 units at scale 0.5 but stays at 1 for
    // scale 2. A zero or negative scale also gives 1.
    LogViewTextDef def{.fontSize = fontSize,
                       .width = CanvasWidth() - kEntryMargin,
                       .glyphSlack = std::max(1.f, scale > 0.f ? 1.f / scale : 1.f),
                       .maxLines = kMaxEntryLines};
    LogViewLayout layout = LayoutLogText(str, def);
    // With font size 26 and slack 1, one line takes 1.2 * 26 + 1 + 0.4 * 26 = 42.6 units and two
    // take 74.8.
    float height = static_cast<float>(layout.lines) * (kLineHeight * fontSize + def.glyphSlack) + kEntryGap * fontSize;
    Platform::GameObject* row = MakeRow(layout.text, height);
    if (!row) return;
    logItems.push_back(row->SelfRef());
    m_Heights.push_back(height);
    Emit("logview.entry", {{"text", str}});
    // Removing the first entry shifts all the others, so everything is placed again. Below the
    // limit only the new row moves, down by m_Stacked from the template position MakeRow gave it.
    if (logItems.size() > kMaxEntries) {
        DropOldestEntry();
        Restack();
        return;
    }
    if (auto* rect = row->GetComponent<Platform::RectTransform>()) {
        Platform::Vector2 at = rect->anchoredPosition();
        rect->SetAnchoredPosition({at.x, at.y - m_Stacked});
    }
    m_Stacked += height;
    content.Get()->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Vertical, m_Stacked);
}

// Builds a fresh object with just a rectangle and a text, so children and other components of
// textItem are not carried over. The caller must place the row and keep a Ref to it.
Platform::GameObject* LogView::MakeRow(const std::string& text, float height) {
    Platform::Text* item = textItem.Get();
    Platform::RectTransform* parent = content.Get();
    auto* itemRect = item->gameObject().GetComponent<Platform::RectTransform>();
    std::shared_ptr<Platform::GameObject> row = Platform::GameObject::Create(item->gameObject().name(), &parent->transform());
    row->SetLayer(item->gameObject().layer());
    auto* rect = row->AddComponent<Platform::RectTransform>();
    if (itemRect) {
        rect->SetAnchorMin(itemRect->anchorMin());
        rect->SetAnchorMax(itemRect->anchorMax());
        rect->SetPivot(itemRect->pivot());
        rect->SetAnchoredPosition(itemRect->anchoredPosition());
    }
    // Sizes are set after the anchors and pivot, because they are applied against the current
    // anchors.
    rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Horizontal, CanvasWidth() - kEntryMargin);
    rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Vertical, height);
    auto* copy = row->AddComponent<Platform::Text>();
    copy->SetFont(item->font());
    copy->SetFontSize(item->fontSize());
    copy->SetColor(item->color());
    copy->SetAlignment(item->alignment());
    copy->SetRaycastTarget(item->raycastTarget());
    copy->SetText(text);
    return row.get();
}

// Needs at least one entry, and leaves the gap at the top for the caller to close with Restack.
void LogView::DropOldestEntry() {
    Platform::GameObject::Destroy(logItems.front().Get());
    logItems.pop_front();
    m_Heights.pop_front();
    ++m_Dropped;
}

void LogView::UpdateNote() {
    if (m_Dropped == 0 || !CanShow()) return;
    std::string text = "已省略较早的 " + std::to_string(m_Dropped) + " 条日志";
    // An existing note keeps its height, so changing its count needs no restacking. The note is
    // not in logItems, so it neither counts towards kMaxEntries nor gets dropped as the oldest
    // entry.
    if (Platform::GameObject* note = m_Note.Get()) {
        note->GetComponent<Platform::Text>()->SetText(text);
        return;
    }
    float fontSize = static_cast<float>(textItem.Get()->fontSize());
    m_NoteHeight = (kLineHeight + kEntryGap) * fontSize + 2.f;
    Platform::GameObject* note = MakeRow(text, m_NoteHeight);
    // The note draws above the entries whatever order they were made in.
    note->transform().SetSiblingIndex(0);
    m_Note = note->SelfRef();
    // The entries already stand from the top, so they must move down by the new note's height.
    Restack();
}

void LogView::Restack() {
    Platform::RectTransform* parent = content.Get();
    Platform::Text* item = textItem.Get();
    if (!parent || !item) return;
    auto* itemRect = item->gameObject().GetComponent<Platform::RectTransform>();
    Platform::Vector2 origin = itemRect ? itemRect->anchoredPosition() : Platform::Vector2(0.f);
    float y = 0.f;
    auto place = [&](Platform::GameObject* object, float height) {
        auto* rect = object ? object->GetComponent<Platform::RectTransform>() : nullptr;
        if (rect) rect->SetAnchoredPosition({origin.x, origin.y - y});
        // The height is added even when the object is gone, so the rows below keep their places. A
        // note of 43.6 over entries of 42.6 and 74.8 puts the tops 0, 43.6 and 86.2 below the
        // origin and makes m_Stacked 161.
        y += height;
    };
    if (m_Note.Get()) place(m_Note.Get(), m_NoteHeight);
    for (size_t i = 0; i < logItems.size(); ++i) place(logItems[i].Get(), m_Heights[i]);
    m_Stacked = y;
    parent->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Vertical, m_Stacked);
}

void LogView::ScrollToNewest() {
    Platform::GameObject* list = scrollView.Get();
    auto* scroll = list ? list->GetComponent<Platform::ScrollRect>() : nullptr;
    // The layout is brought up to date first, so that the scroll position applies to the new
    // content height; 0 is the bottom, where the newest entry lies.
    Platform::Canvas::ForceUpdateCanvases();
    if (scroll) scroll->SetVerticalNormalizedPosition(0.f);
}

bool LogView::Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) {
    // References are read into locals and assigned only after all six succeed, so a failed read
    // leaves the fields as they were. Reading stops at the first failure.
    Platform::Button *show = nullptr, *hide = nullptr, *clear = nullptr;
    Platform::GameObject* list = nullptr;
    Platform::RectTransform* stack = nullptr;
    Platform::Text* item = nullptr;
    if (!Platform::PrefabJson::ReadReference(properties, "BtnShow", context, "Button", show, error) ||
        !Platform::PrefabJson::ReadReference(properties, "BtnHide", context, "Button", hide, error) ||
        !Platform::PrefabJson::ReadReference(properties, "BtnClear", context, "Button", clear, error) ||
        !Platform::PrefabJson::ReadObject(properties, "scrollView", context, list, error) ||
        !Platform::PrefabJson::ReadReference(properties, "content", context, "RectTransform", stack, error) ||
        !Platform::PrefabJson::ReadReference(properties, "textItem", context, "Text", item, error)) {
        return false;
    }
    BtnShow = RefTo(show);
    BtnHide = RefTo(hide);
    BtnClear = RefTo(clear);
    scrollView = list ? list->SelfRef() : Platform::Ref<Platform::GameObject>();
    content = RefTo(stack);
    textItem = RefTo(item);
    return true;
}

}  // namespace Vx

/*
 * Runs the privacy consent panel and the widget that opens it. Awake takes the configured texts
 * and binds the buttons; Start completes the picture prefix for the orientation, finds the views
 * and lets the remote configuration replace the texts. Opening the policy starts one LoadImage
 * routine per picture, and each reports to OnImageEnded, whose count decides when the finished
 * column is shown. The counters, the summed height and m_Loaded are shared by those routines.
 * openContentPanel depends on the prefix and the views that Start sets.
 */
#include "vxAdCompent/Scripts/Panels/PrivacyPanel.h"

#include <memory>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Http/HttpClient.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Texture.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/Interfaces/VxTool.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"
#include "vxAdCompent/Scripts/Tools/VxSettings.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/Tools/VxViews.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

using VxViews::BindButtons;
using VxViews::SelectedName;

namespace {

/// Room below the pictures for the texts and the buttons, in panel units.
constexpr float kBelowPictures = 850.f;

// A missing node is only logged. Callers get an empty reference, which SetActive ignores and the
// other users test for, so the rest of the panel keeps working.
Platform::Ref<Platform::GameObject> FindChild(Platform::GameObject& under, const char* path) {
    Platform::Transform* found = under.transform().Find(path);
    if (!found) VxUtils::showLog(std::string("隐私协议弹窗缺少节点 ") + path, VxLogType::Warn);
    return found ? found->gameObject().SelfRef() : Platform::Ref<Platform::GameObject>();
}

void SetActive(const Platform::Ref<Platform::GameObject>& object, bool active) {
    if (Platform::GameObject* o = object.Get()) o->SetActive(active);
}

/// Moves `object` under `parent` as its last child, keeping its layout values, and shows it.
void AppendShown(Platform::GameObject* object, Platform::Transform& parent) {
    if (!object) return;
    if (auto* rect = object->GetComponent<Platform::RectTransform>())
        rect->SetParent(&parent, false);
    else
        object->transform().SetParent(&parent, false);
    object->transform().SetSiblingIndex(parent.childCount() - 1);
    object->SetActive(true);
}

// The wait for a transfer's end; the routine's frame owns the request (see VxHttpRequest.cpp).
Platform::WaitUntil Finished(const Platform::WebRequest* request) {
    return Platform::WaitUntil([request] { return request->isDone(); });
}

}  // namespace

void RegisterPrivacyComponents() {
    Platform::ComponentRegistry::Register<PrivacyPanel>("PrivacyPanel");
    Platform::ComponentRegistry::Register<PrivacyWidget>("PrivacyWidget");
}

void PrivacyPanel::Awake() {
    imgPath = VxSettings::privacyImageUrl();
    subject = VxSettings::privacySubject();
    contact = VxSettings::privacyContact();
    address = VxSettings::privacyAddress();
    BindButtons<PrivacyPanel>(*this, &PrivacyPanel::OnBtnClickListener);
}

void PrivacyPanel::Start() {
    Platform::Vector2 screen = Platform::Engine::ScreenSize();
    // A square screen counts as portrait. The suffix is appended to imgPath in place, so this has
    // to happen once, before openContentPanel builds any address from it.
    if (screen.x > screen.y) {
        imgCount = 5;
        scale = 1.2f;
        imgPath += "h_";
    } else {
        imgCount = 8;
        scale = 1.5f;
        imgPath += "p_";
    }
    contentPanel = FindChild(gameObject(), "ContentPanel");
    mainPanel = FindChild(gameObject(), "MainPanel");
    checkPanel = FindChild(gameObject(), "CheckPanel");
    if (Platform::GameObject* panel = contentPanel.Get()) {
        Platform::Ref<Platform::GameObject> node = FindChild(*panel, "ContentScoView/Viewport/Content");
        content = node ? node->GetComponent<Platform::RectTransform>()->SelfRef<Platform::RectTransform>()
                       : Platform::Ref<Platform::RectTransform>();
        btnView = FindChild(*panel, "BtnView");
        subjectView = FindChild(*panel, "SubjectView");
    }
    // isWidgetClick must be set by now. The downloads start here at once, which is why the prefix
    // and the content node are settled above.
    if (isWidgetClick) {
        SetActive(mainPanel, false);
        openContentPanel();
    }
    // Has to precede ShowSubjectTexts, which displays whatever the three strings hold at that
    // moment.
    ApplyCompany();
    ShowSubjectTexts();
}

void PrivacyPanel::ApplyCompany() {
    // Without the key, or with a value that is not an object, the texts taken in Awake stay in
    // place.
    if (!VxUtils::checkConfigHashKey("company")) {
        VxUtils::showLog("后台没有配置隐私内容字段company 使用默认内容");
        return;
    }
    Json company = VxUtils::getConfigJsonArryValue("company");
    VxUtils::showLog("company: " + TextForm(company));
    if (!company.is_object()) {
        VxUtils::showLog("隐私内容字段company 不是对象，使用默认内容 #company=" + company.dump(), VxLogType::Error);
        return;
    }
    // A missing or null member gives an empty string, not the text from Awake. A company with only
    // a subject therefore clears contact and address, and ShowSubjectTexts hides those two nodes.
    auto member = [&company](const char* name) {
        auto found = company.find(name);
        return found == company.end() || found->is_null() ? std::string() : TextForm(*found);
    };
    subject = member("subject");
    contact = member("contact");
    address = member("address");
}

void PrivacyPanel::ShowSubjectTexts() {
    Platform::GameObject* view = subjectView.Get();
    if (!view) return;
    // Each name is the child node's name under SubjectView, so it must match the template. The
    // pairs hold references, so the strings are not copied.
    for (const auto& [name, value] :
         {std::pair<const char*, const std::string&>{"subject", subject}, {"contact", contact}, {"address", address}}) {
        Platform::Transform* node = view->transform().Find(name);
        if (!node) continue;
        if (value.empty()) {
            node->gameObject().SetActive(false);
            continue;
        }
        if (auto* text = node->gameObject().GetComponent<Platform::Text>()) text->SetText(value);
        node->gameObject().SetActive(true);
    }
}

void PrivacyPanel::openContentPanel() {
    SetActive(contentPanel, true);
    if (isLoadImage) return;
    // Set ahead of the checks below, so the pictures are requested at most once. A call that finds
    // no content node or engine is not made up for by a later one.
    isLoadImage = true;
    Platform::RectTransform* node = content.Get();
    Platform::Engine* engine = Platform::Engine::Current();
    if (!node || !engine) return;
    // Runs from 1 to imgCount - 1, so 8 gives pictures 1 to 7. The nodes are created before any
    // answer arrives, which fixes their order by index whichever download ends first.
    for (int32_t i = 1; i < imgCount; ++i) {
        std::shared_ptr<Platform::GameObject> child = Platform::GameObject::Create("ChildNode", &node->transform());
        child->SetActive(false);
        child->AddComponent<Platform::RectTransform>();
        child->AddComponent<Platform::RawImage>();
        StartRoutine(LoadImage(imgPath + std::to_string(i) + ".png", child->SelfRef()));
    }
}

// The parameters are taken by value because the routine outlives the call that starts it: the
// address built in openContentPanel's loop is a temporary, gone while the download still runs.
Platform::Routine PrivacyPanel::LoadImage(std::string url, Platform::Ref<Platform::GameObject> node) {
    Platform::WebRequestDef def{.method = Platform::HttpMethod::Get,
                                .url = url,
                                .connectTimeoutSeconds = VxSettings::httpConnectTimeoutSeconds(),
                                .timeoutSeconds = VxSettings::httpTimeoutSeconds()};
    std::shared_ptr<Platform::WebRequest> request = Platform::Engine::Current()->Http().Send(def);
    co_await Finished(request.get());

    std::string error = request->error();
    std::shared_ptr<Platform::Texture2D> texture;
    if (error.empty()) texture = Platform::LoadPngTexture(url, request->text(), error);
    // Resolved only after the wait, since the node may be destroyed while the download runs.
    Platform::GameObject* child = node.Get();
    if (!texture || !child) {
        if (!texture) VxUtils::showLog("隐私协议图片加载失败，不显示该图片 #url=" + url + " #erro:" + error, VxLogType::Warn);
        OnImageEnded();
        co_return;
    }
    ++imageLoadedCount;
    // The texture was created under the name url and the image refers to it by that name, so it is
    // registered before SetTexture.
    Platform::Engine::Current()->Resource().AddAsset(texture);
    child->GetComponent<Platform::RawImage>()->SetTexture(url);
    // In portrait, a picture of 720x1000 pixels becomes 1080x1500 panel units.
    Platform::Vector2 size(scale * texture->width(), scale * texture->height());
    auto* rect = child->GetComponent<Platform::RectTransform>();
    rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Horizontal, size.x);
    rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Vertical, size.y);
    // The content grows with each arrival: two pictures 1500 units high make it 3000 + 850 = 3850.
    // Failed ones add nothing, so they leave no gap.
    scrollViewHeight += size.y;
    if (Platform::RectTransform* list = content.Get())
        list->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Vertical, scrollViewHeight + kBelowPictures);
    m_Loaded.push_back(node);
    OnImageEnded();
}

// Once every download has ended: the pictures that arrived, then the texts and the buttons.
// Waiting for the ones that failed too keeps a missing picture from holding back the texts
// and the accept button for good.
void PrivacyPanel::OnImageEnded() {
    ++imageEndedCount;
    // imgCount is one more than the number of pictures, so in portrait the seventh end passes (7 +
    // 1 = 8). Each download adds one, so the code below runs a single time.
    if (imageEndedCount + 1 != imgCount) return;
    VxUtils::showLog("隐私协议图片加载结束 #loaded=" + std::to_string(imageLoadedCount) +
                     " #count=" + std::to_string(imgCount - 1));
    if (Platform::GameObject* panel = contentPanel.Get()) {
        if (Platform::Transform* loading = panel->transform().Find("LoadingText"))
            Platform::GameObject::Destroy(&loading->gameObject());
    }
    Platform::RectTransform* list = content.Get();
    if (!list) return;
    // m_Loaded is in order of arrival, which does no harm: showing a node does not change its
    // place among its siblings.
    for (const auto& loaded : m_Loaded) SetActive(loaded, true);
    AppendShown(subjectView.Get(), list->transform());
    if (!isWidgetClick) AppendShown(btnView.Get(), list->transform());
    // Moved behind the texts and buttons just appended, so that it is the final child again.
    if (Platform::Transform* last = list->transform().Find("lastObjBu"))
        last->SetSiblingIndex(list->transform().childCount() - 1);
    Platform::RectTransform::MarkLayoutDirty();
}

void PrivacyPanel::OnBtnClickListener() {
    std::string name = SelectedName();
    VxUtils::showLog("PrivacyPanel btnName >>>" + name);
    if (name == "BtnOK") {
        Platform::GameObject::Destroy(&gameObject());
        // Stored before the event goes out, so a listener that reads the key already finds the
        // acceptance.
        VXLocalStorage::setIntItem(VxConstant::ST_KEY_PRIVACY_PANEL, 1);
        VxUtils::emitPrivacyEvent();
    } else if (name == "linkDesc") {
        SetActive(mainPanel, false);
        openContentPanel();
    } else if (name == "BtnCloseContent") {
        // Opened from the widget, the panel has no main view to return to, so leaving the policy
        // closes it altogether.
        if (isWidgetClick) {
            Platform::GameObject::Destroy(&gameObject());
        } else {
            SetActive(mainPanel, true);
            SetActive(contentPanel, false);
        }
    } else if (name == "BtnCancel") {
        SetActive(mainPanel, false);
        SetActive(contentPanel, false);
        Platform::GameObject* check = checkPanel.Get();
        // The first decline finds the confirmation view hidden and shows it; a "BtnCancel" click
        // while that view is up is the second decline and quits.
        if (check && check->activeSelf())
            VxUtils::exitGame();
        else
            SetActive(checkPanel, true);
    }
}

void PrivacyWidget::Awake() { BindButtons<PrivacyWidget>(*this, &PrivacyWidget::OnBtnClickListener); }

void PrivacyWidget::OnBtnClickListener() {
    // On Android the panel is not opened even when there is no host tool; the click then does
    // nothing.
    if (PlatUtils::isAndroid()) {
        if (VxUtils::vxTool) VxUtils::vxTool->jumpPravicy();
        return;
    }
    VxUtils::showPrivacyPanel(true);
}

}  // namespace Vx

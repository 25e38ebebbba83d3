#pragma once
// The privacy consent panel and the privacy widget, the components at the roots of their
// templates (named on the services' facade, see VxUtils' privacy section).
//
// The panel has three views: the main view "MainPanel" (accept "BtnOK", decline "BtnCancel",
// and "linkDesc", which opens the policy), the content view "ContentPanel" (the policy as a
// column of downloaded pictures in the scroll view "ContentScoView", then the publisher's name,
// contact and address in "SubjectView" and, unless opened from the widget, the buttons of
// "BtnView"; "BtnCloseContent" leaves it) and the confirmation view "CheckPanel" after a
// decline, whose "BtnCancel" quits the game through the host tool. Every button below the panel
// reaches OnBtnClickListener, which acts on the clicked button's name.
//
// The pictures are imgPath + index + ".png", "p_1" to "p_7" on a portrait screen and "h_1" to
// "h_4" on a landscape one, requested together the first time the content view opens. Each has
// its place below the content node from the start, in index order, hidden. When every download
// has ended, the pictures that arrived are shown in that order with the texts and buttons
// below them; one that failed (no answer, an error status, a body that is not a PNG) stays
// hidden, with a log line naming its address and why.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Routine.h"

namespace Platform {
class GameObject;
class RectTransform;
}  // namespace Platform

namespace Vx {

/// Registers "PrivacyPanel" and "PrivacyWidget" for templates.
void RegisterPrivacyComponents();

class PrivacyPanel : public Platform::Component {
public:
    /// One more than the number of policy pictures: 8 in portrait, 5 in landscape.
    int32_t imgCount = 8;
    /// Panel units per picture pixel: 1.5 in portrait, 1.2 in landscape.
    float scale = 1.5f;
    /// Prefix of every picture address: the setting's base URL, then "p_" or "h_" once started.
    std::string imgPath;
    /// Summed height of the pictures that arrived, in panel units.
    float scrollViewHeight = 0.f;
    /// The pictures have been requested.
    bool isLoadImage = false;
    /// Pictures that arrived.
    int32_t imageLoadedCount = 0;
    /// Downloads that ended, well or not.
    int32_t imageEndedCount = 0;
    /// The texts under the pictures: the deployment's, or the configuration's "company".
    std::string subject, contact, address;
    /// The panel was opened from the widget: content view only, no accept or decline.
    bool isWidgetClick = false;

    Platform::Ref<Platform::GameObject> contentPanel, mainPanel, checkPanel, btnView, subjectView;
    /// The scroll view's content node "ContentScoView/Viewport/Content".
    Platform::Ref<Platform::RectTransform> content;

    /// Takes the settings' address and texts and binds every button below the panel.
    void Awake() override;
    /// Orientation, views, the company texts (see the top of this file).
    void Start() override;
    /// Acts on the selected button: "BtnOK", "linkDesc", "BtnCloseContent", "BtnCancel".
    void OnBtnClickListener();
    /// Shows the content view; the first time, requests every picture.
    void openContentPanel();

private:
    Platform::Routine LoadImage(std::string url, Platform::Ref<Platform::GameObject> node);
    void OnImageEnded();
    void ApplyCompany();
    void ShowSubjectTexts();

    std::vector<Platform::Ref<Platform::GameObject>> m_Loaded;
};

class PrivacyWidget : public Platform::Component {
public:
    /// Binds every button below the widget to OnBtnClickListener.
    void Awake() override;
    /// On Android the host opens its privacy page; elsewhere the panel opens on the policy.
    void OnBtnClickListener();
};

}  // namespace Vx

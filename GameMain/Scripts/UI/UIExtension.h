#pragma once
// Screen operations: opening, finding and closing screens by id through the screen table, the
// timed routines that animate a canvas group's alpha or a slider's value, and the toast (one
// shared picture popup named "AddPanel").

#include <optional>
#include <string>

#include "GameMain/Scripts/UI/UIFormId.h"
#include "Platform/Core/Object.h"
#include "Platform/Scene/Routine.h"

namespace Platform {
class CanvasGroup;
class GameObject;
class Slider;
class Transform;
}  // namespace Platform

namespace Zolvex {

class UGuiForm;

class UIExtension {
public:
    /// Opens the screen of row `uiFormId` into its group; nothing (no serial id) when the row
    /// is missing, or when a single-instance screen of that asset is open or loading.
    static std::optional<int> OpenUIForm(UIFormId uiFormId, Platform::UserData userData = {});
    static std::optional<int> OpenUIForm(int uiFormId, Platform::UserData userData = {});
    /// Whether the screen is open: in any group (empty name) or in the named group.
    static bool HasUIForm(UIFormId uiFormId, const std::string& uiGroupName = "");
    static bool HasUIForm(int uiFormId, const std::string& uiGroupName = "");
    /// The open screen, by the same rules; null when it is not open.
    static UGuiForm* GetUIForm(UIFormId uiFormId, const std::string& uiGroupName = "");
    static UGuiForm* GetUIForm(int uiFormId, const std::string& uiGroupName = "");
    /// Closes a screen.
    static void CloseUIForm(UGuiForm* uiForm);

    /// A routine (start it on a component) that moves the group's alpha from its value at the
    /// first step to `alpha` over `duration` seconds of game time, one step per frame at the
    /// end of the frame, and ends with exactly `alpha`. A duration of 0 or less sets `alpha`
    /// at the first step; time scale 0 holds it still; a destroyed or null group ends it.
    static Platform::Routine FadeToAlpha(Platform::CanvasGroup* canvasGroup, float alpha, float duration);
    /// The same for a slider's value (set with its change listeners called).
    static Platform::Routine SmoothValue(Platform::Slider* slider, float value, float duration);

    /// Shows the toast under `parent` (keeping its place on the screen) at scale 1, creating
    /// "AddPanel" when there is none (also after it died with a former parent), and loads the
    /// picture `name`: once loaded the toast's image shows it at its pixel size. A picture
    /// that fails to load leaves the image as it was and logs a warning naming the picture.
    static void OpoUIPanel(Platform::Transform* parent, const std::string& name);
    /// Hides the toast (it is kept for the next showing).
    static void CLUIPanel();
    /// Runs a toast on `screen` as a routine of it: show `name`, wait 1 second of game time,
    /// hide. Returns the routine's id.
    static Platform::RoutineId ShowToast(UGuiForm& screen, const std::string& name);
    /// The toast object, or null when it does not exist (never shown, or destroyed).
    static Platform::GameObject* PanelObj();
    /// Lets go of the toast object without destroying it; the next OpoUIPanel creates a new one.
    static void ForgetPanel() { s_PanelObj = nullptr; }

private:
    static inline Platform::Ref<Platform::GameObject> s_PanelObj;
};

}  // namespace Zolvex

// zolvex-thumbnails: renders the garage's thumbnails from the car templates with the game's own
// UI pass, the way the garage shows its turning car: Car01.png .. Car07.png (each car in its own
// paint) and Accessory01.png .. Accessory10.png (the first car with each accessory set), into the
// folder given. Each car is drawn twice, over black and over white, and the two are compared, so
// the PNGs carry the car alone on a transparent background.
//
//   zolvex-thumbnails OUTDIR [--assets DIR]
//
// Exits 0 when every picture was written, 1 naming the template or file that failed, 2 on a bad
// command line.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "GameMain/Scripts/Base/GameLauncher.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "GameMain/Scripts/Utility/LookOnlyCopy.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Math.h"
#include "Platform/Core/Resource.h"
#include "Platform/Render/SceneRenderer.h"
#include "Platform/Render/TextRasterizer.h"
#include "Platform/Render/TextureCache.h"
#include "Platform/Render/UIRenderer.h"
#include "Platform/Render/Window.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr int kCars = 7;
constexpr int kAccessorySets = 10;
// The accessory groups below the car's body, each with one child per set (shown alone).
constexpr const char* kAccessoryGroups[] = {"Accessories/Spoiler", "Accessories/Roof", "Accessories/Trim"};
// Canvas units per metre, and the view: a little from above, the nose toward the left.
constexpr float kScale = 44.f;
constexpr float kTilt = -22.f;
constexpr float kYaw = 215.f;

void ShowAccessorySet(Platform::GameObject& car, int set) {
    Platform::Transform* body = car.transform().GetChild(0);
    if (!body) return;
    for (const char* name : kAccessoryGroups) {
        Platform::Transform* group = body->Find(name);
        if (!group) continue;
        for (int v = 0; v < group->childCount(); ++v) group->GetChild(v)->gameObject().SetActive(v == set);
    }
}

struct Thumbnailer {
    explicit Thumbnailer(const std::string& assetRoot)
        : engine([&] {
              Platform::EngineDef def;
              def.assetRoot = assetRoot;
              def.screenWidth = kWidth;
              def.screenHeight = kHeight;
              return def;
          }()),
          textures(engine.Resource()),
          text(engine.Resource(), "Assets/GameMain/Fonts/SIMHEI.TTF"),
          meshes(textures, text, engine.Resource()),
          ui(textures, text, meshes) {
        canvas = Platform::GameObject::Create("Canvas");
        canvas->AddComponent<Platform::Canvas>();
        turntable = Platform::GameObject::Create("Turntable", &canvas->transform());
        auto* rect = turntable->AddComponent<Platform::RectTransform>();
        rect->SetAnchorMin(Platform::Vector2(0.5f));
        rect->SetAnchorMax(Platform::Vector2(0.5f));
        rect->SetSizeDelta(Platform::Vector2(10.f));
        rect->SetAnchoredPosition({0.f, -kHeight * 0.1f});
        // Tilted toward the viewer, then turned on its own axis, as the garage's turntable.
        turntable->transform().SetLocalRotation(Platform::Math::AngleAxis(kTilt, Platform::Vector3(1.f, 0.f, 0.f)) *
                                                Platform::Math::AngleAxis(kYaw, Platform::Math::kUp));
    }

    /// Renders car `index` (0-based) with accessory set `set` (-1: as the template has it) into `path`.
    bool Render(int index, int set, const std::string& path, std::string& error) {
        std::string asset = Zolvex::AssetUtility::GetCarEntityAsset("Car0" + std::to_string(index + 1));
        auto loaded = engine.Resource().LoadAssetNow(asset, &error);
        auto* json = dynamic_cast<Platform::JsonAsset*>(loaded.get());
        if (!json) {
            error = asset + ": " + (error.empty() ? "not a template" : error);
            return false;
        }
        std::shared_ptr<Platform::GameObject> car =
            Platform::Prefab::Instantiate(json->json(), &turntable->transform(), asset, error);
        if (!car) {
            error = asset + ": " + error;
            return false;
        }
        car->transform().SetLocalScale(Platform::Vector3(kScale));
        Zolvex::MakeLookOnly(*car);
        if (set >= 0) ShowAccessorySet(*car, set);

        std::vector<uint8_t> overBlack, overWhite;
        bool drawn = Draw(0.f, overBlack, error) && Draw(1.f, overWhite, error);
        Platform::GameObject::DestroyImmediate(car.get());
        if (!drawn) return false;
        return Platform::WritePng(path, kWidth, kHeight, Matte(overBlack, overWhite), error);
    }

    bool Draw(float background, std::vector<uint8_t>& rgba, std::string& error) {
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(background, background, background, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Platform::Canvas::ForceUpdateCanvases();
        ui.Draw(engine.Scene(), kWidth, kHeight);
        int w = 0, h = 0;
        if (!window->ReadPixels(rgba, w, h) || w < kWidth || h < kHeight) {
            error = "cannot read the drawn picture back";
            return false;
        }
        // The window may be larger than asked: keep the bottom-left kWidth x kHeight, rows from the top.
        std::vector<uint8_t> cut(static_cast<size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&rgba[(static_cast<size_t>(h - kHeight + y) * w) * 4], kWidth * 4,
                        &cut[static_cast<size_t>(y) * kWidth * 4]);
        rgba.swap(cut);
        return true;
    }

    // A pixel's cover is how little it changed with the background; its colour is what it
    // shows over black divided by that cover.
    static std::vector<uint8_t> Matte(const std::vector<uint8_t>& black, const std::vector<uint8_t>& white) {
        std::vector<uint8_t> out(black.size());
        for (size_t i = 0; i + 3 < black.size(); i += 4) {
            int spread = 0;
            for (int c = 0; c < 3; ++c) spread = std::max(spread, int(white[i + c]) - int(black[i + c]));
            int alpha = std::clamp(255 - spread, 0, 255);
            for (int c = 0; c < 3; ++c)
                out[i + c] = alpha == 0 ? 0 : static_cast<uint8_t>(std::min(255, int(black[i + c]) * 255 / alpha));
            out[i + 3] = static_cast<uint8_t>(alpha);
        }
        return out;
    }

    Platform::Window* window = nullptr;
    Platform::Engine engine;
    Platform::TextureCache textures;
    Platform::TextRasterizer text;
    Platform::SceneRenderer meshes;
    Platform::UIRenderer ui;
    std::shared_ptr<Platform::GameObject> canvas;
    std::shared_ptr<Platform::GameObject> turntable;
};

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    std::string assets = Platform::Engine::DefaultAssetRoot();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc)
            assets = argv[++i];
        else if (out.empty() && !arg.empty() && arg[0] != '-')
            out = arg;
        else {
            std::fprintf(stderr, "usage: zolvex-thumbnails OUTDIR [--assets DIR]\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: zolvex-thumbnails OUTDIR [--assets DIR]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "zolvex-thumbnails: cannot make the folder '%s': %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }

    Platform::WindowDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.offscreen = true;
    def.vsync = false;
    def.resizable = false;
    std::string error;
    std::unique_ptr<Platform::Window> window = Platform::Window::Open(def, error);
    if (!window) {
        std::fprintf(stderr, "zolvex-thumbnails: no GL context: %s\n", error.c_str());
        return 1;
    }
    Zolvex::GameLauncher::RegisterComponents();
    int failed = 0;
    {
        Thumbnailer thumbnails(assets);
        thumbnails.window = window.get();
        if (!thumbnails.ui.Ready()) {
            std::fprintf(stderr, "zolvex-thumbnails: the UI shaders did not build\n");
            return 1;
        }
        auto render = [&](int car, int set, const std::string& name) {
            std::string why;
            std::string path = (std::filesystem::path(out) / name).string();
            if (!thumbnails.Render(car, set, path, why)) {
                std::fprintf(stderr, "zolvex-thumbnails: %s\n", why.c_str());
                ++failed;
            }
        };
        char name[32];
        for (int car = 0; car < kCars; ++car) {
            std::snprintf(name, sizeof name, "Car%02d.png", car + 1);
            render(car, -1, name);
        }
        for (int set = 0; set < kAccessorySets; ++set) {
            std::snprintf(name, sizeof name, "Accessory%02d.png", set + 1);
            render(0, set, name);
        }
    }
    return failed ? 1 : 0;
}

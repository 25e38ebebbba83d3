// The offscreen window, frame read-back, PNG writing and text rasterizing.

#include <algorithm>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Render/TextRasterizer.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Texture.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"

#include "GLContext.h"
#include "TempDir.h"

// Exercises the platform window and the text rasterizer against a live GL context. Pixels cleared
// through GL are read back, written as PNG and loaded again; synthetic SDL events are pushed on
// the queue and drained by PumpEvents, either directly or through a hook in the engine's input
// phase, and their effect is read from Input and a button's click count. Two tests draw on the one
// shared window, while the key test opens its own for each case. Events must be pushed before the
// pump or frame that is meant to see them.
TEST(Window, ReadsBackWhatWasClearedAndWritesItAsPng) {
    REQUIRE_GL();
    Platform::Window& window = *TestGL::SharedWindow();
    EXPECT_EQ(window.Width(), 540);
    EXPECT_EQ(window.Height(), 960);
    glViewport(0, 0, window.Width(), window.Height());
    glClearColor(1.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);  // bottom-left corner of the drawable
    glClearColor(0.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor test limits glClear too, and GL state outlives this test on the shared window,
    // so leaving it on would confine later clears to the 10 x 10 corner.
    glDisable(GL_SCISSOR_TEST);

    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(window.ReadPixels(rgba, width, height));
    // Four bytes per pixel, rows packed without padding: (0, 959) at width 540 starts at byte (959
    // * 540 + 0) * 4 = 2071440.
    auto pixel = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; };
    // Red at the top and blue at the bottom together pin the row order: GL counts rows from the
    // bottom, so an unflipped read would swap the two.
    EXPECT_EQ(pixel(0, 0)[0], 255);           // top row: red
    EXPECT_EQ(pixel(0, height - 1)[2], 255);  // bottom-left: blue (rows from the top)

    TempDir dir;
    std::string path = (dir.Path() / "frame.png").string();
    std::string error;
    ASSERT_TRUE(Platform::WritePng(path, width, height, rgba, error)) << error;
    auto picture = Platform::LoadPngTexture("frame.png", ReadFileBytes(path), error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width(), 540);
    EXPECT_EQ(picture->GetPixel(0, 959), 0x0000FFFFu);  // 0xRRGGBBAA: opaque blue

    // The parent directory does not exist, so the write must fail and the message must name the
    // file.
    EXPECT_FALSE(Platform::WritePng((dir.Path() / "no/such/dir/x.png").string(), width, height, rgba, error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
}

TEST(Window, EscapeAndCtrlQCloseLikeTheCloseButton) {
    REQUIRE_GL();
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        bool closes;
    };
    // Either Ctrl key counts; Q alone and Ctrl with another letter must leave the window open.
    for (Case c : {Case{SDLK_ESCAPE, KMOD_NONE, true}, Case{SDLK_q, KMOD_LCTRL, true}, Case{SDLK_q, KMOD_RCTRL, true},
                   Case{SDLK_q, KMOD_NONE, false}, Case{SDLK_k, KMOD_LCTRL, false}}) {
        SCOPED_TRACE(SDL_GetKeyName(c.key) + std::string(c.mod ? " with Ctrl" : ""));
        Platform::WindowDef def;
        def.offscreen = true;
        def.vsync = false;
        std::string error;
        std::unique_ptr<Platform::Window> window = Platform::Window::Open(def, error);
        ASSERT_TRUE(window) << error;
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = c.key;
        event.key.keysym.mod = c.mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        Platform::Input input;
        input.BeginFrame();
        // PumpEvents returns false once the window should close, hence the negation.
        EXPECT_EQ(window->PumpEvents(input), !c.closes);
        // The key must reach Input even when it also closes the window. Letter keycodes equal
        // their ASCII value, so SDLK_q becomes "q".
        EXPECT_TRUE(input.GetKeyDown(SDL_GetKeyName(c.key) == std::string("Escape") ? "escape" : std::string(1, char(c.key))));
    }
}

// Touches as the window reports them: the first finger is the primary pointer and stays it
// while others come and go; each further finger reaches the UI, so a tap on a button with a
// second finger clicks it while the first holds the accelerator.
TEST(Window, EveryFingerReachesTheUiAndTheFirstStaysThePrimary) {
    REQUIRE_GL();
    Platform::Window& window = *TestGL::SharedWindow();
    Platform::RegisterBuiltinComponents();
    Platform::Engine engine(Platform::EngineDef{});
    // Each engine.Frame drains the SDL queue here, so all fingers pushed since the previous frame
    // arrive together.
    engine.AddFrameHook(Platform::FramePhase::Input, [&](float) { window.PumpEvents(engine.Input()); });
    auto canvas = Platform::GameObject::Create("Canvas");
    canvas->AddComponent<Platform::Canvas>();
    auto buttonObject = Platform::GameObject::Create("Button", &canvas->transform());
    auto* rect = buttonObject->AddComponent<Platform::RectTransform>();
    rect->SetAnchorMin({0.5f, 0.f});  // the right half of the screen
    rect->SetAnchorMax({1.f, 1.f});
    buttonObject->AddComponent<Platform::Image>();
    int clicks = 0;
    buttonObject->AddComponent<Platform::Button>()->onClick().AddListener([&clicks] { ++clicks; });
    // x and y as SDL gives them: 0 to 1 from the top left.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        // ASSERT returns from the lambda only; after a failed push the test records the failure
        // and carries on.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    const Platform::Input& input = engine.Input();
    const Platform::Vector2 held{135.f, 480.f};  // (0.25, 0.5) on the 540 x 960 window

    finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    engine.Frame(1.f / 60.f);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // Press and release land in the same frame and must still count as one click.
    finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 9, 0.75f, 0.5f);
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(clicks, 1) << "the second finger's tap";
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), held);

    finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f);
    finger(SDL_FINGERMOTION, 9, 0.8f, 0.4f);
    // The primary lifts while finger 9 is still down; 9 is not promoted, so the position stays
    // where 7 was.
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(input.mousePosition(), held) << "another finger never moves the primary";
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    finger(SDL_FINGERDOWN, 11, 0.1f, 0.1f);  // no finger is the primary: this one takes it
    engine.Frame(1.f / 60.f);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // SDL's y runs down and Input's runs up: x = 0.1 * 540 = 54, y = (1 - 0.1) * 960 = 864.
    EXPECT_EQ(input.mousePosition(), Platform::Vector2(54.f, 864.f));
    // Finger 9 moved since its press, but 0.8 is still within the button's half, so lifting it
    // completes the click.
    finger(SDL_FINGERUP, 9, 0.8f, 0.4f);
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(clicks, 2) << "finger 9 pressed and lifted on the button while the others held";
    EXPECT_TRUE(input.GetMouseButton(0));
    finger(SDL_FINGERUP, 11, 0.1f, 0.1f);
    engine.Frame(1.f / 60.f);
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST(TextRasterizer, DrawsTheBundledFontAndReportsAMissingOneOnce) {
    REQUIRE_GL();
    Platform::Engine engine(Platform::EngineDef{});
    Platform::TextRasterizer text(engine.Resource(), "Assets/GameMain/Fonts/SIMHEI.TTF");
    const auto* hello = text.Get("", 32, "金币 123");
    ASSERT_NE(hello, nullptr);
    EXPECT_GT(hello->width, 60);
    EXPECT_GE(hello->height, 30);
    // Comparing pointers shows that the same entry came back, not an equal picture drawn anew.
    EXPECT_EQ(text.Get("", 32, "金币 123"), hello);  // cached
    const auto* wrapped = text.Get("", 32, "one two three four", 80);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_GT(wrapped->height, hello->height);  // broke into lines
    EXPECT_EQ(text.Get("", 32, ""), nullptr);

    Platform::LogCapture capture;
    EXPECT_NE(text.Get("Assets/GameMain/Fonts/NOPE.TTF", 20, "x"), nullptr);  // falls back to the default font
    // A different size and text keep the cache from answering, so the missing font is looked up
    // again and must not be logged twice.
    text.Get("Assets/GameMain/Fonts/NOPE.TTF", 24, "y");
    EXPECT_EQ(std::count_if(capture.Entries().begin(), capture.Entries().end(),
                            [](const auto& e) { return e.message.find("NOPE.TTF") != std::string::npos; }),
              1);

    // No Get runs between these frames, so every entry ages out; hello and wrapped must not be
    // used after the loop.
    for (int i = 0; i < 200; ++i) text.EndFrame();
    EXPECT_EQ(text.CachedTexts(), 0u);  // unused texts are released
}

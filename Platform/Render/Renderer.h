#pragma once
// Draws a frame of the running scene into the current GL context: the 3D pass through the
// scene's cameras, then the UI pass over every screen. The window (or an offscreen one) owns
// the context; the renderer owns the GL objects it makes and must die while that context lives.

#include <memory>
#include <string>

namespace Platform {

class Engine;
class SceneRenderer;
class UIRenderer;
class TextureCache;
class TextRasterizer;

class Renderer {
public:
    /// `defaultFont`: the font asset for texts that name none (3D labels, texts without a font).
    Renderer(Engine& engine, std::string defaultFont);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Whether the shaders built (without them frames are only cleared).
    bool Ready() const;
    /// Draws the scene and the screens into a `width` × `height` pixel drawable.
    void Render(int width, int height);

    TextureCache& Textures() { return *m_Textures; }
    TextRasterizer& Text() { return *m_Text; }

private:
    Engine& m_Engine;
    std::unique_ptr<TextureCache> m_Textures;
    std::unique_ptr<TextRasterizer> m_Text;
    std::unique_ptr<SceneRenderer> m_Scene;
    std::unique_ptr<UIRenderer> m_UI;
};

}  // namespace Platform

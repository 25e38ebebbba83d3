/*
 * Draws a frame as the 3D pass followed by the UI pass, both over the same viewport and sharing
 * one texture cache and one text rasteriser.
 */
#include "Platform/Render/Renderer.h"

#include <epoxy/gl.h>

#include "Platform/Core/Engine.h"
#include "Platform/Render/SceneRenderer.h"
#include "Platform/Render/TextRasterizer.h"
#include "Platform/Render/TextureCache.h"
#include "Platform/Render/UIRenderer.h"

namespace Platform {

// The passes are handed the caches, so the caches are declared first, which builds them first and
// destroys them last.
Renderer::Renderer(Engine& engine, std::string defaultFont)
    : m_Engine(engine),
      m_Textures(std::make_unique<TextureCache>(engine.Resource())),
      m_Text(std::make_unique<TextRasterizer>(engine.Resource(), std::move(defaultFont))),
      m_Scene(std::make_unique<SceneRenderer>(*m_Textures, *m_Text, engine.Resource())),
      m_UI(std::make_unique<UIRenderer>(*m_Textures, *m_Text, *m_Scene)) {}

Renderer::~Renderer() = default;

bool Renderer::Ready() const { return m_Scene->Ready() && m_UI->Ready(); }

void Renderer::Render(int width, int height) {
    glViewport(0, 0, width, height);
    m_Scene->Draw(m_Engine.Scene(), width, height);
    m_UI->Draw(m_Engine.Scene(), width, height);
    // Follows both passes, since they share the rasteriser.
    m_Text->EndFrame();
}

}  // namespace Platform

/*
 * Turns strings into GL textures and keeps them for reuse in three layers: font files by name,
 * opened faces by font and size, and finished texts by their full key. Get answers from the
 * finished texts first; on a miss it asks Face for an opened font, draws with SDL_ttf and uploads
 * the result. Get stamps each text with the frame counter that EndFrame advances, and EndFrame
 * deletes those left unasked too long. A pointer from Get therefore holds only until an EndFrame
 * drops its text.
 */
#include "Platform/Render/TextRasterizer.h"

#include <algorithm>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Render/TextureCache.h"

namespace Platform {

namespace {
// About two seconds at 60 frames per second.
constexpr long long kUnusedFrames = 120;
constexpr int kMaxPixelSize = 500;
}  // namespace

// Owns one opened font and closes it when its map entry goes.
struct TextRasterizer::FontFace {
    TTF_Font* font = nullptr;
    ~FontFace() {
        if (font) TTF_CloseFont(font);
    }
};

TextRasterizer::TextRasterizer(ResourceManager& resources, std::string defaultFont)
    : m_Resources(resources), m_DefaultFont(std::move(defaultFont)) {
    // SDL_ttf is started only if nothing else has done so.
    m_TtfReady = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!m_TtfReady) Log::Error(std::string("the text renderer cannot start: ") + TTF_GetError());
}

TextRasterizer::~TextRasterizer() {
    for (auto& [key, text] : m_Texts) glDeleteTextures(1, &text.texture.id);
    m_Texts.clear();
    // Faces read from the bytes held in m_FontFiles, which is destroyed before m_Faces by member
    // order, so they are closed here first.
    m_Faces.clear();
    // TTF_Quit is left to process exit: another rasterizer may still hold fonts.
}

// Finds or opens a face, falling back to the default font; null means neither could be opened.
TextRasterizer::FontFace* TextRasterizer::Face(const std::string& requested, int pixelSize) {
    if (!m_TtfReady) return nullptr;
    const std::string& font = requested.empty() ? m_DefaultFont : requested;
    // Clamped before the key is made, so sizes 600 and 900 share the face of size 500.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_pair(font, pixelSize);
    if (auto found = m_Faces.find(key); found != m_Faces.end()) return found->second.get();

    auto file = m_FontFiles.find(font);
    if (file == m_FontFiles.end()) {
        std::string error;
        auto asset = m_Resources.LoadAssetNow(font, &error);
        auto bytes = std::dynamic_pointer_cast<TextAsset>(asset);
        if (!bytes && !m_ReportedFonts[font]) {
            m_ReportedFonts[font] = true;
            Log::Warn("font '" + font + "' cannot be read (" + (error.empty() ? "not a font file" : error) + ")" +
                      (font != m_DefaultFont ? "; using the default font" : "; texts in it are not drawn"));
        }
        // A failed read is stored as null too, so the file is not read again.
        file = m_FontFiles.emplace(font, bytes).first;
    }
    std::unique_ptr<FontFace> face;
    if (auto bytes = std::static_pointer_cast<TextAsset>(file->second)) {
        SDL_RWops* stream = SDL_RWFromConstMem(bytes->bytes().data(), static_cast<int>(bytes->bytes().size()));
        // The 1 hands the stream to SDL_ttf, which closes it with the font or on failure.
        TTF_Font* ttf = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
        if (ttf) {
            face = std::make_unique<FontFace>();
            face->font = ttf;
        } else if (!m_ReportedFonts[font]) {
            m_ReportedFonts[font] = true;
            Log::Warn("font '" + font + "' is not a usable TrueType file: " + TTF_GetError());
        }
    }
    if (!face) {
        // Recurses once at most, since the second call asks for the default font itself.
        if (font != m_DefaultFont) return Face(m_DefaultFont, pixelSize);
        return nullptr;
    }
    return m_Faces.emplace(key, std::move(face)).first->second.get();
}

int TextRasterizer::LineHeight(const std::string& font, int pixelSize) {
    FontFace* face = Face(font, pixelSize);
    return face ? TTF_FontLineSkip(face->font) : 0;
}

const TextRasterizer::TextTexture* TextRasterizer::Get(const std::string& font, int pixelSize, const std::string& utf8,
                                                       int wrapWidth, TextAlign align) {
    if (utf8.empty()) return nullptr;
    // A negative wrap width becomes 0, so -5 and 0 find the same text.
    TextKeyView key{font, pixelSize, utf8, std::max(0, wrapWidth), static_cast<int>(align)};
    if (auto found = m_Texts.find(key); found != m_Texts.end()) {
        found->second.lastUsed = m_Frame;
        return &found->second.texture;
    }
    FontFace* face = Face(font, pixelSize);
    if (!face) return nullptr;

    // Alignment is state of the face, which texts of every alignment share, so it is set before
    // each drawing.
    TTF_SetFontWrappedAlign(face->font, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                        : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn =
        TTF_RenderUTF8_Blended_Wrapped(face->font, utf8.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!drawn) return nullptr;  // only blank texts: nothing to draw
    // ABGR8888 is R, G, B, A in memory on little-endian machines; RGBA32 names that on any.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return nullptr;

    CachedText cached;
    cached.lastUsed = m_Frame;
    cached.texture.width = rgba->w;
    cached.texture.height = rgba->h;
    // Surface rows may be padded to `pitch`, while Upload takes tight rows of width * 4 bytes,
    // hence the copy row by row.
    std::vector<unsigned char> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4, pixels.data() + static_cast<size_t>(y) * rgba->w * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    cached.texture.id = TextureCache::Upload(cached.texture.width, cached.texture.height, pixels.data(), false);
    // Nothing is cached on failure, so the next Get tries again.
    if (!cached.texture.id) return nullptr;
    TextKey stored{font, key.size, utf8, key.wrap, key.align};
    return &m_Texts.emplace(std::move(stored), cached).first->second.texture;
}

void TextRasterizer::EndFrame() {
    ++m_Frame;
    for (auto it = m_Texts.begin(); it != m_Texts.end();) {
        // A text last asked for in frame 10 survives at frame 130 and goes at 131.
        if (m_Frame - it->second.lastUsed > kUnusedFrames) {
            glDeleteTextures(1, &it->second.texture.id);
            it = m_Texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Platform

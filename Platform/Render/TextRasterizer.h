#pragma once
// Text drawn into textures with SDL2_ttf: white glyphs whose alpha is their coverage, to be
// tinted when drawn. Fonts are asset names (TrueType files read through the resource manager);
// an empty name means the default font. Texts are cached by font, size, wrap width and
// alignment; a text not drawn for a while is dropped at EndFrame, so changing numbers (speed,
// money) do not pile up textures.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include <epoxy/gl.h>

namespace Platform {

class Asset;
class ResourceManager;

enum class TextAlign { Left, Center, Right };

class TextRasterizer {
public:
    struct TextTexture {
        GLuint id = 0;
        /// Size of the drawn text in pixels (the texture is exactly this size).
        int width = 0;
        int height = 0;
    };

    /// `defaultFont`: the asset used for texts with no font of their own.
    TextRasterizer(ResourceManager& resources, std::string defaultFont);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    /// The texture of `utf8` at `pixelSize`; lines break at "\n" and, when `wrapWidth` > 0, at
    /// spaces before that many pixels; lines are aligned within the block by `align`. Null for
    /// an empty text or when neither the font nor the default font can be read (logged once).
    const TextTexture* Get(const std::string& font, int pixelSize, const std::string& utf8, int wrapWidth = 0,
                           TextAlign align = TextAlign::Left);
    /// Distance between two baselines of the font at that size (0 without a font).
    int LineHeight(const std::string& font, int pixelSize);
    /// Ends a frame: texts unused for the last few seconds of frames are released.
    void EndFrame();
    /// Texts currently held as textures.
    size_t CachedTexts() const { return m_Texts.size(); }

private:
    struct FontFace;
    struct CachedText {
        TextTexture texture;
        long long lastUsed = 0;
    };
    // Texts are looked up every frame: the key compares as views, so a lookup copies nothing.
    struct TextKey {
        std::string font;
        int size;
        std::string text;
        int wrap;
        int align;
    };
    struct TextKeyView {
        std::string_view font;
        int size;
        std::string_view text;
        int wrap;
        int align;
    };
    struct TextKeyLess {
        using is_transparent = void;
        static TextKeyView View(const TextKey& k) { return {k.font, k.size, k.text, k.wrap, k.align}; }
        static const TextKeyView& View(const TextKeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const TextKeyView& x = View(a);
            const TextKeyView& y = View(b);
            return std::tie(x.font, x.size, x.text, x.wrap, x.align) < std::tie(y.font, y.size, y.text, y.wrap, y.align);
        }
    };
    FontFace* Face(const std::string& font, int pixelSize);

    ResourceManager& m_Resources;
    std::string m_DefaultFont;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> m_Faces;
    std::map<std::string, std::shared_ptr<Asset>> m_FontFiles;
    std::map<std::string, bool> m_ReportedFonts;
    std::map<TextKey, CachedText, TextKeyLess> m_Texts;
    long long m_Frame = 0;
    bool m_TtfReady = false;
};

}  // namespace Platform

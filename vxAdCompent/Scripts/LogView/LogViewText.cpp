#include "vxAdCompent/Scripts/LogView/LogViewText.h"

#include <array>
#include <cstdint>

namespace Vx {

namespace {

// Advance widths of the bundled font for ' ' to '~', hundredths of an em, rounded up.
constexpr std::array<uint8_t, 95> kAsciiAdvance{
    26, 27, 41, 65, 56, 83, 71, 23, 31, 31, 56, 56, 25, 33, 27, 38,  // ' ' to '/'
    56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 27, 27, 56, 56, 56, 43,  // '0' to '?'
    87, 61, 63, 61, 69, 53, 50, 69, 71, 34, 28, 58, 50, 88, 73, 75,  // '@' to 'O'
    58, 75, 59, 52, 52, 70, 57, 89, 55, 53, 54, 31, 38, 31, 54, 42,  // 'P' to '_'
    58, 54, 59, 47, 59, 54, 33, 52, 59, 26, 26, 50, 26, 90, 59, 58,  // '`' to 'o'
    59, 59, 40, 46, 34, 59, 48, 75, 50, 49, 45, 36, 56, 36, 56,      // 'p' to '~'
};
constexpr float kLatin1Advance = 0.6f;
constexpr float kWideAdvance = 1.f;
constexpr const char* kEllipsis = "…";

/// Length of the UTF-8 sequence starting at `at`, 1 for a byte that starts none.
size_t SequenceLength(const std::string& text, size_t at) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (at + length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

/// Width in ems of the character of `length` bytes at `at`.
float Advance(const std::string& text, size_t at, size_t length) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    if (length == 1) return lead >= 0x20 && lead < 0x7F ? kAsciiAdvance[lead - 0x20] / 100.f : kWideAdvance;
    // Two-byte sequences from U+0080 to U+02FF: Latin-1 and the Latin extensions.
    if (length == 2 && lead < 0xCC) return kLatin1Advance;
    return kWideAdvance;
}

}  // namespace

LogViewLayout LayoutLogText(const std::string& text, const LogViewTextDef& def) {
    LogViewLayout out;
    const int maxLines = def.maxLines > 0 ? def.maxLines : 1;
    std::string line;
    float lineWidth = 0.f;
    // The end of `line` just after its last space, and the line's width up to there.
    size_t breakAt = std::string::npos;
    float widthAtBreak = 0.f;
    std::string& result = out.text;
    int lines = 0;

    auto endLine = [&](bool last) {
        result += line;
        ++lines;
        if (!last) result += '\n';
    };
    for (size_t at = 0; at < text.size();) {
        size_t length = SequenceLength(text, at);
        if (text[at] == '\n') {
            endLine(false);
            line.clear();
            lineWidth = 0.f;
            breakAt = std::string::npos;
            at += 1;
        } else {
            float w = Advance(text, at, length) * def.fontSize + def.glyphSlack;
            if (!line.empty() && lineWidth + w > def.width) {
                // Break after the last space when there is one; otherwise at the width.
                std::string rest;
                float restWidth = 0.f;
                if (breakAt != std::string::npos && breakAt < line.size()) {
                    rest = line.substr(breakAt);
                    restWidth = lineWidth - widthAtBreak;
                    line.resize(breakAt);
                }
                endLine(false);
                line = std::move(rest);
                lineWidth = restWidth;
                breakAt = std::string::npos;
            }
            line.append(text, at, length);
            lineWidth += w;
            if (text[at] == ' ') {
                breakAt = line.size();
                widthAtBreak = lineWidth;
            }
            at += length;
        }
        if (lines >= maxLines && (at < text.size() || !line.empty())) {
            out.truncated = true;
            break;
        }
    }
    if (out.truncated) {
        // Keep `maxLines` lines; the last one gives way to the ellipsis.
        if (!result.empty() && result.back() == '\n') result.pop_back();
        size_t lastStart = result.rfind('\n');
        lastStart = lastStart == std::string::npos ? 0 : lastStart + 1;
        std::string last = result.substr(lastStart);
        float ellipsis = kWideAdvance * def.fontSize + def.glyphSlack;
        float width = 0.f;
        size_t keep = 0;
        for (size_t at = 0; at < last.size();) {
            size_t length = SequenceLength(last, at);
            float w = Advance(last, at, length) * def.fontSize + def.glyphSlack;
            if (width + w + ellipsis > def.width) break;
            width += w;
            at += length;
            keep = at;
        }
        result.resize(lastStart + keep);
        result += kEllipsis;
        out.lines = maxLines;
        return out;
    }
    if (lines < maxLines)
        endLine(true);
    else
        result.pop_back();  // the text ended with a line end just at the last line kept
    out.lines = lines;
    return out;
}

}  // namespace Vx

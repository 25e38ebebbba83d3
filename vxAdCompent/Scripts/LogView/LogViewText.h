#pragma once
// How a console text is laid out in an entry: broken into lines that fit the entry's width in
// the bundled font, so the entry's height is known before anything is drawn.
//
// The breaks are made here, not by the text renderer: each line is measured with the bundled
// font's advance widths (printable ASCII by the font's own table, other characters of the
// Latin-1 range at 0.6 em, everything else, CJK and full-width forms included, at 1 em), plus
// `glyphSlack` units a character for the renderer's rounding to whole pixels. A line that fits
// by that measure fits on the screen, so the renderer never breaks it again and the entry holds
// exactly the lines counted here. Lines break after the last space that fits, or at the width
// when a word is longer than a line; the text's own line ends are kept. Bytes that are not UTF-8
// count as one character each and pass through unchanged.

#include <string>

namespace Vx {

struct LogViewLayout {
    /// The text with a line end at every break, cut after `maxLines` lines.
    std::string text;
    /// Lines in `text` (at least 1).
    int lines = 1;
    /// Whether the text was cut (its last line then ends with "…").
    bool truncated = false;
};

struct LogViewTextDef {
    /// Font size in units.
    float fontSize = 26.f;
    /// Width available to each line, units.
    float width = 1000.f;
    /// Extra width allowed for each character, units (a pixel in units or more).
    float glyphSlack = 1.f;
    /// Lines kept; the rest is cut.
    int maxLines = 30;
};

/// The lines of `text` laid out by `def` (see the top of this file).
LogViewLayout LayoutLogText(const std::string& text, const LogViewTextDef& def);

}  // namespace Vx

#pragma once
// The status line is as wide as the window: a long file name in it ("Programming Device From
// File "..."") would push the end of the text out of view. The text is shortened to fit, and the
// status line's tooltip holds it whole.

#include <QFontMetrics>
#include <QString>

namespace tarvo {

// `text` as it fits `width` pixels in `metrics`: whole when it fits; otherwise its quoted part
// (the file name) shortened in the middle, so that what stands after it stays in view; a text
// with no quoted part, or one whose rest alone is too wide, shortened in its own middle.
QString StatusLineInView(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace tarvo

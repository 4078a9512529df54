#include "ui/status_line_fit.h"

namespace tarvo {

QString StatusLineInView(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const qsizetype open = text.indexOf(QLatin1Char('"'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('"'));
    if (open >= 0 && close > open + 1) {
        const QString before = text.left(open + 1);
        const QString name = text.mid(open + 1, close - open - 1);
        const QString after = text.mid(close);
        const int room = width - metrics.horizontalAdvance(before + after);
        if (room > metrics.horizontalAdvance(QStringLiteral("\u2026")) * 3) {
            return before + metrics.elidedText(name, Qt::ElideMiddle, room) + after;
        }
    }
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

}  // namespace tarvo

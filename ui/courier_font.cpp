#include "ui/courier_font.h"

namespace tarvo {

QFont CourierFont(int height, bool bold) {
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(height - 1);
    font.setBold(bold);
    return font;
}

QFont BaseFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

}  // namespace tarvo

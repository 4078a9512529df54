#include "ui/chip_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tarvo {

namespace {

const QColor kBody(34, 36, 40);
const QColor kBodyEdge(70, 74, 80);
const QColor kPin(196, 200, 206);
const QColor kPinShade(140, 144, 150);
const QColor kMarking(232, 232, 220);
const QColor kPlate(24, 110, 120);

// Draws the package filling `body`, its pins reaching `pinLength` above and below it.
void DrawPackage(QPainter& painter, const QRectF& body, qreal pinLength, bool withMarking) {
    const int pinsPerSide = 10;
    const qreal pitch = body.width() / pinsPerSide;
    const qreal pinWidth = pitch * 0.5;
    for (int i = 0; i < pinsPerSide; ++i) {
        const qreal x = body.left() + pitch * i + (pitch - pinWidth) / 2;
        for (const qreal y : {body.top() - pinLength, body.bottom()}) {
            QRectF pin(x, y, pinWidth, pinLength);
            QLinearGradient shine(pin.topLeft(), pin.topRight());
            shine.setColorAt(0, kPinShade);
            shine.setColorAt(0.5, kPin);
            shine.setColorAt(1, kPinShade);
            painter.fillRect(pin, shine);
        }
    }

    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, kBodyEdge);
    shade.setColorAt(0.15, kBody);
    shade.setColorAt(1, kBody.darker(130));
    painter.setPen(QPen(kBodyEdge, 1));
    painter.setBrush(shade);
    painter.drawRoundedRect(body, body.height() * 0.06, body.height() * 0.06);

    // The notch at the pin-1 end and the pin-1 dot beside it.
    const qreal notch = body.height() * 0.16;
    QPainterPath notchPath;
    notchPath.moveTo(body.left(), body.center().y() - notch);
    notchPath.arcTo(QRectF(body.left() - notch, body.center().y() - notch, 2 * notch, 2 * notch),
                    90, -180);
    notchPath.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBody.darker(180));
    painter.drawPath(notchPath);
    const qreal dot = body.height() * 0.09;
    painter.setBrush(kBody.darker(160));
    painter.drawEllipse(QPointF(body.left() + 2.4 * dot, body.bottom() - 2.4 * dot), dot, dot);

    if (!withMarking) {
        return;
    }
    painter.setPen(kMarking);
    QFont maker(QStringLiteral("Courier"));
    maker.setBold(true);
    maker.setPixelSize(qMax(6, static_cast<int>(body.height() * 0.34)));
    painter.setFont(maker);
    const QRectF upper(body.left() + notch * 1.5, body.top(), body.width() - notch * 2,
                       body.height() * 0.55);
    painter.drawText(upper, Qt::AlignCenter, QStringLiteral("KIVO"));
    QFont part = maker;
    part.setBold(false);
    part.setPixelSize(qMax(5, static_cast<int>(body.height() * 0.2)));
    painter.setFont(part);
    const QRectF lower(upper.left(), body.top() + body.height() * 0.5, upper.width(),
                       body.height() * 0.4);
    painter.drawText(lower, Qt::AlignCenter, QStringLiteral("KT908-PGM"));
}

}  // namespace

QImage ChipPicture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pinLength = size.height() * 0.14;
    const QRectF body(size.width() * 0.06, pinLength + 1, size.width() * 0.88,
                      size.height() - 2 * pinLength - 2);
    DrawPackage(painter, body, pinLength, true);
    return image;
}

QImage ChipIconImage(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate(side * 0.03, side * 0.03, side * 0.94, side * 0.94);
    QLinearGradient glow(plate.topLeft(), plate.bottomRight());
    glow.setColorAt(0, kPlate.lighter(130));
    glow.setColorAt(1, kPlate.darker(120));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawRoundedRect(plate, side * 0.18, side * 0.18);
    const qreal pinLength = side * 0.12;
    const QRectF body(side * 0.13, side * 0.3, side * 0.74, side * 0.4);
    DrawPackage(painter, body, pinLength, side >= 48);
    return image;
}

QIcon ChipIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(ChipIconImage(side)));
    }
    return icon;
}

}  // namespace tarvo

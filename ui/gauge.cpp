#include "ui/gauge.h"

#include <QPainter>

namespace tarvo {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {}

void Gauge::setMinValue(int value) {
    if (value != min_) {
        min_ = value;
        update();
    }
}

void Gauge::setMaxValue(int value) {
    if (value != max_) {
        max_ = value;
        update();
    }
}

void Gauge::setProgress(int value) {
    if (value != progress_) {
        progress_ = value;
        update();
    }
}

int Gauge::percentDone() const {
    const long long span = static_cast<long long>(max_) - min_;
    if (span <= 0) {
        return 0;
    }
    const long long done = static_cast<long long>(progress_) - min_;
    if (done <= 0) {
        return 0;
    }
    if (done >= span) {
        return 100;
    }
    return static_cast<int>(done * 100 / span);
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(Qt::black);
    painter.setBrush(backColor_);
    painter.drawRect(frame);

    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const int percent = percentDone();
    const QRect bar(inside.left(), inside.top(), inside.width() * percent / 100, inside.height());
    painter.fillRect(bar, foreColor_);

    const QString text = QString::number(percent) + QLatin1Char('%');
    painter.setFont(font());
    painter.save();
    painter.setClipRect(inside);
    painter.setClipRect(bar, Qt::IntersectClip);
    painter.setPen(backColor_);
    painter.drawText(inside, Qt::AlignCenter, text);
    painter.restore();
    painter.setClipRegion(QRegion(inside).subtracted(QRegion(bar)));
    painter.setPen(foreColor_);
    painter.drawText(inside, Qt::AlignCenter, text);
}

}  // namespace tarvo

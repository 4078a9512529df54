#include "ui/security_edit.h"

#include <QMouseEvent>

namespace tarvo {

SecurityEdit::SecurityEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(2);
    setTextMargins(0, 0, 0, 0);
}

void SecurityEdit::setFontColour(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Active, QPalette::Text, colour);
    colours.setColor(QPalette::Inactive, QPalette::Text, colour);
    setPalette(colours);
}

QColor SecurityEdit::fontColour() const {
    return palette().color(QPalette::Active, QPalette::Text);
}

void SecurityEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    emit clicked();
}

}  // namespace tarvo

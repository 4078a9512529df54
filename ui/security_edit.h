#pragma once
// One of the eight security code boxes: two characters at most, and it tells when it is
// clicked, since a click marks the box as being edited (red font).

#include <QLineEdit>

namespace tarvo {

class SecurityEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SecurityEdit(QWidget* parent = nullptr);

    void setFontColour(const QColor& colour);
    QColor fontColour() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace tarvo

#include "ui/radio_group.h"

#include <QFontMetrics>

namespace tarvo {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent), columns_(columns < 1 ? 1 : columns) {
    group_.setExclusive(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_.addButton(button, i);
        buttons_.push_back(button);
    }
    connect(&group_, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
    arrangeButtons();
}

int RadioGroup::itemIndex() const {
    return group_.checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (index >= 0 && index < count()) {
        item(index)->setChecked(true);
    }
}

void RadioGroup::setItemFont(const QFont& font) {
    for (QRadioButton* button : buttons_) {
        button->setFont(font);
    }
    arrangeButtons();
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

// The caption takes the top line; the rest of the box is shared out evenly, each column
// (width - 10) / columns wide, starting 8 pixels in.
void RadioGroup::arrangeButtons() {
    if (buttons_.empty()) {
        return;
    }
    const int perColumn = (count() + columns_ - 1) / columns_;
    const int topMargin = QFontMetrics(font()).height() + 1;
    const int buttonWidth = (width() - 10) / columns_;
    const int buttonHeight = (height() - topMargin - 5) / perColumn;
    for (int i = 0; i < count(); ++i) {
        const int column = i / perColumn;
        const int row = i % perColumn;
        item(i)->setGeometry(column * buttonWidth + 8, row * buttonHeight + topMargin, buttonWidth,
                             buttonHeight);
    }
}

}  // namespace tarvo

#pragma once
// RadioGroup: a captioned group of radio buttons laid out in columns, filled column by
// column, with one item index for the whole group.

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <vector>

namespace tarvo {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int columns,
               QWidget* parent = nullptr);

    int itemIndex() const;
    // Checks the item without reporting a click, as loading the window does.
    void setItemIndex(int index);
    QRadioButton* item(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    int count() const { return static_cast<int>(buttons_.size()); }
    // Gives the items their font and places them again.
    void setItemFont(const QFont& font);

signals:
    // The operator clicked the item at `index`.
    void itemClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeButtons();

    int columns_;
    QButtonGroup group_;
    std::vector<QRadioButton*> buttons_;
};

}  // namespace tarvo

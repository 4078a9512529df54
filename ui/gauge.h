#pragma once
// Gauge: the progress gauge of the main window. A blue bar over white with the percentage
// written across its middle, drawn in blue over the white part and in white over the bar.

#include <QColor>
#include <QWidget>

namespace tarvo {

class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    void setMinValue(int value);
    void setMaxValue(int value);
    void setProgress(int value);
    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    int progress() const { return progress_; }
    // Whole per cent done, rounded down; 0 when the range is empty.
    int percentDone() const;

    QColor foreColor() const { return foreColor_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
    QColor foreColor_{0, 0, 255};
    QColor backColor_{255, 255, 255};
};

}  // namespace tarvo

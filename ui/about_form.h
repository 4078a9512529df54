#pragma once
// TAboutForm: the fixed About box, with our chip's picture and the maker's contact lines.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tarvo {

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QPushButton* OKHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace tarvo

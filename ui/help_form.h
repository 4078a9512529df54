#pragma once
// The program's own help viewer: the help file holds HTML, shown in a browser pane with
// working links between its sections.

#include <QDialog>

class QTextBrowser;
class QPushButton;

namespace tarvo {

class HelpForm : public QDialog {
    Q_OBJECT
public:
    explicit HelpForm(QWidget* parent = nullptr);

    // Loads the help file and goes to its top; false when it cannot be read.
    bool loadHelpFile(const QString& path);

    QTextBrowser* helpText = nullptr;
    QPushButton* okButton = nullptr;
};

}  // namespace tarvo

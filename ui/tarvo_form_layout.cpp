// The window's controls and menu, placed as the operator's sheet lays them out: positions are
// left, top, width and height inside a client area of 365 x 302.

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ui/courier_font.h"
#include "ui/gauge.h"
#include "ui/port_list_box.h"
#include "ui/radio_group.h"
#include "ui/security_edit.h"
#include "ui/tarvo_form.h"

namespace tarvo {

namespace {

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QGroupBox* PlainGroup(QWidget* parent, const char* name, int left, int top, int width, int height) {
    return Place(new QGroupBox(parent), name, left, top, width, height);
}

QPushButton* BoldButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                        int left, int top, int width, int height) {
    auto* button = Place(new QPushButton(QString::fromLatin1(caption), parent), name, left, top,
                         width, height);
    button->setFont(CourierFont(16, true));
    button->setAutoDefault(false);
    if (hint != nullptr) {
        button->setToolTip(QString::fromLatin1(hint));
    }
    return button;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, int left, int top) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A drop-down list with editable text; `box` brings its items or gets `items`.
template <typename Box>
Box* ChoiceList(Box* box, const char* name, const QStringList& items, const char* hint, int left,
                int top) {
    Place(box, name, left, top, 155, 24);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    box->setToolTip(QString::fromLatin1(hint));
    return box;
}

QAction* MenuItem(QMenu* menu, const char* name, const char* caption, const char* hint,
                  QKeyCombination shortcut) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(QString::fromLatin1(hint));
    action->setShortcut(QKeySequence(shortcut));
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

}  // namespace

void TarvoForm::buildControls(QWidget* client) {
    client->setFont(CourierFont(16));

    operationsGroup = PlainGroup(client, "GroupBox3", 0, 0, 113, 260);
    eraseButton = BoldButton(operationsGroup, "EraseDevice", "Erase",
                             "Erase All Flash Memory  in Device", 8, 14, 98, 26);
    blankButton = BoldButton(operationsGroup, "BlankDevice", "Blank",
                             "Blank Check Flash Memory in Device", 8, 50, 98, 25);
    programButton = BoldButton(operationsGroup, "ProgramDevice", "Program",
                               "Program Flash Memory From Buffer or File", 8, 84, 98, 26);
    verifyButton = BoldButton(operationsGroup, "VerifyDevice", "Verify",
                              "Verify Flash Memory From Buffer or File", 8, 120, 98, 25);
    readButton = BoldButton(operationsGroup, "ReadDevice", "Read",
                            "Read All Flash Memory in Device To Buffer", 8, 154, 98, 26);
    powerOffButton = BoldButton(operationsGroup, "PowerOFF", "Power OFF", nullptr, 8, 224, 98, 26);

    settingsGroup = PlainGroup(client, "GroupBox1", 120, 0, 245, 155);
    portLabel = Caption(settingsGroup, "ComportText", "Comport", 8, 22);
    // Com1..Com4 and the system's other serial ports, read again at each drop-down.
    portList_ = ChoiceList(new PortListBox(settingsGroup), "SelectComport", {},
                           "Select Comport to Connect", 84, 14);
    portBox = portList_;
    deviceLabel = Caption(settingsGroup, "DeviceText", "Device", 8, 50);
    QStringList devices;
    for (const StructureDevice& device : DeviceTable) {
        devices.append(QString::fromLatin1(device.DeviceName));
    }
    deviceBox = ChoiceList(new QComboBox(settingsGroup), "SelectDevice", devices,
                           "Select Device For Operate", 84, 42);
    fileNameLabel = Caption(settingsGroup, "FileNameText", "FileName", 8, 78);
    fileNameEdit = Place(new QLineEdit(settingsGroup), "FileName", 84, 70, 155, 21);
    fileNameEdit->setReadOnly(true);
    fileNameEdit->setEnabled(false);
    securityLabel = Caption(settingsGroup, "SecurityText", "Security", 8, 106);
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "Security" + QByteArray::number(i + 1);
        auto* box = Place(new SecurityEdit(settingsGroup), name.constData(), 84 + 42 * (i % 4),
                          i < 4 ? 98 : 126, 29, 21);
        box->setToolTip(QStringLiteral("Enter Security%1").arg(i + 1));
        box->setEnabled(false);
        securityEdits[static_cast<std::size_t>(i)] = box;
    }

    securityChoice = Place(
        new RadioGroup(QStringLiteral("Security Select Option"),
                       {QStringLiteral("Blank Code ($FF)"), QStringLiteral("Clear Code ($00)"),
                        QStringLiteral("Load From Buffer"), QStringLiteral("User Define")},
                       2, client),
        "SelectSecurity", 120, 162, 245, 63);
    securityChoice->setToolTip(QStringLiteral("Select Security Source"));
    // In Courier the four captions are wider than the two columns of 117 pixels each and would
    // be cut off; the window's base font fits them.
    securityChoice->setItemFont(BaseFont());
    securityChoice->setItemIndex(static_cast<int>(SecurityOption::LoadFromBuffer));

    gauge = Place(new Gauge(client), "PercentRun", 120, 232, 245, 28);
    gauge->setFont(CourierFont(17));

    statusGroup = PlainGroup(client, "GroupBox4", 0, 266, 365, 36);
    statusLabel = Caption(statusGroup, "DisplayStatus", "", 8, 14);
    QPalette black = statusLabel->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    statusLabel->setPalette(black);
}

// One checkable item a speed, and Auto: exactly one is checked.
void TarvoForm::buildLineSpeedMenu() {
    lineSpeedMenu = optionsMenu->addMenu(QStringLiteral("Line &Speed"));
    lineSpeedMenu->setObjectName(QStringLiteral("LineSpeed1"));
    lineSpeedMenu->menuAction()->setStatusTip(
        QStringLiteral("The Line Speed Of A Routine That Switches The Line Once It Runs; The "
                       "Monitor Speaks 9600 Baud"));
    auto* group = new QActionGroup(lineSpeedMenu);
    group->setExclusive(true);
    auto add = [&](LineSpeedChoice choice, const QString& caption, const QString& hint) {
        QAction* action = lineSpeedMenu->addAction(caption);
        action->setObjectName(QStringLiteral("LineSpeed") + (choice.automatic
                                                                 ? QStringLiteral("Auto")
                                                                 : QString::number(choice.baud)));
        action->setStatusTip(hint);
        action->setCheckable(true);
        action->setData(QString::fromStdString(LineSpeedChoiceText(choice)));
        group->addAction(action);
        lineSpeedActions.push_back(action);
    };
    for (unsigned baud : kLineSpeeds) {
        const QString speed = QString::number(baud);
        add(LineSpeedChoice::Fixed(baud), QStringLiteral("&") + speed + QStringLiteral(" Baud"),
            QStringLiteral("The Line At ") + speed + QStringLiteral(" Baud"));
    }
    add(LineSpeedChoice::Auto(), QStringLiteral("&Auto"),
        QStringLiteral("The Fastest Speed The Board Holds"));
}

void TarvoForm::buildMenu() {
    fileMenu = menuBar()->addMenu(QStringLiteral("File"));
    fileMenu->setObjectName(QStringLiteral("Files1"));
    openFileAction =
        MenuItem(fileMenu, "Open1", "&Open", "Open File To Buffer", Qt::CTRL | Qt::Key_O);
    saveFileAction =
        MenuItem(fileMenu, "Save1", "&Save", "Save File From Buffer", Qt::CTRL | Qt::Key_S);
    recentFilesMenu = fileMenu->addMenu(QStringLiteral("&Recent Files"));
    recentFilesMenu->setObjectName(QStringLiteral("Recent1"));
    fileMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    exitAction = MenuItem(fileMenu, "Exit1", "E&xit", "Exit Program", Qt::CTRL | Qt::Key_X);

    bufferMenu = menuBar()->addMenu(QStringLiteral("Buffer"));
    bufferMenu->setObjectName(QStringLiteral("Buffer1"));
    displayBufferAction = MenuItem(bufferMenu, "Display1", "&Display", "Display All Data Buffer",
                                   Qt::CTRL | Qt::Key_D);
    clearBufferAction = MenuItem(bufferMenu, "Clear1", "&Clear", "Clear All Data Buffer To $FF",
                                 Qt::CTRL | Qt::Key_C);

    optionsMenu = menuBar()->addMenu(QStringLiteral("Options"));
    optionsMenu->setObjectName(QStringLiteral("Options1"));
    pipelineAction = optionsMenu->addAction(QStringLiteral("&Pipelined Transfer"));
    pipelineAction->setObjectName(QStringLiteral("Pipeline1"));
    pipelineAction->setStatusTip(
        QStringLiteral("Send Each Request To The Running Routine In One Burst (Two Stop Bits)"));
    pipelineAction->setCheckable(true);
    buildLineSpeedMenu();

    // The menu title "Help" is meant to answer Ctrl+H too, but two actions on one key are an
    // ambiguous shortcut in Qt and neither would fire, so only the Help item takes it.
    helpMenu = menuBar()->addMenu(QStringLiteral("Help"));
    helpMenu->setObjectName(QStringLiteral("Help1"));
    helpContentsAction =
        MenuItem(helpMenu, "Help2", "&Help", "User Command Help", Qt::CTRL | Qt::Key_H);
    checkConnectionAction = helpMenu->addAction(QStringLiteral("Check &connection\u2026"));
    checkConnectionAction->setObjectName(QStringLiteral("CheckConnection1"));
    checkConnectionAction->setStatusTip(
        QStringLiteral("Check the port, the board and the chip step by step"));
    aboutAction =
        MenuItem(helpMenu, "About1", "&About", "About Software Version", Qt::CTRL | Qt::Key_A);
}

}  // namespace tarvo

#include "ui/tarvo_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "image/hex_text.h"
#include "image/s19_reader.h"
#include "image/s19_writer.h"
#include "link/byte_link.h"
#include "operations/leave_unpowered.h"
#include "operations/operations.h"
#include "operations/port_choice.h"
#include "operations/security_select.h"
#include "operations/start_up.h"
#include "ui/about_form.h"
#include "ui/chip_picture.h"
#include "ui/choice_memory.h"
#include "ui/connection_check_form.h"
#include "ui/courier_font.h"
#include "ui/gauge.h"
#include "ui/help_file.h"
#include "ui/help_form.h"
#include "ui/hex_form.h"
#include "ui/menu_key_filter.h"
#include "ui/operator_dialogs.h"
#include "ui/port_list_box.h"
#include "ui/radio_group.h"
#include "ui/recent_files.h"
#include "ui/security_edit.h"

namespace tarvo {

namespace {
constexpr int kMainClientWidth = 365;
constexpr int kMainClientHeight = 302;

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
}  // namespace

TarvoForm::TarvoForm(ComPort& port, EventPump& pump, OperatorDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      panel_(*this, dialogs),
      pump_(pump, [this] { return closeAfterRun_; }),
      session_{state_, port, pump_, panel_} {
    pump_.attach(session_);
    setObjectName(QStringLiteral("TarvoForm"));
    setWindowTitle(kMainCaption);
    setWindowIcon(ChipIcon());
    setFont(BaseFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kMainClientWidth, kMainClientHeight);
    setCentralWidget(client);
    buildControls(client);
    buildMenu();
    keepMenuShortcuts(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    hexForm = new HexForm(state_, this);
    aboutForm = new AboutForm(this);
    helpForm = new HelpForm(this);
    connectionCheckForm = new ConnectionCheckForm(dialogs_, this);
    helpFolders_ = HelpFolders(QCoreApplication::applicationDirPath(),
                               QStringLiteral(TARVO_INSTALLED_DATA_DIR));

    connectHandlers();

    // Start-up: both lists empty, no file, the five operation buttons disabled until a port
    // is open and a device chosen.
    for (Button button :
         {Button::Erase, Button::Blank, Button::Program, Button::Verify, Button::Read}) {
        buttonFor(button)->setEnabled(false);
    }
    powerOffButton->setText(QStringLiteral("Power OFF"));
    StartUp(session_);
    showLineSpeed(LineSpeedChoice::Fixed(kMonitorBaud));
    recent_ = std::make_unique<RecentFiles>();
    acceptFileDrops();
}

TarvoForm::~TarvoForm() = default;

void TarvoForm::setPortEnumerator(const PortEnumerator* ports) {
    ports_ = ports;
    portList_->setEnumerator(ports);
}

void TarvoForm::setComDevices(const std::array<std::string, 4>& devices) {
    portList_->setComDevices(devices);
}

void TarvoForm::setChoiceMemory(QSettings* settings) {
    memory_ = settings != nullptr ? std::make_unique<ChoiceMemory>(*settings) : nullptr;
    // Checking the item below remembers it again, which changes nothing.
    pipelineAction->setChecked(memory_ && memory_->pipeline());
    showLineSpeed(memory_ ? memory_->lineSpeed() : LineSpeedChoice::Fixed(kMonitorBaud));
    recent_ = std::make_unique<RecentFiles>(settings);
    rebuildRecentMenu();
}

void TarvoForm::chooseAtStart(const std::optional<std::string>& devicePath,
                              const std::optional<int>& deviceIndex) {
    portList_->refresh();
    int portIndex = -1;
    if (devicePath) {
        portIndex = portList_->addDevice(*devicePath);
    } else if (memory_ && !memory_->port().empty()) {
        portIndex = portList_->indexOfPath(memory_->port());
    }
    int device = deviceIndex.value_or(-1);
    if (!deviceIndex && memory_) {
        device = deviceBox->findText(QString::fromStdString(memory_->device()));
    }
    if (portIndex >= 0) {
        portBox->setCurrentIndex(portIndex);
        onPortChosen();
    }
    if (device >= 0 && device < deviceBox->count()) {
        deviceBox->setCurrentIndex(device);
        onDeviceChosen();
    }
}

void TarvoForm::setTrainingCaption(const QString& chipName) {
    setWindowTitle(kMainCaption + QStringLiteral(" - training mode: simulated ") + chipName);
    // The title is wider than the window and is cut before it says so: the settings' caption,
    // short enough to stay whole, says it for as long as the window is open.
    settingsGroup->setTitle(QStringLiteral("Simulated ") + chipName.right(3));
}

QPushButton* TarvoForm::buttonFor(Button button) const {
    switch (button) {
        case Button::Erase:
            return eraseButton;
        case Button::Blank:
            return blankButton;
        case Button::Program:
            return programButton;
        case Button::Verify:
            return verifyButton;
        case Button::Read:
            return readButton;
        case Button::PowerOff:
            return powerOffButton;
    }
    return powerOffButton;
}

void TarvoForm::connectHandlers() {
    connect(portBox, &QComboBox::activated, this, &TarvoForm::onPortChosen);
    connect(deviceBox, &QComboBox::activated, this, &TarvoForm::onDeviceChosen);
    connect(deviceBox->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { pickTypedEntry(deviceBox); });
    // Typed text that names no port, left by Enter or by the focus moving on, gives way to the
    // port in use; text that names an entry is the list's to choose.
    connect(portBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (portBox->findText(portBox->currentText(), Qt::MatchFixedString) < 0) {
            showPortInUse();
        }
    });

    connect(eraseButton, &QPushButton::clicked, this, &TarvoForm::onEraseDevice);
    connect(blankButton, &QPushButton::clicked, this, &TarvoForm::onBlankDevice);
    connect(programButton, &QPushButton::clicked, this, &TarvoForm::onProgramDevice);
    connect(verifyButton, &QPushButton::clicked, this, &TarvoForm::onVerifyDevice);
    connect(readButton, &QPushButton::clicked, this, &TarvoForm::onReadDevice);
    connect(powerOffButton, &QPushButton::clicked, this, &TarvoForm::onPowerOff);

    connect(openFileAction, &QAction::triggered, this, &TarvoForm::onOpenFile);
    connect(saveFileAction, &QAction::triggered, this, &TarvoForm::onSaveFile);
    connect(exitAction, &QAction::triggered, this, &TarvoForm::onExit);
    connect(displayBufferAction, &QAction::triggered, this, &TarvoForm::onDisplayBuffer);
    connect(clearBufferAction, &QAction::triggered, this, &TarvoForm::onClearBuffer);
    connect(helpContentsAction, &QAction::triggered, this, &TarvoForm::onHelpContents);
    connect(checkConnectionAction, &QAction::triggered, this, &TarvoForm::onCheckConnection);
    connect(aboutAction, &QAction::triggered, this, &TarvoForm::onAbout);
    connect(pipelineAction, &QAction::toggled, this, &TarvoForm::onPipelineToggled);
    for (QAction* action : lineSpeedActions) {
        connect(action, &QAction::triggered, this, [this, action] { onLineSpeedChosen(action); });
    }

    connect(securityChoice, &RadioGroup::itemClicked, this, &TarvoForm::onSecurityChoice);
    for (int i = 0; i < 8; ++i) {
        SecurityEdit* box = securityEdits[static_cast<std::size_t>(i)];
        connect(box, &SecurityEdit::clicked, this, [this, i] { onSecurityBoxClick(i); });
        connect(box, &QLineEdit::returnPressed, this, [this, i] { onSecurityBoxEnter(i); });
    }
}

// The security boxes and the lists' editable text would take the menu's Ctrl keys as copy,
// cut and select-all; the menu commands come first, whatever has the focus.
void TarvoForm::keepMenuShortcuts(QWidget* client) {
    auto* filter =
        new MenuKeyFilter({openFileAction, saveFileAction, exitAction, displayBufferAction,
                           clearBufferAction, helpContentsAction, aboutAction},
                          this);
    for (QLineEdit* field : client->findChildren<QLineEdit*>()) {
        filter->watch(field);
    }
    for (QComboBox* list : client->findChildren<QComboBox*>()) {
        filter->watch(list);
    }
}

void TarvoForm::enableOperationButtons() {
    for (Button button :
         {Button::Erase, Button::Blank, Button::Program, Button::Verify, Button::Read}) {
        buttonFor(button)->setEnabled(true);
    }
}

// Text typed into the device list that names no entry still moves the focus on, as a choice
// does; text that names one has already been taken as that choice.
void TarvoForm::pickTypedEntry(QComboBox* box) {
    if (box->findText(box->currentText(), Qt::MatchFixedString) < 0) {
        powerOffButton->setFocus();
    }
}

void TarvoForm::showPortInUse() {
    if (!session_.port.isOpen()) {
        portInUse_.clear();
    }
    const int index = portInUse_.empty() ? -1 : portList_->indexOfPath(portInUse_);
    portBox->setCurrentIndex(index);
    if (index < 0) {
        portBox->setEditText(QString());
    }
}

void TarvoForm::onPortChosen() {
    const int index = portBox->currentIndex();
    if (index < 0) {
        return;
    }
    const std::string devicePath = portList_->pathAt(index);
    const bool open = SelectComportChange(session_, devicePath);
    if (open) {
        portInUse_ = devicePath;
    } else {
        showPortInUse();
    }
    if (open && memory_) {
        memory_->rememberPort(devicePath);
    }
    if (open && state_.DeviceSelected) {
        enableOperationButtons();
    }
    powerOffButton->setFocus();
}

// The buttons need a chosen device as well as an open port, whichever comes last.
void TarvoForm::onDeviceChosen() {
    const int index = deviceBox->currentIndex();
    if (index >= 0) {
        SelectDevice(state_, index);
        deviceBox->setEditText(QString::fromStdString(state_.Device.DeviceName));
        if (memory_) {
            memory_->rememberDevice(state_.Device.DeviceName);
        }
        if (session_.port.isOpen() && state_.DeviceSelected) {
            enableOperationButtons();
        }
    }
    powerOffButton->setFocus();
}

void TarvoForm::onEraseDevice() {
    EraseDeviceClick(session_);
    closeIfAskedDuringRun();
}
void TarvoForm::onBlankDevice() {
    BlankDeviceClick(session_);
    closeIfAskedDuringRun();
}
void TarvoForm::onProgramDevice() {
    ProgramDeviceClick(session_);
    closeIfAskedDuringRun();
}
void TarvoForm::onVerifyDevice() {
    VerifyDeviceClick(session_);
    closeIfAskedDuringRun();
}
void TarvoForm::onReadDevice() {
    ReadDeviceClick(session_);
    closeIfAskedDuringRun();
}
void TarvoForm::onPowerOff() {
    PowerOffClick(session_);
}

void TarvoForm::onOpenFile() {
    dialogs_.setStartFolder(recent_->lastFolder());
    const std::optional<QString> path = dialogs_.openFileName(this);
    if (path) {
        openNamedFile(*path);
    }
}

void TarvoForm::onSaveFile() {
    dialogs_.setStartFolder(recent_->lastFolder());
    const std::optional<QString> path = dialogs_.saveFileName(this);
    if (path) {
        recent_->rememberFolderOf(*path);
        SaveS19File(state_, panel_, LocalPath(*path));
    }
}

void TarvoForm::onExit() {
    LeaveTargetUnpowered(session_);
    close();
}

void TarvoForm::onDisplayBuffer() {
    dialogs_.showModal(*hexForm);
}

// Off by default: no chip has been seen taking the bursts yet.
void TarvoForm::onPipelineToggled(bool on) {
    session_.routineBursts = on;
    if (memory_) {
        memory_->rememberPipeline(on);
    }
}

void TarvoForm::showLineSpeed(LineSpeedChoice choice) {
    const QString text = QString::fromStdString(LineSpeedChoiceText(choice));
    for (QAction* action : lineSpeedActions) {
        action->setChecked(action->data().toString() == text);
    }
    session_.lineSpeed = choice;
}

// 9600 by default: the monitor's speed, and the only one this version's routines speak.
void TarvoForm::onLineSpeedChosen(QAction* action) {
    const std::optional<LineSpeedChoice> choice =
        ParseLineSpeedChoice(action->data().toString().toStdString());
    if (!choice) {
        return;
    }
    session_.lineSpeed = *choice;
    if (memory_) {
        memory_->rememberLineSpeed(*choice);
    }
}

void TarvoForm::onClearBuffer() {
    ClearCommand(state_, panel_);
    state_.FileNameText.clear();
    fileNameEdit->clear();
}

void TarvoForm::onHelpContents() {
    const std::optional<QString> path = FindHelpFile(helpFolders_);
    if (!path) {
        dialogs_.errorBox(this, HelpFileMissingText(helpFolders_));
        return;
    }
    if (!helpForm->loadHelpFile(*path)) {
        dialogs_.errorBox(this, QStringLiteral("Help file \"%1\" cannot be read.").arg(*path));
        return;
    }
    dialogs_.showModal(*helpForm);
}

void TarvoForm::onAbout() {
    dialogs_.showModal(*aboutForm);
}

void TarvoForm::onSecurityChoice(int index) {
    if (index >= 0 && index <= static_cast<int>(SecurityOption::UserDefine)) {
        SelectSecurityClick(session_, static_cast<SecurityOption>(index));
    }
}

void TarvoForm::onSecurityBoxClick(int box) {
    securityEdits[static_cast<std::size_t>(box)]->setFontColour(Qt::red);
}

void TarvoForm::onSecurityBoxEnter(int box) {
    SecurityEdit* edit = securityEdits[static_cast<std::size_t>(box)];
    SecurityBoxEnter(session_, box, edit->text().toStdString());
    edit->setText(QString::fromStdString(
        HexByteToStr2(state_.UserSecurityCode[static_cast<std::size_t>(box)])));
    edit->setFontColour(Qt::black);
}

void TarvoForm::onDeviceWentAway() {
    // No run can start on a closed port until one is chosen again, which enables them again.
    for (Button button :
         {Button::Erase, Button::Blank, Button::Program, Button::Verify, Button::Read}) {
        buttonFor(button)->setEnabled(false);
    }
    if (state_.Busy || !session_.port.takeDeviceLost()) {
        return;
    }
    panel_.notice("The serial device " + session_.port.deviceName() +
                  " went away (an adapter unplugged or a cable pulled). Connect it again, then "
                  "choose the port again.");
}

void TarvoForm::setMenusEnabled(bool enabled) {
    for (QMenu* menu : {fileMenu, bufferMenu, optionsMenu, helpMenu}) {
        menu->setEnabled(enabled);
    }
}

void TarvoForm::setRunControlsEnabled(bool enabled) {
    setMenusEnabled(enabled);
    portBox->setEnabled(enabled);
    deviceBox->setEnabled(enabled);
    securityChoice->setEnabled(enabled);
}

void TarvoForm::lockForRun() {
    setRunControlsEnabled(false);
    powerOffButton->setText(QStringLiteral("Stop Run"));
    powerOffButton->setFocus();
}

void TarvoForm::unlockAfterRun() {
    setRunControlsEnabled(true);
    powerOffButton->setText(QStringLiteral("Power OFF"));
    powerOffButton->setFocus();
}

void TarvoForm::closeOnSignal() {
    // From here on no box opens (see WindowPanel) and the stop question is answered Yes.
    closeAfterRun_ = true;
    // A box left open would hold the run (or the close) until someone answers it; nobody
    // may be there. A question closed this way is answered No, and the stop raised below
    // asks again, answered Yes.
    for (int open = 0; open < 4 && QApplication::activeModalWidget() != nullptr; ++open) {
        QApplication::activeModalWidget()->close();
    }
    if (!state_.Busy) {
        onExit();
        // A signal during the start-up's box closes the window before the event loop runs,
        // and closing the last window quits only a running loop: the quit waits for it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
        return;
    }
    onPowerOff();
}

void TarvoForm::closeIfAskedDuringRun() {
    if (closeAfterRun_ && !state_.Busy) {
        onExit();
    }
}

// Closing the window while an operation runs would pull the window away under the running
// conversation. The close is refused and taken as a Stop Run click instead: the operator is
// asked whether to stop, and can close the window once the run has ended.
void TarvoForm::closeEvent(QCloseEvent* event) {
    if (state_.Busy) {
        event->ignore();
        onPowerOff();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace tarvo

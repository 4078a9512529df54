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
constexpr int kClientWidth = 365;
constexpr int kClientHeight = 302;

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
}  // namespace

TTarvoForm::TTarvoForm(ComPort& port, EventPump& pump, OperatorDialogs& dialogs, QWidget* parent)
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
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    buildControls(client);
    buildMenu();
    keepMenuShortcuts(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    HexForm = new THexForm(state_, this);
    AboutForm = new TAboutForm(this);
    HelpForm = new THelpForm(this);
    CheckForm = new TConnectionCheckForm(dialogs_, this);
    helpFolders_ = HelpFolders(QCoreApplication::applicationDirPath(),
                               QStringLiteral(TARVO_INSTALLED_DATA_DIR));

    connectHandlers();

    // Start-up: both lists empty, no file, the five operation buttons disabled until a port
    // is open and a device chosen.
    for (Button button :
         {Button::Erase, Button::Blank, Button::Program, Button::Verify, Button::Read}) {
        buttonFor(button)->setEnabled(false);
    }
    PowerOFF->setText(QStringLiteral("Power OFF"));
    StartUp(session_);
    recent_ = std::make_unique<RecentFiles>();
    acceptFileDrops();
}

TTarvoForm::~TTarvoForm() = default;

void TTarvoForm::setPortEnumerator(const PortEnumerator* ports) {
    ports_ = ports;
    portList_->setEnumerator(ports);
}

void TTarvoForm::setComDevices(const std::array<std::string, 4>& devices) {
    portList_->setComDevices(devices);
}

void TTarvoForm::setChoiceMemory(QSettings* settings) {
    memory_ = settings != nullptr ? std::make_unique<ChoiceMemory>(*settings) : nullptr;
    // Checking the item below remembers it again, which changes nothing.
    Pipeline1->setChecked(memory_ && memory_->pipeline());
    recent_ = std::make_unique<RecentFiles>(settings);
    rebuildRecentMenu();
}

void TTarvoForm::chooseAtStart(const std::optional<std::string>& devicePath,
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
        device = SelectDevice->findText(QString::fromStdString(memory_->device()));
    }
    if (portIndex >= 0) {
        SelectComport->setCurrentIndex(portIndex);
        SelectComportChange();
    }
    if (device >= 0 && device < SelectDevice->count()) {
        SelectDevice->setCurrentIndex(device);
        SelectDeviceChange();
    }
}

void TTarvoForm::setTrainingCaption(const QString& chipName) {
    setWindowTitle(kMainCaption + QStringLiteral(" - training mode: simulated ") + chipName);
}

QPushButton* TTarvoForm::buttonFor(Button button) const {
    switch (button) {
        case Button::Erase:
            return EraseDevice;
        case Button::Blank:
            return BlankDevice;
        case Button::Program:
            return ProgramDevice;
        case Button::Verify:
            return VerifyDevice;
        case Button::Read:
            return ReadDevice;
        case Button::PowerOff:
            return PowerOFF;
    }
    return PowerOFF;
}

void TTarvoForm::connectHandlers() {
    connect(SelectComport, &QComboBox::activated, this, &TTarvoForm::SelectComportChange);
    connect(SelectDevice, &QComboBox::activated, this, &TTarvoForm::SelectDeviceChange);
    connect(SelectDevice->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { pickTypedEntry(SelectDevice); });

    connect(EraseDevice, &QPushButton::clicked, this, &TTarvoForm::EraseDeviceClick);
    connect(BlankDevice, &QPushButton::clicked, this, &TTarvoForm::BlankDeviceClick);
    connect(ProgramDevice, &QPushButton::clicked, this, &TTarvoForm::ProgramDeviceClick);
    connect(VerifyDevice, &QPushButton::clicked, this, &TTarvoForm::VerifyDeviceClick);
    connect(ReadDevice, &QPushButton::clicked, this, &TTarvoForm::ReadDeviceClick);
    connect(PowerOFF, &QPushButton::clicked, this, &TTarvoForm::PowerOffClick);

    connect(Open1, &QAction::triggered, this, &TTarvoForm::Open1Click);
    connect(Save1, &QAction::triggered, this, &TTarvoForm::Save1Click);
    connect(Exit1, &QAction::triggered, this, &TTarvoForm::Exit1Click);
    connect(Display1, &QAction::triggered, this, &TTarvoForm::Display1Click);
    connect(Clear1, &QAction::triggered, this, &TTarvoForm::Clear1Click);
    connect(Help2, &QAction::triggered, this, &TTarvoForm::Help2Click);
    connect(CheckConnection1, &QAction::triggered, this, &TTarvoForm::CheckConnectionClick);
    connect(About1, &QAction::triggered, this, &TTarvoForm::About1Click);
    connect(Pipeline1, &QAction::toggled, this, &TTarvoForm::Pipeline1Toggled);

    connect(SelectSecurity, &TRadioGroup::itemClicked, this, &TTarvoForm::SelectSecurityClick);
    for (int i = 0; i < 8; ++i) {
        SecurityEdit* box = Security[static_cast<std::size_t>(i)];
        connect(box, &SecurityEdit::clicked, this, [this, i] { SecurityClick(i); });
        connect(box, &QLineEdit::returnPressed, this, [this, i] { SecurityEnter(i); });
    }
}

// The security boxes and the lists' editable text would take the menu's Ctrl keys as copy,
// cut and select-all; the menu commands come first, whatever has the focus.
void TTarvoForm::keepMenuShortcuts(QWidget* client) {
    auto* filter = new MenuKeyFilter({Open1, Save1, Exit1, Display1, Clear1, Help2, About1}, this);
    for (QLineEdit* field : client->findChildren<QLineEdit*>()) {
        filter->watch(field);
    }
    for (QComboBox* list : client->findChildren<QComboBox*>()) {
        filter->watch(list);
    }
}

void TTarvoForm::enableOperationButtons() {
    for (Button button :
         {Button::Erase, Button::Blank, Button::Program, Button::Verify, Button::Read}) {
        buttonFor(button)->setEnabled(true);
    }
}

// Text typed into the device list that names no entry still moves the focus on, as a choice
// does; text that names one has already been taken as that choice.
void TTarvoForm::pickTypedEntry(QComboBox* box) {
    if (box->findText(box->currentText(), Qt::MatchFixedString) < 0) {
        PowerOFF->setFocus();
    }
}

void TTarvoForm::SelectComportChange() {
    const int index = SelectComport->currentIndex();
    if (index < 0) {
        return;
    }
    const std::string devicePath = portList_->pathAt(index);
    const bool open = tarvo::SelectComportChange(session_, devicePath);
    if (open && memory_) {
        memory_->rememberPort(devicePath);
    }
    if (open && state_.DeviceSelected) {
        enableOperationButtons();
    }
    PowerOFF->setFocus();
}

// The buttons need a chosen device as well as an open port, whichever comes last.
void TTarvoForm::SelectDeviceChange() {
    const int index = SelectDevice->currentIndex();
    if (index >= 0) {
        tarvo::SelectDevice(state_, index);
        SelectDevice->setEditText(QString::fromStdString(state_.device.DeviceName));
        if (memory_) {
            memory_->rememberDevice(state_.device.DeviceName);
        }
        if (session_.port.isOpen() && state_.DeviceSelected) {
            enableOperationButtons();
        }
    }
    PowerOFF->setFocus();
}

void TTarvoForm::EraseDeviceClick() {
    tarvo::EraseDeviceClick(session_);
    closeIfAskedDuringRun();
}
void TTarvoForm::BlankDeviceClick() {
    tarvo::BlankDeviceClick(session_);
    closeIfAskedDuringRun();
}
void TTarvoForm::ProgramDeviceClick() {
    tarvo::ProgramDeviceClick(session_);
    closeIfAskedDuringRun();
}
void TTarvoForm::VerifyDeviceClick() {
    tarvo::VerifyDeviceClick(session_);
    closeIfAskedDuringRun();
}
void TTarvoForm::ReadDeviceClick() {
    tarvo::ReadDeviceClick(session_);
    closeIfAskedDuringRun();
}
void TTarvoForm::PowerOffClick() {
    tarvo::PowerOffClick(session_);
}

void TTarvoForm::Open1Click() {
    dialogs_.setStartFolder(recent_->lastFolder());
    const std::optional<QString> path = dialogs_.openFileName(this);
    if (path) {
        openNamedFile(*path);
    }
}

void TTarvoForm::Save1Click() {
    dialogs_.setStartFolder(recent_->lastFolder());
    const std::optional<QString> path = dialogs_.saveFileName(this);
    if (path) {
        recent_->rememberFolderOf(*path);
        SaveS19File(state_, panel_, LocalPath(*path));
    }
}

void TTarvoForm::Exit1Click() {
    if (session_.port.isOpen()) {
        session_.port.setRts(true);
        session_.port.setDtr(false);
    }
    close();
}

void TTarvoForm::Display1Click() {
    dialogs_.showModal(*HexForm);
}

// Off by default: no chip has been seen taking the bursts yet.
void TTarvoForm::Pipeline1Toggled(bool on) {
    session_.routineBursts = on;
    if (memory_) {
        memory_->rememberPipeline(on);
    }
}

void TTarvoForm::Clear1Click() {
    ClearCommand(state_, panel_);
    state_.FileNameText.clear();
    FileName->clear();
}

void TTarvoForm::Help2Click() {
    const std::optional<QString> path = FindHelpFile(helpFolders_);
    if (!path) {
        dialogs_.errorBox(this, HelpFileMissingText(helpFolders_));
        return;
    }
    if (!HelpForm->LoadHelpFile(*path)) {
        dialogs_.errorBox(this, QStringLiteral("Help file \"%1\" cannot be read.").arg(*path));
        return;
    }
    dialogs_.showModal(*HelpForm);
}

void TTarvoForm::About1Click() {
    dialogs_.showModal(*AboutForm);
}

void TTarvoForm::SelectSecurityClick(int index) {
    if (index >= 0 && index <= static_cast<int>(SecurityOption::UserDefine)) {
        tarvo::SelectSecurityClick(session_, static_cast<SecurityOption>(index));
    }
}

void TTarvoForm::SecurityClick(int box) {
    Security[static_cast<std::size_t>(box)]->setFontColour(Qt::red);
}

void TTarvoForm::SecurityEnter(int box) {
    SecurityEdit* edit = Security[static_cast<std::size_t>(box)];
    SecurityBoxEnter(session_, box, edit->text().toStdString());
    edit->setText(QString::fromStdString(
        HexByteToStr2(state_.UserSecurityCode[static_cast<std::size_t>(box)])));
    edit->setFontColour(Qt::black);
}

void TTarvoForm::setMenusEnabled(bool enabled) {
    for (QMenu* menu : {Files1, Buffer1, Options1, Help1}) {
        menu->setEnabled(enabled);
    }
}

void TTarvoForm::setRunControlsEnabled(bool enabled) {
    setMenusEnabled(enabled);
    SelectComport->setEnabled(enabled);
    SelectDevice->setEnabled(enabled);
    SelectSecurity->setEnabled(enabled);
}

void TTarvoForm::lockForRun() {
    setRunControlsEnabled(false);
    PowerOFF->setText(QStringLiteral("Stop Run"));
    PowerOFF->setFocus();
}

void TTarvoForm::unlockAfterRun() {
    setRunControlsEnabled(true);
    PowerOFF->setText(QStringLiteral("Power OFF"));
    PowerOFF->setFocus();
}

void TTarvoForm::closeOnSignal() {
    // A box left open would hold the run (or the close) until someone answers it; nobody
    // may be there. A question closed this way is answered No, and the stop raised below
    // asks again, answered Yes.
    for (int open = 0; open < 4 && QApplication::activeModalWidget() != nullptr; ++open) {
        QApplication::activeModalWidget()->close();
    }
    if (!state_.Busy) {
        Exit1Click();
        return;
    }
    closeAfterRun_ = true;
    PowerOffClick();
}

void TTarvoForm::closeIfAskedDuringRun() {
    if (closeAfterRun_ && !state_.Busy) {
        Exit1Click();
    }
}

// Closing the window while an operation runs would pull the window away under the running
// conversation. The close is refused and taken as a Stop Run click instead: the operator is
// asked whether to stop, and can close the window once the run has ended.
void TTarvoForm::closeEvent(QCloseEvent* event) {
    if (state_.Busy) {
        event->ignore();
        PowerOffClick();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace tarvo

#pragma once
// TTarvoForm: the operator's window. It holds the program state and the session, shows what
// the operations report through its WindowPanel, and turns the operator's clicks, choices and
// menu commands into calls of the core.

#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "image/program_state.h"
#include "link/port_enumerator.h"
#include "link/stop_on_signal_pump.h"
#include "operations/session.h"
#include "ui/window_panel.h"

class QAction;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSettings;

namespace tarvo {

class ChoiceMemory;
class OperatorDialogs;
class PortListBox;
class RecentFiles;
class SecurityEdit;
class TAboutForm;
class TGauge;
class THelpForm;
class TConnectionCheckForm;
class THexForm;
class TRadioGroup;

inline const QString kMainCaption = QStringLiteral("Kivo-Programmer For MC68HC908 Family");

class TTarvoForm : public QMainWindow {
    Q_OBJECT
public:
    // The port and the pump are the program's real ones, or a simulated chip's in tests and
    // training; the dialogs are Qt's, or a script's in tests. All three outlive the window.
    TTarvoForm(ComPort& port, EventPump& pump, OperatorDialogs& dialogs, QWidget* parent = nullptr);
    ~TTarvoForm() override;

    ProgramState& state() { return state_; }
    Session& session() { return session_; }
    WindowPanel& panel() { return panel_; }
    // Training mode: the caption says that the ports reach a simulated chip.
    void setTrainingCaption(const QString& chipName);
    QPushButton* buttonFor(Button button) const;
    // The folders the help file is looked for in (by default beside the executable, then the
    // installed data folder).
    void setHelpFolders(const QStringList& folders) { helpFolders_ = folders; }

    // Where the port list finds the system's serial ports after Com1..Com4; with none it
    // holds Com1..Com4 only. The enumerator outlives the window.
    void setPortEnumerator(const PortEnumerator* ports);
    // The devices Com1..Com4 reach: /dev/ttyS0..3, unless training mode points them at its
    // simulated chip.
    void setComDevices(const std::array<std::string, 4>& devices);
    // Where the chosen port and device are remembered between runs; without it nothing is.
    // `settings` outlives the window.
    void setChoiceMemory(QSettings* settings);
    // Opens the file at `path` as File > Open does once a name is chosen (a raw binary file
    // asks for its load address first); drops and the recent files come here too. A name
    // with its load address ("blink.bin@0xEC00") is opened without asking.
    void openNamedFile(const QString& path);
    const RecentFiles& recentFiles() const { return *recent_; }
    // The choices at start, made as the operator's would be, through the lists' handlers: the
    // port `devicePath` (added to the list if the system does not report it) and the device
    // at `deviceIndex` in the device list. What is not given is taken from the memory, the
    // port only when the list holds it now.
    void chooseAtStart(const std::optional<std::string>& devicePath,
                       const std::optional<int>& deviceIndex);
    PortListBox* portList() const { return portList_; }

    // Controls, by the names of the window's layout.
    QGroupBox* GroupBox3 = nullptr;
    QPushButton* EraseDevice = nullptr;
    QPushButton* BlankDevice = nullptr;
    QPushButton* ProgramDevice = nullptr;
    QPushButton* VerifyDevice = nullptr;
    QPushButton* ReadDevice = nullptr;
    QPushButton* PowerOFF = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* ComportText = nullptr;
    QComboBox* SelectComport = nullptr;  // a PortListBox: see portList()
    QLabel* DeviceText = nullptr;
    QComboBox* SelectDevice = nullptr;
    QLabel* FileNameText = nullptr;
    QLineEdit* FileName = nullptr;
    QLabel* SecurityText = nullptr;
    std::array<SecurityEdit*, 8> Security{};  // Security1 .. Security8
    TRadioGroup* SelectSecurity = nullptr;
    TGauge* PercentRun = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLabel* DisplayStatus = nullptr;

    QMenu* Files1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QMenu* Recent1 = nullptr;  // "Recent Files": one entry for each of the last files opened
    QAction* Exit1 = nullptr;
    QMenu* Buffer1 = nullptr;
    QAction* Display1 = nullptr;
    QAction* Clear1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* CheckConnection1 = nullptr;  // "Check connection...": see connection_check.h
    QAction* About1 = nullptr;
    QMenu* Options1 = nullptr;
    QAction* Pipeline1 = nullptr;  // checkable: a running routine's requests in bursts

    THexForm* HexForm = nullptr;
    TAboutForm* AboutForm = nullptr;
    THelpForm* HelpForm = nullptr;
    TConnectionCheckForm* CheckForm = nullptr;

    // Event handlers.
    void SelectComportChange();
    void SelectDeviceChange();
    void EraseDeviceClick();
    void BlankDeviceClick();
    void ProgramDeviceClick();
    void VerifyDeviceClick();
    void ReadDeviceClick();
    void PowerOffClick();
    void Open1Click();
    void Save1Click();
    void Exit1Click();
    void Display1Click();
    void Clear1Click();
    void Pipeline1Toggled(bool on);
    void Help2Click();
    void CheckConnectionClick();
    void About1Click();
    void SelectSecurityClick(int index);
    void SecurityClick(int box);
    void SecurityEnter(int box);

    // What the panel does to the window at run start and run end.
    void lockForRun();
    void unlockAfterRun();

    // A signal asks the program to end (see CloseOnSignal): idle, the window closes as Exit
    // does; during a run, the run is stopped as Stop Run answered Yes and the window closes
    // once the run has ended.
    void closeOnSignal();
    // Whether the stop question is answered Yes without asking: a signal has asked to end.
    bool stopAnsweredBySignal() const { return closeAfterRun_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls(QWidget* client);
    void buildMenu();
    void connectHandlers();
    void keepMenuShortcuts(QWidget* client);
    void enableOperationButtons();
    void setMenusEnabled(bool enabled);
    void setRunControlsEnabled(bool enabled);
    // The combo boxes take typed text; Enter picks the entry it names, if any.
    void pickTypedEntry(QComboBox* box);
    // After an operation's click: the close a signal asked for during the run.
    void closeIfAskedDuringRun();
    void rebuildRecentMenu();
    void acceptFileDrops();

    ProgramState state_;
    OperatorDialogs& dialogs_;
    WindowPanel panel_;
    // The run start clears a stop raised during its power cycle; a signal's stop must not be
    // lost that way, so the pump raises it again until the run has taken it.
    StopOnSignalPump pump_;
    Session session_;
    QStringList helpFolders_;
    PortListBox* portList_ = nullptr;
    const PortEnumerator* ports_ = nullptr;
    std::unique_ptr<ChoiceMemory> memory_;
    std::unique_ptr<RecentFiles> recent_;
    bool closeAfterRun_ = false;
};

}  // namespace tarvo

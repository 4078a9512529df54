#pragma once
// TarvoForm: the operator's window. It holds the program state and the session, shows what
// the operations report through its WindowPanel, and turns the operator's clicks, choices and
// menu commands into calls of the core.

#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
class AboutForm;
class ConnectionCheckForm;
class Gauge;
class HelpForm;
class HexForm;
class RadioGroup;

inline const QString kMainCaption = QStringLiteral("Kivo-Programmer For MC68HC908 Family");

class TarvoForm : public QMainWindow {
    Q_OBJECT
public:
    // The port and the pump are the program's real ones, or a simulated chip's in tests and
    // training; the dialogs are Qt's, or a script's in tests. All three outlive the window.
    TarvoForm(ComPort& port, EventPump& pump, OperatorDialogs& dialogs, QWidget* parent = nullptr);
    ~TarvoForm() override;

    ProgramState& state() { return state_; }
    Session& session() { return session_; }
    WindowPanel& panel() { return panel_; }
    // Training mode: the caption, and the settings' own caption that stays in view, say that
    // the ports reach a simulated chip.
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

    // The window's controls. Their objectName strings keep the layout's names ("EraseDevice",
    // "SelectComport", "GroupBox1", "Security1".., see tarvo_form_layout.cpp), which the tests
    // and the screenshot tour look them up by.
    QGroupBox* operationsGroup = nullptr;
    QPushButton* eraseButton = nullptr;
    QPushButton* blankButton = nullptr;
    QPushButton* programButton = nullptr;
    QPushButton* verifyButton = nullptr;
    QPushButton* readButton = nullptr;
    QPushButton* powerOffButton = nullptr;
    QGroupBox* settingsGroup = nullptr;
    QLabel* portLabel = nullptr;
    QComboBox* portBox = nullptr;  // a PortListBox: see portList()
    QLabel* deviceLabel = nullptr;
    QComboBox* deviceBox = nullptr;
    QLabel* fileNameLabel = nullptr;
    QLineEdit* fileNameEdit = nullptr;
    QLabel* securityLabel = nullptr;
    std::array<SecurityEdit*, 8> securityEdits{};  // Security1 .. Security8
    RadioGroup* securityChoice = nullptr;
    Gauge* gauge = nullptr;
    QGroupBox* statusGroup = nullptr;
    QLabel* statusLabel = nullptr;

    QMenu* fileMenu = nullptr;
    QAction* openFileAction = nullptr;
    QAction* saveFileAction = nullptr;
    // "Recent Files": one entry for each of the last files opened.
    QMenu* recentFilesMenu = nullptr;
    QAction* exitAction = nullptr;
    QMenu* bufferMenu = nullptr;
    QAction* displayBufferAction = nullptr;
    QAction* clearBufferAction = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* helpContentsAction = nullptr;
    QAction* checkConnectionAction = nullptr;  // "Check connection...": see connection_check.h
    QAction* aboutAction = nullptr;
    QMenu* optionsMenu = nullptr;
    QAction* pipelineAction = nullptr;  // checkable: a running routine's requests in bursts
    // "Line Speed": 9600, 19200, 38400, 57600 baud and Auto, one of them checked.
    QMenu* lineSpeedMenu = nullptr;
    std::vector<QAction*> lineSpeedActions;

    HexForm* hexForm = nullptr;
    AboutForm* aboutForm = nullptr;
    HelpForm* helpForm = nullptr;
    ConnectionCheckForm* connectionCheckForm = nullptr;

    // Event handlers.
    void onPortChosen();
    void onDeviceChosen();
    void onEraseDevice();
    void onBlankDevice();
    void onProgramDevice();
    void onVerifyDevice();
    void onReadDevice();
    void onPowerOff();
    void onOpenFile();
    void onSaveFile();
    void onExit();
    void onDisplayBuffer();
    void onClearBuffer();
    void onPipelineToggled(bool on);
    void onLineSpeedChosen(QAction* action);
    void onHelpContents();
    void onCheckConnection();
    void onAbout();
    void onSecurityChoice(int index);
    void onSecurityBoxClick(int box);
    void onSecurityBoxEnter(int box);
    // The port's device went away and the port has closed (the Qt port's deviceWentAway). An
    // idle window says so once and waits for the operator to choose the port again; during a
    // run, the run end says so.
    void onDeviceWentAway();

    // What the panel does to the window at run start and run end.
    void lockForRun();
    void unlockAfterRun();

    // A signal asks the program to end (see CloseOnSignal): idle, the window closes as Exit
    // does and the program ends; during a run, the run is stopped as Stop Run answered Yes and
    // the window closes once the run has ended. No box opens after it.
    void closeOnSignal();
    // Whether a signal has asked to end: the stop question is answered Yes without asking,
    // and no box opens.
    bool stopAnsweredBySignal() const { return closeAfterRun_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls(QWidget* client);
    void buildMenu();
    void buildLineSpeedMenu();
    // Checks the item of `choice` and hands it to the session.
    void showLineSpeed(LineSpeedChoice choice);
    void connectHandlers();
    void keepMenuShortcuts(QWidget* client);
    void enableOperationButtons();
    void setMenusEnabled(bool enabled);
    void setRunControlsEnabled(bool enabled);
    // The combo boxes take typed text; Enter picks the entry it names, if any.
    void pickTypedEntry(QComboBox* box);
    // The port box shows the port that is open, or nothing: never a port that failed to open
    // or typed text that names no entry, which the operator would take for the one in use.
    void showPortInUse();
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
    std::string portInUse_;  // the device path of the port the last choice opened
};

}  // namespace tarvo

#pragma once
// Keeps the menu's Ctrl shortcuts the menu's wherever the focus is. A line edit (a security
// box, the editable text of the port or device list) claims Ctrl+C, Ctrl+X and Ctrl+A for
// copy, cut and select-all before any shortcut sees them; on the fields it watches this
// filter turns that claim down, so the keys reach the menu commands. While the menus are
// disabled (during a run) it swallows the keys instead, so they neither run a command nor cut
// or copy the field's text.

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QKeyEvent;

namespace tarvo {

class MenuKeyFilter : public QObject {
    Q_OBJECT
public:
    // `actions` are the menu items whose shortcuts the filter keeps; they outlive it.
    explicit MenuKeyFilter(QList<QAction*> actions, QObject* parent = nullptr);

    // Starts watching `field`'s keys: a line edit, or an editable list box (which passes the
    // keys on to its line edit itself, past that edit's filters).
    void watch(QObject* field);
    // Whether `event` is one of the menu items' shortcuts.
    bool isMenuShortcut(const QKeyEvent& event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QAction*> actions_;
};

}  // namespace tarvo

#include "ui/menu_key_filter.h"

#include <QAction>
#include <QKeyEvent>

#include <utility>

namespace tarvo {

MenuKeyFilter::MenuKeyFilter(QList<QAction*> actions, QObject* parent)
    : QObject(parent), actions_(std::move(actions)) {}

void MenuKeyFilter::watch(QObject* field) {
    field->installEventFilter(this);
}

bool MenuKeyFilter::isMenuShortcut(const QKeyEvent& event) const {
    const QKeySequence pressed(event.keyCombination());
    for (const QAction* action : actions_) {
        if (action->shortcut() == pressed) {
            return true;
        }
    }
    return false;
}

bool MenuKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    if (!isMenuShortcut(*static_cast<QKeyEvent*>(event))) {
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::ShortcutOverride) {
        // Turned down, the override goes on to the shortcut map, which runs the menu item.
        // It also passes by the field's parents first: an editable list box hands it
        // straight to its own line edit, which is why the list box is watched as well.
        event->ignore();
        return true;
    }
    // A key press only arrives when no shortcut took the key, because the menus are
    // disabled: the field must not act on it either.
    event->accept();
    return true;
}

}  // namespace tarvo

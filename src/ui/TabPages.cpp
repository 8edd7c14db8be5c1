/*
 * Connects a button's clicks to a named command; an unknown name leaves the button unconnected.
 */
#include "ui/TabPages.h"

#include "shell/MainActions.h"

#include <QAbstractButton>
#include <QAction>

namespace kalvio {

void runsCommand(QAbstractButton* button, MainActions& actions, const QString& command)
{
    if (QAction* a = actions.action(command))
        QObject::connect(button, &QAbstractButton::clicked, a, &QAction::trigger);
}

} // namespace kalvio

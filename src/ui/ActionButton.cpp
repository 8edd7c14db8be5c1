/*
 * Ties a button to a QAction: it copies the action's current enabled state and tooltip, and
 * forwards clicks to trigger().
 */
#include "ui/ActionButton.h"

#include <QAbstractButton>
#include <QAction>

namespace kalvio {

void bindButtonToAction(QAbstractButton* button, QAction& action, QObject* context)
{
    if (!button)
        return;
    button->setEnabled(action.isEnabled());
    if (!action.toolTip().isEmpty())
        button->setToolTip(action.toolTip());
    QObject::connect(button, &QAbstractButton::clicked, &action, &QAction::trigger);
    // Only the enabled state is followed later; a changed tooltip is not copied again.
    QObject::connect(&action, &QAction::changed, context, [button, &action] { button->setEnabled(action.isEnabled()); });
}

} // namespace kalvio

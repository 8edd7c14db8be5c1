#pragma once

class QAbstractButton;
class QAction;
class QObject;

namespace kalvio {

// A push button that runs a controller's command: a click triggers the action, and the button is
// enabled whenever the action is, for as long as `context` lives. The action's tooltip, when it
// has one, becomes the button's. A null button is left alone.
void bindButtonToAction(QAbstractButton* button, QAction& action, QObject* context);

} // namespace kalvio

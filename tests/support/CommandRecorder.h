#pragma once

#include "shell/MainActions.h"

#include <QObject>
#include <QStringList>

namespace kalvio {

// Handles every command of the table that has no handler yet by writing its name down, for tests
// of what reaches which command.
class CommandRecorder : public QObject {
public:
    QStringList calls;

    explicit CommandRecorder(MainActions& actions)
    {
        for (const QString& name : actions.unhandled())
            actions.handle(name, this, [this, name] { calls << name; });
    }
};

} // namespace kalvio

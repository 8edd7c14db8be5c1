#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace kalvio {

class Project;
class Prompter;
struct ProjectFileServices;

// Keeps a recovery copy of the project while it has unsaved changes: every interval the project is
// written (atomically) to a private folder of the user; whatever ends the unsaved changes (a save,
// New, Open) and a clean exit remove it. A copy found at start-up was left by a run that crashed or
// was killed, and is offered back to the author.
class RecoveryController : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 2 * 60 * 1000;

    // "Kalvio/recovery" in the user's state folder ($XDG_STATE_HOME, or ~/.local/state), which
    // outlives a restart of the machine.
    static QString defaultFolder();
    // %1 the project's file ("Untitled" when it had none), %2 when the copy was written.
    static QString restoreQuestion()
    {
        return QStringLiteral("Kalvio did not close properly last time. Unsaved changes to %1 were kept at %2.\n"
                              "Restore them?");
    }

    // `folder` is made private (0700) when needed; a folder that cannot be made or belongs to
    // someone else disables the copies (logged), and so does another running copy of the program
    // that keeps its copies there.
    RecoveryController(Project& project, QString folder, int intervalMs = kDefaultIntervalMs, QObject* parent = nullptr);
    ~RecoveryController() override;

    QString copyPath() const;
    // True while a copy left by an earlier run waits for offerRestore().
    bool hasLeftover() const { return m_leftover; }

    // Asks whether to restore the copy an earlier run left (Yes / No). Yes reads it into the
    // project, which must be as the window's load or a reset left it, under the name of the file
    // it came from and marked as having unsaved changes; No discards it. True when restored.
    bool offerRestore(Prompter& prompter, ProjectFileServices& files);

    // Writes the copy now; false when it could not be written (logged).
    bool writeCopy();
    // The program ends cleanly: the copy goes.
    void cleanExit();

private:
    void onModifiedChanged(bool modified);
    void discard();
    QString infoPath() const;

    Project& m_project;
    QString m_folder;
    int m_lock = -1;
    bool m_usable = false;
    bool m_leftover = false;
    QTimer m_timer;
};

} // namespace kalvio

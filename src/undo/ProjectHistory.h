#pragma once

#include "undo/ProjectState.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

namespace kalvio {

class Project;

// The undo history of a project: one QUndoStack whose steps each put back the project as it was
// before or after one edit. The controllers mark their edits (EditStep); the window's Edit menu
// and the command line reach the same stack through the project. The project's modified state
// follows the stack: undoing back to the saved step makes it unmodified again.
class ProjectHistory : public QObject {
    Q_OBJECT
public:
    // The oldest steps are forgotten beyond this many.
    static constexpr int kUndoLimit = 200;
    // Steps of typing into one field within this pause are one step.
    static constexpr int kTypingPauseMs = 2000;
    // Edits of the publish settings: typing into their boxes within the pause is one step.
    static QString publishSettingsStep() { return QStringLiteral("Publish Settings"); }
    static constexpr int kPublishSettingsMerge = 2000;

    // The history of `project`, made as its child on first use.
    static ProjectHistory& of(Project& project);
    ~ProjectHistory() override;

    QUndoStack& stack() { return m_stack; }
    const QUndoStack& stack() const { return m_stack; }
    Project& project() { return m_project; }

    // An edit begins and ends. Edits within an edit are part of it; when the outermost one ends
    // and the project changed, one step named `text` is recorded.
    void beginEdit(const QString& text, int mergeId = -1);
    void endEdit();
    bool editing() const { return m_depth > 0; }

    // Records a step from the state taken when an edit that spans many events began (a drag).
    void record(const QString& text, const ProjectState& before, int mergeId = -1);

    // Forgets every step (New, Open): the project as it is now is where the history starts.
    void clear();

    // Typing of the author into a field (a box of the presentation information or of the
    // publish settings): a step named `text` from the value the field had before; typing into
    // the same field again within kTypingPauseMs joins it. `before` is the state before the
    // keystroke.
    void recordTyping(const QString& text, int field, const ProjectState& before);

signals:
    // A step was undone or redone: the project went from state `from` to state `to`. The parts
    // outside the project that follow it (the player's media, the template picker) catch up.
    void restored(const ProjectState& from, const ProjectState& to);

private:
    explicit ProjectHistory(Project& project);
    friend class SnapshotStep;
    void apply(const ProjectState& from, const ProjectState& to);
    void modifiedChanged(bool modified);

    Project& m_project;
    QUndoStack m_stack;
    int m_depth = 0;
    QString m_text;
    int m_mergeId = -1;
    ProjectState m_before;
    ProjectState m_last; // the state captured last, whose unchanged lists the next capture shares
    bool m_syncing = false; // the project's modified state is being set from the stack
    udtPresenterInfo m_info; // the presentation information as last seen
    udtPresenterInfo m_infoBefore;
};

// Marks one edit for as long as it lives (see ProjectHistory::beginEdit).
class EditStep {
public:
    EditStep(Project& project, const QString& text, int mergeId = -1);
    ~EditStep();
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

private:
    ProjectHistory& m_history;
};

} // namespace kalvio

#include "undo/ProjectHistory.h"

#include "model/Project.h"

#include <QElapsedTimer>
#include <QUndoCommand>
#include <iterator>
#include <utility>

namespace kalvio {

// One step: the project before and after an edit.
class SnapshotStep : public QUndoCommand {
public:
    SnapshotStep(ProjectHistory& history, const QString& text, ProjectState before, ProjectState after, int mergeId)
        : QUndoCommand(text)
        , m_history(history)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_mergeId(mergeId)
    {
        m_sinceLast.start();
    }

    void undo() override { m_history.apply(m_after, m_before); }
    void redo() override
    {
        // The edit itself made the project so when the step was pushed.
        if (std::exchange(m_pushing, false))
            return;
        m_history.apply(m_before, m_after);
    }
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const SnapshotStep*>(other);
        if (m_sinceLast.elapsed() > ProjectHistory::kTypingPauseMs)
            return false;
        m_after = next->m_after;
        m_sinceLast.start();
        // Typing that ends where it started leaves no step behind.
        if (m_after == m_before)
            setObsolete(true);
        return true;
    }

private:
    ProjectHistory& m_history;
    ProjectState m_before;
    ProjectState m_after;
    int m_mergeId;
    bool m_pushing = true;
    QElapsedTimer m_sinceLast;
};

namespace {

constexpr int kInfoFieldBase = 1000;

struct InfoField {
    QString udtPresenterInfo::*member;
    const char* text;
};
const InfoField kInfoFields[] = {
    {&udtPresenterInfo::strTitle, "Edit Title"},
    {&udtPresenterInfo::strPresenter, "Edit Presenter"},
    {&udtPresenterInfo::strLogoPath, "Edit Logo"},
    {&udtPresenterInfo::strIntro, "Edit Introduction"},
};

} // namespace

ProjectHistory& ProjectHistory::of(Project& project)
{
    if (auto* history = project.findChild<ProjectHistory*>(QString(), Qt::FindDirectChildrenOnly))
        return *history;
    return *new ProjectHistory(project);
}

ProjectHistory::ProjectHistory(Project& project)
    : QObject(&project)
    , m_project(project)
    , m_info(project.infoBoxes.values())
{
    m_stack.setUndoLimit(kUndoLimit);
    connect(&project, &Project::startedAfresh, this, &ProjectHistory::clear);
    connect(&m_stack, &QUndoStack::cleanChanged, this, [this](bool clean) {
        m_syncing = true;
        m_project.setModified(!clean);
        m_syncing = false;
    });
    connect(&m_project, &Project::modifiedChanged, this, &ProjectHistory::modifiedChanged);

    // Typing into the presentation boxes becomes a step here, rather than only marking the project
    // changed, so that it is one with the stack.
    disconnect(&m_project.infoBoxes, &PresentationInfoBoxes::edited, &m_project, nullptr);
    connect(&m_project.infoBoxes, &PresentationInfoBoxes::changed, this, [this] {
        m_infoBefore = m_info;
        m_info = m_project.infoBoxes.values();
    });
    connect(&m_project.infoBoxes, &PresentationInfoBoxes::edited, this, [this] {
        ProjectState before = CaptureProjectState(m_project, &m_last);
        before.presenterInfo = m_infoBefore;
        for (size_t i = 0; i < std::size(kInfoFields); ++i) {
            const InfoField& f = kInfoFields[i];
            if (m_infoBefore.*f.member != m_info.*f.member) {
                recordTyping(QString::fromLatin1(f.text), kInfoFieldBase + static_cast<int>(i), before);
                return;
            }
        }
    });
}

ProjectHistory::~ProjectHistory()
{
    // The project is being taken down around the history: the steps go without telling anyone.
    m_stack.blockSignals(true);
}

void ProjectHistory::modifiedChanged(bool modified)
{
    if (m_syncing)
        return;
    if (!modified) {
        // Saved: this step is the one the file holds.
        m_stack.setClean();
    } else if (m_depth == 0) {
        // Changed outside any step (a recovered copy, a change that has no step): no undo brings
        // back what the file holds.
        m_stack.resetClean();
    }
}

void ProjectHistory::beginEdit(const QString& text, int mergeId)
{
    if (m_depth++ > 0)
        return;
    m_text = text;
    m_mergeId = mergeId;
    m_before = CaptureProjectState(m_project, &m_last);
}

void ProjectHistory::endEdit()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    ++m_depth; // the project's modified state set by the push belongs to the step
    record(m_text, m_before, m_mergeId);
    --m_depth;
    m_before = {};
}

void ProjectHistory::record(const QString& text, const ProjectState& before, int mergeId)
{
    ProjectState after = CaptureProjectState(m_project, &before);
    if (after == before)
        return;
    m_last = after;
    ++m_depth;
    m_stack.push(new SnapshotStep(*this, text, before, std::move(after), mergeId));
    // An edit may end without the controller marking the project changed; the step says it is.
    m_project.setModified(!m_stack.isClean());
    --m_depth;
}

void ProjectHistory::recordTyping(const QString& text, int field, const ProjectState& before)
{
    record(text, before, field);
}

void ProjectHistory::clear()
{
    m_stack.clear();
    m_last = {};
    m_info = m_project.infoBoxes.values();
}

void ProjectHistory::apply(const ProjectState& from, const ProjectState& to)
{
    ++m_depth;
    RestoreProjectState(m_project, to);
    m_info = m_project.infoBoxes.values();
    --m_depth;
    emit restored(from, to);
}

EditStep::EditStep(Project& project, const QString& text, int mergeId)
    : m_history(ProjectHistory::of(project))
{
    m_history.beginEdit(text, mergeId);
}

EditStep::~EditStep()
{
    m_history.endEdit();
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_ProjectHistory.cpp"

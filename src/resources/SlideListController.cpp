/*
 * Keeps the slide list's buttons, the display of the selected entry, reordering, deletion and the
 * start of a drag in step with the project and the timeline session. Every change of the list's
 * current row runs ShowSlideEntry, which first updates the button states, then asks displayFor how
 * the selected item shows and hands that to the SlideView. Moves swap the intListNum of two items
 * together with their model rows, so items and rows keep matching. Edits run under an EditStep and
 * mark the project modified. m_mouseDown and m_dragging track a press and a drag from the list
 * towards the timeline.
 */
#include "resources/SlideListController.h"

#include "model/FileTypes.h"
#include "model/Project.h"
#include "undo/ProjectHistory.h"
#include "resources/SlideView.h"
#include "timeline/TimelineSession.h"
#include "util/FileHelpers.h"
#include "util/Prompter.h"

#include <QTimer>

namespace kalvio {

namespace {

bool endsWithNoCase(const QString& text, const QString& tail)
{
    return text.endsWith(tail, Qt::CaseInsensitive);
}

} // namespace

SlideListController::SlideListController(Project& project, Prompter& prompter, TimelineSession& session,
                                         QString programDir, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_prompter(prompter)
    , m_session(session)
    , m_programDir(std::move(programDir))
{
    cmdListUp.setObjectName(QStringLiteral("cmdListUp"));
    cmdListUp.setToolTip(QStringLiteral("Move Up"));
    cmdListDown.setObjectName(QStringLiteral("cmdListDown"));
    cmdListDown.setToolTip(QStringLiteral("Move Down"));
    cmdListDelete.setObjectName(QStringLiteral("cmdListDelete"));
    cmdListDelete.setToolTip(QStringLiteral("Delete"));
    cmdListEdit.setObjectName(QStringLiteral("cmdListEdit"));
    cmdListEdit.setText(QStringLiteral("&Edit"));
    cmdListEdit.setToolTip(QStringLiteral("Edit"));
    // Disabled until a selection has shown an entry.
    for (QAction* a : {&cmdListUp, &cmdListDown, &cmdListDelete})
        a->setEnabled(false);
    connect(&cmdListUp, &QAction::triggered, this, &SlideListController::MoveUp);
    connect(&cmdListDown, &QAction::triggered, this, &SlideListController::MoveDown);
    connect(&cmdListDelete, &QAction::triggered, this, &SlideListController::Delete);
    connect(&cmdListEdit, &QAction::triggered, this, &SlideListController::Edit);
    // The view follows every current-row change, whether a click, a move or a double click made
    // it.
    connect(&m_project.slideList, &SlideListModel::currentRowChanged, this, &SlideListController::ShowSlideEntry);
    // While the media plays the list is neither reordered nor shortened.
    connect(&m_session.bridge, &PlayerBridge::slideListButtonsEnabled, this, [this](bool enabled) {
        for (QAction* a : {&cmdListUp, &cmdListDown, &cmdListDelete})
            a->setEnabled(enabled);
    });
}

QString SlideListController::logoPicture() const
{
    return m_programDir + QStringLiteral("/shares/pptlogo.jpg");
}

QString SlideListController::dragIcon() const
{
    return m_programDir + QStringLiteral("/shares/drag.ico");
}

clsSlideSyn* SlideListController::selectedItem() const
{
    const int row = m_project.slideList.currentRow();
    // Rows are matched to items by intListNum; a row without a matching item gives nullptr and
    // shows nothing.
    return row < 0 ? nullptr : m_project.colSlideSyn.findByListNum(static_cast<qint16>(row));
}

void SlideListController::updateButtons()
{
    // A player that has not reported a state yet plays nothing: the buttons follow the selection
    // from the start. (The player host reports nothing for the background picture it shows while
    // the project has no media, so waiting for a report would leave them disabled until media
    // comes.)
    if (m_session.bridge.blnPlayerReady() && m_session.bridge.strPlayState() == QLatin1String("Playing")) {
        m_session.cmdNext.setEnabled(true);
        return;
    }
    const SlideListModel& list = m_project.slideList;
    const int row = list.currentRow();
    // Example: with 3 rows and row 2 selected, Delete and Up are enabled and Down is not. With no
    // selection (row -1), Up and Down are disabled, while Delete stays enabled as long as rows
    // exist.
    cmdListDelete.setEnabled(list.count() > 0);
    cmdListUp.setEnabled(row > 0);
    cmdListDown.setEnabled(row >= 0 && row != list.count() - 1);
}

// Cases are tried in order. An existing image item, or an existing slide (intPPTNum of at least 1)
// when the format is gif or jpg, shows as a picture. An existing slide whose name ends in neither
// htm nor png opens as a page file, and an existing htm or png slide goes into a frame page.
// Existing HTML or Flash items, and URL items with or without a file, go into the program's frame
// page; everything else gives None. Example: under the format "PNG", slide 3 with an existing
// "Slide3.png" goes into the program's frame page.
SlideDisplay SlideListController::displayFor(const clsSlideSyn& item) const
{
    const QString& file = item.strSynFile;
    const qint16 kind = item.intPPTNum;
    const bool exists = FileExists(file);
    const QString format = m_project.strSavePptAs.toLower();
    const bool pictureFormat = format == QLatin1String("gif") || format == QLatin1String("jpg");
    if (exists && (kind == KindImage || (kind >= 1 && pictureFormat)))
        return {SlideDisplay::Action::Picture, file, {}};
    // For a page, the frame page is strDataDir with strConvertStamp appended directly and then
    // "/ppttop.htm".
    if (kind >= 1 && exists) {
        const bool page = endsWithNoCase(file, QStringLiteral("htm"));
        if (!page && !endsWithNoCase(file, QStringLiteral("png")))
            return {SlideDisplay::Action::PageFile, file, {}};
        // A slide page lives beside the frame page of its own export; a slide picture shows in the
        // program's frame page.
        const QString framePage = page ? m_project.udtProjectPaths_.strDataDir + m_project.strConvertStamp
                                             + QStringLiteral("/ppttop.htm")
                                       : m_programDir + QStringLiteral("/shares/ppttop.htm");
        return {SlideDisplay::Action::SlideFrame, file, framePage};
    }
    if (((kind == KindHtml || kind == KindFlash) && exists) || kind == KindUrl)
        return {SlideDisplay::Action::SlideFrame, file, m_programDir + QStringLiteral("/shares/ppttop.htm")};
    return {};
}

void SlideListController::ShowSlideEntry()
{
    updateButtons();
    const clsSlideSyn* item = selectedItem();
    // Without an item or a view, only the buttons change.
    if (!item || !m_view)
        return;
    const SlideDisplay display = displayFor(*item);
    switch (display.action) {
    case SlideDisplay::Action::Picture:
        m_view->showPictureEntry(display.target);
        break;
    case SlideDisplay::Action::PageFile:
        m_view->showPageFile(display.target);
        break;
    case SlideDisplay::Action::SlideFrame:
        m_view->showInSlideFrame(display.target, display.framePage);
        break;
    case SlideDisplay::Action::None:
        break;
    }
}

// step is -1 or +1. With no selection, or with a target before row 0 or past the last row, nothing
// changes and the project is not marked modified.
void SlideListController::move(int step)
{
    SlideListModel& list = m_project.slideList;
    const int s = list.currentRow();
    const int t = s + step;
    if (s < 0 || t < 0 || t >= list.count())
        return;
    // The item of row s is found before the neighbour takes that number.
    clsSlideSyn* moving = m_project.colSlideSyn.findByListNum(static_cast<qint16>(s));
    // A row without an item has nothing to renumber, but the two model rows still swap.
    if (clsSlideSyn* neighbour = m_project.colSlideSyn.findByListNum(static_cast<qint16>(t)))
        neighbour->intListNum = static_cast<qint16>(s);
    if (moving)
        moving->intListNum = static_cast<qint16>(t);
    list.swapRows(s, t);
    list.setCurrentRow(t);
    m_project.setModified(true);
}

void SlideListController::MoveUp()
{
    const EditStep step(m_project, QStringLiteral("Move Up"));
    move(-1);
}

void SlideListController::MoveDown()
{
    const EditStep step(m_project, QStringLiteral("Move Down"));
    move(+1);
}

// The EditStep is opened even when nothing is selected and only the prompt appears.
void SlideListController::Delete()
{
    const EditStep step(m_project, QStringLiteral("Delete"));
    SlideListModel& list = m_project.slideList;
    const int row = list.currentRow();
    if (row < 0) {
        m_prompter.message(noSelectionMessage(), PromptButtons::Ok, PromptIcon::None);
        return;
    }
    // When the removal leaves the list empty and the logo file exists, the view falls back to the
    // logo picture.
    m_session.syncList.RemoveSlideListEntry(row);
    if (list.count() == 0 && FileExists(logoPicture()) && m_view)
        m_view->showPicture(logoPicture());
    m_project.setModified(true);
}

// Nothing happens without a selection or an editor, though the EditStep is still opened.
void SlideListController::Edit()
{
    const EditStep step(m_project, QStringLiteral("Edit Content"));
    const int row = m_project.slideList.currentRow();
    if (row >= 0 && m_contentEditor)
        m_contentEditor(row);
}

// Example: with rows 0 to 2, row 1 becomes row 2 and row 2 stays. With no selection (-1) in a
// non-empty list, row 0 is selected; an empty list keeps -1.
void SlideListController::listDoubleClicked()
{
    const EditStep step(m_project, SyncCommands::synchronizeStep());
    SlideListModel& list = m_project.slideList;
    m_session.commands.ListImgSyn();
    if (list.currentRow() != list.count() - 1)
        list.setCurrentRow(list.currentRow() + 1);
    m_project.setModified(true);
}

// Unlike the list's double click, the selection advances only while the bridge reports "Playing".
void SlideListController::viewDoubleClicked()
{
    const EditStep step(m_project, SyncCommands::synchronizeStep());
    SlideListModel& list = m_project.slideList;
    m_session.commands.ListImgSyn();
    if (m_session.bridge.strPlayState() == QLatin1String("Playing") && list.currentRow() != list.count() - 1)
        list.setCurrentRow(list.currentRow() + 1);
    m_project.setModified(true);
}

void SlideListController::showFramePage(const QString& framePage)
{
    // Without a view, neither the frame page nor the deferred slide is shown.
    if (!m_view)
        return;
    m_view->showFramePage(framePage);
    // The conversion selects its first slide next, which shows it in the new frame page. When that
    // row was selected already the selection does not change: show it once the conversion is done.
    QTimer::singleShot(0, this, &SlideListController::ShowSlideEntry);
}

void SlideListController::mousePressed()
{
    m_mouseDown = true;
}

void SlideListController::mouseReleased()
{
    m_mouseDown = false;
}

// Every move after a press clears m_mouseDown, so only the first move can start a drag. The
// buttons must be exactly the right button, while Ctrl counts with any buttons as long as Shift,
// Alt and Meta are up; other modifier flags are masked out.
bool SlideListController::mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (!m_mouseDown)
        return false;
    m_mouseDown = false;
    const Qt::KeyboardModifiers keys =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (buttons == Qt::RightButton || keys == Qt::ControlModifier) {
        m_dragging = true;
        return true;
    }
    return false;
}

void SlideListController::dragFinished()
{
    m_dragging = false;
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_SlideListController.cpp"

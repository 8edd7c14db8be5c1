#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <functional>

namespace kalvio {

class Project;
class clsSlideSyn;

// The synchronization list LvwContent and its outline: rows are found by their time text, the
// level buttons follow the selected row, and slides leave the list and the timeline through here.
class SyncListController : public QObject {
    Q_OBJECT
public:
    explicit SyncListController(Project& project, QObject* parent = nullptr);

    // The "Contents" text of a topic at an outline level (4 spaces at level 2, 8 at level 3).
    static QString captionFor(const QString& topic, int level);

    void SortSyncList();
    // The first item, in collection order, whose time equals the parsed time text; null if none.
    clsSlideSyn* FindSyncItemByTime(const QString& timeText) const;
    // The first row whose time text parses to the item's time; -1 when none.
    int rowOfItem(const clsSlideSyn& item) const;

    void NormalizeLevels();
    // Runs on every change of the current row, and when the list gets the focus or is clicked.
    void UpdateLevelButtons();
    void Promote();
    void Demote();
    void Edit();
    void Delete();
    void RemoveSlideListEntry(int n);
    void RemoveAllSlides();

    // The content dialog opened by Edit for the selected row (the window's synchronization part sets it).
    void setContentEditor(std::function<void(int row)> editor) { m_contentEditor = std::move(editor); }

    QAction cmdDemote;   // ">>"
    QAction cmdPromote;  // "<<"
    QAction cmdLvwEdit;  // "&Edit"
    QAction cmdLvwDel;   // delete

signals:
    // Promote and Demote hand the focus back to the list.
    void focusListRequested();

private:
    void hideMarkerOf(const clsSlideSyn& item);

    Project& m_project;
    std::function<void(int)> m_contentEditor;
};

} // namespace kalvio

#pragma once

#include "model/PresentationInfoBoxes.h"
#include "model/PublishPanelState.h"
#include "model/Records.h"
#include "model/ResourceTreeModel.h"
#include "model/SlideListModel.h"
#include "model/SlideSynCollection.h"
#include "model/SyncListModel.h"
#include "model/TimelineMarkers.h"

#include <QObject>
#include <QVector>

namespace kalvio {

// The open project: the collection of items, the global records, the variables of the main window
// and the models of the lists that show them. One object for the whole run, passed by reference.
class Project : public QObject {
    Q_OBJECT
public:
    static QString applicationTitle() { return QStringLiteral("Kalvio"); }
    static QString untitledFile() { return QStringLiteral("Untitled.nct"); }

    explicit Project(QObject* parent = nullptr);

    // The items and records.
    SlideSynCollection colSlideSyn;
    udtPresenterInfo udtPresenterInfo_;
    udtWebPublish udtWebPublish_;
    udtMediaPublish udtMediaPublish_;
    udtProjectPaths udtProjectPaths_;
    udtTemplateInfo udtTemplateInfo_;

    // Globals of the model.
    QString strProjectFile = untitledFile();
    QString strSavePptAs = QStringLiteral("htm");
    bool blnWindowsMedia = true;
    QString strWorkRoot;
    qint32 lngNodeKey = 0;
    QString strConvertStamp;

    // Synchronization records of the file read last that found no item, in file order.
    QVector<KeptSyncRecord> keptSyncRecords;
    // The file read last held nothing that was recognised as a project: saving over it asks first.
    bool projectFileUnrecognised = false;

    // Variables of the main window.
    QString strMediaFile;
    QString strCurTemplate;

    // The views of the model.
    SlideListModel slideList;
    SyncListModel syncList;
    ResourceTreeModel resourceTree;
    TimelineMarkers markers;
    PresentationInfoBoxes infoBoxes;
    PublishPanelState publishPanel;

    bool blnModified() const { return m_modified; }
    void setModified(bool modified);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // Caption for a project file: its file name + "-" + the application title. Bytes of the name
    // that are no text show as the replacement character.
    static QString captionFor(const QString& projectFile);

    // Raises the node counter and returns the key of the next material entry ("Tvw" + counter).
    QString nextNodeKey();

    // The project starts afresh, new or just read: nothing done before can be undone into it.
    void startAfresh() { emit startedAfresh(); }

signals:
    void modifiedChanged(bool modified);
    void captionChanged(const QString& caption);
    void startedAfresh();

private:
    bool m_modified = false;
    QString m_caption = captionFor(untitledFile());
};

} // namespace kalvio

/*
 * Makes a window accept drops of local files by filtering its drag and drop events, and hands each
 * dropped file path to the import callback. Drags that carry no local file go on to normal
 * handling. The filter is a child of the window and is destroyed with it.
 */
#include "ui/FileDropFilter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace kalvio {

FileDropFilter::FileDropFilter(QWidget* window, Import import)
    : QObject(window)
    , m_import(std::move(import))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QStringList FileDropFilter::localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // URLs that are not files, such as web links, are skipped, so a mixed drop imports only
        // the local files.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url.toLocalFile());
    }
    return files;
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Drags without a local file are not accepted here, so the window shows no copy cursor for
        // them.
        if (localFiles(drag->mimeData()).isEmpty())
            return QObject::eventFilter(watched, event);
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = localFiles(drop->mimeData());
        if (files.isEmpty())
            return QObject::eventFilter(watched, event);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Imports run from the event loop after the drop handler returns. The file list is
        // captured by value.
        QTimer::singleShot(0, this, [this, files] {
            for (const QString& file : files)
                m_import(file);
        });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace kalvio

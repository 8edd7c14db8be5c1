#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;

namespace kalvio {

// Files dragged from the desktop's file manager onto a window: the drag is accepted when it
// carries at least one local file, and the dropped files are handed on one by one after the drop
// has ended (so the file manager is not kept waiting while a question or a conversion runs).
class FileDropFilter : public QObject {
    Q_OBJECT
public:
    using Import = std::function<void(const QString& path)>;
    FileDropFilter(QWidget* window, Import import);

    // The local files a drag carries, in its order.
    static QStringList localFiles(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Import m_import;
};

} // namespace kalvio

#pragma once

#include <QMainWindow>

class QListWidget;
class QTextBrowser;

namespace kalvio {

// The help window: the help pages of the shares folder, a list of topics beside them and the
// usual back, forward and contents buttons. One window serves every help entry.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // helpFolder: the folder holding the topic pages ("<program>/shares/help").
    explicit HelpWindow(QString helpFolder, QWidget* parent = nullptr);

    // Shows a topic such as "/introduction.htm". A missing page shows a note saying so.
    void showTopic(const QString& topic);
    QString currentTopic() const;
    QTextBrowser* browser() const { return m_browser; }

private:
    void syncTopicList();

    QString m_folder;
    QTextBrowser* m_browser = nullptr;
    QListWidget* m_topics = nullptr;
};

} // namespace kalvio

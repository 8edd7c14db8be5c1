/*
 * A reusable help window that shows HTML pages from a help folder in a QTextBrowser, beside a list
 * of fixed topics. Each list item stores the topic's name, which is its path relative to the
 * folder, and syncTopicList highlights whichever item matches the page now shown. Links are
 * resolved by the window itself: local files open in the browser and anything else goes to the
 * desktop. Back and forward follow the browser's history, and Contents returns to the
 * introduction.
 */
#include "ui/HelpWindow.h"

#include "shell/CommandArguments.h"
#include "ui/AppIcons.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace kalvio {

namespace {

// title is the text shown in the list. name returns the topic path that showTopic appends to the
// help folder.
struct Topic {
    const char* title;
    QString (*name)();
};

// The list shows the topics in this order.
const Topic kTopics[] = {
    {"Getting started", &HelpTopic::introduction},
    {"Synchronizing slides to video", &HelpTopic::synchronize},
    {"Publishing a presentation", &HelpTopic::publish},
};

} // namespace

HelpWindow::HelpWindow(QString helpFolder, QWidget* parent)
    : QMainWindow(parent, Qt::Window)
    , m_folder(std::move(helpFolder))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Kalvio Help"));
    setWindowIcon(AppIcons::application());
    // Closing only hides the window, so the same instance, with its history, serves every later
    // help request.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_topics = new QListWidget(this);
    m_topics->setObjectName(QStringLiteral("lstTopics"));
    for (const Topic& t : kTopics) {
        auto* item = new QListWidgetItem(QString::fromLatin1(t.title), m_topics);
        // syncTopicList compares this stored name with currentTopic(), so it must have the same
        // form, with a leading separator relative to the folder.
        item->setData(Qt::UserRole, t.name());
    }
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    // With automatic link handling off, every click goes through anchorClicked and the choice
    // between local and external links below.
    m_browser->setOpenLinks(false);
    // Relative images and style sheets of a page are also looked up in the help folder.
    m_browser->setSearchPaths({m_folder});
    // Pages of ours open here; addresses on the web open in the desktop's browser.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Relative links are resolved against the page now shown, so "publish.htm" clicked inside
        // ".../help/introduction.htm" opens ".../help/publish.htm".
        const QUrl target = m_browser->source().resolved(url);
        if (target.isLocalFile())
            m_browser->setSource(target);
        else
            QDesktopServices::openUrl(target);
    });
    // Navigation by link, back or forward changes the source without touching the list, so the
    // highlight is brought up to date on every source change.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::syncTopicList);
    connect(m_topics, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });
    // Clicks and activation both open the topic, so a single click is enough as well as Enter or a
    // double click.
    connect(m_topics, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });

    auto* split = new QSplitter(this);
    split->addWidget(m_topics);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 1);
    // The list starts 200 pixels wide and the browser 600, and the stretch factor gives any extra
    // width to the browser.
    split->setSizes({200, 600});
    setCentralWidget(split);

    auto* bar = addToolBar(QStringLiteral("Help"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = bar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("&Back"), m_browser, &QTextBrowser::backward);
    QAction* forward = bar->addAction(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral("&Forward"), m_browser, &QTextBrowser::forward);
    bar->addAction(AppIcons::button(QStringLiteral("help")), QStringLiteral("&Contents"), this,
                   [this] { showTopic(HelpTopic::introduction()); });
    // Both stay disabled until the browser reports history in that direction through the two
    // signals connected below.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    resize(860, 620);
}

void HelpWindow::showTopic(const QString& topic)
{
    // The folder and the topic are joined directly, so topics carry their own leading separator:
    // folder "/app/shares/help" and "/publish.htm" give "/app/shares/help/publish.htm".
    const QString path = m_folder + topic;
    if (QFileInfo::exists(path)) {
        m_browser->setSource(QUrl::fromLocalFile(path));
    } else {
        // The topic and folder are HTML-escaped, so characters such as "<" or "&" in a path appear
        // as text in the note.
        m_browser->setHtml(QStringLiteral("<h2>Help page missing</h2><p>The help page <b>%1</b> was not found in %2. "
                                          "Installing Kalvio again puts it back.</p>")
                               .arg(topic.toHtmlEscaped(), m_folder.toHtmlEscaped()));
    }
    // Called after both branches, so the list also follows when the note is shown instead of a
    // page.
    syncTopicList();
}

QString HelpWindow::currentTopic() const
{
    const QString file = m_browser->source().toLocalFile();
    // The folder prefix is cut off: "/app/shares/help/publish.htm" gives "/publish.htm". A file
    // outside the folder, or no file at all, gives "".
    return file.startsWith(m_folder) ? file.mid(m_folder.size()) : QString();
}

void HelpWindow::syncTopicList()
{
    const QString topic = currentTopic();
    // The first item whose stored name equals the current topic becomes current, and the loop
    // stops there.
    for (int i = 0; i < m_topics->count(); ++i) {
        if (m_topics->item(i)->data(Qt::UserRole).toString() == topic) {
            m_topics->setCurrentRow(i);
            return;
        }
    }
    // No match, including the empty topic of a missing page, leaves no item selected.
    m_topics->clearSelection();
}

} // namespace kalvio

/*
 * Builds the non-modal About dialog: icon, name, version, a short description and a hidden
 * system-information box with its button. Pressing the button lists the linked component versions
 * at once, with a placeholder line for LibreOffice. It then asks the probe for the LibreOffice
 * version on a QtConcurrent thread and rewrites the text when the QFutureWatcher reports the
 * result. The button stays disabled until then, so at most one query is pending.
 */
#include "ui/AboutWindow.h"

#include "shell/CommandLine.h"
#include "ui/AppIcons.h"
#include "platform/SystemInfo.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace kalvio {

AboutWindow::AboutWindow(const ComponentVersionProbe& versions, QWidget* parent)
    : QDialog(parent)
    , m_versions(versions)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Kalvio"));
    setModal(false);

    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::application().pixmap(96, 96));
    icon->setAlignment(Qt::AlignTop);

    auto* name = new QLabel(QStringLiteral("<h2 style='margin:0'>Kalvio</h2>"), this);
    name->setObjectName(QStringLiteral("lblTitle"));
    // section keeps only the second space-separated field of VersionText, so "name 1.2 extra"
    // shows as "1.2".
    auto* version = new QLabel(QStringLiteral("Version %1").arg(VersionText().section(QLatin1Char(' '), 1)), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* text = new QLabel(QStringLiteral("Authoring of synchronized web presentations: slides that change "
                                           "beside a video or audio at the moments you choose."),
                            this);
    text->setWordWrap(true);

    m_infoButton = new QPushButton(QStringLiteral("&System Info..."), this);
    m_infoButton->setObjectName(QStringLiteral("cmdSysInfo"));
    m_infoText = new QPlainTextEdit(this);
    m_infoText->setObjectName(QStringLiteral("txtSysInfo"));
    m_infoText->setReadOnly(true);
    m_infoText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The box stays hidden until it is asked for, so the dialog first opens at its small size.
    m_infoText->hide();
    connect(m_infoButton, &QPushButton::clicked, this, &AboutWindow::showSystemInfo);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->addButton(m_infoButton, QDialogButtonBox::ActionRole);
    // The Ok button only closes the window.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(text);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_infoText, 1);
    layout->addWidget(buttons);
    resize(460, 220);
}

void AboutWindow::showSystemInfo()
{
    QStringList lines;
    for (const SystemInfoLine& l : m_versions.linkedVersions())
        lines << QStringLiteral("%1: %2").arg(l.component, -20).arg(l.version);
    const QString linked = lines.join(QLatin1Char('\n'));
    m_infoText->setPlainText(linked + QStringLiteral("\n%1: looking...").arg(QStringLiteral("LibreOffice"), -20));
    m_infoText->show();
    m_infoButton->setEnabled(false);
    // The window only grows here, so a dialog the user has already made taller keeps its height.
    if (height() < 420)
        resize(width(), 420);

    // Starting LibreOffice takes seconds: ask it away from the window's thread.
    auto* watcher = new QFutureWatcher<QString>(this);
    // The QPointer becomes null if the box is destroyed before the result arrives, so the text is
    // set only while the box exists.
    QPointer<QPlainTextEdit> box = m_infoText;
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, linked, box] {
        // An empty answer from the probe is shown as "not found".
        const QString office = watcher->result();
        if (box)
            box->setPlainText(linked + QStringLiteral("\n%1: %2").arg(QStringLiteral("LibreOffice"), -20)
                                           .arg(office.isEmpty() ? QStringLiteral("not found") : office));
        // The connection's context is the dialog, so this lambda does not run after the dialog is
        // destroyed.
        m_infoButton->setEnabled(true);
        watcher->deleteLater();
    });
    // The watcher is parented to the dialog and deletes itself once its finished signal has been
    // handled.
    watcher->setFuture(QtConcurrent::run([probe = &m_versions] { return probe->libreOfficeVersion(); }));
}

} // namespace kalvio

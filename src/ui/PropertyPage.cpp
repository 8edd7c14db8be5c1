#include "model/Project.h"
#include "ui/AppIcons.h"
#include "shell/ControlNames.h"
#include "ui/TabPages.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <memory>

namespace kalvio {

namespace {

// The boxes keep line ends as CR LF, the form the pages and project files are written with; the
// edit boxes show plain line feeds.
QString toBoxText(const QString& text)
{
    QString t = text;
    return t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// What the author typed in a multi-line box: each paragraph end becomes CR LF, while no-break
// spaces and line separators stay as they are (the plain-text form would turn them into spaces
// and line feeds).
QString fromBoxText(const QPlainTextEdit* box)
{
    QString t = box->document()->toRawText();
    return t.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
}

// Only the author's typing goes back to the model: text the model puts into a box is shown, never
// read back, so a loaded project keeps its texts exactly and stays unmodified.
void bindLine(QLineEdit* box, PresentationInfoBoxes& boxes, QString udtPresenterInfo::*field)
{
    box->setText(boxes.values().*field);
    QObject::connect(box, &QLineEdit::textEdited, box, [&boxes, field](const QString& t) {
        boxes.typeInto(field, t);
    });
    QObject::connect(&boxes, &PresentationInfoBoxes::changed, box, [box, &boxes, field] {
        const QString t = boxes.values().*field;
        if (box->text() != t)
            box->setText(t);
    });
}

void bindText(QPlainTextEdit* box, PresentationInfoBoxes& boxes, QString udtPresenterInfo::*field)
{
    auto showing = std::make_shared<bool>(false);
    auto show = [box, &boxes, field, showing] {
        const QString t = toBoxText(boxes.values().*field);
        if (fromBoxText(box) == boxes.values().*field || box->toPlainText() == t)
            return;
        *showing = true;
        box->setPlainText(t);
        *showing = false;
    };
    show();
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, &boxes, field, showing] {
        if (!*showing)
            boxes.typeInto(field, fromBoxText(box));
    });
    QObject::connect(&boxes, &PresentationInfoBoxes::changed, box, show);
}

} // namespace

void BuildPropertyPage(QWidget* page, Project& project, MainActions& actions)
{
    auto* lvw = named(new QTreeView(page), ctl::LvwContent);
    lvw->setModel(&project.syncList);
    lvw->setRootIsDecorated(false);
    lvw->setAllColumnsShowFocus(true);
    lvw->setAlternatingRowColors(true);
    lvw->header()->setStretchLastSection(false);

    auto button = [page](const char* name, const char* caption, const char* tooltip) {
        auto* b = named(new QPushButton(QString::fromLatin1(caption), page), name);
        b->setToolTip(QString::fromLatin1(tooltip));
        return b;
    };
    button(ctl::cmdDemote, ">>", "Demote");
    button(ctl::cmdPromote, "<<", "Promote");
    button(ctl::cmdLvwEdit, "&Edit", "Edit");
    auto* del = named(new QToolButton(page), ctl::cmdLvwDel);
    del->setIcon(AppIcons::button(QStringLiteral("delete")));
    del->setToolTip(QStringLiteral("Delete"));

    auto* info = named(new QGroupBox(QStringLiteral("Presentation Info"), page), ctl::fraInfo);
    named(new QLabel(QStringLiteral("Topic"), info), ctl::lblTitle);
    named(new QLabel(QStringLiteral("Presenter"), info), ctl::lblPresenter);
    named(new QLabel(QStringLiteral("Logo"), info), ctl::lblLogo);
    named(new QLabel(QStringLiteral("Captions"), info), ctl::lblCaptions);
    named(new QLabel(QStringLiteral("Introduction"), info), ctl::lblIntro);
    PresentationInfoBoxes& boxes = project.infoBoxes;
    bindLine(named(new QLineEdit(info), ctl::strTitle), boxes, &udtPresenterInfo::strTitle);
    bindText(named(new QPlainTextEdit(info), ctl::strPresenter), boxes, &udtPresenterInfo::strPresenter);
    bindLine(named(new QLineEdit(info), ctl::strLogoPath), boxes, &udtPresenterInfo::strLogoPath);
    bindText(named(new QPlainTextEdit(info), ctl::strIntro), boxes, &udtPresenterInfo::strIntro);
    auto* browse = named(new QPushButton(QStringLiteral("&Browse"), info), ctl::cmdLogoBrowse);
    runsCommand(browse, actions, QStringLiteral("cmdLogoBrowse"));
    bindLine(named(new QLineEdit(info), ctl::strCaptionsPath), boxes, &udtPresenterInfo::strCaptionsPath);
    auto* captionsBrowse = named(new QPushButton(QStringLiteral("Br&owse"), info), ctl::cmdCaptionsBrowse);
    captionsBrowse->setToolTip(QStringLiteral("Choose a captions file (WebVTT or SubRip)"));
    runsCommand(captionsBrowse, actions, QStringLiteral("cmdCaptionsBrowse"));
}

} // namespace kalvio

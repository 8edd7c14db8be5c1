#include "model/Project.h"
#include "ui/AppIcons.h"
#include "shell/ControlNames.h"
#include "ui/TabPages.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

namespace kalvio {

namespace {

// The boxes keep line ends as CR LF, the form the pages and project files are written with; the
// edit boxes show plain line feeds.
QString toBoxText(const QString& text)
{
    QString t = text;
    return t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString fromBoxText(const QString& text)
{
    QString t = toBoxText(text);
    return t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void bindLine(QLineEdit* box, PresentationInfoBoxes& boxes, QString udtPresenterInfo::*field,
              void (PresentationInfoBoxes::*setter)(const QString&))
{
    box->setText(boxes.values().*field);
    QObject::connect(box, &QLineEdit::textChanged, box, [&boxes, setter](const QString& t) {
        (boxes.*setter)(t);
    });
    QObject::connect(&boxes, &PresentationInfoBoxes::changed, box, [box, &boxes, field] {
        const QString t = boxes.values().*field;
        if (box->text() != t)
            box->setText(t);
    });
}

void bindText(QPlainTextEdit* box, PresentationInfoBoxes& boxes, QString udtPresenterInfo::*field,
              void (PresentationInfoBoxes::*setter)(const QString&))
{
    box->setPlainText(toBoxText(boxes.values().*field));
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, &boxes, field, setter] {
        const QString t = fromBoxText(box->toPlainText());
        if (t != boxes.values().*field)
            (boxes.*setter)(t);
    });
    QObject::connect(&boxes, &PresentationInfoBoxes::changed, box, [box, &boxes, field] {
        const QString t = toBoxText(boxes.values().*field);
        if (box->toPlainText() != t)
            box->setPlainText(t);
    });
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
    named(new QLabel(QStringLiteral("Introduction"), info), ctl::lblIntro);
    PresentationInfoBoxes& boxes = project.infoBoxes;
    bindLine(named(new QLineEdit(info), ctl::strTitle), boxes, &udtPresenterInfo::strTitle, &PresentationInfoBoxes::setTitle);
    bindText(named(new QPlainTextEdit(info), ctl::strPresenter), boxes, &udtPresenterInfo::strPresenter,
             &PresentationInfoBoxes::setPresenter);
    bindLine(named(new QLineEdit(info), ctl::strLogoPath), boxes, &udtPresenterInfo::strLogoPath, &PresentationInfoBoxes::setLogoPath);
    bindText(named(new QPlainTextEdit(info), ctl::strIntro), boxes, &udtPresenterInfo::strIntro, &PresentationInfoBoxes::setIntro);
    auto* browse = named(new QPushButton(QStringLiteral("&Browse"), info), ctl::cmdLogoBrowse);
    runsCommand(browse, actions, QStringLiteral("cmdLogoBrowse"));
}

} // namespace kalvio

/*
 * Wraps BatchImportForm in a modal dialog. The form holds the folder path and does the browsing
 * and importing; the dialog copies the path between the line edit and the form's txtFilePath.
 * Browse pushes the form's path into the box afterwards. OK pushes the box's text into the form
 * first, so a typed path is used. The window size is fixed.
 */
#include "ui/BatchImportDialog.h"

#include "ui/Twips.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace kalvio {

BatchImportDialog::BatchImportDialog(Project& project, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_form(project, prompter)
{
    setObjectName(QStringLiteral("frmBatchImport"));
    // The caption and info text come from the form's static strings.
    setWindowTitle(BatchImportForm::caption());
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // The picture is the style's standard information icon at 32x32, so it follows the platform
    // style.
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* info = new QLabel(BatchImportForm::infoText(), this);
    info->setObjectName(QStringLiteral("Label1"));
    info->setWordWrap(true);
    auto* label = new QLabel(QStringLiteral("Source Folder"), this);
    label->setObjectName(QStringLiteral("Label2"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtFilePath"));
    label->setBuddy(m_path);
    auto* browse = new QPushButton(QStringLiteral("&Browse"), this);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0, Qt::AlignTop);
    grid->addWidget(info, 0, 1, 1, 2);
    grid->addWidget(label, 1, 1, 1, 2);
    grid->addWidget(m_path, 2, 1);
    grid->addWidget(browse, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 1, 1, 2);

    connect(browse, &QPushButton::clicked, this, &BatchImportDialog::cmdBrowse_Click);
    connect(ok, &QPushButton::clicked, this, &BatchImportDialog::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Fixed border: 4590 x 2055 twips, or what the texts of this platform need when that is more.
    const QSize designed(twipsToPixels(4590, this), twipsToPixels(2055, this));
    setFixedSize(designed.expandedTo(sizeHint()));
}

void BatchImportDialog::cmdBrowse_Click()
{
    // Text typed into the box is not passed to the form before browsing; afterwards the box shows
    // whatever path the form holds.
    m_form.cmdBrowse_Click();
    m_path->setText(m_form.txtFilePath);
}

void BatchImportDialog::cmdOK_Click()
{
    m_form.txtFilePath = m_path->text();
    // A false result keeps the dialog open and returns focus to the path box so the author can
    // correct it.
    if (m_form.cmdOK_Click())
        accept();
    else
        m_path->setFocus();
}

} // namespace kalvio

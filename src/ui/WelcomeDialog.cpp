/*
 * A fixed-size modal tool window shown at start-up. It offers a new blank project or a recent one
 * from the list filled from WelcomeController's rows, plus a check box and OK/Cancel buttons. The
 * recent-file list starts disabled, and a click on "Open an existing project" enables it and gives
 * it focus. OK and a double-click on a row both hide the dialog, pass the choice and the row index
 * to the controller, and then accept. Cancel only rejects, without calling the controller. The
 * controller is a member and is built from the project, settings and file services passed in.
 */
#include "ui/WelcomeDialog.h"

#include "ui/Twips.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kalvio {

namespace {

// The banner across the top: the program's name on a blue band.
QPixmap bannerPixmap(int width, int height)
{
    // The pixmap is not cleared first; the gradient fill covers every pixel before the text is
    // drawn.
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, QColor(0x1f, 0x3c, 0x88));
    gradient.setColorAt(1, QColor(0x5b, 0x8d, 0xd9));
    painter.fillRect(pixmap.rect(), gradient);
    QFont font = painter.font();
    // The text is half the banner's height but at least 12 pixels, and it starts 12 pixels in from
    // the left.
    font.setPixelSize(std::max(12, height / 2));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Kalvio"));
    return pixmap;
}

} // namespace

WelcomeDialog::WelcomeDialog(Project& project, SettingsStore& settings, ProjectFileServices& files, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_controller(project, settings, files)
{
    setObjectName(QStringLiteral("frmLoadProject"));
    setWindowTitle(QStringLiteral("Kalvio"));
    setModal(true);
    // At 96 dpi, 5430 × 4485 twips is 362 × 299 pixels.
    setFixedSize(twipsToPixels(5430, this), twipsToPixels(4485, this));

    auto* layout = new QVBoxLayout(this);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    // The width is read after setFixedSize, so the banner follows the fixed width. Its height of
    // 600 twips is 40 pixels at 96 dpi.
    image->setPixmap(bannerPixmap(width() - 24, twipsToPixels(600, this)));
    layout->addWidget(image);

    auto* label = new QLabel(QStringLiteral("How do you want to create your presentation"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);

    m_optBlank = new QRadioButton(QStringLiteral("Create a new blank project"), this);
    m_optBlank->setObjectName(QStringLiteral("OptBlank"));
    m_optBlank->setChecked(true);
    layout->addWidget(m_optBlank);
    m_optExisting = new QRadioButton(QStringLiteral("Open an existing project"), this);
    m_optExisting->setObjectName(QStringLiteral("OptExisting"));
    layout->addWidget(m_optExisting);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LvwRecent"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Directory")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEnabled(false);
    for (const WelcomeController::Row& row : m_controller.rows())
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{row.file, row.directory}));
    // Selecting the first row means OK with "existing" chosen already has a row. With no rows
    // there is no current item, and onOk passes -1.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(m_list, 1);

    m_chkStart = new QCheckBox(QStringLiteral("Do not show up this dialog at startup"), this);
    m_chkStart->setObjectName(QStringLiteral("chkStart"));
    layout->addWidget(m_chkStart);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_optExisting, &QRadioButton::clicked, this, [this] {
        m_list->setEnabled(true);
        m_list->setFocus();
    });
    connect(m_ok, &QPushButton::clicked, this, &WelcomeDialog::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A disabled list receives no mouse input, so this fires only after the list has been enabled.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { onDoubleClick(item); });
}

int WelcomeDialog::exec()
{
    if (QWidget* owner = parentWidget()) {
        QRect r = rect();
        // The dialog's own rectangle is centred on the owner's frame, including the title bar.
        r.moveCenter(owner->frameGeometry().center());
        move(r.topLeft());
    }
    return QDialog::exec();
}

WelcomeController::Choice WelcomeDialog::choice() const
{
    return m_optExisting->isChecked() ? WelcomeController::Choice::Existing : WelcomeController::Choice::Blank;
}

void WelcomeDialog::onOk()
{
    // The index is -1 when the list has no current item.
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    // The dialog is out of the way while the project is read.
    hide();
    // The check box state goes to the controller only on OK; a double-click does not pass it.
    m_controller.ok(choice(), row, m_chkStart->isChecked());
    accept();
}

void WelcomeDialog::onDoubleClick(QTreeWidgetItem* item)
{
    hide();
    // The row is the double-clicked item's, even if the current item differs.
    m_controller.doubleClick(choice(), m_list->indexOfTopLevelItem(item));
    accept();
}

} // namespace kalvio

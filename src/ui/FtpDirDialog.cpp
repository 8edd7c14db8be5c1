/*
 * A modal tool dialog that shows the folder tree model of an FtpFolderBrowser and forwards every
 * button press, tree click, double click and path edit to the browser's handler methods. Tree
 * indexes are mapped back from the image proxy to the browser's own model before they are handed
 * over. The browser's changed signal refreshes the path box and the button states, and its
 * closeRequested signal rejects the dialog. Both done() and the destructor call Form_Unload, and
 * the m_unloaded flag makes it run at most once for the dialog.
 */
#include "ui/FtpDirDialog.h"

#include "publish/FtpFolderBrowser.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace kalvio {

namespace {

// The images of the tree: "root" for the server, "open" and "closed" for folders.
class FolderImages : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The image name the browser stores in ImageRole chooses a standard style icon. Any name other
    // than the three listed, including an empty one, falls back to the file icon.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DecorationRole)
            return QIdentityProxyModel::data(index, role);
        const QString image = QIdentityProxyModel::data(index, FtpFolderBrowser::ImageRole).toString();
        QStyle* style = QApplication::style();
        if (image == QLatin1String("root"))
            return style->standardIcon(QStyle::SP_DriveNetIcon);
        if (image == QLatin1String("open"))
            return style->standardIcon(QStyle::SP_DirOpenIcon);
        if (image == QLatin1String("closed"))
            return style->standardIcon(QStyle::SP_DirClosedIcon);
        // Reached for any image name not matched above, for example a row whose ImageRole holds no
        // string.
        return style->standardIcon(QStyle::SP_FileIcon);
    }
};

} // namespace

FtpDirDialog::FtpDirDialog(FtpFolderBrowser& browser, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_browser(browser)
{
    setObjectName(QStringLiteral("frmFTPDir"));
    setWindowTitle(QStringLiteral("Upload Directory Browser"));
    // Being modal means the caller's exec() blocks until OK, Cancel, the close box or
    // closeRequested ends the dialog.
    setModal(true);

    auto* heading = new QLabel(QStringLiteral("Select upload directory:"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    // A double click opens or closes a folder through the browser, which lists it first.
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* images = new FolderImages(this);
    images->setSourceModel(m_browser.TreeView1());
    m_tree->setModel(images);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtFtpDir"));
    m_connect = new QPushButton(QStringLiteral("Connect"), this);
    m_connect->setObjectName(QStringLiteral("cmdConnect"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_newFolder = new QPushButton(QStringLiteral("New Folder"), this);
    m_newFolder->setObjectName(QStringLiteral("cmdNewFolder"));
    m_newFolder->setToolTip(QStringLiteral("Make a folder in the selected folder on the server"));
    // No button becomes the default, so pressing Enter in the path box presses none of them and
    // the typed path is not sent to Connect or OK by accident.
    m_newFolder->setAutoDefault(false);
    m_connect->setAutoDefault(false);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_connect);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_tree, 1);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_newFolder);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);
    // The size is given in twips and converted for this widget's screen: 4290 by 5070 twips, which
    // comes to 286 by 338 pixels at 15 twips per pixel.
    setFixedSize(twipsToPixels(4290, this), twipsToPixels(5070, this));

    // Every index handed to the browser goes through this lambda, because the browser knows only
    // its own model and not the image proxy.
    auto sourceIndex = [images](const QModelIndex& index) { return images->mapToSource(index); };
    connect(m_connect, &QPushButton::clicked, this, [this] { m_browser.cmdConnect_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { m_browser.cmdOK_Click(); });
    connect(m_newFolder, &QPushButton::clicked, this, [this, sourceIndex] {
        m_browser.cmdNewFolder_Click(sourceIndex(m_tree->currentIndex()));
    });
    connect(cancel, &QPushButton::clicked, this, [this] { m_browser.cmdCancel_Click(); });
    connect(m_tree, &QTreeView::clicked, this, [this, sourceIndex](const QModelIndex& index) {
        m_browser.TreeView1_Click(sourceIndex(index));
    });
    connect(m_tree, &QTreeView::doubleClicked, this, [this, sourceIndex, images](const QModelIndex& index) {
        // The browser may list the folder and insert rows while it handles the double click, which
        // would leave a plain index stale. The persistent index follows the row through that
        // change.
        const QPersistentModelIndex kept(index);
        m_browser.TreeView1_DblClick(sourceIndex(index));
        // Afterwards the folder is shown open only if it now has children. A folder that lists
        // empty stays closed, as does one the browser closed.
        if (kept.isValid())
            m_tree->setExpanded(kept, images->rowCount(kept) > 0);
    });
    // textEdited fires only for the user's typing, not for the setText in refresh, so a refresh is
    // not echoed back to the browser.
    connect(m_path, &QLineEdit::textEdited, this, [this](const QString& text) { m_browser.setTxtFtpDir(text); });
    connect(&m_browser, &FtpFolderBrowser::changed, this, &FtpDirDialog::refresh);
    connect(&m_browser, &FtpFolderBrowser::closeRequested, this, [this] { reject(); });
    // The root shows its folders at once.
    connect(images, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        // Rows inserted at the top level, as when the server entry appears, open the first row.
        // Rows inserted under a folder open that folder.
        if (!parent.isValid())
            m_tree->expand(m_tree->model()->index(0, 0));
        else
            m_tree->expand(parent);
        // Any inserted row means there is a folder to create a new folder in.
        m_newFolder->setEnabled(true);
    });
    connect(images, &QAbstractItemModel::modelReset, this, [this] { m_newFolder->setEnabled(false); });
    // After a removal, New Folder stays enabled only while the browser's model still has top-level
    // rows. A reset always disables it.
    connect(images, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_newFolder->setEnabled(m_browser.TreeView1()->rowCount() > 0);
    });
    // Sets the path box and the button states from the browser before the dialog first shows.
    refresh();
}

FtpDirDialog::~FtpDirDialog()
{
    // Covers a dialog destroyed without ever passing through done(), so the browser's session
    // still ends.
    if (!m_unloaded)
        m_browser.Form_Unload();
}

void FtpDirDialog::refresh()
{
    // Comparing first avoids a setText that would move the cursor while the user is typing the
    // same text.
    if (m_path->text() != m_browser.txtFtpDir())
        m_path->setText(m_browser.txtFtpDir());
    m_connect->setEnabled(m_browser.cmdConnectEnabled());
    m_newFolder->setEnabled(m_browser.TreeView1()->rowCount() > 0);
}

void FtpDirDialog::done(int result)
{
    // OK, Cancel and the close box all end the session.
    if (!m_unloaded) {
        // The flag is set before the call. A done() reached again while Form_Unload runs, for
        // example through closeRequested and reject(), then skips the unload.
        m_unloaded = true;
        m_browser.Form_Unload();
    }
    QDialog::done(result);
}

} // namespace kalvio

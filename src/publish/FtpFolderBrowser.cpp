/*
 * Backs a dialog in which the author connects to the web or media FTP site, browses its folders as
 * a tree, makes a new folder and picks one as the upload directory. Connect opens a session from
 * the factory, puts the server name as the tree's root and lists the login folder beneath it;
 * opening a node changes into its folder and lists it. Each node's key is the server name followed
 * by the folder names, joined by "/". The session, the tree and the shared blnFtpConnected flag
 * are closed together by CloseBrowserSession, which OK, Cancel, destruction and a confirmed error
 * report all reach.
 */
#include "publish/FtpFolderBrowser.h"

#include "model/PublishPanelState.h"
#include "publish/FtpProtocol.h"
#include "publish/RemoteLogin.h"
#include "util/Prompter.h"

namespace kalvio {

FtpFolderBrowser::Login FtpFolderBrowser::loginFor(const PublishPanelValues& panel, FtpSite site)
{
    // Web gets the web fields; any other site gets the media fields.
    if (site == FtpSite::Web)
        return {panel.strWebSite,     panel.strWebUserName,   panel.strWebPwd,
                panel.strWebPort,     panel.chkWebRequireTls, panel.strWebProtocol,
                panel.strWebKeyFile};
    return {panel.strMediaSite,     panel.strMediaUserName,   panel.strMediaPwd,
            panel.strMediaPort,     panel.chkMediaRequireTls, panel.strMediaProtocol,
            panel.strMediaKeyFile};
}

FtpFolderBrowser::FtpFolderBrowser(FtpSite strFtpBrowseTarget, Login login, FtpSessionFactory factory,
                                   Prompter& prompter, PublishPanelState& panel, FtpGlobals& globals,
                                   TaskRunner* runner, FtpCertificateTrust* trust, QObject* parent)
    : QObject(parent)
    , m_target(strFtpBrowseTarget)
    , m_login(std::move(login))
    , m_factory(std::move(factory))
    , m_prompter(prompter)
    , m_panel(panel)
    , m_globals(globals)
    , m_runner(runner)
    , m_trust(trust)
{
}

FtpFolderBrowser::~FtpFolderBrowser()
{
    CloseBrowserSession();
}

void FtpFolderBrowser::network(const std::function<void()>& step)
{
    // Every network call goes through runNetworkStep under a label naming the server.
    runNetworkStep(m_runner, QStringLiteral("Connecting to ") + m_login.server, step);
}

void FtpFolderBrowser::setTxtFtpDir(const QString& text)
{
    // Setting the same text again emits nothing.
    if (text == m_txtFtpDir)
        return;
    m_txtFtpDir = text;
    emit changed();
}

void FtpFolderBrowser::cmdConnect_Click()
{
    // Connect always starts over: the flag is cleared and any earlier session closed before
    // connecting.
    m_globals.blnFtpConnected = false;
    CloseBrowserSession();
    ConnectAndListRoot();
    // Connect stays enabled after a failure, because the session is dropped then.
    if (m_ftp) {
        m_connectEnabled = false;
        emit changed();
    }
}

void FtpFolderBrowser::ConnectAndListRoot()
{
    if (m_globals.blnFtpConnected)
        return;
    m_ftp = m_factory();
    m_ftp->setCertificateTrust(m_trust);
    // Passive mode is set before the login is attempted.
    m_ftp->SetModePassive();
    RemoteLogin login;
    login.protocol = m_login.protocol;
    login.server = m_login.server;
    login.user = m_login.user;
    login.password = m_login.password;
    login.port = m_login.port;
    login.keyFile = m_login.keyFile;
    login.requireTls = m_login.requireTls;
    bool ok = false;
    network([&] { ok = openRemoteSession(*m_ftp, login); });
    if (!ok) {
        m_globals.blnFtpConnected = false;
        // The error text is read before the session is dropped, since it comes from the session
        // object; the dialog is then asked to close.
        const QString why = m_ftp->GetLastErrorMessage();
        m_ftp.reset();
        m_prompter.message(QStringLiteral("Connection failed, please check and try again.") + QStringLiteral("\n\n") + why,
                           PromptButtons::Ok, PromptIcon::Critical);
        emit closeRequested();
        return;
    }
    m_globals.blnFtpConnected = true;
    // An unencrypted login still goes ahead; the author is only warned.
    if (!m_ftp->isEncrypted())
        m_prompter.message(ftpClearTextNotice(m_login.server), PromptButtons::Ok, PromptIcon::Warning);
    m_server = m_login.server;
    // The entries are empty at this point, so this first call creates the root node. The root
    // listing passes an empty path, which skips the folder change, and the second call hangs the
    // login folder's subfolders under the root's key.
    AddFolderNodes(m_server);
    if (ListRemoteFolder(QString()) && !m_entries.isEmpty())
        AddFolderNodes(m_server);
}

void FtpFolderBrowser::AddFolderNodes(const QString& parentKey)
{
    // The root node is created only when there are no entries and the key is the server; with
    // entries, the same key finds that root and children are appended to it.
    if (m_entries.isEmpty() && parentKey == m_server) {
        auto* root = new QStandardItem(m_server);
        root->setData(m_server, KeyRole);
        root->setData(QStringLiteral("root"), ImageRole);
        root->setEditable(false);
        m_tree.insertRow(0, root);
        return;
    }
    QStandardItem* parent = itemForKey(parentKey);
    if (!parent)
        return;
    for (const FtpEntry& entry : m_entries) {
        // Only folders become nodes; files are left out of the tree.
        if (entry.type != FtpEntry::Type::Folder)
            continue;
        auto* node = new QStandardItem(entry.name);
        // With a root "srv", a child "docs" gets the key "srv/docs" and its child "img" gets
        // "srv/docs/img".
        node->setData(parentKey + QLatin1Char('/') + entry.name, KeyRole);
        node->setData(QStringLiteral("closed"), ImageRole);
        node->setEditable(false);
        parent->appendRow(node);
    }
}

bool FtpFolderBrowser::ListRemoteFolder(const QString& path)
{
    m_entries.clear();
    // Without a session the entries stay empty and nothing is listed.
    if (!m_ftp)
        return false;
    // Listing the folder that stayed current after a failed change would show the wrong folder's
    // children under the node.
    if (!path.isEmpty() && !ChangeRemoteFolder(path))
        return false;
    bool ok = false;
    QList<FtpEntry> entries;
    network([&] { ok = m_ftp->listFolder(QString(), entries); });
    if (!ok) {
        // The report is headed by the label the failing operation recorded.
        ErrorOut(m_ftp->lastError(), m_ftp->lastError().label);
        return false;
    }
    // The entries are replaced only on success; after a failure they stay empty.
    m_entries = entries;
    return true;
}

bool FtpFolderBrowser::ChangeRemoteFolder(const QString& path)
{
    if (path.isEmpty()) {
        m_prompter.message(QStringLiteral("Please enter the directory to CD"), PromptButtons::Ok, PromptIcon::None);
        return false;
    }
    // A key such as "srv/docs/img" loses the server prefix and then its leading "/", leaving
    // "docs/img", which ftpResolvePath joins to the login folder. The prefix test is a plain
    // string match.
    QString folder = path.startsWith(m_server) ? path.mid(m_server.size()) : path;
    // Node paths start at the login folder, where the tree's root stands.
    folder = ftpResolvePath(m_ftp->loginFolder(), folder.mid(folder.startsWith(QLatin1Char('/')) ? 1 : 0));
    bool ok = false;
    network([&] { ok = m_ftp->SetFTPDirectory(folder); });
    if (!ok)
        ErrorOut(m_ftp->lastError(), QStringLiteral("rcd"));
    return ok;
}

QStandardItem* FtpFolderBrowser::itemForKey(const QString& key) const
{
    // Recursive depth-first search over every node, returning the first whose key matches; it is
    // run again after each change to the tree, since earlier item pointers may no longer be valid.
    std::function<QStandardItem*(QStandardItem*)> search = [&](QStandardItem* item) -> QStandardItem* {
        if (item->data(KeyRole).toString() == key)
            return item;
        for (int row = 0; row < item->rowCount(); ++row) {
            if (QStandardItem* found = search(item->child(row)))
                return found;
        }
        return nullptr;
    };
    for (int row = 0; row < m_tree.rowCount(); ++row) {
        if (QStandardItem* found = search(m_tree.item(row)))
            return found;
    }
    return nullptr;
}

QString FtpFolderBrowser::pathOf(const QStandardItem* item) const
{
    // The node's captions joined by "/", without the server's name in front; from the login
    // folder when that is not the server's root.
    QStringList captions;
    for (const QStandardItem* at = item; at; at = at->parent())
        captions.prepend(at->text());
    // The first caption is the server name; the root alone therefore gives an empty path.
    captions.removeFirst();
    if (captions.isEmpty())
        return {};
    // Without a session the path is resolved against "/".
    const QString login = m_ftp ? m_ftp->loginFolder() : QStringLiteral("/");
    return ftpResolvePath(login, captions.join(QLatin1Char('/')));
}

void FtpFolderBrowser::TreeView1_Click(const QModelIndex& selected)
{
    if (!m_globals.blnFtpConnected) {
        m_prompter.message(QStringLiteral("No in session!"), PromptButtons::Ok, PromptIcon::None);
        return;
    }
    QStandardItem* item = m_tree.itemFromIndex(selected);
    if (!item) {
        m_prompter.message(QStringLiteral("no Selection to enumerate"), PromptButtons::Ok, PromptIcon::None);
        return;
    }
    // A single click only shows the node's path; nothing is listed.
    setTxtFtpDir(pathOf(item));
}

void FtpFolderBrowser::TreeView1_DblClick(const QModelIndex& selected)
{
    if (!m_globals.blnFtpConnected) {
        m_prompter.message(QStringLiteral("No in session!"), PromptButtons::Ok, PromptIcon::None);
        return;
    }
    QStandardItem* item = m_tree.itemFromIndex(selected);
    if (!item) {
        m_prompter.message(QStringLiteral("no Selection to enumerate"), PromptButtons::Ok, PromptIcon::None);
        return;
    }
    const QString key = item->data(KeyRole).toString();
    const QString image = item->data(ImageRole).toString();
    // A closed node is opened and listed, and its children are added; an open node is closed and
    // loses its children, so opening it again lists the server afresh. The root's image is
    // neither, so double clicking it only shows its path.
    if (image == QLatin1String("closed")) {
        item->setData(QStringLiteral("open"), ImageRole);
        if (ListRemoteFolder(key))
            AddFolderNodes(key);
        item = itemForKey(key); // an error report may have closed the session and emptied the tree
    } else if (image == QLatin1String("open")) {
        item->setData(QStringLiteral("closed"), ImageRole);
        item->removeRows(0, item->rowCount());
    }
    if (item)
        setTxtFtpDir(pathOf(item));
}

bool FtpFolderBrowser::cmdNewFolder_Click(const QModelIndex& selected)
{
    if (!m_globals.blnFtpConnected || !m_ftp) {
        m_prompter.message(QStringLiteral("No in session!"), PromptButtons::Ok, PromptIcon::None);
        return false;
    }
    QStandardItem* parent = m_tree.itemFromIndex(selected);
    // With no selection the new folder goes under the first top-level node, the root.
    if (!parent)
        parent = m_tree.item(0);
    if (!parent)
        return false;
    QString name = QStringLiteral("New Folder");
    if (!m_prompter.inputText(QStringLiteral("Name of the new folder in %1:").arg(parent->text()),
                              QStringLiteral("New Folder"), name))
        return false;
    name = name.trimmed();
    // One folder, named: the name is never a path that reaches elsewhere on the server.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\'))) {
        m_prompter.message(QStringLiteral("A folder name cannot be empty, \".\", \"..\" or hold \"/\" or \"\\\"."),
                           PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    const QString key = parent->data(KeyRole).toString();
    QString inside = pathOf(parent);
    // The root's path is empty, so a folder made under it goes in the login folder.
    if (inside.isEmpty())
        inside = m_ftp->loginFolder();
    const QString folder = ftpResolvePath(inside, name);
    bool made = false;
    network([&] { made = m_ftp->CreateFTPDirectory(folder); });
    if (!made) {
        ErrorOut(m_ftp->lastError(), QStringLiteral("CreateFTPDirectory"));
        return false;
    }
    // The parent is listed again, open, with the new folder among its children, which is chosen.
    QStandardItem* again = itemForKey(key);
    if (!again)
        return true;
    // The old children are removed before listing again, so no folder appears twice.
    again->removeRows(0, again->rowCount());
    if (again->data(ImageRole).toString() == QLatin1String("closed"))
        again->setData(QStringLiteral("open"), ImageRole);
    if (ListRemoteFolder(key) && !m_entries.isEmpty())
        AddFolderNodes(key);
    // When the new node is not found, for instance because the listing failed, the text shows the
    // server path of the folder just made.
    if (QStandardItem* node = itemForKey(key + QLatin1Char('/') + name))
        setTxtFtpDir(pathOf(node));
    else
        setTxtFtpDir(folder);
    return true;
}

void FtpFolderBrowser::cmdOK_Click()
{
    QString path = m_txtFtpDir;
    // Backslashes become forward slashes before the path reaches the panel.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    PublishPanelValues values = m_panel.values();
    (m_target == FtpSite::Web ? values.strWebFTPDir : values.strMediaFTPDir) = path;
    m_panel.setValues(values);
    Form_Unload();
    emit closeRequested();
}

void FtpFolderBrowser::cmdCancel_Click()
{
    Form_Unload();
    emit closeRequested();
}

void FtpFolderBrowser::Form_Unload()
{
    CloseBrowserSession();
}

void FtpFolderBrowser::CloseBrowserSession()
{
    if (m_ftp) {
        m_ftp->CloseConnection();
        m_ftp.reset();
    }
    // The tree is cleared only while the flag says connected.
    if (m_globals.blnFtpConnected)
        m_tree.clear();
    m_globals.blnFtpConnected = false;
    m_server.clear();
    m_entries.clear();
}

void FtpFolderBrowser::ErrorOut(const FtpError& error, const QString& szCallFunction)
{
    // A refusal first shows the server's reply; every error then asks, with the transfer library's
    // code, whether to close the session.
    if (error.kind == FtpError::Kind::ServerRefused)
        ShowInternetError(m_prompter, error, szCallFunction);
    const QString question = szCallFunction + QStringLiteral(" Err: ") + QString::number(error.code) + QLatin1Char('\n')
        + QStringLiteral("Close Connection and Session?");
    // Answering No leaves the session and the tree as they are.
    if (m_prompter.message(question, PromptButtons::YesNo, PromptIcon::None) == PromptAnswer::Yes) {
        CloseBrowserSession();
        // The dialog stays open; without a connection, Connect is the author's only way on.
        m_connectEnabled = true;
        emit changed();
    }
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_FtpFolderBrowser.cpp"

#pragma once

#include "publish/FtpSession.h"
#include "publish/FtpTestCommand.h"

#include <QObject>
#include <QStandardItemModel>

namespace kalvio {

class PublishPanelState;
class Prompter;
class TaskRunner;

// The logic of the "Upload Directory Browser": after Connect, the folders of an FTP site as a
// tree that grows as the author opens folders, and the chosen folder's path, which OK copies into
// the web or media remote folder box. The dialog shows the model and forwards its clicks.
//
// Tree: the root node is named after the server (its key is the server name); a folder node's key
// is its parent's key + "/" + its name. Only folders get nodes. Images: "root", "open", "closed".
class FtpFolderBrowser : public QObject {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;   // the node's key
    static constexpr int ImageRole = Qt::UserRole + 2; // "root", "open" or "closed"

    struct Login {
        QString server, user, password, port;
        bool requireTls = true; // "Require encryption (FTPS)" of the site
        QString protocol = QStringLiteral("FTP"); // "FTP" or "SFTP"
        QString keyFile = QString(); // SFTP: the private key; the password is its passphrase
    };
    // The boxes of the site the browse button stands beside.
    static Login loginFor(const PublishPanelValues& panel, FtpSite site);

    // `strFtpBrowseTarget`: the box OK fills.
    FtpFolderBrowser(FtpSite strFtpBrowseTarget, Login login, FtpSessionFactory factory, Prompter& prompter,
                     PublishPanelState& panel, FtpGlobals& globals, TaskRunner* runner = nullptr,
                     FtpCertificateTrust* trust = nullptr, QObject* parent = nullptr);
    ~FtpFolderBrowser() override; // closes the connection

    QStandardItemModel* TreeView1() { return &m_tree; }
    QString txtFtpDir() const { return m_txtFtpDir; }
    void setTxtFtpDir(const QString& text); // the author may type a path
    bool cmdConnectEnabled() const { return m_connectEnabled; }

    void cmdConnect_Click();
    void TreeView1_Click(const QModelIndex& selected);
    void TreeView1_DblClick(const QModelIndex& selected);
    // "New Folder": a folder of the name the author types, made in the selected folder (the login
    // folder when none is selected), shown in the tree and chosen. False when none was made.
    bool cmdNewFolder_Click(const QModelIndex& selected);
    void cmdOK_Click();
    void cmdCancel_Click();
    // The dialog goes (OK, Cancel, its close box): the connection closes and the tree empties.
    void Form_Unload();

signals:
    void closeRequested();
    void changed(); // the path text or the Connect button changed

private:
    void ConnectAndListRoot();
    void AddFolderNodes(const QString& parentKey);
    bool ListRemoteFolder(const QString& path);
    bool ChangeRemoteFolder(const QString& path);
    void CloseBrowserSession();
    void ErrorOut(const FtpError& error, const QString& szCallFunction);
    QStandardItem* itemForKey(const QString& key) const;
    QString pathOf(const QStandardItem* item) const;
    void network(const std::function<void()>& step);

    FtpSite m_target;
    Login m_login;
    FtpSessionFactory m_factory;
    Prompter& m_prompter;
    PublishPanelState& m_panel;
    FtpGlobals& m_globals;
    TaskRunner* m_runner;
    FtpCertificateTrust* m_trust;

    std::unique_ptr<FtpSession> m_ftp;
    QString m_server;           // root key and caption while connected
    QList<FtpEntry> m_entries;  // the last folder listed (colEntryNames / colEntryAttributes)
    QStandardItemModel m_tree;
    QString m_txtFtpDir;
    bool m_connectEnabled = true;
};

} // namespace kalvio

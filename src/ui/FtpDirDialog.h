#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeView;

namespace kalvio {

class FtpFolderBrowser;

// "Upload Directory Browser": shows the folder tree of an FtpFolderBrowser and forwards the
// author's clicks to it. Closing the dialog in any way closes the browser's connection.
class FtpDirDialog : public QDialog {
    Q_OBJECT
public:
    FtpDirDialog(FtpFolderBrowser& browser, QWidget* parent = nullptr);
    ~FtpDirDialog() override;

    QTreeView* tree() const { return m_tree; }
    QLineEdit* pathBox() const { return m_path; }
    QPushButton* connectButton() const { return m_connect; }
    QPushButton* newFolderButton() const { return m_newFolder; }

protected:
    void done(int result) override;

private:
    void refresh();

    FtpFolderBrowser& m_browser;
    QTreeView* m_tree = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_newFolder = nullptr;
    bool m_unloaded = false;
};

} // namespace kalvio

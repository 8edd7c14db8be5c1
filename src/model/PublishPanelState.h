#pragma once

#include "model/Records.h"

#include <QObject>

namespace kalvio {

// Contents and states of the controls of the "P&ublish" tab. The widgets show it and write the
// author's edits back; logic reads and changes it headless.
struct PublishPanelValues {
    // "Web Content"
    bool optWebFTP = false;            // false: "Local disk" (OptWebNative) is selected
    QString txtStartTime = QStringLiteral("0");
    QString strWebUrl = QStringLiteral("index.htm");
    QString strWebSavePath;
    bool chkWebAnonymous = true;
    QString strWebSite;
    QString strWebUserName;
    QString strWebPwd;
    QString strWebPort = QStringLiteral("21");
    QString strWebFTPDir;
    bool chkWebRequireTls = true;      // "Require encryption (FTPS)"
    QString strWebProtocol = QStringLiteral("FTP"); // "FTP" or "SFTP"
    QString strWebKeyFile;             // SFTP: "Key file"; its passphrase is strWebPwd
    // "Video URL" and "Video/Audio"
    QString strMediaUrl;
    bool chkVideoToAnothor = false;
    bool chkVideoToAnothorEnabled = false;
    bool chkVideoAnonymous = true;
    QString strMediaSite;
    QString strMediaUserName;
    QString strMediaPwd;
    QString strMediaPort = QStringLiteral("21");
    QString strMediaFTPDir;
    bool chkMediaRequireTls = true;
    QString strMediaProtocol = QStringLiteral("FTP");
    QString strMediaKeyFile;
    QString strMediaSavePath;
    bool optMediaFTP = false;          // false: "Local or Shared network location " is selected
    // Frames shown
    bool webSaveFrameVisible = true;
    bool webFtpFrameVisible = false;
    bool mediaFtpFrameVisible = false;

    bool operator==(const PublishPanelValues&) const = default;
};

// "SFTP" for that protocol in any letter case, "FTP" for anything else (an older file's nothing).
QString publishProtocolText(const QString& text);

class PublishPanelState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const PublishPanelValues& values() const { return m_values; }
    void setValues(const PublishPanelValues& values);

    // "Local disk": the local folder frame shows, the FTP frames hide, and the separate media
    // place is unticked and disabled.
    void OptWebNative_Click();
    // "FTP": the FTP frame shows and the separate media place may be chosen.
    void optWebFTP_Click();
    void chkVideoToAnothor_Click(bool ticked);
    // Chooses "FTP" or "SFTP" for the web (media) site. A port box that holds the other
    // protocol's usual port (21 for FTP, 22 for SFTP) or nothing takes this one's.
    void setWebProtocol(const QString& protocol);
    void setMediaProtocol(const QString& protocol);

    // Copies both publish records into the boxes (the media record's blnFTP ticks
    // "Publish to seperate place"; the local-folder path of the media record has no box).
    void loadFromRecords(const udtWebPublish& web, const udtMediaPublish& media);
    // Reads the boxes back into records, as they are saved.
    udtWebPublish webRecord() const;
    udtMediaPublish mediaRecord() const;

signals:
    void changed();

private:
    PublishPanelValues m_values;
};

} // namespace kalvio

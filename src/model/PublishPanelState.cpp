/*
 * Holds the values of the publish panel's controls in one struct. Every action copies the struct,
 * adjusts its fields and sends it through setValues, which emits changed() only when something
 * differs. loadFromRecords fills the boxes from the two publish records. webRecord and mediaRecord
 * read them back, with the protocol text brought to "FTP" or "SFTP" in both directions.
 */
#include "model/PublishPanelState.h"

namespace kalvio {

void PublishPanelState::setValues(const PublishPanelValues& values)
{
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}

// Local disk also clears and disables the separate-media tick and hides its frame, so no media FTP
// settings stay active.
void PublishPanelState::OptWebNative_Click()
{
    auto v = m_values;
    v.optWebFTP = false;
    v.webSaveFrameVisible = true;
    v.webFtpFrameVisible = false;
    v.mediaFtpFrameVisible = false;
    v.chkVideoToAnothor = false;
    v.chkVideoToAnothorEnabled = false;
    setValues(v);
}

// The separate-media tick keeps its state. Its frame is not shown again here;
// chkVideoToAnothor_Click decides that.
void PublishPanelState::optWebFTP_Click()
{
    auto v = m_values;
    v.optWebFTP = true;
    v.webSaveFrameVisible = false;
    v.webFtpFrameVisible = true;
    v.chkVideoToAnothorEnabled = true;
    setValues(v);
}

void PublishPanelState::chkVideoToAnothor_Click(bool ticked)
{
    auto v = m_values;
    v.chkVideoToAnothor = ticked;
    v.mediaFtpFrameVisible = ticked;
    setValues(v);
}

namespace {

// Suppose the box holds "FTP" with port "21" and the author picks "sftp". The choice becomes
// "SFTP" and the port becomes "22". A custom port such as "2121" is kept. Picking the protocol
// already shown returns early and leaves the port as it is.
void chooseProtocol(QString& protocolBox, QString& portBox, const QString& protocol)
{
    const QString chosen = publishProtocolText(protocol);
    if (chosen == protocolBox)
        return;
    const QString port = portBox.trimmed();
    if (port.isEmpty() || port == QLatin1String("21") || port == QLatin1String("22"))
        portBox = chosen == QLatin1String("SFTP") ? QStringLiteral("22") : QStringLiteral("21");
    protocolBox = chosen;
}

} // namespace

void PublishPanelState::setWebProtocol(const QString& protocol)
{
    auto v = m_values;
    chooseProtocol(v.strWebProtocol, v.strWebPort, protocol);
    setValues(v);
}

void PublishPanelState::setMediaProtocol(const QString& protocol)
{
    auto v = m_values;
    chooseProtocol(v.strMediaProtocol, v.strMediaPort, protocol);
    setValues(v);
}

// Only record-backed fields change. Frame visibility and the enabled state of the media tick keep
// their current values.
void PublishPanelState::loadFromRecords(const udtWebPublish& web, const udtMediaPublish& media)
{
    auto v = m_values;
    v.optWebFTP = web.blnFTP;
    v.strWebUrl = web.strUrl;
    v.strWebSavePath = web.strSavePath;
    v.strWebSite = web.strServer;
    v.strWebPort = web.strPort;
    v.strWebUserName = web.strUser;
    v.strWebPwd = web.strPassword;
    v.strWebFTPDir = web.strDir;
    v.chkWebRequireTls = web.blnRequireTls;
    v.strWebProtocol = publishProtocolText(web.strProtocol);
    v.strWebKeyFile = web.strKeyFile;
    v.chkVideoToAnothor = media.blnFTP;
    v.strMediaUrl = media.strUrl;
    v.strMediaSite = media.strServer;
    v.strMediaPort = media.strPort;
    v.strMediaUserName = media.strUser;
    v.strMediaPwd = media.strPassword;
    v.strMediaFTPDir = media.strDir;
    v.chkMediaRequireTls = media.blnRequireTls;
    v.strMediaProtocol = publishProtocolText(media.strProtocol);
    v.strMediaKeyFile = media.strKeyFile;
    setValues(v);
}

QString publishProtocolText(const QString& text)
{
    return text.trimmed().compare(QLatin1String("SFTP"), Qt::CaseInsensitive) == 0 ? QStringLiteral("SFTP")
                                                                                  : QStringLiteral("FTP");
}

// The protocol is normalised again, so a box holding "sftp " saves as "SFTP" and anything
// unrecognised saves as "FTP".
udtWebPublish PublishPanelState::webRecord() const
{
    const auto& v = m_values;
    return {v.optWebFTP, v.strWebUrl, v.strWebSavePath, v.strWebSite, v.strWebPort,
            v.strWebUserName, v.strWebPwd, v.strWebFTPDir, v.chkWebRequireTls,
            publishProtocolText(v.strWebProtocol), v.strWebKeyFile};
}

udtMediaPublish PublishPanelState::mediaRecord() const
{
    const auto& v = m_values;
    return {v.chkVideoToAnothor, v.strMediaUrl, v.strMediaSavePath, v.strMediaSite, v.strMediaPort,
            v.strMediaUserName, v.strMediaPwd, v.strMediaFTPDir, v.chkMediaRequireTls,
            publishProtocolText(v.strMediaProtocol), v.strMediaKeyFile};
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_PublishPanelState.cpp"

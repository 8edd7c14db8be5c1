#include "model/PublishPanelState.h"

namespace kalvio {

void PublishPanelState::setValues(const PublishPanelValues& values)
{
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}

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
    v.chkVideoToAnothor = media.blnFTP;
    v.strMediaUrl = media.strUrl;
    v.strMediaSite = media.strServer;
    v.strMediaPort = media.strPort;
    v.strMediaUserName = media.strUser;
    v.strMediaPwd = media.strPassword;
    v.strMediaFTPDir = media.strDir;
    v.chkMediaRequireTls = media.blnRequireTls;
    setValues(v);
}

udtWebPublish PublishPanelState::webRecord() const
{
    const auto& v = m_values;
    return {v.optWebFTP, v.strWebUrl, v.strWebSavePath, v.strWebSite, v.strWebPort,
            v.strWebUserName, v.strWebPwd, v.strWebFTPDir, v.chkWebRequireTls};
}

udtMediaPublish PublishPanelState::mediaRecord() const
{
    const auto& v = m_values;
    return {v.chkVideoToAnothor, v.strMediaUrl, v.strMediaSavePath, v.strMediaSite, v.strMediaPort,
            v.strMediaUserName, v.strMediaPwd, v.strMediaFTPDir, v.chkMediaRequireTls};
}

} // namespace kalvio

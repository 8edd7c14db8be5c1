#pragma once

#include <QString>

namespace kalvio {

struct udtPresenterInfo {
    QString strTitle;
    QString strPresenter;
    QString strLogoPath;
    QString strIntro;
    // The captions file (WebVTT or SubRip) shown with the media; "" for none.
    QString strCaptionsPath;
    bool operator==(const udtPresenterInfo&) const = default;
};

// One layout serves both publish targets: where the pages go (web) and where the media goes.
struct udtPublish {
    bool blnFTP = false;
    QString strUrl;
    QString strSavePath;
    QString strServer;
    QString strPort;     // text, not a number
    QString strUser;
    QString strPassword;
    QString strDir;
    // Refuse an FTP server that does not encrypt (FTPS) before the password is sent. On for a
    // new project; a project file that predates the setting reads as off (TLS when offered).
    bool blnRequireTls = true;
    // "FTP" (FTPS when offered or required) or "SFTP"; anything else reads as FTP.
    QString strProtocol;
    // SFTP: the private key file logged in with ("" for the password and the ssh-agent). Its
    // passphrase takes the place of the password, in the keyring as passwords are.
    QString strKeyFile;
    bool operator==(const udtPublish&) const = default;
};
using udtWebPublish = udtPublish;
using udtMediaPublish = udtPublish;

struct udtProjectPaths {
    QString strDataDir;     // work root + "/tempdata"
    QString strTemplateDir; // folder of the selected template
    QString strPptFile;     // deck most recently imported
    bool operator==(const udtProjectPaths&) const = default;
};

// Descriptor of the selected template: nineteen text fields, "???" for an element the
// descriptor lacks and "" when the template has no readable descriptor.
struct udtTemplateInfo {
    QString TemplateName;
    QString VideoFormat;
    QString HasVideo;
    QString HasAudio;
    QString VideoWidth;
    QString VideoHeight;
    QString PageFormat;
    QString Resizeable;
    QString PageWidth;
    QString PageHeight;
    QString HasTitle;
    QString HasDescription;
    QString HasLogo;
    QString LogoWidth;
    QString LogoHeight;
    QString HasTreeMenu;
    QString SlideWidth;
    QString SlideHeight;
    QString TemplateVersion;
    bool operator==(const udtTemplateInfo&) const = default;
};

} // namespace kalvio

/*
 * Holds the object names of the main window's controls, grouped by the form and its tabs, each as
 * a constant whose text matches its identifier. FtpFrameNames and its two tables name the
 * seventeen rows of the web and media FTP frames. name() turns any of these constants into a
 * QString for object-name calls and lookups.
 */
#pragma once

#include <QString>

// The names of the main window's controls that the layout function places. The page builders
// name the widgets with these and the layout finds them by these, so one name cannot drift
// between the two.
namespace kalvio::ctl {

// The form
inline constexpr char CoolBar1[] = "CoolBar1";
// As inline constexpr variables in a header, each has one definition shared by every source file
// that includes it.
inline constexpr char SSTab1[] = "SSTab1";
inline constexpr char Picture1[] = "Picture1";
inline constexpr char Toolbar2[] = "Toolbar2";

// "Import / &Synchonize"
inline constexpr char FileTreeView[] = "FileTreeView";
// The import button shares this name with its command in MainActions, which gives the tool bar's
// "Input" the same command.
inline constexpr char cmdLoadFile[] = "cmdLoadFile";
inline constexpr char cmdTvwDel[] = "cmdTvwDel";
// The picture and the page viewer that SlideView shows in the same place of the slide view.
inline constexpr char ImgPPT[] = "ImgPPT";
inline constexpr char WBHtml[] = "WBHtml";
inline constexpr char PicVideo[] = "PicVideo";
inline constexpr char imgHelp[] = "imgHelp";
inline constexpr char List1[] = "List1";
inline constexpr char cmdListUp[] = "cmdListUp";
inline constexpr char cmdListDown[] = "cmdListDown";
inline constexpr char cmdListDelete[] = "cmdListDelete";
inline constexpr char cmdListEdit[] = "cmdListEdit";
inline constexpr char cmdNext[] = "cmdNext";

// "P&roperty"
inline constexpr char LvwContent[] = "LvwContent";
inline constexpr char cmdDemote[] = "cmdDemote";
inline constexpr char cmdPromote[] = "cmdPromote";
inline constexpr char cmdLvwEdit[] = "cmdLvwEdit";
inline constexpr char cmdLvwDel[] = "cmdLvwDel";
inline constexpr char fraInfo[] = "fraInfo";
inline constexpr char lblTitle[] = "lblTitle";
inline constexpr char strTitle[] = "strTitle";
inline constexpr char lblPresenter[] = "lblPresenter";
inline constexpr char strPresenter[] = "strPresenter";
inline constexpr char lblLogo[] = "lblLogo";
inline constexpr char strLogoPath[] = "strLogoPath";
inline constexpr char cmdLogoBrowse[] = "cmdLogoBrowse";
inline constexpr char lblCaptions[] = "lblCaptions";
inline constexpr char strCaptionsPath[] = "strCaptionsPath";
inline constexpr char cmdCaptionsBrowse[] = "cmdCaptionsBrowse";
inline constexpr char lblIntro[] = "lblIntro";
inline constexpr char strIntro[] = "strIntro";

// "&Preview"
inline constexpr char fraPreview[] = "fraPreview";
// The page viewer of the "&Preview" tab.
inline constexpr char WebBrowser1[] = "WebBrowser1";

// "P&ublish"
inline constexpr char FrameWeb[] = "FrameWeb";
// The publish tab's frames are named here and their FTP rows come from kWebFtp and kMediaFtp
// below.
inline constexpr char OptWebNative[] = "OptWebNative";
inline constexpr char optWebFTP[] = "optWebFTP";
inline constexpr char lblStartTime[] = "lblStartTime";
inline constexpr char txtStartTime[] = "txtStartTime";
inline constexpr char lblSeconds[] = "lblSeconds";
inline constexpr char strWebUrl[] = "strWebUrl";
inline constexpr char WebSaveFrame[] = "WebSaveFrame";
inline constexpr char lblWebSavePath[] = "lblWebSavePath";
inline constexpr char strWebSavePath[] = "strWebSavePath";
inline constexpr char cmdWebBrowse[] = "cmdWebBrowse";
inline constexpr char cmdWebCreate[] = "cmdWebCreate";
inline constexpr char WebFTPFrame[] = "WebFTPFrame";
inline constexpr char cmdPublish[] = "cmdPublish";
inline constexpr char lblUpload[] = "lblUpload";
inline constexpr char pb[] = "pb";
inline constexpr char FrameVideoUrl[] = "FrameVideoUrl";
inline constexpr char lblMediaUrl[] = "lblMediaUrl";
inline constexpr char strMediaUrl[] = "strMediaUrl";
inline constexpr char lblUrlSample1[] = "lblUrlSample1";
inline constexpr char lblUrlSample2[] = "lblUrlSample2";
inline constexpr char lblUrlSample3[] = "lblUrlSample3";
// Shares its name with a help command in MainActions.
inline constexpr char ImgVideoURLHelp[] = "ImgVideoURLHelp";
inline constexpr char FrameVideoFTP[] = "FrameVideoFTP";
// The spelling is part of the name: the widget is found only by exactly this text.
inline constexpr char chkVideoToAnothor[] = "chkVideoToAnothor";
inline constexpr char lblMediaHint[] = "lblMediaHint";
inline constexpr char MediaFTPFrame[] = "MediaFTPFrame";
inline constexpr char MediaSaveFrame[] = "MediaSaveFrame";
inline constexpr char strMediaSavePath[] = "strMediaSavePath";
inline constexpr char cmdMediaBrowse[] = "cmdMediaBrowse";
inline constexpr char cmdMediaCreate[] = "cmdMediaCreate";

// The rows of an FTP settings frame, in the order FtpFrameNames holds them.
struct FtpFrameNames {
    // The tables below fill these fields by position, so moving or adding a field shifts every
    // name after it in both tables.
    const char* anonymous;
    const char* site;
    const char* user;
    const char* password;
    const char* port;
    const char* folder;
    // The labels follow the same order as the boxes above, without one for the anonymous check
    // box.
    const char* siteLabel;
    const char* userLabel;
    const char* passwordLabel;
    const char* portLabel;
    const char* folderLabel;
    const char* test;   // "TestFTP"
    const char* browse; // the folder browse button
    // These four rows come after the browse button, and both tables give them in this order.
    const char* requireTls; // "Require encryption (FTPS)"
    const char* protocol;   // FTP or SFTP
    const char* keyFile;    // SFTP: the private key file
    const char* keyBrowse;  // picks the key file
};

// The web frame's rows, with browse button suffix 0; every name differs from the media frame's, so
// the layout can find both frames' rows by name in one window.
inline constexpr FtpFrameNames kWebFtp = {"chkWebAnonymous", "strWebSite", "strWebUserName", "strWebPwd", "strWebPort",
                                          "strWebFTPDir",    "lblWebSite", "lblWebUserName", "lblWebPwd", "lblWebPort",
                                          "lblWebFTPDir",    "cmdWebTestFTP", "cmdFTPBrowse0",
                                          "chkWebRequireTls", "cboWebProtocol", "strWebKeyFile", "cmdWebKeyBrowse"};
// The media frame's rows, with browse button suffix 1.
inline constexpr FtpFrameNames kMediaFtp = {"chkVideoAnonymous", "strMediaSite",  "strMediaUserName", "strMediaPwd",
                                            "strMediaPort",      "strMediaFTPDir", "lblMediaSite",     "lblMediaUserName",
                                            "lblMediaPwd",       "lblMediaPort",   "lblMediaFTPDir",   "cmdMediaTestFTP",
                                            "cmdFTPBrowse1",     "chkMediaRequireTls", "cboMediaProtocol",
                                            "strMediaKeyFile",   "cmdMediaKeyBrowse"};

// Every constant is plain ASCII, so decoding it as Latin-1 gives back the same text.
inline QString name(const char* control)
{
    return QString::fromLatin1(control);
}

} // namespace kalvio::ctl

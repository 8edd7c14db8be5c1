/*
 * Builds the Publish tab's widgets and ties them to the project's publish panel state through a
 * binding object parented to the page. Each box or tick is registered with the binding. The
 * binding writes an author's edit into a copy of the state's values and hands the whole copy back.
 * The state's changed signal then makes refresh push every value, visibility and enabled flag back
 * onto the widgets. Buttons are only created and named here; their clicks are connected elsewhere
 * by looking the widgets up by name. frames, options and logins must run before the first refresh,
 * because refresh dereferences the pointers they store.
 */
#include "model/Project.h"
#include "ui/AppIcons.h"
#include "shell/ControlNames.h"
#include "ui/TabPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace kalvio {

namespace {

using TextField = QString PublishPanelValues::*;
using FlagField = bool PublishPanelValues::*;

// Shows the publish panel state and writes the author's edits back to it. The state is the master
// copy: what the publish command and the project file read.
class PublishPanelBinding : public QObject {
public:
    // Parenting the binding to the page ends it together with the widgets it keeps raw pointers
    // to. The state and the project are held by reference and must outlive the page.
    PublishPanelBinding(PublishPanelState& state, Project& project, QWidget* page)
        : QObject(page)
        , m_state(state)
        , m_project(project)
    {
        // Every change of the state repaints the whole panel rather than only the changed field,
        // whether the change came from a box here or from a command elsewhere.
        connect(&m_state, &PublishPanelState::changed, this, &PublishPanelBinding::refresh);
    }

    // textEdited fires for typing only, not for setText. So when refresh writes the box, nothing
    // loops back into the state.
    void text(QLineEdit* box, TextField field)
    {
        m_texts.append({box, field});
        connect(box, &QLineEdit::textEdited, this, [this, field](const QString& t) {
            // The whole record is copied, one field is changed and the copy is handed back.
            // setValues therefore sees every field at once and raises changed, which triggers
            // refresh.
            PublishPanelValues v = m_state.values();
            v.*field = t;
            m_state.setValues(v);
        });
    }

    // clicked, unlike toggled, comes only from the user or click(), so setChecked in refresh never
    // writes back into the state.
    void flag(QCheckBox* box, FlagField field)
    {
        m_flags.append({box, field});
        connect(box, &QCheckBox::clicked, this, [this, field](bool ticked) {
            PublishPanelValues v = m_state.values();
            v.*field = ticked;
            m_state.setValues(v);
        });
    }

    // The protocol choice of a site: FTP shows the encryption box, SFTP the key file row.
    void protocol(QComboBox* box, TextField field, void (PublishPanelState::*choose)(const QString&),
                  QList<QWidget*> ftpOnly, QList<QWidget*> sftpOnly)
    {
        // The row remembers which widgets belong to FTP only and which to SFTP only. refresh shows
        // one set and hides the other, based on the field's text.
        m_protocols.append({box, field, std::move(ftpOnly), std::move(sftpOnly)});
        // activated fires only on a user choice. The chosen text goes through the site's own
        // setter passed in as choose, not through setValues.
        connect(box, &QComboBox::activated, this, [this, box, choose] { (m_state.*choose)(box->currentText()); });
    }

    // refresh uses these frames without a null check, so this call must come before the first
    // refresh.
    void frames(QWidget* webSave, QWidget* webFtp, QWidget* mediaFtp, QWidget* mediaHint)
    {
        m_webSave = webSave;
        m_webFtp = webFtp;
        m_mediaFtp = mediaFtp;
        m_mediaHint = mediaHint;
    }

    // The two web radio buttons and the separate-place tick call the state's click handlers
    // directly. Whatever those handlers change comes back to the widgets through changed and
    // refresh.
    void options(QRadioButton* local, QRadioButton* ftp, QCheckBox* separate)
    {
        m_local = local;
        m_ftp = ftp;
        m_separate = separate;
        connect(local, &QRadioButton::clicked, this, [this] { m_state.OptWebNative_Click(); });
        connect(ftp, &QRadioButton::clicked, this, [this] { m_state.optWebFTP_Click(); });
        connect(separate, &QCheckBox::clicked, this, [this](bool ticked) { m_state.chkVideoToAnothor_Click(ticked); });
    }

    // The anonymous boxes only disable the login boxes; their texts stay.
    void logins(QList<QWidget*> web, QList<QWidget*> media)
    {
        // The builder's logins call decides which widgets each list holds; refresh only enables or
        // disables them as a group.
        m_webLogin = std::move(web);
        m_mediaLogin = std::move(media);
    }

    // The media FTP site is part of the project: changing it marks the project changed.
    void markModifiedOnEdit(QLineEdit* box)
    {
        // This connection is added on top of the text binding, so a typed media site both updates
        // the state and flags the project as modified.
        connect(box, &QLineEdit::textEdited, this, [this] { m_project.setModified(true); });
    }

    // Sets every registered widget from the state. It runs once from the builder, then after every
    // changed signal, including those caused by the author's own typing.
    void refresh()
    {
        const PublishPanelValues& v = m_state.values();
        for (const auto& [box, field] : m_texts) {
            // Comparing before setText keeps the cursor and selection of the box being typed in,
            // since refresh also runs right after each keystroke in that box.
            if (box->text() != v.*field)
                box->setText(v.*field);
        }
        for (const auto& [box, field] : m_flags)
            box->setChecked(v.*field);
        // Both radios follow the single flag optWebFTP, so exactly one of Local disk and FTP ends
        // up checked.
        m_local->setChecked(!v.optWebFTP);
        m_ftp->setChecked(v.optWebFTP);
        m_separate->setChecked(v.chkVideoToAnothor);
        // The tick can be disabled by the state while still showing its checked value.
        m_separate->setEnabled(v.chkVideoToAnothorEnabled);
        m_webSave->setVisible(v.webSaveFrameVisible);
        m_webFtp->setVisible(v.webFtpFrameVisible);
        m_mediaFtp->setVisible(v.mediaFtpFrameVisible);
        // The hint takes the place of the media FTP frame: exactly one of the two is visible at a
        // time.
        m_mediaHint->setVisible(!v.mediaFtpFrameVisible);
        // Ticking Anonymous disables the listed login widgets but leaves their texts in place.
        for (QWidget* w : m_webLogin)
            w->setEnabled(!v.chkWebAnonymous);
        for (QWidget* w : m_mediaLogin)
            w->setEnabled(!v.chkVideoAnonymous);
        for (const ProtocolRow& row : m_protocols) {
            // Any text other than exactly SFTP counts as FTP, including an empty field: the
            // encryption tick shows and the key file row hides. Example: strWebProtocol = "SFTP"
            // hides requireTls and shows keyFile and keyBrowse.
            const bool sftp = v.*row.field == QLatin1String("SFTP");
            row.box->setCurrentText(v.*row.field);
            for (QWidget* w : row.ftpOnly)
                w->setVisible(!sftp);
            for (QWidget* w : row.sftpOnly)
                w->setVisible(sftp);
        }
    }

private:
    // One protocol combo, with the field it displays and the two groups of widgets it toggles.
    struct ProtocolRow {
        QComboBox* box;
        TextField field;
        QList<QWidget*> ftpOnly;
        QList<QWidget*> sftpOnly;
    };

    PublishPanelState& m_state;
    // Walked by refresh, which sets each combo and toggles each row's widgets.
    QList<ProtocolRow> m_protocols;
    Project& m_project;
    // Every registered line edit with its field, in the order of registration; refresh walks the
    // whole list.
    QList<std::pair<QLineEdit*, TextField>> m_texts;
    QList<std::pair<QCheckBox*, FlagField>> m_flags;
    QWidget* m_webSave = nullptr;
    QWidget* m_webFtp = nullptr;
    QWidget* m_mediaFtp = nullptr;
    QWidget* m_mediaHint = nullptr;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_ftp = nullptr;
    QCheckBox* m_separate = nullptr;
    QList<QWidget*> m_webLogin;
    QList<QWidget*> m_mediaLogin;
};

QLabel* label(QWidget* parent, const char* name, const char* caption)
{
    return named(new QLabel(QString::fromLatin1(caption), parent), name);
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    return named(new QPushButton(QString::fromLatin1(caption), parent), name);
}

// The widgets of one FTP frame that the builder still needs after ftpRows returns. The labels and
// the test button are created but not kept.
struct FtpBoxes {
    QLineEdit* site;
    QLineEdit* user;
    QLineEdit* pwd;
    QLineEdit* port;
    QLineEdit* dir;
    QCheckBox* anonymous;
    QPushButton* browse;
    QCheckBox* requireTls;
    QComboBox* protocol;
    QLineEdit* keyFile;
    QPushButton* keyBrowse;
};

// The rows of an FTP settings frame; names are the web ones or the media ones.
FtpBoxes ftpRows(QGroupBox* frame, const ctl::FtpFrameNames& names)
{
    // Every member is assigned below before b is returned, so none is left uninitialised.
    FtpBoxes b;
    b.anonymous = named(new QCheckBox(QStringLiteral("Anonymous"), frame), names.anonymous);
    b.site = named(new QLineEdit(frame), names.site);
    b.user = named(new QLineEdit(frame), names.user);
    b.pwd = named(new QLineEdit(frame), names.password);
    // The echo mode only masks what is shown on screen; the binding still passes the full text to
    // the state.
    b.pwd->setEchoMode(QLineEdit::Password);
    b.port = named(new QLineEdit(frame), names.port);
    b.dir = named(new QLineEdit(frame), names.folder);
    label(frame, names.siteLabel, "FTP SITE");
    label(frame, names.userLabel, "UserName");
    label(frame, names.passwordLabel, "PassWord");
    label(frame, names.portLabel, "Port");
    label(frame, names.folderLabel, "Directory");
    button(frame, names.test, "TestFTP");
    b.browse = button(frame, names.browse, "Browse");
    b.requireTls = named(new QCheckBox(QStringLiteral("Require encryption (FTPS)"), frame), names.requireTls);
    b.requireTls->setToolTip(QStringLiteral("Refuse a server that does not encrypt the connection, before the password is sent"));
    b.protocol = named(new QComboBox(frame), names.protocol);
    // These item texts must match what refresh compares against: only the exact text "SFTP"
    // selects the SFTP rows.
    b.protocol->addItems({QStringLiteral("FTP"), QStringLiteral("SFTP")});
    b.protocol->setToolTip(QStringLiteral("FTP (encrypted when the server offers it) or SFTP (SSH file transfer)"));
    b.keyFile = named(new QLineEdit(frame), names.keyFile);
    b.keyFile->setPlaceholderText(QStringLiteral("Key file (optional)"));
    b.keyFile->setToolTip(QStringLiteral("A private key to log in with; its passphrase goes in the password box. "
                                         "Without one, the ssh-agent and the password are used."));
    b.keyBrowse = button(frame, names.keyBrowse, "Key...");
    return b;
}

} // namespace

// Called once per page. The binding it creates stays alive as the page's child and keeps the
// widgets in step with project.publishPanel from then on.
void BuildPublishPage(QWidget* page, Project& project, MainActions& actions)
{
    auto* bind = new PublishPanelBinding(project.publishPanel, project, page);

    // "Web Content"
    auto* web = named(new QGroupBox(QStringLiteral("Web Content"), page), ctl::FrameWeb);
    // Neither radio is checked here; the closing refresh checks one of them from optWebFTP.
    auto* local = named(new QRadioButton(QStringLiteral("Local disk"), web), ctl::OptWebNative);
    auto* ftp = named(new QRadioButton(QStringLiteral("FTP"), web), ctl::optWebFTP);
    label(web, ctl::lblStartTime, "StartTime:");
    bind->text(named(new QLineEdit(web), ctl::txtStartTime), &PublishPanelValues::txtStartTime);
    label(web, ctl::lblSeconds, "Seconds");
    // This box stays bound to strWebUrl, so refresh keeps its text current, yet it is disabled and
    // never shown.
    auto* startPage = named(new QLineEdit(web), ctl::strWebUrl);
    bind->text(startPage, &PublishPanelValues::strWebUrl);
    startPage->setEnabled(false);
    startPage->hide();

    auto* save = named(new QGroupBox(QStringLiteral("Local Folder"), web), ctl::WebSaveFrame);
    label(save, ctl::lblWebSavePath, "Path");
    bind->text(named(new QLineEdit(save), ctl::strWebSavePath), &PublishPanelValues::strWebSavePath);
    button(save, ctl::cmdWebBrowse, "&Browse");
    button(save, ctl::cmdWebCreate, "&Create");

    auto* webFtp = named(new QGroupBox(QStringLiteral("FTP UPLOAD Settings"), web), ctl::WebFTPFrame);
    // The web and media frames come from the same ftpRows and differ only in the name set passed
    // in.
    const FtpBoxes wb = ftpRows(webFtp, ctl::kWebFtp);
    bind->flag(wb.anonymous, &PublishPanelValues::chkWebAnonymous);
    bind->text(wb.site, &PublishPanelValues::strWebSite);
    bind->text(wb.user, &PublishPanelValues::strWebUserName);
    bind->text(wb.pwd, &PublishPanelValues::strWebPwd);
    bind->text(wb.port, &PublishPanelValues::strWebPort);
    bind->text(wb.dir, &PublishPanelValues::strWebFTPDir);
    bind->flag(wb.requireTls, &PublishPanelValues::chkWebRequireTls);
    bind->text(wb.keyFile, &PublishPanelValues::strWebKeyFile);
    // For each site, the encryption tick is the FTP-only widget, and the key file box with its
    // button are the SFTP-only widgets.
    bind->protocol(wb.protocol, &PublishPanelValues::strWebProtocol, &PublishPanelState::setWebProtocol, {wb.requireTls},
                   {wb.keyFile, wb.keyBrowse});

    // "Video URL"
    auto* url = named(new QGroupBox(QStringLiteral("Video URL"), page), ctl::FrameVideoUrl);
    label(url, ctl::lblMediaUrl, "Media Server URL");
    bind->text(named(new QLineEdit(url), ctl::strMediaUrl), &PublishPanelValues::strMediaUrl);
    label(url, ctl::lblUrlSample1, "e.g. mms://example.com/talk.wmv");
    label(url, ctl::lblUrlSample2, "     http://example.com/talk.mp4");
    label(url, ctl::lblUrlSample3, "     rtsp://example.com/talk.rm");
    auto* urlHelp = named(new QToolButton(url), ctl::ImgVideoURLHelp);
    urlHelp->setIcon(AppIcons::button(QStringLiteral("help")));
    urlHelp->setToolTip(QStringLiteral("Help"));
    urlHelp->setAutoRaise(true);
    runsCommand(urlHelp, actions, QStringLiteral("ImgVideoURLHelp"));

    // "Video/Audio"
    auto* video = named(new QGroupBox(QStringLiteral("Video/Audio"), page), ctl::FrameVideoFTP);
    // The hint shows whenever the media FTP frame is hidden; refresh switches between the two.
    auto* hint = label(video, ctl::lblMediaHint,
                       "The video/audio file is published with the web content, in its \"video\" folder. "
                       "To send it to a media server of its own, publish by FTP and tick \"Publish to seperate place\".");
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The tick has page as its parent, not the video frame, so hiding the media FTP frame does not
    // hide it.
    auto* separate = named(new QCheckBox(QStringLiteral("Publish to seperate place"), page), ctl::chkVideoToAnothor);
    auto* mediaFtp = named(new QGroupBox(QStringLiteral("Media FTP Settings"), video), ctl::MediaFTPFrame);
    const FtpBoxes mb = ftpRows(mediaFtp, ctl::kMediaFtp);
    bind->flag(mb.anonymous, &PublishPanelValues::chkVideoAnonymous);
    bind->text(mb.site, &PublishPanelValues::strMediaSite);
    // Of all the FTP boxes on the page, only the media site box marks the project modified when
    // typed in.
    bind->markModifiedOnEdit(mb.site);
    bind->text(mb.user, &PublishPanelValues::strMediaUserName);
    bind->text(mb.pwd, &PublishPanelValues::strMediaPwd);
    bind->text(mb.port, &PublishPanelValues::strMediaPort);
    bind->text(mb.dir, &PublishPanelValues::strMediaFTPDir);
    bind->flag(mb.requireTls, &PublishPanelValues::chkMediaRequireTls);
    bind->text(mb.keyFile, &PublishPanelValues::strMediaKeyFile);
    bind->protocol(mb.protocol, &PublishPanelValues::strMediaProtocol, &PublishPanelState::setMediaProtocol,
                   {mb.requireTls}, {mb.keyFile, mb.keyBrowse});

    // The local media folder and the media destination options are kept but never shown.
    auto* mediaSave = named(new QGroupBox(QStringLiteral("Local Folder"), video), ctl::MediaSaveFrame);
    auto* mediaPath = named(new QLineEdit(mediaSave), ctl::strMediaSavePath);
    bind->text(mediaPath, &PublishPanelValues::strMediaSavePath);
    mediaPath->setEnabled(false);
    button(mediaSave, ctl::cmdMediaBrowse, "&Browse")->setEnabled(false);
    button(mediaSave, ctl::cmdMediaCreate, "&Create")->setEnabled(false);
    mediaSave->hide();
    // The two radios are created under their names, then disabled and hidden straight away.
    for (const auto& [name, caption] : {std::pair{"optMediaNative", "Local or Shared network location "}, std::pair{"optMediaFTP", "FTP"}}) {
        auto* option = named(new QRadioButton(QString::fromLatin1(caption), video), name);
        option->setEnabled(false);
        option->hide();
    }

    // PublishUi finds the Publish button, the progress bar and the upload label by name. The bar
    // and the label start hidden and show only while an upload reports progress.
    button(page, ctl::cmdPublish, "&Publish");
    auto* progress = named(new QProgressBar(page), ctl::pb);
    progress->hide();
    label(page, ctl::lblUpload, "")->hide();

    // These three calls hand over the widgets that refresh touches directly, so they must come
    // before the refresh below.
    bind->frames(save, webFtp, mediaFtp, hint);
    bind->options(local, ftp, separate);
    // For the web site, the folder and its Browse button are not in the login list, so Anonymous
    // leaves them enabled. For the media site, the folder and its Browse button are in the list
    // and get disabled.
    bind->logins({wb.user, wb.pwd, wb.port, wb.keyFile, wb.keyBrowse},
                 {mb.user, mb.pwd, mb.port, mb.dir, mb.browse, mb.keyFile, mb.keyBrowse});
    // This single explicit refresh fills every widget from the state as it stands now; later
    // refreshes follow the state's changed signal.
    bind->refresh();
}

} // namespace kalvio

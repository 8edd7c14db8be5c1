/*
 * Computes the rectangle, in twips, of every control of the main window for a given window size
 * and returns them by object name, without touching any widget. ComputeMainWindowLayout raises the
 * size to the minimum and derives a Frame: the tab control's top, the caption height, the first
 * row's top and the height `avail` left on the pages. It then fills one LayoutResult through one
 * function per area: the form, and the synchronize, property, preview and publish tabs. Page
 * widths mostly scale with the window width against 12000 and heights with `avail` against 5600;
 * other sizes come from LayoutDesign.
 */
#include "shell/MainWindowLayout.h"

#include "shell/ControlNames.h"

#include <algorithm>
#include <cmath>

namespace kalvio {

namespace {

// Reference sizes: at a 12000-wide window the slide view is 4096 wide and the tree 2655; 1920 is
// kept below the slide view for the slide list; page heights scale against a 5600-high page.
constexpr double kReferenceWidth = 12000.0;
constexpr double kReferenceSlideWidth = 4096.0;
constexpr double kReferenceTreeWidth = 2655.0;
constexpr double kSlideListRoom = 1920.0;
constexpr double kReferenceTabHeight = 5600.0;

// Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3.
int r(double v)
{
    return static_cast<int>(std::lround(v));
}

// Each value is rounded on its own, so right() can differ by one from the rounded sum of the
// unrounded left and width.
LayoutRect rect(double left, double top, double width, double height)
{
    return LayoutRect{r(left), r(top), r(width), r(height)};
}

// Everything the tab pages are laid out from.
struct Frame {
    int W = 0;        // window width
    int H = 0;        // window height
    int avail = 0;    // height on the pages below the top of the player picture
    int y0 = 0;       // top of the first row on a page
    int tabTop = 0;   // top of the tab control in the form
    int header = 0;   // height of the tab captions
};

void layoutForm(const LayoutInput& in, const Frame& f, LayoutResult& out)
{
    const LayoutMetrics& m = in.metrics;
    const LayoutDesign& d = in.design;
    // The form's height without the menu bar and status bar: at the default 9000 with 330 for each
    // bar, 8340.
    const int inner = f.H - m.menuBarHeight;
    const int formHeight = inner - m.statusBarHeight;
    out.controls[ctl::name(ctl::CoolBar1)] = LayoutRect{0, 0, f.W, m.bandHeight};
    // On the preview tab the tab control covers the timeline; elsewhere it stops above it.
    const int tabHeight = in.previewShown ? formHeight - f.tabTop : formHeight - d.stripHeight - f.tabTop - 30;
    out.controls[ctl::name(ctl::SSTab1)] = LayoutRect{0, f.tabTop, f.W, tabHeight};
    // The timeline strip sits on the form's bottom edge; with the defaults its top is 8340 - 1335
    // = 7005, and it stops 200 short of the right edge.
    const int stripTop = formHeight - d.stripHeight;
    out.controls[ctl::name(ctl::Picture1)] = LayoutRect{d.stripLeft, stripTop, f.W - d.stripLeft - 200, d.stripHeight};
    // Toolbar2 is centred in the room left of the strip, (720 - 540) / 2 = 90 with the defaults,
    // and 200 below the strip's top.
    out.controls[ctl::name(ctl::Toolbar2)] =
        LayoutRect{(d.stripLeft - d.zoomBarWidth) / 2, stripTop + 200, d.zoomBarWidth, d.zoomBarHeight};
}

void layoutSynchronizeTab(const LayoutInput& in, const Frame& f, LayoutResult& out)
{
    const LayoutDesign& d = in.design;
    const double W = f.W;
    const double pw = d.playerWidth;

    // Up to the reference width, the slide view gets its reference share of what the player and a
    // 200 margin leave: 4096 * (12000 - 4335 - 200) / (12000 - 4335) ≈ 3989. Wider windows scale
    // it with the width, giving 8192 at 24000.
    double slideW = W > kReferenceWidth ? kReferenceSlideWidth * W / kReferenceWidth
                                        : kReferenceSlideWidth * (W - pw - 200) / (kReferenceWidth - pw);
    double slideH = slideW * 0.75;
    // When the slide view, the 1920 kept for the list and 200 do not fit in `avail`, the height is
    // cut to what is left and the width follows at 4:3.
    if (kSlideListRoom + slideH + 200 > f.avail) {
        slideH = f.avail - kSlideListRoom - 200;
        slideW = slideH * 4 / 3;
    }
    // The tree's width follows the slide width at 2655 : 4096.
    double treeW = kReferenceTreeWidth * slideW / kReferenceSlideWidth;
    // If tree, slide view, player and 400 of margins are wider than the window, the slide width is
    // taken again from the room beside the player (divided by 7000 up to the reference width), and
    // the height and tree follow.
    if (treeW + slideW + pw + 400 > W) {
        slideW = (W - pw - 400) * kReferenceSlideWidth / (W > kReferenceWidth ? kReferenceWidth : 7000.0);
        slideH = slideW * 0.75;
        treeW = kReferenceTreeWidth * slideW / kReferenceSlideWidth;
    }

    // Spread the spare width: tree and slide view move right, the player keeps its distance.
    const double spare = std::round((W - pw - treeW - 300 - slideW) / 2);
    // `spare` is half the width left after player, tree, slide view and 300 of gaps. Up to 200 it
    // all goes between slide view and player, with the tree at 100. Above 200 the gap stays 200
    // and the tree moves right by half the excess. With the defaults spare is 395, so the tree
    // starts at 197.5.
    double treeLeft = 100;
    double playerGap = spare;
    if (spare > 200) {
        treeLeft = 100 + (spare - 200) / 2;
        playerGap = 200;
    }
    const double slideLeft = treeLeft + treeW + 150;
    const double top = f.y0;
    const LayoutRect slide = rect(slideLeft, top, slideW, slideH);
    out.controls[ctl::name(ctl::ImgPPT)] = slide;
    out.controls[ctl::name(ctl::WBHtml)] = slide;
    const LayoutRect player = rect(slideLeft + slideW + playerGap, top, pw, d.playerHeight);
    out.controls[ctl::name(ctl::PicVideo)] = player;
    out.controls[ctl::name(ctl::imgHelp)] = LayoutRect{player.left, player.bottom(), d.helpIconSize, d.helpIconSize};

    // Resource tree with the import button below it and the delete button beside or below that.
    const LayoutRect tree = rect(treeLeft, top, treeW, f.avail - 2 * d.loadFilesHeight - 200);
    // The tree's height leaves 2 * loadFilesHeight + 200 at the bottom of `avail` for the import
    // button and, when it goes below it, the delete button.
    out.controls[ctl::name(ctl::FileTreeView)] = tree;
    const LayoutRect load{tree.left, tree.bottom() + 50, d.loadFilesWidth, d.loadFilesHeight};
    out.controls[ctl::name(ctl::cmdLoadFile)] = load;
    // The delete button stands beside the import button, right-aligned with the tree, only when
    // the tree is at least as wide as both buttons. Otherwise it goes 50 below the import button.
    out.treeDeleteBesideLoad = tree.width >= d.loadFilesWidth + d.treeDeleteSize;
    out.controls[ctl::name(ctl::cmdTvwDel)] =
        out.treeDeleteBesideLoad ? LayoutRect{tree.right() - d.treeDeleteSize, load.top, d.treeDeleteSize, d.treeDeleteSize}
                                 : LayoutRect{tree.left, load.bottom() + 50, d.treeDeleteSize, d.treeDeleteSize};

    // Slide list below the slide view, its buttons in a column beside it from the bottom up.
    const LayoutRect list = rect(slideLeft, top + slideH + 100, 4075.0 * slideW / kReferenceSlideWidth - 700,
                                f.avail - slideH - 200);
    // The list starts 100 under the slide view and fills the rest of `avail` less 200. Its width
    // follows the slide width, less 700 for the button column.
    out.controls[ctl::name(ctl::List1)] = list;
    const int column = list.right() + 80;
    int buttonTop = list.bottom();
    // Each button goes directly above the previous one, starting at the list's bottom, so
    // cmdListEdit is lowest and cmdNext on top, with no gaps.
    for (const char* name : {ctl::cmdListEdit, ctl::cmdListDelete, ctl::cmdListDown, ctl::cmdListUp, ctl::cmdNext}) {
        buttonTop -= d.listButtonHeight;
        out.controls[ctl::name(name)] = LayoutRect{column, buttonTop, d.listButtonWidth, d.listButtonHeight};
    }
}

void layoutPropertyTab(const LayoutInput& in, const Frame& f, LayoutResult& out)
{
    const LayoutDesign& d = in.design;
    // The synchronization view scales its width with the window width and its height with `avail`
    // against the 5600 reference page height.
    const LayoutRect lvw = rect(200, f.y0, 4695.0 * f.W / kReferenceWidth, f.avail * 4335.0 / kReferenceTabHeight);
    out.controls[ctl::name(ctl::LvwContent)] = lvw;
    // The columns split the width 3200 : 1440 and leave 70 for the border: a 4695-wide view gives
    // 3138 and 1487.
    out.columnContents = r(lvw.width * 3200.0 / 4640.0 - 100);
    out.columnTime = r(lvw.width * 1440.0 / 4640.0 + 30);

    const int buttonLeft = lvw.right() + 100;
    // The buttons stand 450 apart beside the view. From the top they are Demote, Promote, Edit and
    // Delete, with Edit 800 above the view's bottom.
    const int editTop = lvw.bottom() - 800;
    auto button = [&](const char* name, int top) {
        out.controls[ctl::name(name)] = LayoutRect{buttonLeft, top, d.lvwButtonWidth, d.lvwButtonHeight};
    };
    button(ctl::cmdLvwEdit, editTop);
    button(ctl::cmdLvwDel, editTop + 450);
    button(ctl::cmdPromote, editTop - 450);
    button(ctl::cmdDemote, editTop - 900);

    // "Presentation Info" and its boxes (inside the frame).
    const LayoutRect info = rect(lvw.right() + 800, f.y0, 5535.0 * f.W / kReferenceWidth, f.avail * 4455.0 / kReferenceTabHeight);
    // The info frame starts 800 right of the view and scales like it. Its boxes use the frame's
    // own coordinates, with 200 of margin on each side.
    out.controls[ctl::name(ctl::fraInfo)] = info;
    const int boxW = info.width - 400;
    out.controls[ctl::name(ctl::lblTitle)] = LayoutRect{200, 300, boxW, 255};
    out.controls[ctl::name(ctl::strTitle)] = LayoutRect{200, 555, boxW, d.boxHeight};
    out.controls[ctl::name(ctl::lblPresenter)] = LayoutRect{200, 960, boxW, 255};
    out.controls[ctl::name(ctl::strPresenter)] = LayoutRect{200, 1215, boxW, 855};
    // Logo and captions share a row: each file box with its Browse button on half of it.
    const int half = (boxW - 120) / 2;
    // Each half holds the file box, a 60 gap and a 740-wide Browse button raised 15 to line up
    // with the box; the captions half starts after a 120 gap.
    out.controls[ctl::name(ctl::lblLogo)] = LayoutRect{200, 2160, half, 255};
    const LayoutRect logo{200, 2415, half - 800, d.boxHeight};
    out.controls[ctl::name(ctl::strLogoPath)] = logo;
    out.controls[ctl::name(ctl::cmdLogoBrowse)] = LayoutRect{logo.right() + 60, logo.top - 15, 740, d.buttonHeight};
    const int captionsLeft = 200 + half + 120;
    out.controls[ctl::name(ctl::lblCaptions)] = LayoutRect{captionsLeft, 2160, half, 255};
    const LayoutRect captions{captionsLeft, 2415, half - 800, d.boxHeight};
    out.controls[ctl::name(ctl::strCaptionsPath)] = captions;
    out.controls[ctl::name(ctl::cmdCaptionsBrowse)] =
        LayoutRect{captions.right() + 60, captions.top - 15, 740, d.buttonHeight};
    out.controls[ctl::name(ctl::lblIntro)] = LayoutRect{200, 2820, boxW, 255};
    // The frame's top counts from the tab control's top, as the tab captions sit above the page.
    const int introTop = 3075;
    // The introduction box reaches to 700 above the frame's bottom and is never shorter than one
    // line.
    const int introH = std::max(d.boxHeight, f.header + info.top + info.height - introTop - 700);
    out.controls[ctl::name(ctl::strIntro)] = LayoutRect{200, introTop, boxW, introH};
}

// The rows of an FTP settings frame: anonymous box, site with "TestFTP", login, port, folder with
// its browse button.
void layoutFtpFrame(const LayoutDesign& d, int frameWidth, const ctl::FtpFrameNames& names, LayoutResult& out)
{
    const int boxLeft = 1400;
    // The boxes start at 1400 after the labels. Their width leaves 200 plus a button's width at
    // the right, which TestFTP fills beside the site box.
    const int boxW = frameWidth - 200 - 1400 - d.buttonWidth;
    // Row 0 holds the anonymous box and the protocol box, right-aligned with the boxes' end; rows
    // 1 to 5 hold site, user, password, port and folder.
    const int rows[] = {240, 560, 890, 1220, 1550, 1880};
    out.controls[ctl::name(names.anonymous)] = LayoutRect{boxLeft, rows[0], 1800, 285};
    out.controls[ctl::name(names.protocol)] = LayoutRect{boxLeft + boxW - 1100, rows[0] - 30, 1100, d.boxHeight};
    const char* const boxes[] = {names.site, names.user, names.password, names.port, names.folder};
    const char* const labels[] = {names.siteLabel, names.userLabel, names.passwordLabel, names.portLabel, names.folderLabel};
    for (int i = 0; i < 5; ++i) {
        const int width = i == 3 ? 800 : boxW; // the port is a short number
        out.controls[ctl::name(boxes[i])] = LayoutRect{boxLeft, rows[i + 1], width, d.boxHeight};
        // Labels sit 30 lower than their boxes so the text lines up.
        out.controls[ctl::name(labels[i])] = LayoutRect{150, rows[i + 1] + 30, d.labelWidth, 255};
    }
    // Site, port and folder are read back from what was just written, to place the controls beside
    // them.
    const LayoutRect site = out.controls[ctl::name(names.site)];
    out.controls[ctl::name(names.test)] = LayoutRect{site.right() + 60, site.top - 15, d.buttonWidth, d.buttonHeight};
    // Beside the short port box.
    const LayoutRect port = out.controls[ctl::name(names.port)];
    // Clamped at zero when the frame is too narrow to leave room beside the port box.
    out.controls[ctl::name(names.requireTls)] =
        LayoutRect{port.right() + 200, port.top + 15, std::max(0, frameWidth - port.right() - 300), 285};
    // SFTP shows the key file where FTP shows the encryption box.
    const int keyW = std::max(0, boxLeft + boxW - port.right() - 200);
    // Reaches from 200 past the port box to the end of the text boxes, never negative.
    out.controls[ctl::name(names.keyFile)] = LayoutRect{port.right() + 200, port.top, keyW, d.boxHeight};
    out.controls[ctl::name(names.keyBrowse)] =
        LayoutRect{port.right() + 200 + keyW + 60, port.top - 15, d.buttonWidth, d.buttonHeight};
    const LayoutRect dir = out.controls[ctl::name(names.folder)];
    out.controls[ctl::name(names.browse)] = LayoutRect{dir.right() + 60, dir.top - 15, d.buttonWidth, d.buttonHeight};
}

void layoutPublishTab(const LayoutInput& in, const Frame& f, LayoutResult& out)
{
    const LayoutDesign& d = in.design;
    auto& c = out.controls;

    // "Web Content"
    const LayoutRect web = rect(200, f.y0, 5535.0 * f.W / kReferenceWidth, 3480);
    // Web Content keeps a fixed 3480 height and scales only its width.
    c[ctl::name(ctl::FrameWeb)] = web;
    c[ctl::name(ctl::OptWebNative)] = LayoutRect{200, 300, 1500, 285};
    c[ctl::name(ctl::optWebFTP)] = LayoutRect{web.width - 300 - 900, 300, 900, 285};
    c[ctl::name(ctl::lblStartTime)] = LayoutRect{200, 730, 1000, 255};
    c[ctl::name(ctl::txtStartTime)] = LayoutRect{1250, 700, 800, d.boxHeight};
    c[ctl::name(ctl::lblSeconds)] = LayoutRect{2120, 730, 900, 255};
    // The URL box takes the same row as the start-time controls.
    c[ctl::name(ctl::strWebUrl)] = LayoutRect{200, 700, web.width - 500, d.boxHeight};

    const LayoutRect save{100, 1100, web.width - 200, 1300};
    // The save frame and WebFTPFrame both start at (100, 1100) inside Web Content; the FTP frame
    // is taller, 2280 against 1300.
    c[ctl::name(ctl::WebSaveFrame)] = save;
    c[ctl::name(ctl::lblWebSavePath)] = LayoutRect{150, 345, 550, 255};
    const LayoutRect path{750, 315, web.width - 1200, d.boxHeight};
    c[ctl::name(ctl::strWebSavePath)] = path;
    // Create is right-aligned with the path box, 150 below it, and Browse stands 60 to its left.
    const LayoutRect create{path.right() - d.buttonWidth, path.bottom() + 150, d.buttonWidth, d.buttonHeight};
    c[ctl::name(ctl::cmdWebCreate)] = create;
    c[ctl::name(ctl::cmdWebBrowse)] = LayoutRect{create.left - d.buttonWidth - 60, create.top, d.buttonWidth, d.buttonHeight};

    const LayoutRect webFtp{100, 1100, web.width - 200, 2280};
    c[ctl::name(ctl::WebFTPFrame)] = webFtp;
    layoutFtpFrame(d, webFtp.width, ctl::kWebFtp, out);

    // "&Publish" and the upload progress below "Web Content".
    const LayoutRect publish{web.right() - d.publishWidth, web.bottom() + 200, d.publishWidth, d.publishHeight};
    // Publish is right-aligned, 200 under Web Content. The upload label and progress bar fill the
    // width to its left less 200: the label 30 above the button's top, the bar 225 below it.
    c[ctl::name(ctl::cmdPublish)] = publish;
    c[ctl::name(ctl::lblUpload)] = LayoutRect{web.left, publish.top - 30, web.width - d.publishWidth - 200, 255};
    c[ctl::name(ctl::pb)] = LayoutRect{web.left, publish.top + 225, web.width - d.publishWidth - 200, 195};

    // "Video URL"
    const LayoutRect url = rect(web.right() + 100, f.y0, 5655.0 * f.W / kReferenceWidth, 1500);
    // Video URL starts 100 right of Web Content and is 1500 high; at a 12000 width both frames end
    // at 11490.
    c[ctl::name(ctl::FrameVideoUrl)] = url;
    const int urlLabelW = 1800;
    c[ctl::name(ctl::lblMediaUrl)] = LayoutRect{150, 345, urlLabelW, 255};
    c[ctl::name(ctl::strMediaUrl)] = LayoutRect{150 + urlLabelW + 100, 315, url.width - urlLabelW - 400, d.boxHeight};
    const char* const samples[] = {ctl::lblUrlSample1, ctl::lblUrlSample2, ctl::lblUrlSample3};
    for (int i = 0; i < 3; ++i)
        c[ctl::name(samples[i])] = LayoutRect{150, 700 + 240 * i, url.width - 800, 240};
    c[ctl::name(ctl::ImgVideoURLHelp)] = LayoutRect{url.width - 150 - d.helpIconSize, 760, d.helpIconSize, d.helpIconSize};

    // "Video/Audio" with "Publish to seperate place" one third into its top edge.
    const LayoutRect video{url.left, url.bottom() + 150, url.width, 2660};
    // Video/Audio sits 150 below Video URL. The 1500 + 150 + 2660 is the publish term of
    // MinimumWindowHeight.
    c[ctl::name(ctl::FrameVideoFTP)] = video;
    // Placed in page coordinates on the frame's top edge, a third of the way in.
    c[ctl::name(ctl::chkVideoToAnothor)] = LayoutRect{video.left + video.width / 3, video.top - 15, 2600, 285};
    c[ctl::name(ctl::lblMediaHint)] = LayoutRect{200, 420, video.width - 400, 900};
    const LayoutRect mediaFtp{100, 300, video.width - 200, 2280};
    // The media FTP and save frames share the place (100, 300) inside Video/Audio.
    c[ctl::name(ctl::MediaFTPFrame)] = mediaFtp;
    layoutFtpFrame(d, mediaFtp.width, ctl::kMediaFtp, out);
    const LayoutRect mediaSave{100, 300, video.width - 200, 1300};
    c[ctl::name(ctl::MediaSaveFrame)] = mediaSave;
    const LayoutRect mediaPath{750, 315, mediaSave.width - 1000, d.boxHeight};
    c[ctl::name(ctl::strMediaSavePath)] = mediaPath;
    const LayoutRect mediaCreate{mediaPath.right() - d.buttonWidth, mediaPath.bottom() + 150, d.buttonWidth, d.buttonHeight};
    c[ctl::name(ctl::cmdMediaCreate)] = mediaCreate;
    c[ctl::name(ctl::cmdMediaBrowse)] =
        LayoutRect{mediaCreate.left - d.buttonWidth - 60, mediaCreate.top, d.buttonWidth, d.buttonHeight};
}

void layoutPreviewTab(const LayoutInput&, const Frame& f, LayoutResult& out)
{
    // The preview area is 13200 wide once the window is wider than 13800, otherwise 600 narrower
    // than the window, and centred either way.
    const int width = f.W > 13800 ? 13200 : f.W - 600;
    // The height leaves 1400 below the tab control's top and is clamped at zero.
    const LayoutRect area{(f.W - width) / 2, f.y0, width, std::max(0, f.H - f.tabTop - 1400)};
    out.controls[ctl::name(ctl::fraPreview)] = area;
    out.controls[ctl::name(ctl::WebBrowser1)] = LayoutRect{0, 0, area.width, area.height};
}

} // namespace

int MinimumWindowHeight(const LayoutMetrics& m, const LayoutDesign& d)
{
    // The height each tab needs below the top of its first row (`avail`): the player picture with
    // its help icon; "Video URL" above "Video/Audio"; the "Presentation Info" frame, which takes
    // a share of the height, around the introduction box of one line at least.
    constexpr int kIntroTop = 3075;
    constexpr int kFrameBorders = 60; // the tab page's frame and the boxes' margins
    // Synchronize needs the player with its help icon below it; Publish needs Video URL, a 150 gap
    // and Video/Audio.
    const int synchronize = d.playerHeight + d.helpIconSize;
    const int publish = 1500 + 150 + 2660;
    // The info frame gets 4455/5600 of `avail`, which must hold the intro box's top, one line and
    // 100. With a 315 box that is ceil(3490 * 5600 / 4455) = 4387.
    const int property = static_cast<int>(std::ceil((kIntroTop + d.boxHeight + 100) * kReferenceTabHeight / 4455.0));
    const int avail = std::max({synchronize, publish, property}) + kFrameBorders;
    // Adds back what ComputeMainWindowLayout subtracts, so `avail` at this height meets the
    // requirement. With the defaults, 4447 + 3135 = 7582 is raised to 7600.
    const int height = avail + m.menuBarHeight + m.statusBarHeight + d.stripHeight + m.tabHeaderHeight + d.pageTop
                       + m.bandHeight + 30;
    return std::max(kMinWindowHeight, height);
}

LayoutResult ComputeMainWindowLayout(const LayoutInput& in)
{
    LayoutResult out;
    Frame f;
    // A size below the minimum is raised, not rejected, and the raised size is reported back.
    f.W = std::max(in.windowWidth, kMinWindowWidth);
    f.H = std::max(in.windowHeight, MinimumWindowHeight(in.metrics, in.design));
    out.windowWidth = f.W;
    out.windowHeight = f.H;

    const LayoutMetrics& m = in.metrics;
    f.tabTop = m.bandHeight;
    f.header = m.tabHeaderHeight;
    f.y0 = in.design.pageTop;
    const int inner = f.H - m.menuBarHeight;
    const int playerTop = f.header + f.y0; // the player picture's top, counted from the tab control's top
    // `avail` runs from the player's top to 30 above the strip. At the default 9000: 8670 - 330 -
    // 1335 - 510 - 600 - 30 = 5865.
    f.avail = inner - m.statusBarHeight - in.design.stripHeight - playerTop - f.tabTop - 30;
    out.avail = f.avail;

    layoutForm(in, f, out);
    layoutSynchronizeTab(in, f, out);
    layoutPropertyTab(in, f, out);
    layoutPreviewTab(in, f, out);
    layoutPublishTab(in, f, out);
    return out;
}

} // namespace kalvio

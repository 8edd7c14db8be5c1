#pragma once

#include <QHash>
#include <QString>

namespace kalvio {

// A control's place in twips, relative to the control that holds it.
struct LayoutRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const LayoutRect&) const = default;
};

// Sizes measured on the running window (they follow the style and fonts), in twips.
struct LayoutMetrics {
    int menuBarHeight = 330;
    int statusBarHeight = 330;
    int bandHeight = 600;      // the band holding the main tool bar; the tab control starts below it
    int tabHeaderHeight = 390; // the row of tab captions; the pages start below it
};

// Design sizes of the controls: the sizes they keep when the window is resized.
struct LayoutDesign {
    int pageTop = 120;          // top of the first row of controls on every tab page
    int playerWidth = 4335;     // PicVideo
    int playerHeight = 4020;
    int loadFilesWidth = 1455;  // cmdLoadFile
    int loadFilesHeight = 375;
    int treeDeleteSize = 375;   // cmdTvwDel
    int helpIconSize = 360;     // imgHelp, ImgVideoURLHelp
    int listButtonWidth = 600;  // the column beside the slide list
    int listButtonHeight = 375;
    int lvwButtonWidth = 615;   // the buttons beside the synchronization view
    int lvwButtonHeight = 375;
    int stripHeight = 1335;     // Picture1, the timeline strip
    int stripLeft = 720;
    int zoomBarWidth = 540;     // Toolbar2
    int zoomBarHeight = 900;
    int buttonWidth = 855;      // "&Browse", "&Create", "TestFTP"
    int buttonHeight = 345;
    int boxHeight = 315;        // one-line text boxes
    int labelWidth = 1250;      // labels in front of the publish boxes
    int publishWidth = 1500;    // cmdPublish
    int publishHeight = 420;
};

struct LayoutInput {
    int windowWidth = 12000;  // twips
    int windowHeight = 9000;  // twips, menu bar and status bar included
    bool previewShown = false;
    LayoutMetrics metrics;
    LayoutDesign design;
};

struct LayoutResult {
    int windowWidth = 0;  // raised to the minimum size
    int windowHeight = 0;
    int avail = 0;        // height available on the tab pages below the top of the player picture
    // Every placed control by object name, relative to its container: the form (CoolBar1, SSTab1,
    // Picture1, Toolbar2), a tab page, or a frame for the controls inside frames.
    QHash<QString, LayoutRect> controls;
    int columnContents = 0; // widths of the synchronization view's columns
    int columnTime = 0;
    bool treeDeleteBesideLoad = true;

    LayoutRect rect(const QString& name) const { return controls.value(name); }
};

constexpr int kMinWindowWidth = 9800;
constexpr int kMinWindowHeight = 7600;

// The smallest window height (twips) at which the controls of every tab fit: 7600, or more where
// the platform's menu bar, tool bars, tab captions or status bar are taller than the design's.
int MinimumWindowHeight(const LayoutMetrics& metrics, const LayoutDesign& design);

// Positions and sizes of the controls of the main window for a window size; a size below the
// minimum is raised to it. The template area is scaled by the template tab page from the window
// width and `avail` (TemplateScaleForWindow).
LayoutResult ComputeMainWindowLayout(const LayoutInput& input);

} // namespace kalvio

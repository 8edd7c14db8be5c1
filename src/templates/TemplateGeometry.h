#pragma once

namespace kalvio {

// A rectangle in twips.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool operator==(const TwipsRect&) const = default;
};

// Design measures of the template picker at scale 1 (twips).
namespace TemplatePickerDesign {
constexpr double kAreaWidth = 7800;      // PicTemplate
constexpr double kAreaHeight = 4095;
constexpr double kFrameWidth = 3800;     // Imgbg
constexpr double kFrameHeight = 3255;
constexpr double kPictureLeft = 200;     // ImgTemplate
constexpr double kPictureTop = 240;
constexpr double kPictureWidth = 3400;
constexpr double kPictureHeight = 2775;
constexpr double kCaptionTop = 3360;     // lblPic
constexpr double kCaptionHeight = 255;
constexpr double kGap = 200;             // between neighbouring templates
constexpr double kScrollBarHeight = 375; // FlatScrollBar1
constexpr double kDescriptionWidth = 3735;  // "Template Description" frame
constexpr double kDescriptionHeight = 4400;
} // namespace TemplatePickerDesign

// Where the three elements of template i sit inside the picker area.
struct ThumbnailGeometry {
    TwipsRect picture; // ImgTemplate
    TwipsRect caption; // lblPic
    TwipsRect frame;   // Imgbg
};

// Geometry of template `index` when the scroll value (the left visible template) is
// `scrollValue` and the picker is drawn at `scale`. Template v fills the left half, v + 1 the
// right half. Neighbouring pictures step by the frame width plus 200 twips whatever the scale,
// neighbouring frames by the frame width plus the scaled 200; the pictures keep their design top
// and the captions their design height. The picker has always been drawn this way.
ThumbnailGeometry TemplateThumbnailGeometry(int index, int scrollValue, double scale);

// Scroll maximum for a library of `count` templates: the last position shows the last two. A
// library of fewer than two has the single position 0.
int TemplateScrollMaximum(int count);

// Scroll value that brings template `index` into view: the index itself, or the last position
// when it is the last template.
int TemplateScrollValueFor(int index, int count);

// Placement of the template tab's parts for a picker at `scale`, the picker's top-left corner
// at `pickerLeft`, `pickerTop`, and a "&Get More Templates" button of the given size.
struct TemplateAreaLayout {
    double scale = 1;
    TwipsRect picker;          // PicTemplate
    TwipsRect scrollBar;       // FlatScrollBar1, inside the picker
    TwipsRect description;     // "Template Description" frame
    TwipsRect descriptionBox;  // txtTemplate, inside the frame
    TwipsRect getMoreButton;   // "&Get More Templates"
};
TemplateAreaLayout LayOutTemplateArea(double scale, double pickerLeft, double pickerTop, double buttonWidth,
                                      double buttonHeight);

// The scale the window layout gives the picker for window width `windowWidth` and tab height
// `avail` (twips), or a value <= 0 when the picker keeps its current size: it is rebuilt only when
// the width it may take differs by more than 200 twips from what it has, and only when the tab is
// high enough for it.
double TemplateScaleForWindow(double windowWidth, double avail, double currentScale);

} // namespace kalvio

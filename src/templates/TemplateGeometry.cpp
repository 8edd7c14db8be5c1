/*
 * Computes where the template picker's parts sit, in twips, from the TemplatePickerDesign
 * measures: thumbnail rectangles for a scroll value and scale, the scroll range, the tab layout,
 * and the scale a window width calls for. Every function works only from its arguments and those
 * constants.
 */
#include "templates/TemplateGeometry.h"

#include <algorithm>
#include <cmath>

namespace kalvio {

using namespace TemplatePickerDesign;

ThumbnailGeometry TemplateThumbnailGeometry(int index, int scrollValue, double scale)
{
    const double frameWidth = kFrameWidth * scale;
    const double pictureWidth = kPictureWidth * scale;
    // slot is the template's place counted from the left visible one. At scale 1, index 3 with
    // scroll value 2 is slot 1: picture left 200 + 4000 = 4200, frame left 4000. Templates before
    // the scroll value get negative lefts.
    const int slot = index - scrollValue;

    ThumbnailGeometry g;
    g.picture.left = (frameWidth - pictureWidth) / 2 + slot * (frameWidth + kGap);
    g.picture.top = kPictureTop;
    g.picture.width = pictureWidth;
    g.picture.height = kPictureHeight * scale;

    g.caption.left = g.picture.left;
    g.caption.top = kCaptionTop * scale;
    g.caption.width = pictureWidth;
    g.caption.height = kCaptionHeight;

    g.frame.left = slot * (frameWidth + kGap * scale);
    g.frame.top = 0;
    g.frame.width = frameWidth;
    g.frame.height = kFrameHeight * scale;
    return g;
}

int TemplateScrollMaximum(int count)
{
    return std::max(0, count - 2);
}

int TemplateScrollValueFor(int index, int count)
{
    const int maximum = TemplateScrollMaximum(count);
    const int value = (index == count - 1) ? maximum : index;
    return std::clamp(value, 0, maximum);
}

TemplateAreaLayout LayOutTemplateArea(double scale, double pickerLeft, double pickerTop, double buttonWidth,
                                      double buttonHeight)
{
    TemplateAreaLayout l;
    l.scale = scale;
    // Height is 0.525 of the width, which is 4095 at scale 1, the design height.
    l.picker = {pickerLeft, pickerTop, kAreaWidth * scale, 0.525 * kAreaWidth * scale};
    l.scrollBar = {0, l.picker.height - kScrollBarHeight, l.picker.width - 50, kScrollBarHeight};
    l.description = {l.picker.right() + 300, pickerTop, kDescriptionWidth * scale, kDescriptionHeight * scale};
    // The box sits inside the frame below its caption.
    l.descriptionBox = {75, 225, l.description.width - 150, l.description.height - 300};
    l.getMoreButton = {l.picker.right() - 50 - buttonWidth, l.picker.bottom() + 50, buttonWidth, buttonHeight};
    return l;
}

double TemplateScaleForWindow(double windowWidth, double avail, double currentScale)
{
    // At scale 1 the picker and frame take 11535 twips. A 14000-twip window leaves room 13200,
    // differing by 1665; a tab higher than 13200 × 4095 / 11535 ≈ 4686 then gets scale 13200 /
    // 11535 ≈ 1.144.
    const double room = windowWidth - 800;
    const double current = (kAreaWidth + kDescriptionWidth) * currentScale;
    if (std::abs(room - current) <= 200)
        return 0;
    if (avail <= room * kAreaHeight / (kAreaWidth + kDescriptionWidth))
        return 0;
    if (room <= 0)
        return 0;
    return room / (kAreaWidth + kDescriptionWidth);
}

} // namespace kalvio

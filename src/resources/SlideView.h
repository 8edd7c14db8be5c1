#pragma once

#include <QString>

namespace kalvio {

// The slide view of the "Import / &Synchonize" tab: a picture, and a hidden page viewer used for
// pages and web addresses.
class SlideView {
public:
    virtual ~SlideView() = default;

    // The page viewer shows "about:blank" and stays hidden.
    virtual void blankPageViewer() = 0;
    // The picture is shown and loads the file; "" clears it.
    virtual void showPicture(const QString& path) = 0;
};

} // namespace kalvio

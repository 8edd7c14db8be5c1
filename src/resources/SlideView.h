#pragma once

#include <QString>

namespace kalvio {

// The slide view of the "Import / &Synchonize" tab: the picture ImgPPT, and in the same place the
// page viewer WBHtml, hidden unless it shows a page. The viewer's frame page holds the frame
// "PPTTop", and that one the frame "PPTSld" in which single slides, pages and addresses show.
// No call reports an error: what cannot be shown leaves the view as it was. A view that only
// shows pictures ignores the calls for the page viewer.
class SlideView {
public:
    virtual ~SlideView() = default;

    // The page viewer shows "about:blank" and stays hidden.
    virtual void blankPageViewer() = 0;
    // The picture is shown over the viewer and loads the file; "" clears it.
    virtual void showPicture(const QString& path) = 0;

    // A picture entry: hides the viewer and shows the file in the picture. A file that is no
    // picture leaves the view as it was.
    virtual void showPictureEntry(const QString& /*path*/) {}
    // Hides the picture, shows the viewer and navigates it to the file itself.
    virtual void showPageFile(const QString& /*path*/) {}
    // Hides the picture, shows the viewer and sets the location of "PPTSld" inside "PPTTop" to
    // the file or web address. When the viewer's page has no such frame, the frame page
    // `framePage` is loaded first (without a history entry) and the location set once more.
    virtual void showInSlideFrame(const QString& /*fileOrAddress*/, const QString& /*framePage*/) {}
    // Shows the viewer and loads the frame page without a history entry.
    virtual void showFramePage(const QString& /*framePage*/) {}
};

} // namespace kalvio

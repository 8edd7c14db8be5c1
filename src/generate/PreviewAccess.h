#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kalvio {

struct PreviewInputs;

// What the preview's pages may load. The preview shows pages from disk that a template or a
// project file from anyone may have written: they may read the files the preview is made of and
// nothing else on the machine, and they reach the network only to show the project's own web
// addresses in a frame.
struct PreviewAccess {
    QStringList folders;   // every file below these folders (the work root, the template ...)
    QStringList files;     // these files (slides, media, logo)
    QStringList addresses; // the project's web addresses: a frame may show pages of their sites

    bool isEmpty() const { return folders.isEmpty() && files.isEmpty() && addresses.isEmpty(); }
};

// The access a preview written from `inputs` needs: the work root, the template folder, the
// program's shares and template library, the conversion folder, the synchronized files, the media
// (and its playable copy), the logo and the project's web addresses.
PreviewAccess PreviewAccessOf(const PreviewInputs& inputs);

// One request of a preview page. `initiator` is the origin that asks for it (empty or "null" for
// a page from disk); `frameNavigation` when it opens a page in the top-level document or a frame.
struct PreviewRequest {
    QUrl url;
    QUrl initiator;
    bool frameNavigation = false;
    QByteArray method = QByteArrayLiteral("GET");
};

// Whether the preview lets the request through:
// - a file URL only when it names one of the files or lies below one of the folders (after
//   symbolic links are followed);
// - "about:", "data:", "blob:" and the browser's own schemes always;
// - a network address asked for by a remote page (a shown web page loading its parts) always;
// - asked for by a page from disk, only a GET that opens a frame on the site (scheme, host and
//   port) of one of the project's addresses. So no page from disk sends anything out.
bool PreviewMayLoad(const PreviewAccess& access, const PreviewRequest& request);

} // namespace kalvio

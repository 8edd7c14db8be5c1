/*
 * Builds the list of what a preview page may load and checks each request against it.
 * PreviewAccessOf gathers folders, single files and web addresses from the preview inputs,
 * dropping empty and repeated entries. PreviewMayLoad then sorts a request by scheme: file paths
 * are matched against that list, local schemes pass, and network requests are judged by who asks
 * and how.
 */
#include "generate/PreviewAccess.h"

#include "generate/PreviewFiles.h"
#include "model/FileTypes.h"

#include <QDir>
#include <QFileInfo>

namespace kalvio {

namespace {

void addFolder(PreviewAccess& access, const QString& folder)
{
    if (!folder.isEmpty() && !access.folders.contains(folder))
        access.folders.append(folder);
}

void addFile(PreviewAccess& access, const QString& file)
{
    if (!file.isEmpty() && !access.files.contains(file))
        access.files.append(file);
}

// The path and, when it exists, the one its symbolic links lead to: both must be allowed, so that
// a link inside an allowed folder does not lead out of it.
QStringList pathsOf(const QString& path)
{
    QStringList out{QDir::cleanPath(path)};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != out.first())
        out.append(canonical);
    return out;
}

// The added "/" keeps "/work/ab" from counting as below "/work/a"; the folder itself also matches.
bool isBelow(const QString& path, const QString& folder)
{
    // The root folder opens nothing below it: a project naming "/" as a folder gains no access.
    const QString f = QDir::cleanPath(folder);
    return path == f || (f != QLatin1String("/") && path.startsWith(f + QLatin1Char('/')));
}

// A listed entry matches under its cleaned path or under the path its links lead to, so a file
// named through a linked folder is still found.
bool allowedPath(const PreviewAccess& access, const QString& path)
{
    for (const QString& file : access.files) {
        for (const QString& allowed : pathsOf(file)) {
            if (path == allowed)
                return true;
        }
    }
    for (const QString& folder : access.folders) {
        for (const QString& allowed : pathsOf(folder)) {
            if (isBelow(path, allowed))
                return true;
        }
    }
    return false;
}

// Any scheme not named here counts as network; an empty scheme does not, so such a request passes.
bool isNetworkScheme(const QString& scheme)
{
    return scheme != QLatin1String("file") && scheme != QLatin1String("about") && scheme != QLatin1String("data")
        && scheme != QLatin1String("blob") && scheme != QLatin1String("qrc") && scheme != QLatin1String("chrome")
        && scheme != QLatin1String("devtools") && !scheme.isEmpty();
}

bool sameSite(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

PreviewAccess PreviewAccessOf(const PreviewInputs& in)
{
    PreviewAccess access;
    addFolder(access, in.strWorkRoot);
    addFolder(access, in.templateDir);
    if (!in.data.programDir.isEmpty()) {
        addFolder(access, in.data.programDir + QStringLiteral("/shares"));
        addFolder(access, in.data.programDir + QStringLiteral("/TemplateLib"));
    }
    if (!in.data.strDataDir.isEmpty())
        addFolder(access, in.data.conversionFolder());
    for (const clsSlideSyn& item : in.data.items) {
        // An item with a negative time grants no access.
        if (item.lngSynTime < 0)
            continue;
        if (IsWebAddress(item.strSynFile)) {
            access.addresses.append(item.strSynFile);
            continue;
        }
        // The file alone, as a publication copies it alone; a slide export's pages and their
        // parts lie in the conversion folder.
        addFile(access, item.strSynFile);
    }
    addFile(access, in.strMediaFile);
    addFile(access, in.playableMediaFile);
    addFile(access, in.data.presenter.strLogoPath);
    return access;
}

bool PreviewMayLoad(const PreviewAccess& access, const PreviewRequest& request)
{
    const QString scheme = request.url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        const QString path = QDir::cleanPath(request.url.toLocalFile());
        if (path.isEmpty())
            return false;
        // Both the cleaned path and its link target must be allowed; a path that does not exist
        // has no target and is judged by its cleaned form alone.
        for (const QString& p : pathsOf(path)) {
            if (!allowedPath(access, p))
                return false;
        }
        return true;
    }
    if (!isNetworkScheme(scheme))
        return true;
    const QString from = request.initiator.scheme().toLower();
    if (from == QLatin1String("http") || from == QLatin1String("https"))
        return true;
    // From here on the asker is a page from disk, or no page at all.
    if (!request.frameNavigation || request.method != "GET")
        return false;
    for (const QString& address : access.addresses) {
        if (sameSite(QUrl(address), request.url))
            return true;
    }
    return false;
}

} // namespace kalvio

/*
 * Builds icons for the tool bars, the resource tree and the picture buttons from static lookup
 * tables. Each entry pairs a theme name with a bundled SVG. make() prefers the desktop theme and
 * falls back to the bundled file. ensureResources() registers the compiled-in resources the first
 * time any icon is made. An unknown key or number yields a null QIcon.
 */
#include "ui/AppIcons.h"

#include <QHash>

// The pictures are compiled into this static library; the linker keeps them only when asked.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace kalvio {

namespace {

struct IconSource {
    const char* themeName; // freedesktop icon name, "" when no theme image fits
    const char* bundled;   // our own picture in the resources
};

void ensureResources()
{
    // A function-local static initializer runs once and is thread-safe, so the resources are
    // registered before the first lookup of a :/icons/ path.
    static const bool once = (initIconResources(), true);
    Q_UNUSED(once);
}

QIcon make(const IconSource& s)
{
    ensureResources();
    const QIcon own(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(s.bundled)));
    // An empty theme name means no theme picture fits, so the bundled icon is returned without
    // asking the theme.
    if (*s.themeName == '\0')
        return own;
    return QIcon::fromTheme(QString::fromLatin1(s.themeName), own);
}

} // namespace

namespace AppIcons {

QIcon toolbar(const QString& key)
{
    // The player buttons stand for the two player kinds; no theme has pictures of those.
    static const QHash<QString, IconSource> sources = {
        {QStringLiteral("New"), {"document-new", "new"}},
        {QStringLiteral("Open"), {"document-open", "open"}},
        {QStringLiteral("Save"), {"document-save", "save"}},
        {QStringLiteral("Undo"), {"edit-undo", "undo"}},
        {QStringLiteral("Redo"), {"edit-redo", "redo"}},
        {QStringLiteral("Input"), {"document-import", "import"}},
        {QStringLiteral("Preview"), {"document-print-preview", "preview"}},
        {QStringLiteral("Media"), {"", "windowsmedia"}},
        {QStringLiteral("Real"), {"", "realmedia"}},
        {QStringLiteral("Autotiming"), {"", "autotiming"}},
        {QStringLiteral("Help"), {"help-contents", "help"}},
        {QStringLiteral("ZoomIn"), {"zoom-in", "zoomin"}},
        {QStringLiteral("ZoomOut"), {"zoom-out", "zoomout"}},
    };
    const auto it = sources.constFind(key);
    return it == sources.constEnd() ? QIcon() : make(*it);
}

QIcon treeImage(int number)
{
    static const IconSource sources[] = {
        {"folder-videos", "media"}, {"video-x-generic", "video"}, {"x-office-presentation", "ppt"},
        {"image-x-generic", "image"}, {"text-html", "html"}, {"", "flash"}, {"", "url"},
    };
    // Numbers are 1-based: 1 maps to sources[0] and 7 to sources[6]; 0, 8 or a negative number
    // gives a null icon.
    if (number < 1 || number > 7)
        return QIcon();
    return make(sources[number - 1]);
}

QIcon button(const QString& name)
{
    static const QHash<QString, IconSource> sources = {
        {QStringLiteral("delete"), {"edit-delete", "delete"}},
        {QStringLiteral("up"), {"go-up", "up"}},
        {QStringLiteral("down"), {"go-down", "down"}},
        {QStringLiteral("help"), {"help-contents", "help"}},
        {QStringLiteral("player"), {"", "player"}},
    };
    const auto it = sources.constFind(name);
    return it == sources.constEnd() ? QIcon() : make(*it);
}

QIcon application()
{
    ensureResources();
    // The application icon is not in the tables; it asks the theme for kalvio and falls back to
    // the bundled kalvio.svg.
    return QIcon::fromTheme(QStringLiteral("kalvio"), QIcon(QStringLiteral(":/icons/kalvio.svg")));
}

} // namespace AppIcons

} // namespace kalvio

#include "shell/MainActions.h"

#include "shell/MainCommands.h"

#include <QAction>
#include <QKeySequence>

namespace kalvio {

namespace {

struct EntrySpec {
    const char* name;
    const char* caption;
    const char* shortcut;
};

// The entries of the menus, in the order of the menus() table below.
constexpr EntrySpec kEntries[] = {
    {"mnuNew", "&New", "Ctrl+N"},
    {"mnuOpen", "&Open", "Ctrl+O"},
    {"mnuSave", "&Save Project", "Ctrl+S"},
    {"mnuSaveAS", "Save &As", ""},
    {"mnuVideo", "AVFile", ""},
    {"mnuPowerpoint", "PowerPoint Presentations", ""},
    {"mnuImage", "Image", ""},
    {"mnuWWW", "HTML", ""},
    {"mnuFlash", "Flash", ""},
    {"mnuURL", "URL", ""},
    {"mnuExit", "&Exit", "Ctrl+E"},
    {"mnuViewTemplate", "&Template Tab", "Ctrl+T"},
    {"mnuViewSynchronize", "&Synchronize Tab", ""},
    {"mnuViewProperty", "P&roperty Tab", ""},
    {"mnuViewPreview", "&Preview Tab", "Ctrl+P"},
    {"mnuViewPublish", "P&ublish Tab", "Ctrl+U"},
    {"mnuZoomIn", "Zoom Timeline In", ""},
    {"mnuZoomOut", "Zoom Timeline Out", ""},
    {"mnuOptions", "&Options", ""},
    {"mnuBatchImport", "&Batch Importing", ""},
    {"mnuAutoTiming", "&Automatic Timing", ""},
    {"mnuHelpContents", "Tessaran Kalvio &Help", "F1"},
    {"mnuGetTemplates", "&Get more templates", ""},
    {"mnuAbout", "&About Kalvio", ""},
    {"mnuDelete", "&Delete", ""},
};

struct ButtonSpec {
    const char* key;
    const char* text;
    const char* tooltip;
};

constexpr ButtonSpec kToolbar1[] = {
    {"New", "New", "New project"},
    {"Open", "Open", "Open Project"},
    {"Save", "Save", "Save Project"},
    {"Input", "Import", "Import Media files"},
    {"Preview", "Preview", "Preview "},
    {"Media", "Windows Media", "Windows Media"},
    {"Real", "Real Media", "Real Media"},
    {"Autotiming", "Auto Timing", "AutoTiming Using Rehearse Timings"},
    {"Help", "Help", "Help"},
};

constexpr ButtonSpec kInputMenu[] = {
    {"AVFile", "AV Files", ""},
    {"PptFile", "PowerPoint", ""},
    {"ImgFile", "Images", ""},
    {"HTML", "HTML Files", ""},
    {"Flash", "Flash", ""},
    {"URL", "URL", ""},
};

constexpr ButtonSpec kToolbar2[] = {
    {"ZoomIn", "Zoom In", "Zoom TimeLine In"},
    {"ZoomOut", "Zoom Out", "Zoom Timeline Out"},
};

QStringList recentNames()
{
    QStringList names;
    for (int i = 1; i <= MainActions::RecentEntries; ++i)
        names << QStringLiteral("mnuRecent%1").arg(i);
    return names;
}

} // namespace

bool RunInputMenuKey(const QString& key, MainCommands& commands)
{
    static const std::pair<const char*, ImportKind> kinds[] = {
        {"AVFile", ImportKind::AVFile}, {"PptFile", ImportKind::PowerPoint}, {"ImgFile", ImportKind::Image},
        {"HTML", ImportKind::HTML},     {"Flash", ImportKind::Flash},        {"URL", ImportKind::URL},
    };
    for (const auto& [k, kind] : kinds) {
        if (key == QLatin1String(k)) {
            commands.importKind(kind, true);
            return true;
        }
    }
    if (key == QLatin1String("Help")) {
        commands.help(HelpTopic::introduction());
        return true;
    }
    return false;
}

MainActions::MainActions(MainCommands& commands, QObject* parent)
    : QObject(parent)
    , m_commands(commands)
{
    for (const EntrySpec& e : kEntries)
        make(QString::fromLatin1(e.name), QString::fromLatin1(e.caption), QString::fromLatin1(e.shortcut));
    for (const QString& name : recentNames())
        make(name, QString())->setVisible(false);
    QAction* sep = make(QStringLiteral("mnuRecentSep"), QString());
    sep->setSeparator(true);
    sep->setVisible(false);

    for (const ButtonSpec& b : kToolbar1) {
        QAction* a = make(QStringLiteral("Toolbar1.") + QLatin1String(b.key), QString::fromLatin1(b.text));
        a->setToolTip(QString::fromLatin1(b.tooltip));
        a->setData(QString::fromLatin1(b.key));
    }
    for (const ButtonSpec& b : kInputMenu) {
        QAction* a = make(QStringLiteral("InputMenu.") + QLatin1String(b.key), QString::fromLatin1(b.text));
        a->setData(QString::fromLatin1(b.key));
    }
    for (const ButtonSpec& b : kToolbar2) {
        QAction* a = make(QStringLiteral("Toolbar2.") + QLatin1String(b.key), QString::fromLatin1(b.text));
        a->setToolTip(QString::fromLatin1(b.tooltip));
        a->setData(QString::fromLatin1(b.key));
    }
    connectCommands();
}

MainActions::~MainActions() = default;

QAction* MainActions::make(const QString& name, const QString& caption, const QString& shortcut)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
    m_actions.insert(name, a);
    return a;
}

QAction* MainActions::action(const QString& name) const
{
    return m_actions.value(name, nullptr);
}

QVector<MenuSpec> MainActions::menus()
{
    const QStringList recent = recentNames();
    QStringList file = {QStringLiteral("mnuNew"), QStringLiteral("mnuOpen"), QStringLiteral("mnuSave"),
                        QStringLiteral("mnuSaveAS"), QStringLiteral("-"), QStringLiteral(">mnuImport"),
                        QStringLiteral("-")};
    file << recent << QStringLiteral("mnuRecentSep") << QStringLiteral("mnuExit");
    return {
        {QStringLiteral("mnuFile"), QStringLiteral("&File"), file},
        {QStringLiteral("mnuView"), QStringLiteral("&View"),
         {QStringLiteral("mnuViewTemplate"), QStringLiteral("mnuViewSynchronize"), QStringLiteral("mnuViewProperty"),
          QStringLiteral("mnuViewPreview"), QStringLiteral("mnuViewPublish"), QStringLiteral("mnuZoomIn"),
          QStringLiteral("mnuZoomOut")}},
        {QStringLiteral("mnuTools"), QStringLiteral("&Tools"),
         {QStringLiteral("mnuOptions"), QStringLiteral("mnuBatchImport"), QStringLiteral("mnuAutoTiming")}},
        {QStringLiteral("mnuHelp"), QStringLiteral("&Help"),
         {QStringLiteral("mnuHelpContents"), QStringLiteral("mnuGetTemplates"), QStringLiteral("mnuAbout")}},
        {QStringLiteral("mnuImport"), QStringLiteral("&Import"),
         {QStringLiteral("mnuVideo"), QStringLiteral("mnuPowerpoint"), QStringLiteral("mnuImage"),
          QStringLiteral("mnuWWW"), QStringLiteral("mnuFlash"), QStringLiteral("mnuURL")},
         true},
        {QStringLiteral("mnuResource"), QStringLiteral("Resource"), {QStringLiteral("mnuDelete")}, true},
    };
}

QStringList MainActions::toolbar1Keys()
{
    // Separators before the first button, between "Input" and "Preview", and after the last one.
    return {QStringLiteral("-"),     QStringLiteral("New"),        QStringLiteral("Open"),  QStringLiteral("Save"),
            QStringLiteral("Input"), QStringLiteral("-"),          QStringLiteral("Preview"), QStringLiteral("Media"),
            QStringLiteral("Real"),  QStringLiteral("Autotiming"), QStringLiteral("Help"),  QStringLiteral("-")};
}

QStringList MainActions::inputMenuKeys()
{
    QStringList keys;
    for (const ButtonSpec& b : kInputMenu)
        keys << QString::fromLatin1(b.key);
    return keys;
}

QStringList MainActions::toolbar2Keys()
{
    return {QStringLiteral("ZoomIn"), QStringLiteral("ZoomOut")};
}

void MainActions::setPlayerKind(bool windowsMedia)
{
    toolbarAction(QStringLiteral("Media"))->setEnabled(!windowsMedia);
    toolbarAction(QStringLiteral("Real"))->setEnabled(windowsMedia);
}

void MainActions::setRecentEntries(const QStringList& paths)
{
    bool any = false;
    const QStringList names = recentNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString path = paths.value(i);
        QAction* a = action(names.at(i));
        a->setText(path);
        a->setVisible(!path.isEmpty());
        any = any || !path.isEmpty();
    }
    action(QStringLiteral("mnuRecentSep"))->setVisible(any);
}

void MainActions::connectCommands()
{
    MainCommands& c = m_commands;
    auto on = [this](const QString& name, auto&& fn) {
        connect(action(name), &QAction::triggered, this, std::forward<decltype(fn)>(fn));
    };
    on(QStringLiteral("mnuNew"), [&c] { c.newProject(); });
    on(QStringLiteral("mnuOpen"), [&c] { c.openProject(); });
    on(QStringLiteral("mnuSave"), [&c] { c.saveProject(); });
    on(QStringLiteral("mnuSaveAS"), [&c] { c.saveAs(); });
    const std::pair<const char*, ImportKind> imports[] = {
        {"mnuVideo", ImportKind::AVFile}, {"mnuPowerpoint", ImportKind::PowerPoint}, {"mnuImage", ImportKind::Image},
        {"mnuWWW", ImportKind::HTML},     {"mnuFlash", ImportKind::Flash},          {"mnuURL", ImportKind::URL},
    };
    for (const auto& [name, kind] : imports)
        on(QString::fromLatin1(name), [&c, kind = kind] { c.importKind(kind, false); });
    const QStringList recent = recentNames();
    for (int i = 0; i < recent.size(); ++i) {
        QAction* a = action(recent.at(i));
        connect(a, &QAction::triggered, this, [&c, a, number = i + 1] { c.openRecent(number, a->text()); });
    }
    on(QStringLiteral("mnuExit"), [&c] { c.exitApp(); });

    const char* views[] = {"mnuViewTemplate", "mnuViewSynchronize", "mnuViewProperty", "mnuViewPreview", "mnuViewPublish"};
    for (int tab = 0; tab < 5; ++tab)
        on(QString::fromLatin1(views[tab]), [this, tab] { emit tabRequested(tab); });
    on(QStringLiteral("mnuZoomIn"), [&c] { c.zoomIn(); });
    on(QStringLiteral("mnuZoomOut"), [&c] { c.zoomOut(); });

    on(QStringLiteral("mnuOptions"), [&c] { c.options(); });
    on(QStringLiteral("mnuBatchImport"), [&c] { c.batchImport(); });
    on(QStringLiteral("mnuAutoTiming"), [&c] { c.autoTiming(); });
    on(QStringLiteral("mnuHelpContents"), [&c] { c.help(HelpTopic::introduction()); });
    on(QStringLiteral("mnuGetTemplates"), [&c] { c.getMoreTemplates(); });
    on(QStringLiteral("mnuAbout"), [&c] { c.about(); });
    on(QStringLiteral("mnuDelete"), [&c] { c.deleteResource(); });

    on(QStringLiteral("Toolbar1.New"), [&c] { c.newProject(); });
    on(QStringLiteral("Toolbar1.Open"), [&c] { c.openProject(); });
    on(QStringLiteral("Toolbar1.Save"), [&c] { c.saveProject(); });
    on(QStringLiteral("Toolbar1.Input"), [&c] { c.loadFiles(); });
    on(QStringLiteral("Toolbar1.Preview"), [this] { emit tabRequested(3); });
    on(QStringLiteral("Toolbar1.Media"), [&c] { c.switchToWM(); });
    on(QStringLiteral("Toolbar1.Real"), [&c] { c.switchToReal(); });
    on(QStringLiteral("Toolbar1.Autotiming"), [&c] { c.autoTiming(); });
    on(QStringLiteral("Toolbar1.Help"), [&c] { c.help(HelpTopic::introduction()); });
    for (const QString& key : inputMenuKeys())
        on(QStringLiteral("InputMenu.") + key, [&c, key] { RunInputMenuKey(key, c); });
    on(QStringLiteral("Toolbar2.ZoomIn"), [&c] { c.zoomIn(); });
    on(QStringLiteral("Toolbar2.ZoomOut"), [&c] { c.zoomOut(); });
}

} // namespace kalvio

/*
 * Builds one QAction per row of the command table, with its shortcuts, tool-bar text and tooltip.
 * It adds hidden recent-project entries and a separator for them. Other objects attach handlers to
 * commands by name, and a handler is dropped when its context object is destroyed. Triggering a
 * command that has no handler is logged. Static methods describe the menus and tool bars as lists
 * of names for the window to build, and setters keep enabled states, undo captions and recent
 * entries current.
 */
#include "shell/MainActions.h"

#include <QAction>
#include <QKeySequence>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCommands, "kalvio.shell.commands")

namespace kalvio {

namespace {

// An empty string in any field means none: the constructor tests the first character before using
// it.
struct CommandRow {
    const char* name;
    const char* caption;    // in the menus
    // "Ctrl+E; Ctrl+Q" becomes two shortcuts, both active.
    const char* shortcut;   // the menus show the first; "; " parts the others that work as well
    const char* buttonText; // under the picture of a tool-bar button; "" when on no tool bar
    const char* tooltip;
};

// The command table. The recent-project entries follow it (mnuRecent1 to mnuRecent5).
constexpr CommandRow kCommands[] = {
    // File
    {"mnuNew", "&New", "Ctrl+N", "New", "New project"},
    {"mnuOpen", "&Open", "Ctrl+O", "Open", "Open Project"},
    {"mnuSave", "&Save Project", "Ctrl+S", "Save", "Save Project"},
    {"mnuSaveAS", "Save &As", "Ctrl+Shift+S", "", ""},
    {"mnuVideo", "AVFile", "", "", ""},
    {"mnuPowerpoint", "PowerPoint Presentations", "", "", ""},
    {"mnuImage", "Image", "", "", ""},
    {"mnuWWW", "HTML", "", "", ""},
    {"mnuFlash", "Flash", "", "", ""},
    {"mnuURL", "URL", "", "", ""},
    {"mnuExit", "&Exit", "Ctrl+E; Ctrl+Q", "", ""},
    // Edit: the captions name the step (see setUndoState).
    {"mnuUndo", "&Undo", "Ctrl+Z", "Undo", "Undo"},
    {"mnuRedo", "&Redo", "Ctrl+Shift+Z; Ctrl+Y", "Redo", "Redo"},
    // View
    {"mnuViewTemplate", "&Template Tab", "Ctrl+T", "", ""},
    {"mnuViewSynchronize", "&Synchronize Tab", "", "", ""},
    {"mnuViewProperty", "P&roperty Tab", "", "", ""},
    {"mnuViewPreview", "&Preview Tab", "Ctrl+P", "Preview", "Preview "},
    {"mnuViewPublish", "P&ublish Tab", "Ctrl+U", "", ""},
    {"mnuZoomIn", "Zoom Timeline In", "", "Zoom In", "Zoom TimeLine In"},
    {"mnuZoomOut", "Zoom Timeline Out", "", "Zoom Out", "Zoom Timeline Out"},
    {"mnuZoomFit", "&Fit Timeline", "Ctrl+0", "", ""},
    // Tools
    {"mnuOptions", "&Options", "", "", ""},
    {"mnuBatchImport", "&Batch Importing", "", "", ""},
    {"mnuAutoTiming", "&Automatic Timing", "", "Auto Timing", "AutoTiming Using Rehearse Timings"},
    {"mnuSyncFromVideo", "Synchronize from &Video...", "", "", ""},
    // Help
    {"mnuHelpContents", "Tessaran Kalvio &Help", "F1", "Help", "Help"},
    {"mnuGetTemplates", "&Get more templates", "", "", ""},
    {"mnuOpenSample", "Open &Sample Presentation", "", "", ""},
    {"mnuAbout", "&About Kalvio", "", "", ""},
    // The resource tree's popup entry, also its delete button cmdTvwDel.
    {"mnuDelete", "&Delete", "", "", "Delete"},
    // The import button: "Load  Files" on the synchronize tab and the tool bar's "Input".
    {"cmdLoadFile", "Load  Files", "", "Import", "Import Media files"},
    // The player switch of the tool bar (SetWM, SetReal).
    {"SetWM", "Windows Media", "", "Windows Media", "Windows Media"},
    {"SetReal", "Real Media", "", "Real Media", "Real Media"},
    // The drop-down menu of "Input": the import entries reached from the tool bar.
    {"InputMenu.AVFile", "AV Files", "", "", ""},
    {"InputMenu.PptFile", "PowerPoint", "", "", ""},
    {"InputMenu.ImgFile", "Images", "", "", ""},
    {"InputMenu.HTML", "HTML Files", "", "", ""},
    {"InputMenu.Flash", "Flash", "", "", ""},
    {"InputMenu.URL", "URL", "", "", ""},
    // The help icons of the synchronize and publish tabs.
    {"imgHelp", "Help", "", "", "Help"},
    {"ImgVideoURLHelp", "Help", "", "", "Help"},
    // "&Browse" beside the logo box of "Presentation Info".
    {"cmdLogoBrowse", "&Browse", "", "", ""},
    // "Br&owse" beside the captions box.
    {"cmdCaptionsBrowse", "Br&owse", "", "", ""},
};

// What the buttons of the tool bars do, below their tooltips: the author who points at a picture
// learns what pressing it will do.
constexpr std::pair<const char*, const char*> kWhatItDoes[] = {
    {"mnuNew", "Start a new, empty project"},
    {"mnuOpen", "Open a saved project file (.nct)"},
    {"mnuSave", "Save the project in its file"},
    {"mnuUndo", "Take back the last change to the project"},
    {"mnuRedo", "Make the change last taken back again"},
    {"cmdLoadFile", "Import the video or audio, a PowerPoint deck, pictures, pages or web addresses; "
                    "the arrow chooses the kind"},
    {"mnuViewPreview", "Show the presentation as the audience will see it"},
    {"SetWM", "Play the project's media with the Windows Media player (starts a new project)"},
    {"SetReal", "Play the project's media with the Real Media player (starts a new project)"},
    {"mnuAutoTiming", "Put every slide on the timeline at the time rehearsed in its PowerPoint deck"},
    {"mnuHelpContents", "Open the help"},
    {"mnuZoomIn", "Show less time on the timeline, in more detail"},
    {"mnuZoomOut", "Show more time on the timeline"},
};

// Gives mnuRecent1 to mnuRecentN for N = RecentEntries; index i belongs to entry number i + 1.
QStringList recentNames()
{
    QStringList names;
    for (int i = 1; i <= MainActions::RecentEntries; ++i)
        names << QStringLiteral("mnuRecent%1").arg(i);
    return names;
}

// Kept in m_actions but not in m_names, so names() and unhandled() leave it out and it cannot be
// given a handler.
const QString kRecentSeparator = QStringLiteral("mnuRecentSep");

} // namespace

MainActions::MainActions(QObject* parent)
    : QObject(parent)
{
    // Registers the action both in the map and in the ordered list, so m_names follows the table
    // order, then the recent entries.
    auto make = [this](const QString& name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        m_actions.insert(name, a);
        m_names << name;
        return a;
    };
    for (const CommandRow& c : kCommands) {
        QAction* a = make(QString::fromLatin1(c.name), QString::fromLatin1(c.caption));
        if (*c.shortcut)
            a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(c.shortcut), QKeySequence::PortableText));
        if (*c.buttonText)
            a->setIconText(QString::fromLatin1(c.buttonText));
        if (*c.tooltip)
            a->setToolTip(QString::fromLatin1(c.tooltip));
        // The tool-bar pictures stay on the tool bars; the menus show captions only.
        a->setIconVisibleInMenu(false);
    }
    // Every name here must be a row of kCommands; value() would give nullptr for any other.
    for (const auto& [name, what] : kWhatItDoes) {
        QAction* a = m_actions.value(QString::fromLatin1(name));
        // The tooltip becomes "short text\nwhat it does"; setUndoState relies on the first newline
        // to keep the second part.
        a->setToolTip(a->toolTip() + QLatin1Char('\n') + QString::fromLatin1(what));
    }
    for (const QString& name : recentNames())
        make(name, QString())->setVisible(false);
    // Nothing to undo or redo until the project's history says so.
    setUndoState(false, QString(), false, QString());

    auto* separator = new QAction(this);
    separator->setObjectName(kRecentSeparator);
    separator->setSeparator(true);
    separator->setVisible(false);
    m_actions.insert(kRecentSeparator, separator);

    // This logging connection stays beside any later handler; a trigger runs both, and it only
    // logs while no handler is registered.
    for (const QString& name : std::as_const(m_names)) {
        connect(m_actions.value(name), &QAction::triggered, this, [this, name] {
            if (!m_handlers.contains(name))
                qCInfo(lcCommands) << name << "is not connected to its handler yet";
        });
    }
}

MainActions::~MainActions() = default;

QAction* MainActions::action(const QString& name) const
{
    // nullptr for unknown names; the separator is found here though it is not a command.
    return m_actions.value(name, nullptr);
}

QStringList MainActions::names() const
{
    return m_names;
}

bool MainActions::handle(const QString& name, QObject* context, std::function<void()> handler)
{
    // Only commands in m_names can be handled, so the separator is refused.
    QAction* a = m_names.contains(name) ? action(name) : nullptr;
    if (!a || !context || !handler) {
        qCWarning(lcCommands) << "no command" << name << "to handle";
        return false;
    }
    // A second handler for the same name replaces the first by breaking its connection.
    if (m_handlers.contains(name))
        disconnect(m_handlers.take(name).connection);
    // Connecting with context as the receiver makes Qt drop the connection when context is
    // destroyed; the handler is moved into the slot.
    m_handlers.insert(name, {connect(a, &QAction::triggered, context, [run = std::move(handler)] { run(); }), context});
    // A handler whose object is gone leaves its commands unhandled again.
    if (!m_contexts.contains(context)) {
        m_contexts.insert(context);
        // The pointer is only compared, never used, since the object is already being destroyed.
        connect(context, &QObject::destroyed, this, [this](QObject* gone) {
            m_contexts.remove(gone);
            for (auto it = m_handlers.begin(); it != m_handlers.end();)
                it = it->context == gone ? m_handlers.erase(it) : std::next(it);
        });
    }
    return true;
}

bool MainActions::isHandled(const QString& name) const
{
    return m_handlers.contains(name);
}

QStringList MainActions::unhandled() const
{
    // In m_names order, recent entries included.
    QStringList names;
    for (const QString& name : m_names) {
        if (!isHandled(name))
            names << name;
    }
    return names;
}

QVector<MenuLayout> MainActions::menus()
{
    // "-" is a separator; ">mnuImport" names the layout listed below as mnuImport.
    QStringList file = {QStringLiteral("mnuNew"), QStringLiteral("mnuOpen"), QStringLiteral("mnuSave"),
                        QStringLiteral("mnuSaveAS"), QStringLiteral("-"), QStringLiteral(">mnuImport"),
                        QStringLiteral("-")};
    // The hidden recent entries and their separator sit before Exit until setRecentEntries shows
    // them.
    file << recentNames() << kRecentSeparator << QStringLiteral("mnuExit");
    return {
        {QStringLiteral("mnuFile"), QStringLiteral("&File"), file},
        {QStringLiteral("mnuEdit"), QStringLiteral("&Edit"), {QStringLiteral("mnuUndo"), QStringLiteral("mnuRedo")}},
        {QStringLiteral("mnuView"), QStringLiteral("&View"),
         {QStringLiteral("mnuViewTemplate"), QStringLiteral("mnuViewSynchronize"), QStringLiteral("mnuViewProperty"),
          QStringLiteral("mnuViewPreview"), QStringLiteral("mnuViewPublish"), QStringLiteral("mnuZoomIn"),
          QStringLiteral("mnuZoomOut"), QStringLiteral("mnuZoomFit")}},
        {QStringLiteral("mnuTools"), QStringLiteral("&Tools"),
         {QStringLiteral("mnuOptions"), QStringLiteral("mnuBatchImport"), QStringLiteral("mnuAutoTiming"),
          QStringLiteral("mnuSyncFromVideo")}},
        {QStringLiteral("mnuHelp"), QStringLiteral("&Help"),
         {QStringLiteral("mnuHelpContents"), QStringLiteral("mnuGetTemplates"), QStringLiteral("mnuOpenSample"),
          QStringLiteral("mnuAbout")}},
        {QStringLiteral("mnuImport"), QStringLiteral("&Import"),
         {QStringLiteral("mnuVideo"), QStringLiteral("mnuPowerpoint"), QStringLiteral("mnuImage"),
          QStringLiteral("mnuWWW"), QStringLiteral("mnuFlash"), QStringLiteral("mnuURL")},
         true},
        {QStringLiteral("mnuResource"), QStringLiteral("Resource"), {QStringLiteral("mnuDelete")}, true},
    };
}

QVector<ToolButtonEntry> MainActions::toolbar1()
{
    // Separators before the first button, between "Input" and "Preview", and after the last one.
    return {
        {QStringLiteral("-"), QString()},
        {QStringLiteral("New"), QStringLiteral("mnuNew")},
        {QStringLiteral("Open"), QStringLiteral("mnuOpen")},
        {QStringLiteral("Save"), QStringLiteral("mnuSave")},
        {QStringLiteral("Undo"), QStringLiteral("mnuUndo")},
        {QStringLiteral("Redo"), QStringLiteral("mnuRedo")},
        {QStringLiteral("Input"), QStringLiteral("cmdLoadFile")},
        {QStringLiteral("-"), QString()},
        {QStringLiteral("Preview"), QStringLiteral("mnuViewPreview")},
        {QStringLiteral("Media"), QStringLiteral("SetWM")},
        {QStringLiteral("Real"), QStringLiteral("SetReal")},
        {QStringLiteral("Autotiming"), QStringLiteral("mnuAutoTiming")},
        {QStringLiteral("Help"), QStringLiteral("mnuHelpContents")},
        {QStringLiteral("-"), QString()},
    };
}

QVector<ToolButtonEntry> MainActions::toolbar2()
{
    return {{QStringLiteral("ZoomIn"), QStringLiteral("mnuZoomIn")}, {QStringLiteral("ZoomOut"), QStringLiteral("mnuZoomOut")}};
}

QStringList MainActions::inputMenuKeys()
{
    // Same order as the InputMenu.* rows of kCommands; RunInputMenuKey adds that prefix.
    return {QStringLiteral("AVFile"), QStringLiteral("PptFile"), QStringLiteral("ImgFile"),
            QStringLiteral("HTML"),   QStringLiteral("Flash"),   QStringLiteral("URL")};
}

void MainActions::setPlayerKind(bool windowsMedia)
{
    // The switches exclude each other: with windowsMedia true, SetWM is disabled and SetReal
    // enabled.
    action(QStringLiteral("SetWM"))->setEnabled(!windowsMedia);
    action(QStringLiteral("SetReal"))->setEnabled(windowsMedia);
}

void MainActions::setZoomState(bool canZoomIn, bool canZoomOut)
{
    action(QStringLiteral("mnuZoomIn"))->setEnabled(canZoomIn);
    action(QStringLiteral("mnuZoomOut"))->setEnabled(canZoomOut);
}

void MainActions::setUndoState(bool canUndo, const QString& undoStep, bool canRedo, const QString& redoStep)
{
    // "&Undo Move Marker": the entry says what it takes back; the button keeps its short text.
    const auto show = [this](const char* name, const char* verb, bool enabled, const QString& step) {
        QAction* a = action(QString::fromLatin1(name));
        // Verb "Undo" with step "Move Marker" gives "Undo Move Marker"; an empty step gives just
        // "Undo".
        const QString caption = QString::fromLatin1(verb) + (step.isEmpty() ? QString() : QLatin1Char(' ') + step);
        a->setEnabled(enabled);
        // The '&' makes the verb's first letter the mnemonic; the button keeps its icon text.
        a->setText(QLatin1Char('&') + caption);
        const QString tooltip = a->toolTip();
        const qsizetype what = tooltip.indexOf(QLatin1Char('\n'));
        // The part from the first newline is kept, so repeated calls never stack descriptions:
        // "Undo Move Marker\nTake back the last change to the project".
        a->setToolTip(caption + (what < 0 ? QString() : tooltip.mid(what)));
    };
    // A disabled entry shows the bare verb even when a step is given.
    show("mnuUndo", "Undo", canUndo, canUndo ? undoStep : QString());
    show("mnuRedo", "Redo", canRedo, canRedo ? redoStep : QString());
}

void MainActions::setRecentEntries(const QVector<RecentEntry>& entries)
{
    const QStringList names = recentNames();
    // All entries are reset first, so any number missing from the list ends up hidden.
    for (const QString& name : names) {
        QAction* a = action(name);
        a->setVisible(false);
        a->setText(QString());
        a->setData(QString());
    }
    bool any = false;
    for (const RecentEntry& entry : entries) {
        // Numbers are 1-based; numbers outside 1 to RecentEntries find no action and, like empty
        // paths, are skipped. A repeated number keeps the later path.
        QAction* a = action(names.value(entry.number - 1));
        if (!a || entry.path.isEmpty())
            continue;
        a->setText(entry.path);
        a->setData(entry.path);
        a->setVisible(true);
        any = true;
    }
    // The separator shows only when at least one entry does.
    action(kRecentSeparator)->setVisible(any);
}

bool RunInputMenuKey(const QString& key, MainActions& actions)
{
    // "Help" maps to mnuHelpContents; another key like "PptFile" becomes "InputMenu.PptFile".
    const QString name = key == QLatin1String("Help") ? QStringLiteral("mnuHelpContents") : QStringLiteral("InputMenu.") + key;
    // A key that is neither listed nor "Help" triggers nothing and returns false.
    QAction* a = MainActions::inputMenuKeys().contains(key) || key == QLatin1String("Help") ? actions.action(name) : nullptr;
    if (!a)
        return false;
    // Emits triggered, running the handler if one is registered and the logging check.
    a->trigger();
    return true;
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_MainActions.cpp"

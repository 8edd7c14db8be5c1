// The folders of src/ form layers; a folder may include its own headers and those of the layers
// below it, never one above. From the bottom:
//
//   util < model < undo < {resources, timeline, templates, generate, publish, projectfile, autosync}
//        < shell < platform < ui < app
//
// undo holds the edit history, which the controllers of every subsystem push their steps to. The
// seven subsystem folders share one layer: they may include each other (the project files
// read decks, templates and the player), but their includes must not loop. shell holds the
// headless side of the main window and start-up; platform the backends on real components; ui
// the widgets; app the composition root.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QHash<QString, int>& layerOf()
{
    static const QHash<QString, int> layers = {
        {QStringLiteral("util"), 0},      {QStringLiteral("model"), 1},     {QStringLiteral("undo"), 2},
        {QStringLiteral("resources"), 3}, {QStringLiteral("timeline"), 3},  {QStringLiteral("templates"), 3},
        {QStringLiteral("generate"), 3},  {QStringLiteral("publish"), 3},   {QStringLiteral("projectfile"), 3},
        {QStringLiteral("autosync"), 3},  {QStringLiteral("shell"), 4},     {QStringLiteral("platform"), 5},
        {QStringLiteral("ui"), 6},        {QStringLiteral("app"), 7},
    };
    return layers;
}

// Folder -> the other folders of the same layer it includes.
using Edges = QHash<QString, QSet<QString>>;

// Every include of a folder above the including one, as "src/<file>: <included header>", and the
// includes between folders of one layer.
QStringList upwardIncludes(const QString& srcRoot, Edges& sameLayer)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]([a-z]+)/([^>"]+)[>"])"));
    QStringList found;
    const QStringList folders = layerOf().keys();
    for (const QString& folder : folders) {
        QDirIterator it(srcRoot + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                found << path + QStringLiteral(": cannot be read");
                continue;
            }
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (const QString& line : lines) {
                const QRegularExpressionMatch m = include.match(line);
                if (!m.hasMatch() || !layerOf().contains(m.captured(1)) || m.captured(1) == folder)
                    continue;
                const QString target = m.captured(1);
                const QString where = QDir(srcRoot).relativeFilePath(path);
                if (layerOf().value(target) > layerOf().value(folder))
                    found << QStringLiteral("%1: %2/%3").arg(where, target, m.captured(2));
                else if (layerOf().value(target) == layerOf().value(folder))
                    sameLayer[folder].insert(target);
            }
        }
    }
    found.sort();
    return found;
}

// A loop among the folders of one layer, as "a -> b -> a"; "" when there is none.
QString includeLoop(const Edges& edges)
{
    enum class Mark { None, Open, Done };
    QHash<QString, Mark> marks;
    QStringList path;
    std::function<QString(const QString&)> visit = [&](const QString& folder) -> QString {
        marks[folder] = Mark::Open;
        path << folder;
        QStringList next = edges.value(folder).values();
        next.sort();
        for (const QString& n : next) {
            if (marks.value(n) == Mark::Open)
                return (path.mid(path.indexOf(n)) << n).join(QStringLiteral(" -> "));
            if (marks.value(n) == Mark::None) {
                const QString loop = visit(n);
                if (!loop.isEmpty())
                    return loop;
            }
        }
        path.removeLast();
        marks[folder] = Mark::Done;
        return QString();
    };
    QStringList folders = edges.keys();
    folders.sort();
    for (const QString& f : folders) {
        if (marks.value(f) == Mark::None) {
            const QString loop = visit(f);
            if (!loop.isEmpty())
                return loop;
        }
    }
    return QString();
}

bool writeSource(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

TEST(LayerOrder, NoFolderIncludesALayerAboveItAndNoLayerLoops)
{
    Edges sameLayer;
    const QStringList upward = upwardIncludes(QStringLiteral(KALVIO_SOURCE_DIR "/src"), sameLayer);
    EXPECT_TRUE(upward.isEmpty()) << upward.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(includeLoop(sameLayer), QString());
    // The scan found the tree: the project files do read the deck converter's header.
    EXPECT_TRUE(sameLayer.value(QStringLiteral("projectfile")).contains(QStringLiteral("resources")));
}

TEST(LayerOrder, UpwardIncludesAndLoopsAreReported)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files; // path below src, text
        const char* upward;                                     // expected finding, "" for none
        const char* loop;
    };
    const Case cases[] = {
        {"the history includes a controller", {{"undo/H.cpp", "#include \"timeline/SyncCommands.h\"\n"}}, "undo/H.cpp: timeline/SyncCommands.h", ""},
        {"model includes the shell", {{"model/A.h", "#include \"shell/MainActions.h\"\n"}}, "model/A.h: shell/MainActions.h", ""},
        {"core includes a widget", {{"timeline/B.cpp", "  #  include <ui/MainWindow.h>\n"}}, "timeline/B.cpp: ui/MainWindow.h", ""},
        {"platform includes the application", {{"platform/C.cpp", "#include \"app/Application.h\"\n"}}, "platform/C.cpp: app/Application.h", ""},
        {"downward and own includes", {{"ui/D.cpp", "#include \"util/Task.h\"\n#include \"ui/D.h\"\n#include <QWidget>\n"}}, "", ""},
        {"a loop of one layer",
         {{"templates/E.h", "#include \"generate/F.h\"\n"}, {"generate/F.h", "#include \"publish/G.h\"\n"},
          {"publish/G.h", "#include \"templates/E.h\"\n"}},
         "",
         "generate -> publish -> templates -> generate"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        for (const auto& [path, text] : c.files)
            ASSERT_TRUE(writeSource(dir.filePath(QString::fromLatin1(path)), text)) << c.name;
        Edges sameLayer;
        const QStringList upward = upwardIncludes(dir.path(), sameLayer);
        EXPECT_EQ(upward, *c.upward ? QStringList{QString::fromLatin1(c.upward)} : QStringList()) << c.name;
        EXPECT_EQ(includeLoop(sameLayer), QString::fromLatin1(c.loop)) << c.name;
    }
}

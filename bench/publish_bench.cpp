// A local publication with a 1 GB media file against `cp` of the same files (the template folder,
// the start page and the media), side by side in one run. Target: the publication takes at most
// 1.1 times as long as cp. Each side runs ROUNDS times in turn into a fresh folder; the best run
// of each counts. The media file is written in a temporary folder and removed at the end.
// Usage: publish_bench [ROUNDS] [MEDIA_MB]
#include "model/Project.h"
#include "publish/PublishController.h"
#include "util/Prompter.h"
#include "util/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <unistd.h>

using namespace kalvio;

namespace {

QTextStream out(stdout);

bool writeSized(const QString& path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, 'v');
    for (int i = 0; i < block.size(); i += 89)
        block[i] = static_cast<char>(i); // real data, not one repeated byte and no holes
    for (qint64 left = size; left > 0; left -= block.size()) {
        if (f.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
            return false;
    }
    return f.flush();
}

// Answers every question Yes, says nothing.
class QuietPrompter : public Prompter {
public:
    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon, const QString&) override
    {
        if (buttons != PromptButtons::Ok)
            out << "  unexpected question: " << text << Qt::endl;
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Yes;
    }
    FileDialogResult openFile(const FileDialogRequest&) override { return {}; }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

qint64 runCp(const QStringList& args)
{
    QElapsedTimer t;
    t.start();
    const int status = QProcess::execute(QStringLiteral("cp"), args);
    if (status != 0)
        out << "  cp failed: " << status << Qt::endl;
    return t.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const qint64 mediaMb = argc > 2 ? std::max(1, atoi(argv[2])) : 1024;
    const QString programDir = QStringLiteral(KALVIO_BINARY_DIR "/bin");
    const QString templateDir = programDir + QStringLiteral("/TemplateLib/default");

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/publish_bench-XXXXXX"));
    const QString media = dir.filePath(QStringLiteral("Talk.MP4"));
    out << "writing a " << mediaMb << " MB media file..." << Qt::endl;
    if (!writeSized(media, mediaMb << 20)) {
        out << "cannot write the media file" << Qt::endl;
        return 1;
    }
    QDir().mkpath(dir.filePath(QStringLiteral("Kalvio/previewdir")));
    QDir().mkpath(dir.filePath(QStringLiteral("Kalvio/tempdata")));

    SettingsStore settings(dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf")));
    QuietPrompter prompter;
    Project project;
    project.strWorkRoot = dir.filePath(QStringLiteral("Kalvio"));
    project.udtProjectPaths_.strDataDir = dir.filePath(QStringLiteral("Kalvio/tempdata"));
    project.udtProjectPaths_.strTemplateDir = templateDir;
    project.udtTemplateInfo_.HasVideo = QStringLiteral("yes");
    project.udtTemplateInfo_.PageFormat = QStringLiteral("CSS");
    project.strMediaFile = media;

    qint64 bestPublish = -1, bestCp = -1;
    for (int round = 0; round < rounds; ++round) {
        const QString dest = dir.filePath(QStringLiteral("pub%1").arg(round));
        const QString copy = dir.filePath(QStringLiteral("cp%1").arg(round));
        auto publish = [&] {
            QDir().mkpath(dest);
            PublishPanelValues v = project.publishPanel.values();
            v.strWebSavePath = dest;
            project.publishPanel.setValues(v);
            PublishServices s;
            s.prompter = &prompter;
            s.settings = &settings;
            s.programDir = programDir;
            QElapsedTimer t;
            t.start();
            PublishController controller(project, s);
            if (controller.cmdPublish_Click() != PublishOutcome::Published)
                out << "  publication did not finish cleanly" << Qt::endl;
            return t.elapsed();
        };
        auto cp = [&] {
            QDir().mkpath(copy + QStringLiteral("/video"));
            return runCp({QStringLiteral("-r"), templateDir, copy + QStringLiteral("/web")})
                   + runCp({programDir + QStringLiteral("/shares/index.htm"), copy + QStringLiteral("/index.htm")})
                   + runCp({media, copy + QStringLiteral("/video/talk.mp4")});
        };
        // Each side starts with the disk idle (the other side's writes flushed), and the sides
        // take turns going first.
        qint64 publishMs = 0, cpMs = 0;
        const std::function<void()> sides[2] = {[&] { ::sync(); publishMs = publish(); }, [&] { ::sync(); cpMs = cp(); }};
        sides[round % 2]();
        sides[1 - round % 2]();
        QDir(dest).removeRecursively();
        QDir(copy).removeRecursively();

        out << "round " << round + 1 << ": publish " << publishMs << " ms, cp " << cpMs << " ms" << Qt::endl;
        bestPublish = bestPublish < 0 ? publishMs : std::min(bestPublish, publishMs);
        bestCp = bestCp < 0 ? cpMs : std::min(bestCp, cpMs);
    }
    const double ratio = bestCp > 0 ? double(bestPublish) / double(bestCp) : 0.0;
    out << "best: publish " << bestPublish << " ms, cp " << bestCp << " ms, ratio " << QString::number(ratio, 'f', 2)
        << " (target <= 1.10)" << Qt::endl;
    QFile::remove(media);
    return ratio <= 1.10 ? 0 : 1;
}

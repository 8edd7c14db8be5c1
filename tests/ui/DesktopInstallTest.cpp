#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString run(const QString& program, const QStringList& args, int* exitCode, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(120000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

} // namespace

// `cmake --install` puts a launcher on the PATH, the menu entry, the icon and the ".nct" file type
// where the desktop looks for them.
TEST(DesktopInstall, InstallsLauncherMenuEntryIconAndProjectFileType)
{
    QTemporaryDir prefix;
    int code = 0;
    const QString out = run(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(KALVIO_BINARY_DIR),
                                                     QStringLiteral("--prefix"), prefix.path()},
                            &code);
    ASSERT_EQ(code, 0) << out.toStdString();

    const QString launcher = prefix.filePath(QStringLiteral("bin/kalvio"));
    ASSERT_TRUE(QFileInfo(launcher).isExecutable()) << launcher.toStdString();
    EXPECT_EQ(run(launcher, {QStringLiteral("--version")}, &code).trimmed(), QStringLiteral("Kalvio 2.6.5"));
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("lib/kalvio/shares/help/introduction.htm"))));

    const QString desktop = prefix.filePath(QStringLiteral("share/applications/kalvio.desktop"));
    ASSERT_TRUE(QFileInfo::exists(desktop));
    const QString validate = run(QStringLiteral("desktop-file-validate"), {desktop}, &code);
    EXPECT_EQ(code, 0) << validate.toStdString();
    QFile f(desktop);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=kalvio %f")));
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=application/x-kalvio-project;")));
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/kalvio.svg"))));

    // The installed MIME database knows a project file by its extension (an XML one and an older
    // binary one) and, without the extension, by its XML root. The database is asked itself, through
    // GIO: xdg-mime hands the question to `file` outside a desktop session, which only sniffs content.
    QTemporaryDir files;
    const QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KalvioPrj><Version>2</Version></KalvioPrj>\n");
    const std::pair<const char*, QByteArray> projects[] = {
        {"talk.nct", xml},
        {"talk", xml},
        {"old.nct", QByteArray("\x02\x00\x00\x00binary project\x01\x07", 20)},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_DIRS"), prefix.filePath(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), files.filePath(QStringLiteral("nohome")));
    for (const auto& [name, content] : projects) {
        const QString project = files.filePath(QString::fromLatin1(name));
        QFile p(project);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write(content);
        p.close();
        const QString info = run(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), project},
                                 &code, env);
        ASSERT_EQ(code, 0) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("standard::content-type: application/x-kalvio-project"))) << name << ": " << info.toStdString();
    }
}

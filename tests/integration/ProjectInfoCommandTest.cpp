/*
 * Runs the built kalvio executable's info command as a child process on project files written on
 * the spot, and checks the JSON model it prints on standard output. runKalvio starts the
 * executable with XDG_CONFIG_HOME pointed at a temporary folder and gathers the exit status and
 * both output streams into a KalvioRun. binString builds the length-prefixed strings of the binary
 * layout. One test covers an XML project and a binary one; the other covers the exit statuses and
 * error text for a missing file and for no file argument.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Exit status plus captured standard output and standard error of one run of the executable.
struct KalvioRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

KalvioRun runKalvio(const QStringList& args, const QString& home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the configuration home at the test's temporary folder, so the run neither reads nor
    // writes the user's own settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KALVIO_EXECUTABLE), args);
    // Blocks for up to 30 seconds; the exit code and both streams are read afterwards, whatever
    // the wait returned.
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

QByteArray binString(const QByteArray& s)
{
    QByteArray b(4, '\0');
    // Prefixes the bytes with their count as a 32-bit little-endian integer: "P" becomes 01 00 00
    // 00 followed by 'P'.
    qToLittleEndian<qint32>(static_cast<qint32>(s.size()), b.data());
    return b + s;
}

} // namespace

// The real executable on hand-made files of both layouts.
TEST(ProjectInfoCommand, PrintsTheModelOfXmlAndBinaryFiles)
{
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("talk.nct"));
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<KalvioPrj><TemplateFilePath>/t/Blue</TemplateFilePath><MaterialFilePath>"
            "<MFPath><SynTopic/><SynFile>/m/Clip.WMV</SynFile></MFPath>"
            "<MFPath><SynTopic>Pic</SynTopic><SynFile>/m/a.png</SynFile></MFPath></MaterialFilePath>"
            "<SynchronizeInfo><SynInfo><SynTopic>Pic</SynTopic><SynPPTNum>-1</SynPPTNum><SynTime>61500</SynTime>"
            "<SynLevel>2</SynLevel></SynInfo></SynchronizeInfo>"
            "<PresenterInfo><Title>T</Title></PresenterInfo>"
            "<PublishInfo><WebLocal>True</WebLocal><WebUserName>ann</WebUserName><WebPwd>secret</WebPwd></PublishInfo></KalvioPrj>");
    f.close();
    KalvioRun r = runKalvio({QStringLiteral("info"), xml}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The web password written in the project must not appear anywhere in the printed model.
    EXPECT_FALSE(r.out.contains("secret"));
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // The caption is the file name followed by -Kalvio.
    EXPECT_EQ(o[QStringLiteral("caption")].toString(), QStringLiteral("talk.nct-Kalvio"));
    EXPECT_EQ(o[QStringLiteral("strTemplateDir")].toString(), QStringLiteral("/t/Blue"));
    EXPECT_EQ(o[QStringLiteral("strMediaFile")].toString(), QStringLiteral("/m/Clip.WMV"));
    // Passing true as the default makes a missing key fail the check instead of passing it.
    EXPECT_FALSE(o[QStringLiteral("blnModified")].toBool(true));
    const QJsonArray items = o[QStringLiteral("items")].toArray();
    // There is one item per MFPath entry: the video at index 0 and the Pic image at index 1, and
    // the image item must carry exactly twelve keys.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].toObject().keys().size(), 12);
    // The SynTime of the SynInfo whose topic is Pic reaches the image item with that topic.
    EXPECT_EQ(items[1].toObject()[QStringLiteral("lngSynTime")].toInt(), 61500);
    EXPECT_EQ(items[1].toObject()[QStringLiteral("intImageIndex")].toInt(), 1);
    EXPECT_EQ(o[QStringLiteral("slideList")].toArray(), QJsonArray{QStringLiteral("Pic")});
    const QJsonObject row = o[QStringLiteral("syncList")].toArray()[0].toObject();
    // With SynLevel 2 the row text is the topic preceded by four spaces, and the tooltip is
    // expected to be the same.
    EXPECT_EQ(row[QStringLiteral("contents")].toString(), QStringLiteral("    Pic"));
    // 61500 ms is 61 s and 500 ms, shown as hours, minutes, seconds and milliseconds:
    // 00:01:01.500.
    EXPECT_EQ(row[QStringLiteral("time")].toString(), QStringLiteral("00:01:01.500"));
    EXPECT_EQ(row[QStringLiteral("tooltip")].toString(), QStringLiteral("    Pic"));
    const QJsonArray tree = o[QStringLiteral("tree")].toArray();
    // Entry 2 of the nine-entry tree is the video node: key Tvw1, the file name without its folder
    // as caption, icon 2, under the node keyed CVideo.
    ASSERT_EQ(tree.size(), 9);
    EXPECT_EQ(tree[2].toObject(), (QJsonObject{{QStringLiteral("key"), QStringLiteral("Tvw1")}, {QStringLiteral("caption"), QStringLiteral("Clip.WMV")},
                                               {QStringLiteral("icon"), 2}, {QStringLiteral("parent"), QStringLiteral("CVideo")}}));
    EXPECT_EQ(o[QStringLiteral("udtPresenterInfo")].toObject()[QStringLiteral("strTitle")].toString(), QStringLiteral("T"));
    // WebLocal True comes out as blnFTP true.
    EXPECT_TRUE(o[QStringLiteral("udtWebPublish")].toObject()[QStringLiteral("blnFTP")].toBool());
    EXPECT_EQ(o[QStringLiteral("udtWebPublish")].toObject()[QStringLiteral("strUser")].toString(), QStringLiteral("ann"));
    // The media publish block carries an strDir key even though the project gives no media publish
    // settings.
    EXPECT_TRUE(o[QStringLiteral("udtMediaPublish")].toObject().contains(QStringLiteral("strDir")));

    // The older binary layout: a presentation section only, text in windows-1252.
    const QString bin = dir.filePath(QStringLiteral("old.nct"));
    QFile b(bin);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // A four-byte header is followed by length-prefixed strings; the model shows the first as
    // strTitle and the fourth as strIntro, and the 0xE9 byte must read back as é.
    b.write(QByteArray("\xF7\xF9\xF8\xDF", 4) + binString("Caf\xE9") + binString("P") + binString("") + binString("I"));
    b.close();
    r = runKalvio({QStringLiteral("info"), bin}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject info = QJsonDocument::fromJson(r.out).object()[QStringLiteral("udtPresenterInfo")].toObject();
    EXPECT_EQ(info[QStringLiteral("strTitle")].toString(), QStringLiteral("Café"));
    EXPECT_EQ(info[QStringLiteral("strIntro")].toString(), QStringLiteral("I"));
}

TEST(ProjectInfoCommand, AMissingFileExitsWithTheMessage)
{
    QTemporaryDir dir;
    const KalvioRun r = runKalvio({QStringLiteral("info"), dir.filePath(QStringLiteral("none.nct"))}, dir.path());
    // A missing file exits with 1 and prints nothing on standard output, only the message on
    // standard error.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.trimmed(), QByteArray("The Project file you open cann't be finded,please check again!"));
    // With no path at all the status is 2, apart from the missing-file status.
    EXPECT_EQ(runKalvio({QStringLiteral("info")}, dir.path()).status, 2);
}

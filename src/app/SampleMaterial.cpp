/*
 * Builds the files of the sample presentation in one folder. SampleContent::tour supplies the
 * texts and times, and SampleDeckXml turns the slides into a flat OpenDocument presentation.
 * SampleMaterialTask::run then makes the video with ffmpeg, converts the flat deck to .pptx with
 * LibreOffice and paints the picture, in that order. Each file is written under a scratch name or
 * through QSaveFile, so a file under its final name is complete. files() names a file only after
 * its step has finished.
 */
#include "app/SampleMaterial.h"

#include "platform/ChildProcess.h"
#include "platform/LibreOfficeService.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>

namespace kalvio {

namespace {

// The limit passed to RunProgram for the ffmpeg run, in milliseconds: 180000 ms is three minutes.
constexpr int kFfmpegLimitMs = 180000;
// videoArguments uses this font only when the file exists at this path; without it the video has
// no time text.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Escapes &, <, > and the double quote, so a title such as "Q&A" becomes "Q&amp;A" and cannot
// break the hand-built deck XML.
QString xmlText(const QString& text)
{
    return text.toHtmlEscaped();
}

// QSaveFile replaces the file at `path` only on commit, so a failed open, a short write or a
// failed commit leaves no partial file there. `why` must be non-null; it gets the path and Qt's
// error text.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* why)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *why = QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The video: a moving test picture with the running time on it (when the font is there) and a
// soft beep each second, small H.264 and AAC that browsers play.
QStringList videoArguments(int seconds, const QString& output)
{
    // Two generated inputs of the same length, the picture and the tone. `-y` lets ffmpeg
    // overwrite a leftover scratch file.
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc2=size=640x360:rate=25:duration=%1").arg(seconds),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=660:beep_factor=2:sample_rate=44100:duration=%1").arg(seconds)};
    if (QFileInfo::exists(QString::fromLatin1(kFont))) {
        // The doubled backslash in the literal reaches ffmpeg as one backslash before the colon,
        // so the filter parser does not split the time expression there. `%{` is no QString::arg
        // placeholder, so only %1 takes the font path.
        args << QStringLiteral("-vf")
             << QStringLiteral("drawtext=fontfile=%1:text='Kalvio sample  %{pts\\:hms}':x=24:y=h-64:fontsize=30:"
                               "fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=10")
                    .arg(QString::fromLatin1(kFont));
    }
    // `+faststart` puts the index at the front so playback can begin before the whole file has
    // loaded. `-shortest` ends the output with the shorter input.
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("veryfast")
         << QStringLiteral("-crf") << QStringLiteral("30") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
         << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("64k")
         << QStringLiteral("-movflags") << QStringLiteral("+faststart") << QStringLiteral("-shortest") << output;
    return args;
}

// The image is 960x720: a bar across the top, then the title wrapped and vertically centred in a
// 150-pixel box, then each of pictureLines below it.
QImage paintPicture(const SampleContent& content)
{
    QImage image(960, 720, QImage::Format_RGB32);
    image.fill(QColor(0x1d, 0x35, 0x57));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRect(0, 0, 960, 16), QColor(0xe6, 0x39, 0x46));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(52);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(64, 70, 832, 150), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, content.pictureTitle);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(32);
    p.setFont(body);
    p.setPen(QColor(0xf1, 0xfa, 0xee));
    int top = 260;
    for (const QString& line : content.pictureLines) {
        const QRect box(64, top, 832, 400);
        // Measuring with the same box and flags as drawText gives the height the wrapped text
        // really takes, rather than the box's 400.
        const QRect used = p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, line);
        p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, line);
        top += used.height() + 28;
    }
    p.end();
    return image;
}

} // namespace

// None of the five slides sets advanceSeconds, so each keeps the default of 5 and the whole deck
// runs 25 seconds.
SampleContent SampleContent::tour()
{
    SampleContent c;
    c.slides = {
        {QStringLiteral("Welcome to Kalvio"),
         {QStringLiteral("This sample is a finished project: a video, five slides, a picture and a web address."),
          QStringLiteral("Each one shows beside the video at its own moment."),
          QStringLiteral("Press Play and watch them change.")}},
        {QStringLiteral("Import your material"),
         {QStringLiteral("File > Import brings in a video or audio file and a presentation deck."),
          QStringLiteral("Every slide of the deck joins the slide list with its title."),
          QStringLiteral("Pictures, HTML pages, Flash files and web addresses come in the same way.")}},
        {QStringLiteral("Synchronize while it plays"),
         {QStringLiteral("Play the video on the Import / Synchonize tab."),
          QStringLiteral("Press Next when the next slide should show."),
          QStringLiteral("Or let Automatic Timing use the deck's rehearsed timings."),
          QStringLiteral("Drag a marker on the timeline to move a slide in time.")}},
        {QStringLiteral("Arrange the outline"),
         {QStringLiteral("On the Property tab, << and >> set each entry's outline level."),
          QStringLiteral("Viewers find the levels in the presentation's contents."),
          QStringLiteral("Type the title, presenter and introduction there too.")}},
        {QStringLiteral("Template, preview, publish"),
         {QStringLiteral("Pick the page design on the Template tab."),
          QStringLiteral("The Preview tab shows the presentation as viewers will see it."),
          QStringLiteral("Publish writes it to a folder or uploads it to an FTP server.")}},
    };
    c.videoSeconds = 36;
    // This title is also the picture's file name: run saves it as "Pictures, pages and
    // addresses.png".
    c.pictureTitle = QStringLiteral("Pictures, pages and addresses");
    c.pictureLines = {QStringLiteral("Besides slides, a presentation can show pictures, HTML pages, Flash files and web pages."),
                      QStringLiteral("Import them, then give each its moment in Synchronize Content.")};
    c.pictureSeconds = 25;
    c.address = QStringLiteral("https://example.com/");
    c.addressSeconds = 30;
    c.title = QStringLiteral("Welcome to Kalvio");
    c.presenter = QStringLiteral("The Kalvio sample");
    c.intro = QStringLiteral("A short tour: a video with slides, a picture and a web page that change beside it. "
                             "Click an entry of the contents to jump to its moment.");
    c.templateName = QStringLiteral("default");
    return c;
}

// The document is built as one string and encoded as UTF-8, matching its declaration. Titles and
// points are escaped; the styles are fixed text.
QByteArray SampleDeckXml(const SampleContent& content)
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
        " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\""
        " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.presentation\">\n"
        // Without a styles element LibreOffice takes its own slide size instead of the page layout's.
        "<office:styles/>\n"
        "<office:automatic-styles>\n"
        "<style:page-layout style:name=\"PM1\"><style:page-layout-properties fo:margin-top=\"0cm\" fo:margin-bottom=\"0cm\""
        " fo:margin-left=\"0cm\" fo:margin-right=\"0cm\" fo:page-width=\"28cm\" fo:page-height=\"21cm\""
        " style:print-orientation=\"landscape\"/></style:page-layout>\n"
        "<style:style style:name=\"prTitle\" style:family=\"presentation\"><style:graphic-properties draw:fill=\"none\""
        " draw:stroke=\"none\"/></style:style>\n"
        "<style:style style:name=\"prBody\" style:family=\"presentation\"><style:graphic-properties draw:fill=\"none\""
        " draw:stroke=\"none\"/></style:style>\n"
        "<style:style style:name=\"grBar\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"solid\""
        " draw:fill-color=\"#e63946\" draw:stroke=\"none\"/></style:style>\n"
        "<style:style style:name=\"pTitle\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"36pt\""
        " fo:font-weight=\"bold\" fo:color=\"#1d3557\"/></style:style>\n"
        "<style:style style:name=\"pBody\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-bottom=\"0.5cm\"/>"
        "<style:text-properties fo:font-size=\"24pt\" fo:color=\"#222222\"/></style:style>\n");
    // One page style per slide: the automatic advance carries its timing.
    for (int i = 0; i < content.slides.size(); ++i) {
        // Style dpN belongs to slide N, counting from 1. Its duration is the slide's seconds
        // padded to two digits, so 5 gives PT00H00M05S.
        xml += QStringLiteral("<style:style style:name=\"dp%1\" style:family=\"drawing-page\"><style:drawing-page-properties"
                              " draw:fill=\"solid\" draw:fill-color=\"#f4f1ea\" presentation:transition-type=\"automatic\""
                              " presentation:duration=\"PT00H00M%2S\"/></style:style>\n")
                   .arg(i + 1)
                   .arg(content.slides[i].advanceSeconds, 2, 10, QLatin1Char('0'));
    }
    // Every page uses the master page Default, whose layout PM1 is the 28 by 21 cm page with no
    // margins.
    xml += QStringLiteral("</office:automatic-styles>\n"
                          "<office:master-styles><style:master-page style:name=\"Default\" style:page-layout-name=\"PM1\"/>"
                          "</office:master-styles>\n<office:body><office:presentation>\n");
    for (int i = 0; i < content.slides.size(); ++i) {
        const SampleContent::Slide& slide = content.slides[i];
        // QString::arg replaces every occurrence of the lowest placeholder, so .arg(i + 1) fills
        // both page%1 and dp%1. The first slide is therefore page1 with style dp1, the style made
        // in the loop above.
        xml += QStringLiteral("<draw:page draw:name=\"page%1\" draw:style-name=\"dp%1\" draw:master-page-name=\"Default\">\n"
                              "<draw:rect draw:style-name=\"grBar\" svg:x=\"0cm\" svg:y=\"0cm\" svg:width=\"28cm\" svg:height=\"0.5cm\"/>\n"
                              "<draw:frame draw:layer=\"layout\" presentation:style-name=\"prTitle\" presentation:class=\"title\""
                              " svg:x=\"1.5cm\" svg:y=\"1.2cm\" svg:width=\"25cm\" svg:height=\"3cm\"><draw:text-box>"
                              "<text:p text:style-name=\"pTitle\">%2</text:p></draw:text-box></draw:frame>\n"
                              "<draw:frame draw:layer=\"layout\" presentation:style-name=\"prBody\" presentation:class=\"outline\""
                              " svg:x=\"1.5cm\" svg:y=\"5cm\" svg:width=\"25cm\" svg:height=\"14.5cm\"><draw:text-box><text:list>")
                   .arg(i + 1)
                   .arg(xmlText(slide.title));
        // Each point becomes one item of the outline list; a slide with no points gets an empty
        // list.
        for (const QString& point : slide.points)
            xml += QStringLiteral("<text:list-item><text:p text:style-name=\"pBody\">%1</text:p></text:list-item>").arg(xmlText(point));
        xml += QStringLiteral("</text:list></draw:text-box></draw:frame>\n</draw:page>\n");
    }
    xml += QStringLiteral("</office:presentation></office:body></office:document>\n");
    return xml.toUtf8();
}

SampleMaterialTask::SampleMaterialTask(SampleContent content, QString folder)
    : m_content(std::move(content))
    , m_folder(std::move(folder))
{
}

QString SampleMaterialTask::title() const
{
    return QStringLiteral("Making the sample material");
}

QString SampleMaterialTask::videoName()
{
    return QStringLiteral("Sample video.mp4");
}

QString SampleMaterialTask::deckName()
{
    return QStringLiteral("Sample slides.pptx");
}

// Progress goes 0, 40, 85 and 100 percent. Each step returns at its first failure or stop, and
// m_files gains a path only once that file has its final name.
TaskResult SampleMaterialTask::run(TaskContext& context)
{
    const QDir folder(m_folder);
    const auto cancelled = [&context] { return context.cancelRequested(); };
    QString why;

    context.progress(0, QStringLiteral("the video"));
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return TaskResult::failure(QStringLiteral("ffmpeg is not installed: the sample video cannot be made."));
    const QString video = folder.filePath(videoName());
    // ffmpeg writes a scratch name that becomes the video only once it is complete.
    const QString scratchVideo = folder.filePath(QStringLiteral(".making.mp4"));
    bool stopped = false;
    if (!RunProgram(ffmpeg, videoArguments(m_content.videoSeconds, scratchVideo), kFfmpegLimitMs, cancelled, &why, &stopped)) {
        // The scratch video is removed whether the run failed or was stopped. `stopped` tells the
        // two apart, so a stop is reported as a cancel.
        QFile::remove(scratchVideo);
        return stopped ? TaskResult::cancel() : TaskResult::failure(QStringLiteral("The sample video could not be made: %1").arg(why));
    }
    // QFile::rename does not overwrite, so an existing file with the video's name makes this step
    // fail.
    if (!QFile::rename(scratchVideo, video))
        return TaskResult::failure(QStringLiteral("The sample video could not be written to %1.").arg(video));
    m_files.video = video;

    context.progress(40, QStringLiteral("the slides"));
    // The flat deck is a scratch file as well. It is removed when LibreOffice is missing or once
    // the conversion returns.
    const QString flat = folder.filePath(QStringLiteral(".slides.fodp"));
    if (!writeAtomically(flat, SampleDeckXml(m_content), &why))
        return TaskResult::failure(why);
    LibreOfficeService::Options office;
    office.keepRunning = false;
    LibreOfficeService libreOffice(office);
    if (!libreOffice.available()) {
        QFile::remove(flat);
        return TaskResult::failure(QStringLiteral("LibreOffice is not installed: the sample slides cannot be made."));
    }
    const QString deck = folder.filePath(deckName());
    const LibreOfficeService::Result converted =
        libreOffice.convert(flat, deck, QStringLiteral("Impress MS PowerPoint 2007 XML"), false, cancelled);
    QFile::remove(flat);
    // Cancel is checked first, so a stopped conversion counts as a cancel even if it also carries
    // an error.
    if (converted.cancelled)
        return TaskResult::cancel();
    // The deck counts as made only when the conversion reports success and the file is really
    // there.
    if (!converted.ok || !QFileInfo(deck).isFile())
        return TaskResult::failure(QStringLiteral("The sample slides could not be made: %1").arg(converted.error));
    m_files.deck = deck;

    context.progress(85, QStringLiteral("the picture"));
    // The file name comes from pictureTitle, so that title has to be usable as a file name.
    const QString picture = folder.filePath(m_content.pictureTitle + QStringLiteral(".png"));
    QSaveFile png(picture);
    // Written through QSaveFile like the other files, so a failed paint or save leaves no partial
    // PNG under this name.
    if (!png.open(QIODevice::WriteOnly) || !paintPicture(m_content).save(&png, "PNG") || !png.commit())
        return TaskResult::failure(QStringLiteral("The sample picture could not be written to %1.").arg(picture));
    m_files.picture = picture;
    context.progress(100, QString());
    return TaskResult::success();
}

} // namespace kalvio

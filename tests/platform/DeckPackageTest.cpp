/*
 * Builds PowerPoint-style zip packages in a temporary folder and checks three things.
 * ReadDeckPackage reads a slide part that the slide list names many times only once. Reading stops
 * with an error once the text read passes DeckReadOptions::maxBytes. A DeckConversionTask running
 * through OfficeDeckBackend stops on Cancel between slides, before LibreOffice is started.
 * writeDeck assembles the parts as in-memory XML, slidePart pads each slide with a comment so it
 * packs small but inflates large, and writeZip stores the parts with libzip. CountingContext
 * counts cancel queries to time the Cancel.
 */
#include "platform/DeckPackage.h"
#include "platform/LibreOfficeService.h"
#include "platform/OfficeDeckBackend.h"
#include "resources/DeckConversionTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <memory>
#include <vector>

using namespace kalvio;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Writes a zip package of the given parts.
bool writeZip(const QString& path, const std::map<QString, QByteArray>& parts)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any file already at `path`.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto& [name, data] : parts) {
        // With 0 as its last argument the source does not free the bytes; they stay in `parts`,
        // which lives past zip_close, where libzip reads them.
        zip_source_t* src = zip_source_buffer(zip, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (!src || zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
            // A source the archive did not take is freed here, and zip_discard drops the archive
            // without writing it.
            zip_source_free(src);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

// A slide whose one text box says `text`, padded with a comment to about `bytes` (it packs small).
QByteArray slidePart(const QString& text, qint64 bytes)
{
    // The y offset of 12700 EMU is one point, which the tests read back as a Top of 1.0.
    QByteArray xml = "<?xml version=\"1.0\"?><p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                     "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
                     "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Text\"/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"0\" y=\"12700\"/></a:xfrm></p:spPr>"
                     "<p:txBody><a:p><a:r><a:t>"
        + text.toUtf8() + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld>";
    // The 20 covers the comment marks and the closing tag (15 bytes), so a 1 MiB request ends a
    // few bytes short; a text longer than `bytes` gets an empty comment.
    xml += "<!--" + QByteArray(std::max<qint64>(0, bytes - xml.size() - 20), 'x') + "--></p:sld>";
    return xml;
}

// A package whose slide list has one entry per element of `targets`, each naming that slide part
// (ids from 256 on); every distinct part is a slide of about `partBytes`.
bool writeDeck(const QString& path, const QStringList& targets, qint64 partBytes)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::map<QString, QByteArray> parts;
    parts[QStringLiteral("_rels/.rels")] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
        + rel + "officeDocument\" Target=\"ppt/presentation.xml\"/></Relationships>";
    QByteArray list;
    QByteArray rels;
    QStringList seen;
    for (int i = 0; i < targets.size(); ++i) {
        // `seen` gives each distinct target one relationship: targets {a, a, b} give rId1, rId1,
        // rId2, while the slide ids run 256, 257, 258 by position.
        qsizetype n = seen.indexOf(targets.at(i));
        if (n < 0) {
            n = seen.size();
            seen.append(targets.at(i));
            rels += "<Relationship Id=\"rId" + QByteArray::number(n + 1) + "\" Type=\"" + rel + "slide\" Target=\""
                + targets.at(i).toUtf8() + "\"/>";
            // Stored under ppt/ because slide targets are relative to ppt/presentation.xml.
            parts[QStringLiteral("ppt/") + targets.at(i)] = slidePart(targets.at(i), partBytes);
        }
        list += "<p:sldId id=\"" + QByteArray::number(256 + i) + "\" r:id=\"rId" + QByteArray::number(n + 1) + "\"/>";
    }
    parts[QStringLiteral("ppt/presentation.xml")] =
        "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><p:sldIdLst>"
        + list + "</p:sldIdLst></p:presentation>";
    parts[QStringLiteral("ppt/_rels/presentation.xml.rels")] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels + "</Relationships>";
    return writeZip(path, parts);
}

QStringList distinctSlides(int count)
{
    QStringList targets;
    for (int i = 1; i <= count; ++i)
        targets.append(QStringLiteral("slides/slide%1.xml").arg(i));
    return targets;
}

// A task context whose author presses Cancel when the task asks for the `cancelAt`-th time.
class CountingContext : public TaskContext {
public:
    explicit CountingContext(int cancelAt)
        : m_cancelAt(cancelAt)
    {
    }
    void progress(int, const QString&) override {}
    // Every query counts, so with cancelAt 3 the third call is the first to return true; `m_asked`
    // is mutable because the override is const.
    bool cancelRequested() const override { return ++m_asked >= m_cancelAt; }
    int asked() const { return m_asked; }

private:
    int m_cancelAt;
    mutable int m_asked = 0;
};

} // namespace

TEST(DeckPackage, APartTheSlideListNamesManyTimesIsReadOnce)
{
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("repeated.pptx"));
    // All 300 list entries name one 1 MiB part; the padding compresses, so the file stays under
    // 200 KiB.
    ASSERT_TRUE(writeDeck(deck, QStringList(300, QStringLiteral("slides/slide1.xml")), kMiB));
    ASSERT_LT(QFile(deck).size(), 200 * 1024);

    DeckReadOptions options;
    options.maxBytes = 16 * kMiB; // 300 readings of the part would take 300 MiB
    const DeckPackage read = ReadDeckPackage(deck, options);
    ASSERT_EQ(read.error, QString());
    ASSERT_EQ(read.deck.slides.size(), 300);
    // A count under 2 MiB means the part was inflated once, not once per entry.
    EXPECT_LT(read.bytesRead, 2 * kMiB);
    for (int i = 0; i < 300; ++i) {
        const DeckSlide& slide = read.deck.slides.at(i);
        // Ids and names follow the position in the list, not the part, so they differ even though
        // the content is shared.
        EXPECT_EQ(slide.SlideID, 256 + i);
        EXPECT_EQ(slide.Name, QStringLiteral("Slide%1").arg(i + 1));
        ASSERT_EQ(slide.Shapes.size(), 1);
        EXPECT_EQ(slide.Shapes.at(0).Text, QStringLiteral("slides/slide1.xml"));
        EXPECT_EQ(slide.Shapes.at(0).Top, 1.0);
    }
}

TEST(DeckPackage, ReadingStopsAtTheCapOnTheDecksSize)
{
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("big.pptx"));
    // 20 distinct 1 MiB parts hold about 20 MiB, which is past the 8 MiB cap but under the 32 MiB
    // one.
    ASSERT_TRUE(writeDeck(deck, distinctSlides(20), kMiB));

    DeckReadOptions options;
    options.maxBytes = 8 * kMiB;
    const DeckPackage capped = ReadDeckPackage(deck, options);
    EXPECT_EQ(capped.error, QStringLiteral("The presentation is too large to read: its slides hold more than 8 MB of text."));
    EXPECT_LE(capped.bytesRead, 8 * kMiB);
    EXPECT_FALSE(capped.cancelled);

    options.maxBytes = 32 * kMiB;
    const DeckPackage whole = ReadDeckPackage(deck, options);
    EXPECT_EQ(whole.error, QString());
    EXPECT_EQ(whole.deck.slides.size(), 20);
}

TEST(DeckPackage, CancelIsHeardBetweenSlides)
{
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("big.pptx"));
    ASSERT_TRUE(writeDeck(deck, distinctSlides(20), kMiB));

    // Reading all slides would pass the cap and fail; the author's Cancel after the second slide
    // stops the reading first. LibreOffice is never reached.
    LibreOfficeService office;
    OfficeDeckBackend::Limits limits;
    limits.deckBytes = 8 * kMiB;
    OfficeDeckBackend backend(office, limits);
    DeckConversionRequest request;
    request.deckPath = deck;
    request.format = QStringLiteral("png");
    request.dataDir = dir.filePath(QStringLiteral("tempdata"));
    request.stamp = QStringLiteral("/0105090703G");
    request.programDir = QStringLiteral(KALVIO_SOURCE_DIR);
    DeckConversionTask task(request, backend, nullptr);
    CountingContext context(3);
    const TaskResult result = task.run(context);
    EXPECT_TRUE(result.cancelled()) << result.message.toStdString();
    // Exactly 3 queries shows the task stopped at the Cancel rather than asking again.
    EXPECT_EQ(context.asked(), 3);
    // The conversion folder named by `stamp` under `dataDir` is removed or never made.
    EXPECT_FALSE(QFileInfo::exists(request.dataDir + request.stamp));
    EXPECT_FALSE(office.isWarm());
}

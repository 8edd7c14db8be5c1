#include "integration/DeckFixtures.h"
#include "platform/LibreOfficeService.h"
#include "platform/OfficeDeckBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// A copy of `deck` whose second slide holds a group nested `depth` levels deep around one shape:
// a small file that unpacks into a slide LibreOffice builds a huge object tree for.
bool writeNestedGroups(const QString& deck, const QString& target, int depth)
{
    if (!QFile::copy(deck, target))
        return false;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(target).constData(), 0, &error);
    if (!zip)
        return false;
    const char* part = "ppt/slides/slide2.xml";
    zip_stat_t st;
    zip_stat_init(&st);
    QByteArray slide;
    if (zip_stat(zip, part, 0, &st) == 0) {
        slide.resize(static_cast<qsizetype>(st.size));
        zip_file_t* f = zip_fopen(zip, part, 0);
        if (!f || zip_fread(f, slide.data(), st.size) != static_cast<zip_int64_t>(st.size))
            slide.clear();
        if (f)
            zip_fclose(f);
    }
    const qsizetype end = slide.indexOf("</p:spTree>");
    if (end < 0) {
        zip_discard(zip);
        return false;
    }
    const QByteArray open = "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"2\" name=\"g\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>";
    const QByteArray shape = "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"t\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>"
                             "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"100\" cy=\"100\"/></a:xfrm></p:spPr></p:sp>";
    // zip_source_buffer keeps a pointer to the bytes until the package is written.
    const QByteArray nested = slide.left(end) + open.repeated(depth) + shape + QByteArray("</p:grpSp>").repeated(depth) + slide.mid(end);
    zip_source_t* src = zip_source_buffer(zip, nested.constData(), static_cast<zip_uint64_t>(nested.size()), 0);
    if (!src || zip_file_add(zip, part, src, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(src);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

} // namespace

TEST(DeckMemoryLimit, ADeckThatWouldTakeAllMemoryFailsWithinTheLimitAndNormalDecksStillConvert)
{
    const QString titles = DeckFixture(QStringLiteral("libreoffice-titles.pptx"));
    ASSERT_FALSE(titles.isEmpty());
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("nested.pptx"));
    ASSERT_TRUE(writeNestedGroups(titles, nested, 200000));
    ASSERT_LT(QFileInfo(nested).size(), 200 * 1024);

    // Without a limit LibreOffice grows past 20 GB on this deck; with one it stops by itself and
    // the conversion says so. The limit is below the machine's share to stop it sooner; a normal
    // conversion takes about half of it.
    // One LibreOffice run per conversion: one kept running may stall at its limit until its
    // time limit ends it.
    LibreOfficeService::Options options;
    options.memoryLimitBytes = 1ull * 1024 * 1024 * 1024;
    options.keepRunning = false;
    LibreOfficeService office(options);
    OfficeDeckBackend backend(office);
    QDir().mkpath(dir.filePath(QStringLiteral("nested")));
    const DeckOutcome failed = backend.convert({nested, dir.filePath(QStringLiteral("nested")), QStringLiteral("png")}, {}, {});
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error.contains(QLatin1String(
        "LibreOffice stopped while converting the file: the file may be damaged, or it may need more than the 1024 MB of memory")))
        << failed.error.toStdString();
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("nested"))).isEmpty());

    // The same service starts LibreOffice again, under the same limit, for a normal deck.
    QDir().mkpath(dir.filePath(QStringLiteral("titles")));
    const DeckOutcome done = backend.convert({titles, dir.filePath(QStringLiteral("titles")), QStringLiteral("png")}, {}, {});
    ASSERT_TRUE(done.ok()) << done.error.toStdString();
    EXPECT_EQ(done.deck.slides.size(), 6);
    for (const DeckSlide& slide : done.deck.slides)
        EXPECT_TRUE(QFileInfo(slide.file).size() > 0) << slide.file.toStdString();
}

/*
 * Checks that WritePreviewFiles writes search.js beside the data script, holding g_SlideText with
 * one JSON string per item in time order. Each entry is the words WriteSlideTexts stored for a
 * converted slide, or an empty string for an item outside the conversion. The words are written
 * first into the conversion folder that strConvertStamp names.
 */
#include "GenerateTestKit.h"

#include "generate/PreviewFiles.h"
#include "generate/SearchIndex.h"
#include "model/TimeValues.h"

using namespace kalvio;
using namespace kalvio::generatetest;
using kalvio::test::readFile;

TEST(SearchIndex, TheSlidesWordsGoBesideTheDataScriptInEntryOrder)
{
    GenerateFixture f;
    const QString conversion = f.tempData() + QStringLiteral("/0101000000G");
    QDir().mkpath(conversion);
    ASSERT_TRUE(WriteSlideTexts(conversion, {{QStringLiteral("slide1.jpg"), QStringLiteral("Intro \"quoted\"\n</script>")},
                                             {QStringLiteral("slide2.jpg"), QStringLiteral("Caf\u00e9 au lait")}}));

    PreviewInputs in;
    in.data = f.inputs();
    in.data.strSavePptAs = QStringLiteral("jpg");
    in.data.strConvertStamp = QStringLiteral("/0101000000G");
    // Entries are written in time order, whatever the order of the items.
    in.data.items = {item(conversion + QStringLiteral("/slide2.jpg"), QStringLiteral("Two"), 5000, 257),
                     item(f.content(QStringLiteral("photo.png")), QStringLiteral("Photo"), 3000),
                     item(conversion + QStringLiteral("/slide1.jpg"), QStringLiteral("One"), 1000, 256)};
    in.strWorkRoot = f.workRoot();
    in.templateDir = QStringLiteral(KALVIO_SOURCE_DIR "/TemplateLib/default");
    in.pageFormat = QStringLiteral("CSS");
    GenerationContext context = f.context(GenerationMode::Preview);
    WritePreviewFiles(context, in);
    // Quotes and newlines are escaped, and </script> is kept as it is.
    EXPECT_EQ(readFile(f.previewDir() + QStringLiteral("/search.js")),
              QString::fromUtf8("g_SlideText = [\n  \"Intro \\\"quoted\\\"\\n</script>\",\n  \"\",\n  \"Caf\u00e9 au lait\"\n];\n")
                  .toUtf8());

    // Without a conversion (or its record) every entry has no words.
    EXPECT_EQ(SearchScriptText({}, {}), QStringLiteral("g_SlideText = [];\n"));
    // Reading a folder that does not exist gives no texts.
    EXPECT_TRUE(ReadSlideTexts(f.path(QStringLiteral("nowhere"))).isEmpty());
}

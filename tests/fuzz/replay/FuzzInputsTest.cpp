#include "fuzz/FuzzProject.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every input the fuzzers keep (tests/fuzz/corpus) and every crash they found (tests/fuzz/crashes)
// goes through both readers as each fuzzer feeds it. A crash, a hang or a trap of the harness
// fails the run.
TEST(FuzzInputs, EveryCorpusAndCrashInputReplaysThroughBothReaders)
{
    int replayed = 0;
    for (const char* folder : {"corpus", "crashes"}) {
        QDirIterator it(QStringLiteral(KALVIO_SOURCE_DIR "/tests/fuzz/") + QString::fromLatin1(folder), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            SCOPED_TRACE(path.toStdString());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // The XML fuzzer's view: the bytes as they are.
            fuzzOpenProject(bytes);
            // The binary fuzzer's view: a leading '<' is turned so the binary reader gets it.
            QByteArray binary = bytes;
            if (!binary.isEmpty() && binary.at(0) == '<')
                binary[0] = '\0';
            fuzzBinaryPrimitives(binary);
            fuzzOpenProject(binary);
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 3);
}

} // namespace

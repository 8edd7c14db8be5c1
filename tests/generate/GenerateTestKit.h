/*
 * Test helpers for the generation tests: a fixture that lays out a throwaway folder tree, a
 * builder for slide items, a reader for UTF-16 output files and string converters for gtest
 * messages. Each GenerateFixture owns one temporary directory, and all of its path accessors
 * derive from that directory. A test builds its GenerationContext or DataScriptInputs from the
 * same fixture, which keeps every file written during the test inside that directory. Messages
 * raised during generation go to the fixture's recorder, which tests read afterwards.
 */
#pragma once

#include "generate/DataScript.h"
#include "generate/GenerationContext.h"
#include "support/TempEnv.h"
#include "support/TemplateLibraryFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kalvio::generatetest {

// A work root with its folders, a program folder with the shipped shares pages, and a place for
// content files, all in one temporary directory.
class GenerateFixture {
public:
    GenerateFixture()
    {
        // mkpath also makes each missing parent, so one call per leaf folder builds the whole
        // tree, including the work root's three subfolders.
        for (const char* sub : {"Kalvio/previewdir/preview", "Kalvio/tempdata", "Kalvio/WorkDir", "program/shares",
                                "content", "Publish/web"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(sub)));
        // Copies each plain file of the source tree's shares folder into the fake program folder,
        // so code that reads shared pages under programDir finds the real ones; subfolders are not
        // copied because only QDir::Files are listed.
        const QDir shares(QStringLiteral(KALVIO_SOURCE_DIR "/shares"));
        for (const QString& name : shares.entryList(QDir::Files))
            test::writeTextFile(programDir() + QStringLiteral("/shares/") + name, test::readFile(shares.filePath(name)));
    }

    QString workRoot() const { return m_dir.filePath(QStringLiteral("Kalvio")); }
    QString previewDir() const { return workRoot() + QStringLiteral("/previewdir"); }
    QString tempData() const { return workRoot() + QStringLiteral("/tempdata"); }
    QString programDir() const { return m_dir.filePath(QStringLiteral("program")); }
    QString webFolder() const { return m_dir.filePath(QStringLiteral("Publish/web")); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // A content file with the given bytes; returns its path.
    QString content(const QString& name, const QByteArray& bytes = QByteArray("x"))
    {
        const QString p = m_dir.filePath(QStringLiteral("content/") + name);
        EXPECT_TRUE(test::writeTextFile(p, bytes)) << p.toStdString();
        return p;
    }

    // The fixture's recorder is passed as the prompter, so every message raised through a context
    // made here lands in prompter.messages.
    GenerationContext context(GenerationMode mode, const QString& pageFormat = QStringLiteral("CSS"))
    {
        return GenerationContext::forMode(mode, workRoot(), pageFormat, &prompter);
    }

    DataScriptInputs inputs() const
    {
        DataScriptInputs in;
        in.strSavePptAs = QStringLiteral("htm");
        in.strDataDir = tempData();
        in.programDir = programDir();
        return in;
    }

    templatetest::MessageRecorder prompter;

private:
    QTemporaryDir m_dir;
};

// Fills only the fields the tests need; by default pptNum is -1, level is 1 and child is 0.
inline clsSlideSyn item(const QString& file, const QString& topic, qint32 time, qint16 pptNum = -1, qint16 level = 1,
                        qint16 child = 0)
{
    clsSlideSyn s;
    s.strSynFile = file;
    s.strSynTopic = topic;
    s.lngSynTime = time;
    s.intPPTNum = pptNum;
    s.nLevel = level;
    s.nChild = child;
    return s;
}

// The text of a UTF-16 little-endian file with byte order mark; a failure when it is not one.
inline QString readUtf16(const QString& path)
{
    const QByteArray bytes = test::readFile(path);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE")) << path.toStdString();
    EXPECT_EQ(bytes.size() % 2, 0);
    QString text;
    // Starts at 2 to skip the mark and joins each byte pair low byte first, so bytes FF FE 41 00
    // give "A"; a trailing odd byte is dropped by the i + 1 bound.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])
                                                | (static_cast<unsigned char>(bytes[i + 1]) << 8))));
    return text;
}

inline std::string str(const QString& s)
{
    return s.toStdString();
}

inline std::string str(const QByteArray& b)
{
    return b.toStdString();
}

} // namespace kalvio::generatetest

/*
 * Checks that ChildProcess places an address-space limit on the program it starts and on that
 * program's own children. It also checks that ChildProcess sets no limit when the limit is zero
 * and explains a failed start. It checks that RunProgram's limit makes a program that asks for too
 * much memory fail by itself, and what ConverterMemoryLimit returns.
 */
#include "platform/ChildProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace kalvio;

TEST(ChildProcess, AConverterRunsUnderItsMemoryLimit)
{
    // The shell reports the address-space limit it was started with, in KiB, and a program it
    // starts has the same.
    constexpr quint64 limit = 3ull * 1024 * 1024 * 1024;
    ChildProcess child;
    ChildProcess::Options options;
    options.talk = true;
    options.addressSpaceBytes = limit;
    QString why;
    ASSERT_TRUE(child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -v; sh -c 'ulimit -v'")},
                            options, &why))
        << why.toStdString();
    QByteArray own, started;
    ASSERT_EQ(child.readLine(own, 10000, {}), ChildProcess::Wait::Done);
    ASSERT_EQ(child.readLine(started, 10000, {}), ChildProcess::Wait::Done);
    // 3 GiB is 3145728 KiB, the figure `ulimit -v` prints; the second line comes from the inner
    // shell and shows that the limit was inherited.
    EXPECT_EQ(own, QByteArray::number(limit / 1024));
    EXPECT_EQ(started, QByteArray::number(limit / 1024));
    EXPECT_EQ(child.waitForExit(10000, {}), ChildProcess::Wait::Done);

    // A program that asks for more than its limit fails by itself; the machine keeps its memory.
    QTemporaryDir dir;
    QString failed;
    int code = 0;
    // Python asks for 4 GiB under a 1 GiB limit, so its allocation fails inside the interpreter,
    // and it exits nonzero with MemoryError in `failed`.
    EXPECT_FALSE(RunProgram(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"), QStringLiteral("b = bytearray(4 * 1024 * 1024 * 1024)")}, 60000, {},
                            &failed, nullptr, 1024ull * 1024 * 1024, &code));
    EXPECT_NE(code, 0);
    EXPECT_TRUE(failed.contains(QLatin1String("MemoryError"))) << failed.toStdString();

    // Without a limit nothing is set; the machine's share is never below what LibreOffice needs.
    ChildProcess free;
    // Zero on the same options turns the limit off.
    options.addressSpaceBytes = 0;
    ASSERT_TRUE(free.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -v")}, options, &why));
    QByteArray unlimited;
    ASSERT_EQ(free.readLine(unlimited, 10000, {}), ChildProcess::Wait::Done);
    EXPECT_EQ(unlimited, QByteArray("unlimited"));
    const quint64 physical = quint64(::sysconf(_SC_PHYS_PAGES)) * quint64(::sysconf(_SC_PAGESIZE));
    // With 16 GiB of memory the quarter, 4 GiB, wins; with 4 GiB the quarter is only 1 GiB, so the
    // 2 GiB floor applies.
    EXPECT_EQ(ConverterMemoryLimit(), std::max<quint64>(2ull * 1024 * 1024 * 1024, physical / 4));
}

TEST(ChildProcess, AProgramThatCannotBeStartedSaysWhy)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("broken"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/no/such/interpreter\n");
    f.close();
    // The file is made executable so the start fails on the missing interpreter rather than on
    // permissions, which gives a different message from the missing file below.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ChildProcess child;
    QString why;
    EXPECT_FALSE(child.start(script, {}, {}, &why));
    EXPECT_TRUE(why.contains(QLatin1String("could not be started"))) << why.toStdString();
    EXPECT_FALSE(child.isStarted());
    EXPECT_FALSE(child.start(dir.filePath(QStringLiteral("missing")), {}, {}, &why));
    EXPECT_TRUE(why.contains(QLatin1String("is not installed"))) << why.toStdString();
}

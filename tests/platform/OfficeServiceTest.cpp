// The per-user LibreOffice service with real LibreOffice: started by the first program that needs
// it, shared by programs converting at the same time, ended when idle, started again when it was
// killed, and never reached through a folder or socket that is not the user's own.
#include "app/SampleMaterial.h"
#include "platform/LibreOfficeService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace kalvio;

namespace {

const QString kPdf = QStringLiteral("impress_pdf_Export");

bool alive(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

class OfficeService : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample's five slides, as a flat document LibreOffice opens.
        QFile f(deck);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SampleDeckXml(SampleContent::tour()));
        f.close();
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    }
    void TearDown() override
    {
        // No service outlives its test.
        for (qint64 pid : started)
            if (pid > 0)
                ::kill(-static_cast<pid_t>(pid), SIGKILL);
    }
    LibreOfficeService::Options options(int idleSeconds = 60) const
    {
        LibreOfficeService::Options o;
        o.serviceFolder = folder;
        o.idleSeconds = idleSeconds;
        return o;
    }
    LibreOfficeService::Result convert(LibreOfficeService& office, const QString& name)
    {
        return office.convert(deck, dir.filePath(name), kPdf, false, {});
    }

    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("service"));
    QString deck = dir.filePath(QStringLiteral("deck.fodp"));
    std::vector<qint64> started;
};

} // namespace

TEST_F(OfficeService, StartsOnDemandServesTwoProgramsAtOnceAndEndsWhenIdle)
{
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/office.socket")));
    LibreOfficeService first(options(4));
    LibreOfficeService second(options(4));
    LibreOfficeService::Result a, b;
    std::thread one([&] { a = convert(first, QStringLiteral("a.pdf")); });
    std::thread two([&] { b = convert(second, QStringLiteral("b.pdf")); });
    one.join();
    two.join();
    started = {first.servicePid(), second.servicePid()};
    ASSERT_TRUE(a.ok) << a.error.toStdString();
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("a.pdf"))).size(), 1000);
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("b.pdf"))).size(), 1000);
    // One service for both, outside either program, on a socket only the user reaches.
    EXPECT_GT(first.servicePid(), 0);
    EXPECT_EQ(first.servicePid(), second.servicePid());
    EXPECT_NE(first.servicePid(), ::getpid());
    EXPECT_TRUE(first.isWarm());
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder + QStringLiteral("/office.socket")).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);

    // A later program finds it warm.
    LibreOfficeService third(options(4));
    ASSERT_TRUE(convert(third, QStringLiteral("c.pdf")).ok);
    EXPECT_EQ(third.servicePid(), first.servicePid());

    // Idle for its time, it ends with its LibreOffice and takes its socket away.
    EXPECT_TRUE(waitUntil([&] { return !alive(first.servicePid()); }, 15000));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/office.socket")));
}

TEST_F(OfficeService, AKilledServiceIsStartedAgain)
{
    LibreOfficeService office(options());
    ASSERT_TRUE(convert(office, QStringLiteral("a.pdf")).ok);
    const qint64 killed = office.servicePid();
    started.push_back(killed);
    ASSERT_GT(killed, 0);
    ASSERT_EQ(::kill(-static_cast<pid_t>(killed), SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return !alive(killed); }, 5000));

    const LibreOfficeService::Result again = convert(office, QStringLiteral("b.pdf"));
    started.push_back(office.servicePid());
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("b.pdf"))).size(), 1000);
    EXPECT_NE(office.servicePid(), killed);
    EXPECT_TRUE(alive(office.servicePid()));
}

// A folder open to others, or a folder or socket of another user, may be a trap: the program
// converts with a LibreOffice of its own and never talks to what waits there.
TEST_F(OfficeService, AFolderOrSocketThatIsNotTheUsersOwnIsRefused)
{
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void(const QString& folder, const QString& socket)> spoil;
    };
    const Case cases[] = {
        {"folder open to others", false, [](const QString& f, const QString&) { ::chmod(QFile::encodeName(f).constData(), 0777); }},
        {"folder of another user", true, [](const QString& f, const QString&) { (void)!::chown(QFile::encodeName(f).constData(), 65534, 65534); }},
        {"socket of another user", true, [](const QString&, const QString& s) { (void)!::chown(QFile::encodeName(s).constData(), 65534, 65534); }},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0)
            continue; // only root can give a file to another user
        QTemporaryDir place;
        const QString f = place.filePath(QStringLiteral("service"));
        ASSERT_EQ(::mkdir(QFile::encodeName(f).constData(), 0700), 0);
        // Someone listens where the service would be.
        const QString socketPath = f + QStringLiteral("/office.socket");
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 4), 0);
        c.spoil(f, socketPath);

        LibreOfficeService::Options o;
        o.serviceFolder = f;
        LibreOfficeService office(o);
        const LibreOfficeService::Result r = office.convert(deck, place.filePath(QStringLiteral("out.pdf")), kPdf, false, {});
        EXPECT_TRUE(r.ok) << c.name << ": " << r.error.toStdString();
        EXPECT_GT(QFileInfo(place.filePath(QStringLiteral("out.pdf"))).size(), 1000) << c.name;
        EXPECT_EQ(office.servicePid(), 0) << c.name;
        EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << c.name << ": the socket was reached";
        ::close(listener);
    }
}

/*
 * Harness bodies shared by the two fuzz entry points and the replay test. fuzzOpenProject writes
 * the input to one file in a temporary folder that lasts for the process. It opens that file into
 * a freshly reset project, with a deck converter that does nothing and a password store with no
 * parents. It then requires non-empty JSON and XML renderings of the result. fuzzBinaryPrimitives
 * walks the bytes as sync records and reads a string at each known marker. Both stop with a trap
 * instead of returning an error, so any fuzzer records the input as a crash.
 */
#include "FuzzProject.h"

#include "model/Project.h"
#include "projectfile/ProjectReset.h"
#include "projectfile/BinaryProjectFile.h"
#include "projectfile/PasswordVault.h"
#include "projectfile/ProjectInfoJson.h"
#include "projectfile/XmlProjectFile.h"
#include "resources/DeckConverter.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <memory>

using namespace kalvio;

namespace {

// Built once through environment(), so every input in a run is written to the same path inside the
// same temporary folder.
struct Environment {
    Environment()
    {
        // The replay test brings its own application object; the fuzzers make one.
        if (QCoreApplication::instance())
            return;
        // These are static because QCoreApplication keeps references to argc and argv for as long
        // as it lives, which is past the end of this constructor.
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
};

Environment& environment()
{
    static Environment env;
    return env;
}

} // namespace

void fuzzOpenProject(const QByteArray& bytes)
{
    Environment& env = environment();
    const QString path = env.dir.filePath(QStringLiteral("fuzz.nct"));
    {
        QFile f(path);
        // An input whose file cannot be written is skipped rather than reported.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(bytes);
    }
    Project project;
    ResetProject(project, ResetServices{});
    NoDeckConverter deck;
    ProjectPasswords passwords(nullptr, nullptr);
    ProjectFileServices services;
    services.deckConverter = &deck;
    services.passwords = &passwords;
    PrjOpenXML(project, path, services);
    // What was read must also print and save again.
    const QByteArray json = QJsonDocument(projectInfoJson(project)).toJson();
    const QByteArray xml = ProjectXmlText(project, nullptr);
    // An empty rendering of a project that opened without crashing counts as a failure, and the
    // trap makes the fuzzer keep the input.
    if (json.isEmpty() || xml.isEmpty())
        __builtin_trap();
}

void fuzzBinaryPrimitives(const QByteArray& bytes)
{
    qint64 pos = 0;
    // The loop ends at the end of the bytes or when the reader sets pos negative. A read that
    // leaves pos where it was is trapped below, because the loop would otherwise never finish.
    while (pos >= 0 && pos < bytes.size()) {
        const qint64 before = pos;
        ReadSyncRecord(bytes, pos, QStringLiteral("windows-1252"));
        if (pos <= before)
            __builtin_trap(); // a read that does not advance would loop forever
    }
    for (quint32 marker : {kTemplateMarker, kMaterialMarker, kSyncMarker, kPresenterMarker, kPublishMarker}) {
        qint64 start = FindMarker(bytes, marker, -1);
        // A negative start means the marker was not found, and then no string is read.
        if (start >= 0)
            ReadBinStringAt(bytes, start, QStringLiteral("UTF-8"));
    }
}

#pragma once

#include "resources/DeckBackend.h"
#include "resources/DeckTitles.h"
#include "util/Prompter.h"

#include <QFile>
#include <QStringList>
#include <QVector>

#include <ostream>

// Failures print texts as texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (const QString& s : list)
        *os << '"' << s.toStdString() << "\" ";
    *os << ']';
}
QT_END_NAMESPACE

namespace kalvio::test {

// A message box as the conversion showed it.
struct ShownMessage {
    QString text;
    PromptIcon icon;
};

// Records the messages; a conversion never asks anything else.
class MessageLog : public Prompter {
public:
    QVector<ShownMessage> shown;

    PromptAnswer message(const QString& text, PromptButtons, PromptIcon icon, const QString&) override
    {
        shown.append({text, icon});
        return PromptAnswer::Ok;
    }
    FileDialogResult openFile(const FileDialogRequest&) override { return {}; }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

// A backend that hands out a deck made by the test and writes one small file per slide, named as
// a real backend names them.
class FakeDeckBackend : public DeckBackend {
public:
    Deck deck;
    QString error;          // when set, the conversion fails with it
    bool cancel = false;    // when set, the conversion reports a cancel
    bool office = true;     // whether LibreOffice counts as installed
    int conversions = 0;
    QVector<DeckJob> jobs;
    std::function<void()> during; // runs in the middle of a conversion

    bool officeAvailable() const override { return office; }
    bool needsOffice(const QString& path) const override { return !path.endsWith(QLatin1String(".pdf")); }

    DeckOutcome convert(const DeckJob& job, const std::function<void(double)>& progress, const std::function<bool()>&) override
    {
        ++conversions;
        jobs.append(job);
        if (during)
            during();
        if (!error.isEmpty())
            return DeckOutcome::failure(error);
        if (cancel) {
            DeckOutcome o;
            o.cancelled = true;
            return o;
        }
        DeckOutcome done;
        done.deck = deck;
        const QStringList names = SlideFileNames(deck, job.format);
        for (int i = 0; i < names.size(); ++i) {
            const QString path = job.folder + QLatin1Char('/') + names.at(i);
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(QStringLiteral("slide %1 of %2 as %3").arg(i + 1).arg(job.deckPath, job.format).toUtf8());
            done.deck.slides[i].file = path;
            if (progress)
                progress(double(i + 1) / names.size());
        }
        return done;
    }
};

// A slide with the given id and a title placeholder holding `title`.
inline DeckSlide titledSlide(qint64 id, const QString& title, double advance = 0)
{
    DeckSlide s;
    s.SlideID = id;
    s.Name = QStringLiteral("Slide%1").arg(id);
    s.Shapes.append(DeckShape{true, title, QString(), 20});
    s.titleShape = 0;
    s.AdvanceTime = advance;
    return s;
}

} // namespace kalvio::test

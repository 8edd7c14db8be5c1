/*
 * Turns a presentation file into a Deck that has one drawn file per slide. convert sniffs the
 * file's content. PDFs go to convertPdf, which builds slides from the page text. Zip and Compound
 * files that are not already a PowerPoint package are first converted by LibreOffice into a .pptx
 * in a scratch folder. The package is then read, patched with ids and times from the original
 * file, and drawn to PDF by LibreOffice. Both paths end in render, which insists on one page per
 * slide and writes the files. Cancellation gives a cancelled outcome, never a failure.
 */
#include "platform/OfficeDeckBackend.h"

#include "model/FileTypes.h"
#include "platform/BinaryPresentation.h"
#include "platform/DeckPackage.h"
#include "platform/LibreOfficeService.h"
#include "platform/OpenDocumentSlides.h"
#include "platform/PdfSlides.h"
#include "resources/DeckLog.h"
#include "resources/DeckTitles.h"

#include <QFile>
#include <QTemporaryDir>

namespace kalvio {

namespace {

const char* const kProtected =
    "It is protected by a password. Save a copy without the password and import that copy.";
const char* const kNotAPresentation = "The file is not a presentation or it is damaged.";

// Reports `from`..`to` of the whole for a step that reports 0..1 of itself.
std::function<void(double)> part(const std::function<void(double)>& whole, double from, double to)
{
    // For example, with from 0.6 and to 1.0, a step reporting 0.5 reports 0.8 of the whole; with
    // no whole the returned function does nothing.
    return [whole, from, to](double done) {
        if (whole)
            whole(from + done * (to - from));
    };
}

bool isPackageExtension(const QString& ext)
{
    // Only these Office Open XML extensions are read directly; any other Zip file, such as an
    // OpenDocument presentation, goes through LibreOffice first.
    for (const char* e : {"pptx", "ppsx", "pptm", "ppsm", "potx", "potm"}) {
        if (ext == QLatin1String(e))
            return true;
    }
    return false;
}

// LibreOffice's package numbers the slides of a binary deck 256, 257... and may drop the advance
// times of binary and OpenDocument decks; the deck file itself keeps PowerPoint's slide ids and
// the times. They are matched to the package's slides by order.
void takeValuesOfTheDeckFile(const QString& path, DeckContainer container, Deck& deck)
{
    // A binary deck gives both slide ids and advance times, but only when its slide count matches
    // the package's, because slides are paired purely by position.
    if (container == DeckContainer::Compound) {
        const BinarySlides own = ReadBinarySlides(path);
        if (!own.error.isEmpty() || own.slides.size() != deck.slides.size()) {
            qCWarning(lcDeck) << "slide ids and times of" << path << "are LibreOffice's:" << own.error << own.slides.size()
                              << "slides listed for" << deck.slides.size();
            return;
        }
        for (int i = 0; i < own.slides.size(); ++i) {
            deck.slides[i].SlideID = own.slides.at(i).SlideID;
            deck.slides[i].AdvanceTime = own.slides.at(i).AdvanceTime;
        }
        return;
    }
    const OpenDocumentTimes own = ReadOpenDocumentTimes(path);
    if (!own.error.isEmpty())
        return; // not an OpenDocument presentation
    // A count mismatch keeps all of LibreOffice's times rather than shifting them onto the wrong
    // slides.
    if (own.seconds.size() != deck.slides.size()) {
        qCWarning(lcDeck) << "advance times of" << path << "are LibreOffice's:" << own.seconds.size() << "pages for"
                          << deck.slides.size() << "slides";
        return;
    }
    // Pages without an automatic advance carry 0, so they also overwrite whatever time the package
    // had.
    for (int i = 0; i < own.seconds.size(); ++i)
        deck.slides[i].AdvanceTime = own.seconds.at(i);
}

DeckOutcome cancelledOutcome()
{
    DeckOutcome o;
    o.cancelled = true;
    return o;
}

} // namespace

OfficeDeckBackend::OfficeDeckBackend(LibreOfficeService& office)
    : OfficeDeckBackend(office, Limits())
{
}

OfficeDeckBackend::OfficeDeckBackend(LibreOfficeService& office, Limits limits)
    : m_office(office)
    , m_limits(limits)
{
}

bool OfficeDeckBackend::officeAvailable() const
{
    return m_office.available();
}

bool OfficeDeckBackend::needsOffice(const QString& deckPath) const
{
    // A file needs LibreOffice unless its extension or its sniffed content says PDF; for example,
    // a PDF renamed to .ppt sniffs as Pdf and needs none.
    return ExtensionOf(deckPath) != QLatin1String("pdf") && SniffDeckContainer(deckPath) != DeckContainer::Pdf;
}

DeckOutcome OfficeDeckBackend::convert(const DeckJob& job, const std::function<void(double)>& progress,
                                       const std::function<bool()>& cancelled)
{
    // The container comes from the content, not the name; the extension is only consulted after
    // this switch.
    const DeckContainer container = SniffDeckContainer(job.deckPath);
    switch (container) {
    case DeckContainer::Missing: return DeckOutcome::failure(QStringLiteral("The file cannot be read."));
    case DeckContainer::Empty: return DeckOutcome::failure(QStringLiteral("The file is empty."));
    case DeckContainer::Other: return DeckOutcome::failure(QString::fromLatin1(kNotAPresentation));
    case DeckContainer::Pdf: return convertPdf(job, progress, cancelled);
    case DeckContainer::Zip:
    case DeckContainer::Compound: break;
    }
    // This is checked before any LibreOffice run, so a protected deck fails with the save-a-copy
    // advice instead of a conversion error.
    if (IsPasswordProtected(job.deckPath, container))
        return DeckOutcome::failure(QString::fromLatin1(kProtected));
    const QString ext = ExtensionOf(job.deckPath);
    // A file named .pdf whose content is Zip or Compound is refused rather than handed to
    // LibreOffice.
    if (ext == QLatin1String("pdf"))
        return DeckOutcome::failure(QStringLiteral("The file is not a PDF document or it is damaged."));

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return DeckOutcome::failure(QStringLiteral("No scratch folder could be made."));
    QString package = job.deckPath;
    if (container != DeckContainer::Zip || !isPackageExtension(ext)) {
        // Binary and OpenDocument presentations are read through the package LibreOffice writes.
        package = scratch.filePath(QStringLiteral("deck.pptx"));
        const LibreOfficeService::Result r =
            m_office.convert(job.deckPath, package, QStringLiteral("Impress MS PowerPoint 2007 XML"), false, cancelled);
        if (r.cancelled)
            return cancelledOutcome();
        if (!r.ok)
            return DeckOutcome::failure(QStringLiteral("It could not be opened (%1); it may be damaged.").arg(r.error));
    }
    // Progress uses fixed marks: 0.15 once the package exists, 0.2 before drawing the PDF, then
    // render reports 0.6 to 1.0; nothing is reported while LibreOffice draws.
    if (progress)
        progress(0.15);

    DeckReadOptions reading;
    reading.cancelled = cancelled;
    // This caps the uncompressed bytes read from the package, including one LibreOffice has just
    // written.
    reading.maxBytes = m_limits.deckBytes;
    const DeckPackage read = ReadDeckPackage(package, reading);
    if (read.cancelled)
        return cancelledOutcome();
    if (!read.error.isEmpty())
        return DeckOutcome::failure(read.error);
    if (read.deck.slides.isEmpty())
        return DeckOutcome::failure(QStringLiteral("The presentation has no slides."));
    // A cancel asked for after the read finished is still honoured before the slower drawing
    // steps.
    if (cancelled && cancelled())
        return cancelledOutcome();
    Deck deck = read.deck;
    // Only a package made by LibreOffice has its ids and times replaced from the original file.
    if (package != job.deckPath)
        takeValuesOfTheDeckFile(job.deckPath, container, deck);

    // Slides hidden in the slide show still get their picture: they are shown in the copy that
    // LibreOffice draws, and the export is told to draw hidden slides too.
    QStringList hidden;
    // slideParts is indexed like the slides, so each hidden slide contributes its own part name.
    for (int i = 0; i < read.deck.slides.size(); ++i) {
        if (read.deck.slides.at(i).hidden)
            hidden.append(read.slideParts.at(i));
    }
    QString drawn = package;
    // The copy is made only when some slide is hidden; otherwise the package itself is drawn.
    if (!hidden.isEmpty()) {
        drawn = scratch.filePath(QStringLiteral("shown.pptx"));
        QString why;
        if (!CopyPackageShowingSlides(package, hidden, drawn, &why))
            return DeckOutcome::failure(why);
    }
    if (progress)
        progress(0.2);
    const QString pdf = scratch.filePath(QStringLiteral("slides.pdf"));
    const LibreOfficeService::Result r = m_office.convert(drawn, pdf, QStringLiteral("impress_pdf_Export"), true, cancelled);
    if (r.cancelled)
        return cancelledOutcome();
    if (!r.ok)
        return DeckOutcome::failure(QStringLiteral("Its slides could not be drawn (%1).").arg(r.error));
    // This render gets the deck with ids and times patched, while the hidden flags came from
    // read.deck.
    return render(job, pdf, std::move(deck), part(progress, 0.6, 1.0), cancelled);
}

DeckOutcome OfficeDeckBackend::convertPdf(const DeckJob& job, const std::function<void(double)>& progress,
                                          const std::function<bool()>& cancelled)
{
    const PdfInfo info = ReadPdfInfo(job.deckPath);
    if (!info.opened)
        return DeckOutcome::failure(QStringLiteral("The file is not a PDF document or it is damaged."));
    if (info.locked)
        return DeckOutcome::failure(QString::fromLatin1(kProtected));
    if (info.pages == 0)
        return DeckOutcome::failure(QStringLiteral("The document has no pages."));

    // A page has no placeholders: its text lines are its shapes, so the highest line titles it.
    // A page without text gets an empty title, which names it "slide" + its position.
    Deck deck;
    const QVector<QVector<PdfLine>> lines = ReadPdfLines(job.deckPath);
    // Id and name come from the position: page 3 gets SlideID 3 and Name "Slide3".
    for (int i = 0; i < info.pages; ++i) {
        DeckSlide slide;
        slide.SlideID = i + 1;
        slide.Name = QStringLiteral("Slide") + QString::number(i + 1);
        // lines.value(i) yields an empty list when fewer line lists than pages were read, so that
        // page counts as having no text.
        for (const PdfLine& line : lines.value(i)) {
            DeckShape shape;
            shape.HasTextFrame = true;
            shape.Text = line.text;
            shape.Top = line.top;
            slide.Shapes.append(shape);
        }
        if (slide.Shapes.isEmpty()) {
            // One empty text shape is added and made the title, so a page without text still has a
            // title shape.
            slide.Shapes.append(DeckShape{true, QString(), QString(), 0});
            slide.titleShape = 0;
        }
        deck.slides.append(slide);
    }
    if (progress)
        progress(0.2);
    // The source PDF itself is rendered; no LibreOffice step or scratch folder is involved.
    return render(job, job.deckPath, deck, part(progress, 0.2, 1.0), cancelled);
}

DeckOutcome OfficeDeckBackend::render(const DeckJob& job, const QString& pdf, Deck deck,
                                      const std::function<void(double)>& progress, const std::function<bool()>& cancelled)
{
    // The pages must be the slides, one for one and in order; anything else would put pictures
    // under the wrong titles.
    const PdfInfo info = ReadPdfInfo(pdf);
    if (!info.opened || info.locked)
        return DeckOutcome::failure(QStringLiteral("The drawn slides cannot be read."));
    if (info.pages != deck.slides.size())
        return DeckOutcome::failure(QStringLiteral("%1 pages were drawn for its %2 slides, so the pictures cannot be matched to the slides.")
                                        .arg(info.pages)
                                        .arg(deck.slides.size()));

    // SlideFileNames gives one name per slide, so files and titles both line up with deck.slides.
    const QStringList names = SlideFileNames(deck, job.format);
    QStringList files;
    QStringList titles;
    for (int i = 0; i < names.size(); ++i) {
        files.append(job.folder + QLatin1Char('/') + names.at(i));
        titles.append(SlideTitle(deck.slides.at(i), i + 1));
    }
    QString why;
    // Page formats are drawn one page per slide, each within m_limits.pageMs; every other format
    // becomes pictures.
    const bool ok = IsPageFormat(job.format)
        ? RenderSlidePages(pdf, files, titles, m_limits.pageMs, progress, cancelled, &why)
        : RenderSlidePictures(pdf, files, job.format, progress, cancelled, &why);
    // On failure every target file is removed, even ones already written, and an empty reason
    // means the work was cancelled.
    if (!ok) {
        for (const QString& f : files)
            QFile::remove(f);
        if (why.isEmpty())
            return cancelledOutcome();
        return DeckOutcome::failure(why);
    }
    // Slides get their files only after all of them were drawn.
    for (int i = 0; i < files.size(); ++i)
        deck.slides[i].file = files.at(i);
    DeckOutcome done;
    done.deck = std::move(deck);
    return done;
}

} // namespace kalvio

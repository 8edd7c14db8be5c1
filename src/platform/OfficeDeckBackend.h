#pragma once

#include "resources/DeckBackend.h"

namespace kalvio {

class LibreOfficeService;

// The deck backend on real components: the Office Open XML package (libzip + pugixml) gives the
// slides, their order, ids, names, shapes and advance times; LibreOffice turns .ppt, .pps and
// .odp decks into that package and draws every slide into a PDF (hidden slides included, checked
// page for page); poppler draws the PDF pages as pictures, pdftocairo as SVG for slide pages.
// The slide ids and advance times of a .ppt/.pps deck, and the advance times of an .odp deck, are
// read from the deck file itself, since LibreOffice's package renumbers or rounds them.
// A PDF deck needs no LibreOffice: each page is a slide, its text lines its shapes.
class OfficeDeckBackend : public DeckBackend {
public:
    struct Limits {
        int pageMs = 60000; // drawing one slide page
        qint64 deckBytes = 256ll * 1024 * 1024; // uncompressed bytes read from a deck's package
    };

    explicit OfficeDeckBackend(LibreOfficeService& office);
    OfficeDeckBackend(LibreOfficeService& office, Limits limits);

    bool officeAvailable() const override;
    bool needsOffice(const QString& deckPath) const override;
    DeckOutcome convert(const DeckJob& job, const std::function<void(double)>& progress,
                        const std::function<bool()>& cancelled) override;

private:
    DeckOutcome convertPdf(const DeckJob& job, const std::function<void(double)>& progress,
                           const std::function<bool()>& cancelled);
    // Draws the PDF's pages into the job's folder (one per slide, in order) and sets the files.
    DeckOutcome render(const DeckJob& job, const QString& pdf, Deck deck, const std::function<void(double)>& progress,
                       const std::function<bool()>& cancelled);

    LibreOfficeService& m_office;
    Limits m_limits;
};

} // namespace kalvio

/*
 * Converts the deck value to a JSON object and back for the conversion cache. deckToJson writes
 * every member of each slide and shape, and stores each slide file by name only. deckFromJson
 * checks the JSON type of every member. It rejects a title index outside the slide's shapes and a
 * file entry that is not a bare name. It fills the caller's deck only when the whole object
 * passes.
 */
#include "resources/DeckValueJson.h"

#include "util/FileHelpers.h"

#include <QJsonArray>

namespace kalvio {

namespace {

// Member names are plain ASCII literals, so Latin-1 decoding gives them unchanged.
QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Returns false and leaves out untouched when the member is absent or is not a string.
bool readString(const QJsonObject& o, const char* name, QString& out)
{
    const QJsonValue v = o.value(key(name));
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

// Accepts any JSON number, integral or not; out is untouched on false.
bool readNumber(const QJsonObject& o, const char* name, double& out)
{
    const QJsonValue v = o.value(key(name));
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

} // namespace

QJsonObject deckToJson(const Deck& deck)
{
    QJsonArray slides;
    for (const DeckSlide& s : deck.slides) {
        QJsonArray shapes;
        for (const DeckShape& sh : s.Shapes) {
            shapes.append(QJsonObject{{key("HasTextFrame"), sh.HasTextFrame},
                                      {key("Text"), sh.Text},
                                      {key("AlternativeText"), sh.AlternativeText},
                                      {key("Top"), sh.Top}});
        }
        // JSON numbers are doubles, so the identifier round-trips exactly only while its magnitude
        // stays within 2^53.
        slides.append(QJsonObject{{key("SlideID"), static_cast<double>(s.SlideID)},
                                  {key("Name"), s.Name},
                                  {key("Shapes"), shapes},
                                  {key("titleShape"), s.titleShape},
                                  {key("AdvanceTime"), s.AdvanceTime},
                                  {key("hidden"), s.hidden},
                                  {key("file"), FileNameOf(s.file)}});
    }
    return QJsonObject{{key("slides"), slides}};
}

bool deckFromJson(const QJsonObject& object, Deck& deck)
{
    const QJsonValue slidesValue = object.value(key("slides"));
    if (!slidesValue.isArray())
        return false;
    // Slides are gathered in a local deck, so the caller's deck keeps its old contents whenever a
    // check below returns false.
    Deck read;
    for (const QJsonValue& sv : slidesValue.toArray()) {
        if (!sv.isObject())
            return false;
        const QJsonObject so = sv.toObject();
        DeckSlide s;
        double id = 0, title = 0;
        if (!readNumber(so, "SlideID", id) || !readString(so, "Name", s.Name) || !readNumber(so, "titleShape", title)
            || !readNumber(so, "AdvanceTime", s.AdvanceTime) || !readString(so, "file", s.file)
            || !so.value(key("hidden")).isBool() || !so.value(key("Shapes")).isArray())
            return false;
        s.SlideID = static_cast<qint64>(id);
        // The stored number is truncated toward zero, so 1.9 becomes 1 before the range check.
        s.titleShape = static_cast<int>(title);
        s.hidden = so.value(key("hidden")).toBool();
        for (const QJsonValue& shv : so.value(key("Shapes")).toArray()) {
            if (!shv.isObject())
                return false;
            const QJsonObject sho = shv.toObject();
            DeckShape sh;
            if (!sho.value(key("HasTextFrame")).isBool() || !readString(sho, "Text", sh.Text)
                || !readString(sho, "AlternativeText", sh.AlternativeText) || !readNumber(sho, "Top", sh.Top))
                return false;
            sh.HasTextFrame = sho.value(key("HasTextFrame")).toBool();
            s.Shapes.append(sh);
        }
        // With three shapes only -1 (no title) through 2 pass, so HasTitle and Title on a read
        // slide stay within Shapes.
        if (s.titleShape < -1 || s.titleShape >= s.Shapes.size())
            return false;
        // A stored file is a plain name inside the entry, never a path that leads elsewhere.
        if (s.file.isEmpty() || s.file.contains(QLatin1Char('/')) || s.file == QLatin1String(".") || s.file == QLatin1String(".."))
            return false;
        read.slides.append(s);
    }
    deck = std::move(read);
    return true;
}

} // namespace kalvio

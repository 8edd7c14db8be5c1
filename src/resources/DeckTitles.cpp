#include "resources/DeckTitles.h"

#include "model/Project.h"
#include "model/TimeValues.h"

#include <QSet>

#include <algorithm>

namespace kalvio {

QString CleanTitleText(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QChar(11), QLatin1Char(' '));
    return s;
}

QString findshapes(const DeckSlide& slide)
{
    // The running minimum is a 16-bit whole number: a shape's top is rounded when it is kept, and
    // a later shape must be strictly higher than that rounded value to replace it. Its own top is
    // rounded the same way before the comparison, so that two shapes at the same top that is not
    // a whole number (62.99 pt) keep the first, as equal tops must.
    qint16 minimum = 10000;
    const DeckShape* kept = nullptr;
    for (const DeckShape& shape : slide.Shapes) {
        if (!shape.HasTextFrame || shape.Text.isEmpty())
            continue;
        const auto top = static_cast<qint16>(std::clamp(roundHalfEven(shape.Top), -32768.0, 32767.0));
        if (top < minimum) {
            minimum = top;
            kept = &shape;
        }
    }
    return kept ? CleanTitleText(kept->Text) : QStringLiteral("TITLE");
}

QString SlideTitle(const DeckSlide& slide, int position)
{
    if (!slide.HasTitle())
        return findshapes(slide);
    const DeckShape& title = slide.Title();
    const QString text = CleanTitleText(title.HasTextFrame ? title.Text : title.AlternativeText);
    // Only blanks are trimmed, as the rule says; a tab is text.
    if (text.count(QLatin1Char(' ')) == text.size())
        return QStringLiteral("slide") + QString::number(position);
    return text;
}

float SlideAdvanceTime(double seconds)
{
    return seconds > 0 && seconds < 1000 ? static_cast<float>(seconds) : 0.0f;
}

bool IsPageFormat(const QString& format)
{
    return format.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0;
}

QString SlidePageName(const QString& slideName)
{
    const QString digits = (QStringLiteral("0000") + slideName.mid(5)).right(4);
    return QStringLiteral("slide") + digits + QStringLiteral(".htm");
}

QStringList SlideFileNames(const Deck& deck, const QString& format)
{
    QStringList names;
    QSet<QString> taken;
    for (int i = 1; i <= deck.slides.size(); ++i) {
        if (!IsPageFormat(format)) {
            names.append(QStringLiteral("slide") + QString::number(i) + QLatin1Char('.') + format);
            continue;
        }
        QString name = SlidePageName(deck.slides.at(i - 1).Name);
        if (taken.contains(name))
            name.insert(name.size() - 4, QLatin1Char('_') + QString::number(i));
        taken.insert(name);
        names.append(name);
    }
    return names;
}

QString ConvertStamp(const QString& dataDir, const QDateTime& when)
{
    const QString slash = dataDir.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return slash + when.toString(QStringLiteral("MMddHHmmss")) + QLatin1Char('G');
}

TitlePass GetTitles(const Deck& deck, const QString& exportFolder, const QString& format)
{
    TitlePass pass;
    const QStringList files = SlideFileNames(deck, format);
    for (int i = 1; i <= deck.slides.size(); ++i) {
        const DeckSlide& slide = deck.slides.at(i - 1);
        // A slide item holds the identifier in 16 bits; one that does not fit ends the pass.
        if (slide.SlideID < 1 || slide.SlideID > 32767 || i > 32767) {
            pass.stoppedAt = i;
            pass.stoppedId = slide.SlideID;
            break;
        }
        SlideEntry e;
        e.strSynTopic = SlideTitle(slide, i);
        e.strSynFile = exportFolder + QLatin1Char('/') + files.at(i - 1);
        e.intPPTNum = static_cast<qint16>(slide.SlideID);
        e.intPPTIndex = static_cast<qint16>(i);
        e.sngAdvTime = SlideAdvanceTime(slide.AdvanceTime);
        e.name = slide.Name;
        pass.slides.append(e);
    }
    return pass;
}

int AddSlideItems(Project& project, const QVector<SlideEntry>& slides)
{
    for (const SlideEntry& e : slides) {
        project.slideList.appendRow(e.strSynTopic);
        clsSlideSyn item;
        item.strSynTopic = e.strSynTopic;
        item.strSynFile = e.strSynFile;
        item.intPPTNum = e.intPPTNum;
        item.intPPTIndex = e.intPPTIndex;
        item.intListNum = static_cast<qint16>(project.slideList.count() - 1);
        item.lngSynTime = -1;
        item.nLevel = 1;
        item.sngAdvTime = e.sngAdvTime;
        project.colSlideSyn.Add(item);
    }
    return static_cast<int>(slides.size());
}

} // namespace kalvio

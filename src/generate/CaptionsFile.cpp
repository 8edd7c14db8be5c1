/*
 * Turns the bytes of a captions file into WebVTT text or a message saying why the file is refused,
 * and writes the captions beside a generated page. ReadCaptionsFile checks the file and its size,
 * then ConvertCaptions decodes the bytes, makes every line end LF, and picks checkVtt or
 * convertSrt by the header or the .vtt name. Both readers stop at the first problem and record it
 * as a Failure, which refused turns into the author's message. WriteCaptionsFiles writes the
 * script in every case, then writes or removes the WebVTT file.
 */
#include "generate/CaptionsFile.h"

#include "generate/GeneratedFile.h"
#include "generate/ScriptText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace kalvio {

namespace {

// The 1-based line of the problem, or 0 when it concerns the whole file; `what` ends the message.
struct Failure {
    int line = 0;
    QString what;
};

CaptionsText refused(const QString& fileName, const Failure& f)
{
    CaptionsText c;
    c.line = f.line;
    c.error = f.line > 0 ? QStringLiteral("The captions file \"%1\" cannot be used: line %2: %3")
                               .arg(fileName)
                               .arg(f.line)
                               .arg(f.what)
                         : QStringLiteral("The captions file \"%1\" cannot be used: %2").arg(fileName, f.what);
    return c;
}

// The bytes as text: UTF-8 (with or without byte order mark) or UTF-16 with its byte order mark,
// the encodings captions files come in. Invalid UTF-8 names the line it is on.
bool decode(const QByteArray& bytes, QString& text, Failure& failure)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = d.decode(bytes.mid(2));
        if (!d.hasError())
            return true;
        failure = {1, QStringLiteral("the file is not readable UTF-16 text")};
        return false;
    }
    // A UTF-8 byte order mark is dropped. Splitting on '\n' bytes cannot cut a character, because
    // that byte never occurs inside a multi-byte UTF-8 sequence. A fresh decoder per line finds
    // the first bad line.
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const QList<QByteArray> lines = body.split('\n');
    QStringList out;
    out.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringDecoder d(QStringDecoder::Utf8);
        out.append(d.decode(lines.at(i)));
        if (d.hasError()) {
            // i counts from 0, and lines are reported from 1.
            failure = {int(i) + 1, QStringLiteral("the text is not UTF-8; save the file as UTF-8 and try again")};
            return false;
        }
    }
    text = out.join(QLatin1Char('\n'));
    return true;
}

QStringList splitLines(const QString& text)
{
    QString t = text;
    // CRLF is replaced first, so it becomes a single break and not two; any lone CR left after
    // that becomes LF too.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

bool isBlank(const QString& line) { return line.trimmed().isEmpty(); }

qint64 millis(const QString& h, const QString& m, const QString& s, const QString& ms, bool& ok)
{
    const int mm = m.toInt(), ss = s.toInt();
    // Only minutes and seconds are bounded; the hours are not. An empty hour field, which WebVTT
    // allows, counts as 0.
    ok = mm < 60 && ss < 60;
    // "1,5" in a SubRip file means 1.5 s: the fraction is read as the digits of a decimal.
    const int frac = QString(ms + QStringLiteral("00")).left(3).toInt();
    // For example, h "01", m "02", s "03" and ms "4" give ((3600 + 120 + 3) * 1000) + 400 =
    // 3723400.
    return ((h.isEmpty() ? 0 : h.toLongLong()) * 3600 + mm * 60 + ss) * 1000 + frac;
}

QString clock(qint64 ms)
{
    // For example, 3723400 gives "01:02:03.400". From 100 hours on, the hour field grows beyond
    // two digits.
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

const QRegularExpression& srtTiming()
{
    // SubRip is read loosely: any number of hour digits, one or two for minutes and seconds, a
    // comma or a full stop, and one to three fraction digits. Text after the end time is allowed.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d+):(\d{1,2}):(\d{1,2})[,.](\d{1,3})\s*-->\s*(\d+):(\d{1,2}):(\d{1,2})[,.](\d{1,3})(\s.*)?$)"));
    return re;
}

const QRegularExpression& vttTiming()
{
    // The WebVTT form is strict: optional hours, two-digit minutes and seconds, and a full stop
    // with exactly three digits. When the hours are absent, group 1 is empty.
    static const QRegularExpression re(QStringLiteral(
        R"(^(?:(\d+):)?(\d{2}):(\d{2})\.(\d{3})[ \t]+-->[ \t]+(?:(\d+):)?(\d{2}):(\d{2})\.(\d{3})([ \t].*)?$)"));
    return re;
}

// Reads the cue times of a time line; false with the reason when they are not usable.
bool readTimes(const QRegularExpressionMatch& m, qint64& start, qint64& end, QString& why)
{
    bool okStart = false, okEnd = false;
    start = millis(m.captured(1), m.captured(2), m.captured(3), m.captured(4), okStart);
    end = millis(m.captured(5), m.captured(6), m.captured(7), m.captured(8), okEnd);
    if (!okStart || !okEnd) {
        why = QStringLiteral("minutes and seconds go up to 59");
        return false;
    }
    // Equal times pass, so a cue that lasts 0 ms is accepted.
    if (end < start) {
        why = QStringLiteral("the caption ends before it begins");
        return false;
    }
    return true;
}

// One line of a SubRip caption as WebVTT cue text: the styling WebVTT knows stays, the rest of the
// markup goes, and what would read as markup or as a time arrow is escaped.
QString srtTextToVtt(const QString& line)
{
    static const QRegularExpression positioning(QStringLiteral(R"(\{\\[^}]*\})"));
    static const QRegularExpression tag(QStringLiteral(R"(^<\s*(/?)\s*([a-zA-Z]+)\b[^<>]*>)"));
    // Positioning such as {\an8} is removed before the scan for tags.
    const QString text = QString(line).remove(positioning);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<')) {
            // The pattern is anchored at the start of the view from i, so it matches only a tag
            // that begins at this '<'. For example, "< / B >" becomes "</b>", "<font color=red>"
            // is dropped, and attributes of b, i and u are dropped.
            const QRegularExpressionMatch m = tag.match(QStringView(text).mid(i));
            if (m.hasMatch()) {
                const QString name = m.captured(2).toLower();
                if (name == QLatin1String("b") || name == QLatin1String("i") || name == QLatin1String("u"))
                    out += QLatin1Char('<') + m.captured(1) + name + QLatin1Char('>');
                // Minus one because the loop's ++i moves past the tag's last character.
                i += m.capturedLength() - 1;
                continue;
            }
            // A '<' that opens no tag, as in "a < b", is escaped.
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('>')) {
            // Escaping '>' also turns a "-->" in the text into "--&gt;", so it cannot be read as a
            // time line.
            out += QLatin1String("&gt;");
        } else {
            out += c;
        }
    }
    return out;
}

bool isNumberLine(const QString& line)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*\d+\s*$)"));
    return re.match(line).hasMatch();
}

bool convertSrt(const QStringList& lines, QString& vtt, Failure& failure)
{
    // Each cue is written after a blank line, which separates it from the header or from the
    // previous cue.
    QString out = QStringLiteral("WEBVTT\n");
    int cues = 0;
    qsizetype i = 0;
    const qsizetype n = lines.size();
    auto isTiming = [&](qsizetype k) { return k < n && srtTiming().match(lines.at(k)).hasMatch(); };
    while (i < n) {
        if (isBlank(lines.at(i))) {
            ++i;
            continue;
        }
        // The caption number may be left out. When it is given, the line after it must be the time
        // line, and that line (i + 2 counted from 1) is reported.
        if (isNumberLine(lines.at(i)) && !isTiming(i)) {
            if (!isTiming(i + 1)) {
                failure = {int(i) + 2, QStringLiteral("a time line such as 00:00:01,000 --> 00:00:04,000 was expected")};
                return false;
            }
            ++i;
        } else if (!isTiming(i)) {
            failure = {int(i) + 1, QStringLiteral("a caption number or a time line such as 00:00:01,000 --> "
                                                  "00:00:04,000 was expected")};
            return false;
        }
        qint64 start = 0, end = 0;
        QString why;
        // The match is taken again on line i, which now holds the time line.
        if (!readTimes(srtTiming().match(lines.at(i)), start, end, why)) {
            failure = {int(i) + 1, why};
            return false;
        }
        // Both times are written in the WebVTT form, so "0:0:1,5" becomes "00:00:01.500", and any
        // text after the end time is dropped.
        out += QLatin1Char('\n') + clock(start) + QStringLiteral(" --> ") + clock(end) + QLatin1Char('\n');
        ++cues;
        ++i;
        // The caption's text runs to the next blank line, or to the next caption when the blank
        // line between them is missing.
        while (i < n && !isBlank(lines.at(i)) && !isTiming(i) && !(isNumberLine(lines.at(i)) && isTiming(i + 1))) {
            out += srtTextToVtt(lines.at(i)) + QLatin1Char('\n');
            ++i;
        }
    }
    // This happens for a file that is empty or holds only blank lines.
    if (cues == 0) {
        failure = {0, QStringLiteral("it holds no captions")};
        return false;
    }
    vtt = out;
    return true;
}

bool checkVtt(const QStringList& lines, QString& vtt, Failure& failure)
{
    static const QRegularExpression header(QStringLiteral(R"(^WEBVTT([ \t].*)?$)"));
    // "WEBVTT" alone, or followed by a space or a tab and more text, passes; "WEBVTTX" is refused.
    if (!header.match(lines.value(0)).hasMatch()) {
        failure = {1, QStringLiteral("a WebVTT file begins with the line WEBVTT")};
        return false;
    }
    int cues = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only lines with an arrow are checked; identifiers, notes and caption text pass as they
        // are.
        if (!lines.at(i).contains(QLatin1String("-->")))
            continue;
        // A time line opens a block, after its optional identifier line; an arrow elsewhere is
        // caption text, which WebVTT does not allow either.
        const bool opensBlock = isBlank(lines.value(i - 1)) || (i >= 2 && isBlank(lines.value(i - 2)));
        const QRegularExpressionMatch m = vttTiming().match(lines.at(i));
        if (!opensBlock || !m.hasMatch()) {
            // When the line is where a time line belongs, its form is at fault; otherwise it is
            // caption text holding an arrow.
            failure = {int(i) + 1, opensBlock ? QStringLiteral("a time line such as 00:00:01.000 --> 00:00:04.000 "
                                                               "was expected")
                                              : QStringLiteral("a caption may not hold \"-->\"")};
            return false;
        }
        qint64 start = 0, end = 0;
        QString why;
        if (!readTimes(m, start, end, why)) {
            failure = {int(i) + 1, why};
            return false;
        }
        ++cues;
    }
    if (cues == 0) {
        failure = {0, QStringLiteral("it holds no captions")};
        return false;
    }
    // The text is kept with its lines joined by LF, and it ends with exactly one added line break
    // when it had none.
    vtt = lines.join(QLatin1Char('\n'));
    if (!vtt.endsWith(QLatin1Char('\n')))
        vtt += QLatin1Char('\n');
    return true;
}

} // namespace

CaptionsText ConvertCaptions(const QByteArray& bytes, const QString& fileName)
{
    QString text;
    Failure failure;
    if (!decode(bytes, text, failure))
        return refused(fileName, failure);
    const QStringList lines = splitLines(text);
    CaptionsText c;
    const bool webVtt = lines.value(0).startsWith(QLatin1String("WEBVTT"))
                        || fileName.endsWith(QLatin1String(".vtt"), Qt::CaseInsensitive);
    const bool ok = webVtt ? checkVtt(lines, c.vtt, failure) : convertSrt(lines, c.vtt, failure);
    // On success c holds no error, so ok() is true.
    return ok ? c : refused(fileName, failure);
}

CaptionsText ReadCaptionsFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // The isFile test also refuses a folder at the path.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return refused(name, {0, QStringLiteral("the file cannot be opened")});
    // A captions file of a long talk is some hundred kilobytes; anything far larger is not one.
    constexpr qint64 kLargest = 32 * 1024 * 1024;
    // The size is tested before reading, so a huge file is never loaded.
    if (file.size() > kLargest)
        return refused(name, {0, QStringLiteral("the file is too large to be a captions file")});
    const QByteArray bytes = file.readAll();
    // A read that fails after the file opened is reported with the device's own message.
    if (file.error() != QFileDevice::NoError)
        return refused(name, {0, file.errorString()});
    return ConvertCaptions(bytes, name);
}

bool WriteCaptionsFiles(GenerationContext& context, const QString& vtt, const QString& folder)
{
    const QString vttPath = folder + QLatin1Char('/') + kCaptionsVttName;
    const QString scriptPath = folder + QLatin1Char('/') + kCaptionsScriptName;
    bool ok = true;
    // The script is there also without captions (g_CaptionsText = null), so that the page never
    // asks for a file that is missing; the WebVTT file only when there are captions.
    const QByteArray script =
        (QStringLiteral("g_CaptionsText = ") + (vtt.isEmpty() ? QStringLiteral("null") : JsonStringLiteral(vtt))
         + QStringLiteral(";\n"))
            .toUtf8();
    // A failure here is noted but does not stop the WebVTT step, so both files are attempted.
    const FileWriteResult r = ReplaceFileContents(scriptPath, script);
    if (!r.written()) {
        context.noteProblem(scriptPath, r.reason);
        ok = false;
    }
    if (vtt.isEmpty()) {
        // A missing captions.vtt is not an error; only a removal that fails is noted.
        if (QFileInfo::exists(vttPath) && !QFile::remove(vttPath)) {
            context.noteProblem(vttPath, QStringLiteral("could not remove the old captions"));
            ok = false;
        }
        return ok;
    }
    // The WebVTT file is written as UTF-8 bytes.
    const FileWriteResult v = ReplaceFileContents(vttPath, vtt.toUtf8());
    if (!v.written()) {
        context.noteProblem(vttPath, v.reason);
        ok = false;
    }
    return ok;
}

} // namespace kalvio

/*
 * Turns the panel's rows and command lists into the lines of one text and back. BuildText decides
 * once for the whole text whether escapes are needed and marks that on a fixed line; ImportRows
 * and ListBlocks each look at that line first and decode accordingly. Both readers go by line
 * position, so the row count and the gap written after the rows must stay in step with the
 * constants below. The readers take lines already split and share no state, so each can be called
 * alone.
 */
#include "UserControls/ExCommandFile.h"

#include "UserControls/CmdListLine.h"
#include "UserControls/ExCommands.h"

const QString ExCommandFile::Header = QStringLiteral("Tarvelo ExCommand");
const QString ExCommandFile::NotesMark = QStringLiteral("((:Notes:))");
const QString ExCommandFile::ConfigEnd = QStringLiteral("Config End");
const QString ExCommandFile::EscapeMark = QStringLiteral("Escaped Text");

namespace {

const QString CrLf = QStringLiteral("\r\n");
// The line of the mark: the first line after the rows, which older readers skip.
constexpr qsizetype EscapeMarkLine = 601;
constexpr qsizetype FirstListLine = 605;

bool holdsLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// The backslash is doubled so that unescaped can tell it from an escape. At a note marker three
// characters are consumed, two by the jump and one by the loop, and "((\:" replaces them, which
// breaks the marker up.
QString escaped(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\\')) {
            out += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1String("\\r");
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else if (QStringView(s).sliced(i).startsWith(ExCommandFile::NotesMark)) {
            out += QLatin1String("((\\:");
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Reads escapes in pairs from the left, so a doubled backslash followed by "r" gives a backslash
// and an "r", not a line break. A single backslash at the very end is kept.
QString unescaped(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s.at(i);
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            c = s.at(++i);
            if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
            else if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
        }
        out += c;
    }
    return out;
}

// A file too short to have the mark line counts as plain.
bool isEscaped(const QStringList &lines)
{
    return lines.size() > EscapeMarkLine && lines.at(EscapeMarkLine) == ExCommandFile::EscapeMark;
}

// A marker inside a note needs no escape, because ImportRows splits at the first marker and takes
// all that follows as the note.
bool needsEscapes(const QList<ExCommands *> &rows, const QList<ExCommandFile::ListFile> &lists)
{
    for (const ExCommands *row : rows) {
        if (holdsLineBreak(row->Text()) || holdsLineBreak(row->Notes()) || row->Text().contains(ExCommandFile::NotesMark))
            return true;
    }
    for (const ExCommandFile::ListFile &list : lists) {
        if (CmdListLine::SplitLines(list.text).contains(ExCommandFile::ConfigEnd))
            return true;
    }
    return false;
}

QString flag(std::optional<bool> b)
{
    if (!b)
        return QString();
    return *b ? QStringLiteral("True") : QStringLiteral("False");
}

// Accepts either word in any letter case; nullopt means it was neither, and ImportRows then
// rejects the line.
std::optional<bool> readFlag(QStringView s)
{
    const QString lower = s.toString().toLower();
    if (lower == QLatin1String("true"))
        return true;
    if (lower == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace

// The row text comes after both flags because it may contain commas itself; ImportRows looks only
// for the first two.
QString ExCommandFile::BuildText(const QList<ExCommands *> &rows, const QList<ListFile> &lists)
{
    // Files the plain layout can hold stay as older versions wrote them.
    const bool escape = needsEscapes(rows, lists);
    const auto field = [escape](const QString &s) { return escape ? escaped(s) : s; };
    QString s = Header + CrLf;
    for (const ExCommands *row : rows) {
        s += flag(row->HexSend()) + QLatin1Char(',') + flag(row->IsCRLF()) + QLatin1Char(',') + field(row->Text());
        if (!row->Notes().isEmpty())
            s += NotesMark + field(row->Notes());
        s += CrLf;
    }
    s += (escape ? EscapeMark : QString()) + CrLf;
    s += CrLf.repeated(4);
    for (const ListFile &list : lists) {
        s += list.fileName + CrLf;
        if (escape) {
            // The added backslash keeps a list line "Config End" from closing its block; unescaped
            // drops it again. Rebuilding from split lines also gives each line a "\r\n" ending.
            for (const QString &line : CmdListLine::SplitLines(list.text))
                s += (line == ConfigEnd ? QStringLiteral("\\") : QString()) + escaped(line) + CrLf;
        } else {
            s += list.text;
            // Keeps the end marker on a line of its own.
            if (!list.text.isEmpty() && !list.text.endsWith(QLatin1Char('\n')) && !list.text.endsWith(QLatin1Char('\r')))
                s += CrLf;
        }
        s += ConfigEnd + CrLf + CrLf + CrLf;
    }
    s += CrLf + CrLf;
    return s;
}

bool ExCommandFile::ImportRows(const QStringList &lines, const QList<ExCommands *> &rows)
{
    const bool escape = isEscaped(lines);
    const auto field = [escape](QStringView s) { return escape ? unescaped(s) : s.toString(); };
    const qsizetype n = qMin<qsizetype>(601, lines.size());
    for (qsizetype k = 0; k + 1 < n && k < rows.size(); ++k) {
        const QString &line = lines.at(k + 1);
        ExCommands *row = rows.at(k);
        const qsizetype c1 = line.indexOf(QLatin1Char(','));
        if (c1 < 0)
            return false;
        const auto hex = readFlag(QStringView(line).left(c1));
        if (!hex)
            return false;
        row->SetHexSend(*hex);
        // For "True,False,A,B" the commas are at 4 and 10, so the second flag is the 5 characters
        // from 5 on and the text is "A,B" with its own comma.
        const qsizetype c2 = line.indexOf(QLatin1Char(','), c1 + 1);
        if (c2 < 0)
            return false;
        const auto crlf = readFlag(QStringView(line).mid(c1 + 1, c2 - c1 - 1));
        if (!crlf)
            return false;
        row->SetIsCRLF(*crlf);
        const QStringView rest = QStringView(line).sliced(c2 + 1);
        // The marker is searched before unescaping, so an escaped marker within the text does not
        // split the line.
        const qsizetype mark = rest.indexOf(NotesMark);
        if (mark < 0) {
            row->SetText(field(rest));
        } else {
            row->SetText(field(rest.left(mark)));
            row->SetNotes(field(rest.sliced(mark + NotesMark.size())));
        }
    }
    return true;
}

// Alternates between looking for a name and collecting text. Inside a block a line with ".ini" is
// ordinary text, since only the end marker leaves the block.
QList<ExCommandFile::ListFile> ExCommandFile::ListBlocks(const QStringList &lines)
{
    const bool escape = isEscaped(lines);
    QList<ListFile> blocks;
    bool inside = false;
    ListFile current;
    for (qsizetype i = FirstListLine; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!inside) {
            if (line.contains(QLatin1String(".ini"))) {
                current = ListFile{line, QString()};
                inside = true;
            }
        } else if (line == ConfigEnd) {
            // The comparison uses the raw line, so an escaped "\Config End" is collected as text
            // instead of closing the block.
            blocks.append(current);
            inside = false;
        } else {
            current.text += (escape ? unescaped(line) : line) + CrLf;
        }
    }
    return blocks;
}

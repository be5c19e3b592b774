#include "UserControls/ExCommandFile.h"

#include "UserControls/ExCommands.h"

const QString ExCommandFile::Header = QStringLiteral("Tarvelo ExCommand");
const QString ExCommandFile::NotesMark = QStringLiteral("((:Notes:))");
const QString ExCommandFile::ConfigEnd = QStringLiteral("Config End");

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString flag(std::optional<bool> b)
{
    if (!b)
        return QString();
    return *b ? QStringLiteral("True") : QStringLiteral("False");
}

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

QString ExCommandFile::BuildText(const QList<ExCommands *> &rows, const QList<ListFile> &lists)
{
    QString s = Header + CrLf;
    for (const ExCommands *row : rows) {
        s += flag(row->HexSend()) + QLatin1Char(',') + flag(row->IsCRLF()) + QLatin1Char(',') + row->Text();
        if (!row->Notes().isEmpty())
            s += NotesMark + row->Notes();
        s += CrLf;
    }
    s += CrLf.repeated(5);
    for (const ListFile &list : lists) {
        s += list.fileName + CrLf + list.text;
        // Keeps the end marker on a line of its own.
        if (!list.text.isEmpty() && !list.text.endsWith(QLatin1Char('\n')) && !list.text.endsWith(QLatin1Char('\r')))
            s += CrLf;
        s += ConfigEnd + CrLf + CrLf + CrLf;
    }
    s += CrLf + CrLf;
    return s;
}

bool ExCommandFile::ImportRows(const QStringList &lines, const QList<ExCommands *> &rows)
{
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
        const qsizetype c2 = line.indexOf(QLatin1Char(','), c1 + 1);
        if (c2 < 0)
            return false;
        const auto crlf = readFlag(QStringView(line).mid(c1 + 1, c2 - c1 - 1));
        if (!crlf)
            return false;
        row->SetIsCRLF(*crlf);
        const QString rest = line.mid(c2 + 1);
        const qsizetype mark = rest.indexOf(NotesMark);
        if (mark < 0) {
            row->SetText(rest);
        } else {
            row->SetText(rest.left(mark));
            row->SetNotes(rest.mid(mark + NotesMark.size()));
        }
    }
    return true;
}

QList<ExCommandFile::ListFile> ExCommandFile::ListBlocks(const QStringList &lines)
{
    QList<ListFile> blocks;
    bool inside = false;
    ListFile current;
    for (qsizetype i = 605; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!inside) {
            if (line.contains(QLatin1String(".ini"))) {
                current = ListFile{line, QString()};
                inside = true;
            }
        } else if (line == ConfigEnd) {
            blocks.append(current);
            inside = false;
        } else {
            current.text += line + CrLf;
        }
    }
    return blocks;
}

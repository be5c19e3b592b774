#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ExCommands;

// The panel file: every row with its note and every command list in one text.
// Line 0 is the header, lines 1 to 600 the rows ("True,False,text" and, for a
// note, "((:Notes:))note"), five empty lines, then per list its file name, its
// text and "Config End" followed by two empty lines, and two empty lines at the
// end. Every line ends with "\r\n". Pure text rules; the panel does the files.
//
// Text the plain layout cannot hold (a line break, the note marker in a row's
// text, a list line "Config End") is written escaped, and the first of the five
// empty lines then says so (EscapeMark). Escaped: "\\" for a backslash, "\r"
// and "\n" for the line breaks, and a backslash before any other character
// keeps it as it is ("((\:Notes:))", "\Config End"). Files without the mark,
// as older versions wrote them, are read as they stand.
class ExCommandFile
{
public:
    static const QString Header;
    static const QString NotesMark;
    static const QString ConfigEnd;
    static const QString EscapeMark;

    struct ListFile
    {
        QString fileName; // "<name>.ini"
        QString text;
    };

    static QString BuildText(const QList<ExCommands *> &rows, const QList<ListFile> &lists);

    // Applies the row lines of a file (line 0 already checked) to rows, one field
    // after the other; each assignment is stored by the row. False at the first
    // malformed line: what was read before it stays.
    static bool ImportRows(const QStringList &lines, const QList<ExCommands *> &rows);

    // The list blocks from line 605 on; a block not closed by "Config End" is left out.
    static QList<ListFile> ListBlocks(const QStringList &lines);
};

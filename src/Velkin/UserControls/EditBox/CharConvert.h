#pragma once

#include <QStringView>
#include <vector>

class CharStore;

// Turning UTF-16 text into the view's code points.
namespace CharConvert {

// Appends the code points of str to out: a surrogate pair is one code point, a
// lone surrogate stays on its own, code points outside the planes 0, 1, 2 and 14
// are dropped. With rewriteBreaks, "\r\n", "\r" and "\v" become "\n" and "\f" is
// removed. Returns the number of code points added.
qsizetype Append(QStringView str, std::vector<char32_t> &out, bool rewriteBreaks);

// The append path: as Append with line breaks rewritten, and a "\n" that starts
// str dropped when the previous appended string ended in "\r" (carry holds that
// string's last UTF-16 unit and is updated to str's). Large strings are converted
// in pieces on the thread pool when parallel is true.
qsizetype AppendReceived(QStringView str, char16_t &carry, std::vector<char32_t> &out,
                         bool parallel = false);

// As AppendReceived, written in place at the end of a store.
qsizetype AppendReceived(QStringView str, char16_t &carry, CharStore &out);

// Cut points for converting str in pieces: never inside a surrogate pair or a
// "\r\n" pair. Returns {0, ..., str.size()}.
std::vector<qsizetype> PieceBounds(QStringView str, int pieces = 8);

// Code points back to UTF-16 with each "\n" written as lineBreak.
void ToUtf16(const char32_t *data, qsizetype count, const QString &lineBreak, QString &out);

} // namespace CharConvert

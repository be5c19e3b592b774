#include "Velkin/foundation/TextBoxEx.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using CharClass = bool (*)(char16_t);

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isFileNameChar(char16_t c)
{
    switch (c) {
    case u'\\': case u'/': case u':': case u'*': case u'?':
    case u'"': case u'<': case u'>': case u'|':
        return false;
    default:
        return true;
    }
}

bool isHexChar(char16_t c)
{
    return isDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f') || c == u' '
        || c == u'\r' || c == u'\n';
}

// "^[class]+$" where "$" also matches before one final line feed.
bool matches(QStringView s, CharClass inClass)
{
    qsizetype bad = 0;
    while (bad < s.size() && inClass(s[bad].unicode()))
        ++bad;
    if (bad == s.size())
        return !s.isEmpty();
    return bad == s.size() - 1 && s.back() == u'\n' && s.size() > 1;
}

struct Stripped
{
    QString text;
    int caret = 0;
    bool removed = false;
};

// Removes the character before the caret until the text passes, is empty or the
// caret is at the start, in one pass: the text is always the untouched tail after
// the original caret behind a shrinking head, so each step is decided from
// precomputed facts about head and tail instead of re-matching the whole text.
Stripped strip(const QString &text, int caret, CharClass inClass)
{
    const qsizetype c0 = std::clamp<qsizetype>(caret, 0, text.size());
    const QStringView head(text.constData(), c0);
    const QStringView tail = QStringView(text).mid(c0);

    qsizetype firstBad = 0; // head[0, firstBad) is all in the class
    while (firstBad < head.size() && inClass(head[firstBad].unicode()))
        ++firstBad;
    qsizetype tailBad = 0;
    while (tailBad < tail.size() && inClass(tail[tailBad].unicode()))
        ++tailBad;
    const bool tailAll = tailBad == tail.size();
    const bool tailAllButFinalBreak =
        tailAll || (tailBad == tail.size() - 1 && tail.back() == u'\n');

    auto passes = [&](qsizetype c) {
        const qsizetype len = c + tail.size();
        if (len == 0)
            return false;
        if (c <= firstBad && tailAll)
            return true;
        if (len < 2)
            return false;
        if (!tail.isEmpty())
            return tail.back() == u'\n' && c <= firstBad && tailAllButFinalBreak;
        return head[c - 1] == u'\n' && c - 1 <= firstBad;
    };

    qsizetype c = c0;
    while (c > 0 && !passes(c))
        --c;
    Stripped out;
    out.removed = c != c0;
    out.caret = int(c);
    out.text = out.removed ? head.left(c).toString().append(tail) : text;
    return out;
}

// The common skeleton: true when the text passes (or is empty) and was left alone.
bool filterBox(TextBoxAccess &box, CharClass inClass, bool *edited, int *caretAfter)
{
    *edited = false;
    const QString text = box.Text();
    if (text.isEmpty() || matches(text, inClass))
        return true;
    const int caret = box.CaretPosition();
    if (caret <= 0)
        return false;
    const Stripped s = strip(text, caret, inClass);
    if (s.removed) {
        // Only what stood between the new and the old caret goes.
        box.Replace(s.caret, int(std::min<qsizetype>(caret, text.size())), QString());
        *edited = true;
        *caretAfter = s.caret;
    }
    return false;
}

} // namespace

bool TextBoxEx::CheckNumber(TextBoxAccess &box)
{
    bool edited = false;
    int caret = 0;
    return filterBox(box, isDigit, &edited, &caret);
}

bool TextBoxEx::CheckIllegalCharacters(TextBoxAccess &box)
{
    bool edited = false;
    int caret = 0;
    return !filterBox(box, isFileNameChar, &edited, &caret);
}

int TextBoxEx::CheckHexString(TextBoxAccess &box)
{
    bool edited = false;
    int caret = 0;
    filterBox(box, isHexChar, &edited, &caret);
    return edited ? caret : 0;
}

TextBoxEx::CheckHexRes TextBoxEx::CheckHexString(const QString &str, int index)
{
    CheckHexRes res{false, str, index - 1};
    if (str.isEmpty() || index <= 0 || matches(str, isHexChar))
        return res;
    const Stripped s = strip(str, index, isHexChar);
    if (s.removed) {
        res.isChanged = true;
        res.str = s.text;
        res.index = s.caret;
    }
    return res;
}

void TextBoxEx::AppendSpaces(TextBoxAccess &box)
{
    const QString text = box.Text();
    const int caret = box.CaretPosition();
    const qsizetype n = text.size();
    if (caret != n || n < 3)
        return;
    for (qsizetype i = n - 3; i < n; ++i)
        if (text[i] == u'\r' || text[i] == u'\n' || text[i] == u' ')
            return;
    // The last character is written again after the blank, so the caret ends
    // after it, at the new end.
    box.Replace(int(n - 1), int(n), QString(u' ') + text[n - 1]);
}

bool TextBoxEx::CheckNumber(QLineEdit *box)
{
    LineEditAccess a(box);
    return CheckNumber(a);
}
bool TextBoxEx::CheckIllegalCharacters(QLineEdit *box)
{
    LineEditAccess a(box);
    return CheckIllegalCharacters(a);
}
int TextBoxEx::CheckHexString(QLineEdit *box)
{
    LineEditAccess a(box);
    return CheckHexString(a);
}
void TextBoxEx::AppendSpaces(QLineEdit *box)
{
    LineEditAccess a(box);
    AppendSpaces(a);
}
bool TextBoxEx::CheckNumber(QPlainTextEdit *box)
{
    PlainTextEditAccess a(box);
    return CheckNumber(a);
}
bool TextBoxEx::CheckIllegalCharacters(QPlainTextEdit *box)
{
    PlainTextEditAccess a(box);
    return CheckIllegalCharacters(a);
}
int TextBoxEx::CheckHexString(QPlainTextEdit *box)
{
    PlainTextEditAccess a(box);
    return CheckHexString(a);
}
void TextBoxEx::AppendSpaces(QPlainTextEdit *box)
{
    PlainTextEditAccess a(box);
    AppendSpaces(a);
}

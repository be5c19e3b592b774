/*
 * Keeps a view's text as code points together with its colour runs and display lines, and keeps
 * caret and selection in step when the front is trimmed. Line starts and colour positions are
 * absolute: m_base plus the index in the text, so dropping old text raises m_base instead of
 * rewriting what stays. InsertText, RemoveText and AppendText change characters and colours but
 * not lines; a layout call such as UpdataLines or UpdataLinesBreak has to follow. AppendTexts does
 * both in one go, while PrepareAppend, RunAppend and CommitAppend split the same work so that the
 * middle step needs nothing but its input. Full layouts are split the same way.
 */
#include "Velkin/UserControls/EditBox/TextServices.h"

#include "Velkin/UserControls/EditBox/CharConvert.h"

#include <QFont>
#include <cmath>
#include <limits>
#include <utility>

namespace {
// A bigger buffer than a batch of a flood needs is not kept.
constexpr std::size_t SpareMaxChars = std::size_t(4) << 20;

QFont defaultFont()
{
    QFont f;
    f.setPointSizeF(11);
    return f;
}
} // namespace

TextServices::TextServices(std::shared_ptr<const GlyphMeasurer> measurer, QObject *parent)
    : BindingNotifyBase(parent)
{
    if (!measurer)
        measurer = std::make_shared<FontMeasurer>(defaultFont());
    // SetLineHeight reads the measurer through m_sizes, so the cache has to exist before it runs.
    m_sizes = std::make_shared<UnicodeSize>(std::move(measurer));
    LinesReset();
    SetLineHeight();
}

// --- cache and metrics ---

std::shared_ptr<UnicodeSize> TextServices::MakeSizes(const QFont &font)
{
    return std::make_shared<UnicodeSize>(std::make_shared<FontMeasurer>(font));
}

// Lines already laid out keep the widths of the old cache until the next layout. A prepared layout
// or append shares ownership of the cache it was given, so the swap does not pull it away.
void TextServices::SetSizes(std::shared_ptr<UnicodeSize> sizes)
{
    m_sizes = std::move(sizes);
    SetLineHeight();
}

void TextServices::SetTextFormat(double fontSize, const QString &fontFamily)
{
    QFont f(fontFamily);
    // Qt wants a point size above zero; anything else falls back to the 11 points of the default
    // font.
    f.setPointSizeF(fontSize > 0 ? fontSize : 11);
    SetSizes(MakeSizes(f));
}

double TextServices::FontSize() const
{
    // Qt gives -1 here for a font whose size was set in pixels.
    return m_sizes->Measurer().Font().pointSizeF();
}

QString TextServices::FontFormat() const
{
    return m_sizes->Measurer().Font().family();
}

void TextServices::setLineHeightValue(double v)
{
    Set(lineHeight, v, QStringLiteral("LineHeight"));
}

void TextServices::setCursorHeightValue(double v)
{
    Set(_cursorHeight, v, QStringLiteral("CursorHeight"));
}

void TextServices::SetLineHeight()
{
    const double h = std::ceil(double(m_sizes->Measurer().Height()));
    // The cursor height is derived from lineHeight, so the line height is set first. A font height
    // of 14.2 with a spacing of 2 gives h = 15, a line height of 17 and a cursor height of 15.
    setLineHeightValue(h + _lineSpacing);
    setCursorHeightValue(lineHeight - _lineSpacing);
    SpacesSzie = QSizeF(m_sizes->Width(' '), h);
}

void TextServices::SetLineSpacing(float v)
{
    _lineSpacing = v;
    SetLineHeight();
}

int TextServices::ShowLines() const
{
    // A negative spacing can bring the line height to zero or below, which must not reach the
    // division.
    if (lineHeight <= 0)
        return 0;
    // A line that fits in part does not count: a height of 100 with lines of 17 gives 5.
    return int(std::floor(TextUISize.height() / lineHeight));
}

LineLayout::Params TextServices::LayoutParams() const
{
    // Without a width (a view not shown yet) lines break only at line breaks, so
    // that the line limit still holds; the first real width lays out again.
    const double w = TextUISize.width() > 0 ? TextUISize.width() : std::numeric_limits<double>::infinity();
    // With an infinite width every finite advance fits, so besides a line break it is just
    // MaxLineChars that closes a line.
    return {w, _characterSpacing, IsIntelligentbreak};
}

// --- editing ---

void TextServices::LinesReset()
{
    m_lines.clear();
    // Even an empty text has one line, of length zero; the caret and line queries index m_lines on
    // that ground.
    m_lines.push_back(LineType{m_base, 0, 0});
}

// Returns the number of characters added, which can differ from the length of str. The lines then
// end before the text does; UpdataLines, given the length from before the append, goes on from
// there.
int TextServices::AppendText(const QString &str, std::optional<QColor> color)
{
    const qint64 at = m_base + TextLength();
    const qsizetype added = CharConvert::AppendReceived(str, _lastString, m_chars);
    if (added > 0)
        m_colors.Append(at, color);
    return int(added);
}

// Replaces range with str and returns the number of characters inserted, not the net change. When
// str yields no characters, the removal still stands and the result is 0.
int TextServices::InsertText(TextRange range, const QString &str)
{
    range.StartCaretPosition = std::clamp(range.StartCaretPosition, 0, TextLength());
    // The end is held at or after the start, so a reversed range becomes empty: {8, 3} in a text
    // of 10 turns into a plain insertion at 8.
    range.EndCaretPosition = std::clamp(range.EndCaretPosition, range.StartCaretPosition, TextLength());
    if (!range.IsEmpty())
        RemoveText(range);
    std::vector<char32_t> buf;
    CharConvert::Append(str, buf, true);
    if (buf.empty())
        return 0;
    m_chars.insert(range.StartCaretPosition, buf.data(), qint64(buf.size()));
    // m_chars counts from the first character held, m_colors from m_base on; each edit has to be
    // made in both.
    m_colors.Insert(m_base + range.StartCaretPosition, qint64(buf.size()));
    return int(buf.size());
}

int TextServices::RemoveText(TextRange range)
{
    const int start = std::clamp(range.StartCaretPosition, 0, TextLength());
    const int end = std::clamp(range.EndCaretPosition, start, TextLength());
    if (end > start) {
        m_chars.erase(start, end);
        m_colors.Remove(m_base + start, end - start);
    }
    return end - start;
}

void TextServices::Clear()
{
    m_chars.clear();
    m_spareChars = {};
    m_colors.Clear();
    // Has to come before LinesReset, which starts the empty line at m_base.
    m_base = 0;
    LinesReset();
    EditingLineIndex = 0;
    _EditingCursorIndex = 0;
    SelectRange = {0, 0};
    SelectStartPosition = 0;
    IsSelect = false;
}

std::vector<CharType> TextServices::StringToListCharType(const QString &str, UnicodeSize &sizes)
{
    std::vector<char32_t> cps;
    CharConvert::Append(str, cps, false);
    std::vector<CharType> out;
    out.reserve(cps.size());
    for (char32_t c : cps) {
        sizes.SetSize(c);
        out.push_back(CharType{int(c), sizes.GetSize(c), std::nullopt});
    }
    return out;
}

// --- layout ---

bool TextServices::UpdataLines(int start)
{
    if (m_chars.empty()) {
        LinesReset();
        return true;
    }
    // The short way holds just when the laid-out lines end exactly where the new text starts. With
    // 100 characters laid out and 20 appended, start 100 lays out 20 characters; any mismatch lays
    // out everything.
    if (start <= 0 || m_lines.empty() || m_lines.back().End() != m_base + start)
        return UpdataLinesMultithreaded();
    // The last line is still open: new text may fill it up, or a word break may shorten it, so it
    // goes into the layout and comes back as the first result.
    std::vector<LineType> lines{LineAt(LinesLength() - 1)};
    LineLayout::LayoutFrom(View(), start, TextLength(), lines, *m_sizes, LayoutParams());
    replaceLastLine(lines);
    return true;
}

bool TextServices::UpdataLinesMultithreaded()
{
    CommitLines(RunFullLayout(PrepareFullLayout()));
    return true;
}

TextServices::LayoutInput TextServices::PrepareFullLayout(std::shared_ptr<UnicodeSize> sizes) const
{
    // A TextView holds pointers, not characters, so the storage behind it must stay valid and
    // unchanged until RunFullLayout is done. Passing sizes allows a layout with another font
    // before SetSizes makes it current.
    return {View(), sizes ? std::move(sizes) : m_sizes, LayoutParams(), nullptr};
}

std::vector<LineType> TextServices::RunFullLayout(const LayoutInput &in)
{
    if (in.Text.Count == 0)
        return {LineType{0, 0, 0}};
    return LineLayout::LayoutPieces(in.Text, 0, in.Text.Count, LineType{0, 0, 0}, *in.Sizes, in.Params, 8,
                                    in.Progress.get());
}

// The starts come in counted from the text's character 0 and are made absolute here: with m_base
// 500, a start of 80 becomes 580. That fits only while the front of the text is still the one that
// was laid out.
void TextServices::CommitLines(std::vector<LineType> &&lines)
{
    m_lines.clear();
    m_lines.reserve(lines.size());
    for (LineType &l : lines) {
        l.Start += m_base;
        m_lines.push_back(l);
    }
    if (m_lines.empty())
        LinesReset();
}

// Lays out again around an edit that has already been made in m_chars: range is what was removed,
// length what was inserted, and both line numbers refer to the lines from before the edit. Returns
// how many characters were laid out again.
int TextServices::UpdataLinesBreak(int beginLine, int endLine, TextRange range, int length)
{
    if (m_chars.empty()) {
        LinesReset();
        return 0;
    }
    if (m_lines.empty())
        LinesReset();
    // Begins one line early, because an edit at the start of a line can let its first word fit on
    // the line before.
    const int u = std::clamp(beginLine - 1, 0, LinesLength() - 1);
    // An end line that does not lie after the first re-laid line means "to the end".
    if (endLine <= u || endLine >= LinesLength())
        endLine = -1;
    const qint64 from = LineAt(u).Start;
    // Removing 3 characters and inserting 10 moves everything behind the edit by 7.
    const qint64 delta = qint64(length) - range.Length();
    qint64 to = TextLength();
    if (endLine != -1) {
        // The kept lines are shifted before the start of endLine is read, so that `to` is a
        // position in the edited text. They are not measured or checked again: endLine must still
        // start a line after the edit, as one behind a line break does.
        for (std::size_t k = std::size_t(endLine); k < m_lines.size(); ++k)
            m_lines[k].Start += delta;
        to = LineAt(endLine).Start;
    }
    std::vector<LineType> fresh{LineType{from, 0, 0}};
    // With kept lines behind, a line break at the end of the range must not open a line, since
    // endLine is that line already; it would show up as an extra empty one.
    LineLayout::LayoutFrom(View(), from, to, fresh, *m_sizes, LayoutParams(), endLine == -1);
    // Splice: the lines [u, endLine) are replaced by the fresh ones.
    std::vector<LineType> tail;
    // Copied before the resize below cuts these lines off. Their starts are already absolute and
    // shifted, so m_base is not added again.
    if (endLine != -1)
        tail.assign(m_lines.begin() + endLine, m_lines.end());
    m_lines.resize(std::size_t(u));
    for (LineType &l : fresh) {
        l.Start += m_base;
        m_lines.push_back(l);
    }
    for (const LineType &l : tail)
        m_lines.push_back(l);
    return int(to - from);
}

// Returns the number of characters dropped, not lines. The 0.1 % of slack spares a trim for each
// new line: a limit of 1000 lets 1001 lines stand, and 1002 are cut back to 1000.
int TextServices::CheckMaxLines(int maxLines)
{
    if (maxLines <= 0)
        return 0;
    const qint64 count = LinesLength();
    // Exact integer form of "more than maxLines * 1.001".
    if (count * 1000 <= qint64(maxLines) * 1001)
        return 0;
    return dropFrontLines(std::size_t(count - maxLines));
}

// Drops whole lines, so less than maxChars may remain. With 1500 characters, a limit of 1000 and
// lines starting at 0, 400, 900 and 1400, the cut is wanted at 500 and falls at 900, which leaves
// 600.
int TextServices::CheckMaxChars(qint64 maxChars)
{
    const qint64 count = TextLength();
    if (maxChars <= 0 || count * 1000 <= maxChars * 1001 || m_lines.empty())
        return 0;
    // The first line that starts inside the last maxChars characters; the last
    // line always stays.
    const qint64 from = m_base + count - maxChars;
    // hi is the last line's index, not one past it, so the search ends there at the latest and a
    // last line longer than the limit stays whole.
    std::size_t lo = 0, hi = m_lines.size() - 1;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_lines[mid].Start < from)
            lo = mid + 1;
        else
            hi = mid;
    }
    return dropFrontLines(lo);
}

// Removes the first d lines with their characters and returns the number of characters. d must be
// less than the number of lines, because line d gives the place of the cut.
int TextServices::dropFrontLines(std::size_t d)
{
    if (d == 0)
        return 0;
    const qint64 n = m_lines[d].Start - m_lines[0].Start;
    m_lines.pop_front(d);
    m_chars.pop_front(n);
    // The lines left keep their absolute starts; raising m_base by n is what makes their relative
    // positions right again.
    m_base += n;
    m_colors.TrimFront(m_base);
    const int ni = int(n);
    // Caret and selection count from the first character held, so they move back by n and stop at
    // 0. With n = 100 a selection of {80, 150} becomes {0, 50}, and {20, 60} becomes empty and is
    // switched off.
    auto shift = [ni](int v) { return std::max(0, v - ni); };
    _EditingCursorIndex = shift(_EditingCursorIndex);
    SelectRange = {shift(SelectRange.StartCaretPosition), shift(SelectRange.EndCaretPosition)};
    if (SelectRange.IsEmpty())
        IsSelect = false;
    SelectStartPosition = shift(SelectStartPosition);
    EditingLineIndex = std::max(0, EditingLineIndex - int(d));
    // Emitted last, so that directly connected slots find text, lines, caret and selection already
    // in agreement.
    emit TextTrimmed(ni, int(d));
    return ni;
}

// --- batches ---

void TextServices::noteColorStart(std::vector<std::pair<qint64, std::optional<QColor>>> &starts, qint64 at,
                                  const std::optional<QColor> &color)
{
    // Texts of one colour in a row are one run.
    if (starts.empty() || starts.back().second != color)
        starts.emplace_back(at, color);
}

// Needs at least one line in m_lines, and `lines` must begin where the removed one began, or the
// text would be covered with a gap or twice.
void TextServices::replaceLastLine(const std::vector<LineType> &lines)
{
    // A layout goes on from the open last line: the lines it gives replace it,
    // their starts relative to the text's character 0.
    m_lines.resize(m_lines.size() - 1);
    for (LineType l : lines) {
        l.Start += m_base;
        m_lines.push_back(l);
    }
}

int TextServices::AppendTexts(const std::vector<TxtStringType> &texts)
{
    // Has to be read before the batch goes in. When the lines did not reach the end of the text,
    // they are left alone and a full layout has to catch up.
    const bool layout = !m_lines.empty() && m_lines.back().End() == m_base + TextLength();
    const int before = TextLength();
    const char16_t carry = _lastString;
    // Colours and lines change only once the batch went through: work that fails
    // (a font that cannot measure) leaves the text as it was.
    m_newColors.clear();
    m_newLines.clear();
    try {
        for (const TxtStringType &t : texts) {
            const qint64 at = m_base + TextLength();
            if (CharConvert::AppendReceived(t.Txt, _lastString, m_chars) > 0)
                noteColorStart(m_newColors, at, t.Foreground);
        }
        if (layout && TextLength() > before) {
            const LineType last = LineAt(LinesLength() - 1);
            m_newLines.push_back(last);
            // last.End() equals `before` here, so just the new characters are walked, apart from a
            // word break that goes back into the open line.
            LineLayout::LayoutFrom(View(), last.End(), TextLength(), m_newLines, *m_sizes, LayoutParams());
        }
    } catch (...) {
        m_chars.truncate(before);
        // The carry goes back together with the characters: the next text must not be converted as
        // if it followed a batch that is gone.
        _lastString = carry;
        throw;
    }
    for (const auto &[at, color] : m_newColors)
        m_colors.Append(at, color);
    if (!m_newLines.empty())
        replaceLastLine(m_newLines);
    return TextLength() - before;
}

// Collects what RunAppend needs by value or shared ownership, so it does not read m_chars. Until
// the matching CommitAppend the end of the text, its last line and _lastString must stay as they
// are, because the result builds on all three.
TextServices::AppendInput TextServices::PrepareAppend(std::vector<TxtStringType> texts)
{
    AppendInput in;
    in.Texts = std::move(texts);
    in.Carry = _lastString;
    in.Sizes = m_sizes;
    in.Params = LayoutParams();
    in.Layout = !m_lines.empty() && m_lines.back().End() == m_base + TextLength();
    if (in.Layout) {
        in.LastLine = LineAt(LinesLength() - 1);
        // Takes over the buffer the last CommitAppend gave back. The open line's characters are
        // copied because a word break may go back into them.
        in.LastLineChars = std::exchange(m_spareChars, {});
        in.LastLineChars.resize(std::size_t(in.LastLine.Length));
        m_chars.copy(in.LastLine.Start, in.LastLine.End(), in.LastLineChars.data());
    }
    return in;
}

TextServices::AppendOutput TextServices::RunAppend(AppendInput in)
{
    AppendOutput out;
    out.Chars = std::move(in.LastLineChars);
    // out.Chars holds the copied open line first and the batch behind it; Prefix marks the border,
    // so the commit can skip what the text already has.
    out.Prefix = out.Chars.size();
    out.Carry = in.Carry;
    // One allocation for the batch: at most one character per UTF-16 unit.
    qsizetype units = 0;
    for (const TxtStringType &t : in.Texts)
        units += t.Txt.size();
    out.Chars.reserve(out.Chars.size() + std::size_t(units));
    for (const TxtStringType &t : in.Texts) {
        out.Units += t.Txt.size();
        // Colour starts count from the batch's first character; CommitAppend adds the position
        // where the batch lands.
        const qint64 at = qint64(out.Chars.size() - out.Prefix);
        if (CharConvert::AppendReceived(t.Txt, out.Carry, out.Chars, in.Parallel) > 0)
            noteColorStart(out.ColorStarts, at, t.Foreground);
        if (in.Progress)
            in.Progress->fetch_add(t.Txt.size() / 2, std::memory_order_relaxed);
    }
    out.Layout = in.Layout;
    if (in.Layout) {
        const char32_t *flat = out.Chars.data();
        // The view starts at the open line's own position, so the resulting lines fit the whole
        // text. An open line at 900 with 30 characters and a batch of 50 give a view of 900 to
        // 980, laid out from 930. out.Chars must not grow from here on, as the view points into
        // it.
        const LineLayout::TextView view = LineLayout::TextView::Flat(&flat, in.LastLine.Start, qint64(out.Chars.size()));
        const qint64 from = in.LastLine.End();
        if (in.Parallel) {
            out.Lines = LineLayout::LayoutPieces(view, from, view.End(), in.LastLine, *in.Sizes, in.Params, 8,
                                                 in.Progress.get());
        } else {
            out.Lines.push_back(in.LastLine);
            LineLayout::LayoutFrom(view, from, view.End(), out.Lines, *in.Sizes, in.Params);
        }
    }
    return out;
}

int TextServices::CommitAppend(AppendOutput &&out)
{
    _lastString = out.Carry;
    // Taken before the append below, while it is still the position of the batch's first
    // character.
    const qint64 at = m_base + TextLength();
    const std::size_t added = out.Chars.size() - out.Prefix;
    for (const auto &[offset, color] : out.ColorStarts)
        m_colors.Append(at + offset, color);
    m_chars.append(out.Chars.data() + out.Prefix, qint64(added));
    if (out.Layout && !out.Lines.empty() && added > 0)
        replaceLastLine(out.Lines);
    // An ordinary buffer goes back to PrepareAppend with its capacity; one grown past
    // SpareMaxChars is left in out, so that one huge batch does not hold its memory for good.
    if (out.Chars.capacity() <= SpareMaxChars) {
        out.Chars.clear();
        m_spareChars = std::move(out.Chars);
    }
    return int(added);
}

// --- queries ---

std::optional<CharType> TextServices::GetChar(int index)
{
    if (index < 0 || index >= TextLength())
        return std::nullopt;
    const char32_t c = CodeAt(index);
    std::optional<QColor> color;
    if (auto rgb = ColorAt(index))
        color = QColor::fromRgba(*rgb);
    m_sizes->SetSize(c);
    return CharType{int(c), m_sizes->GetSize(c), color};
}

std::optional<LineType> TextServices::GetLine(int index) const
{
    if (index < 0 || index >= LinesLength())
        return std::nullopt;
    return LineAt(index);
}

QString TextServices::IntToString(int code)
{
    // A negative code gives a null string.
    if (code < 0)
        return QString();
    const char32_t c = char32_t(code);
    QString s;
    CharConvert::ToUtf16(&c, 1, QStringLiteral("\n"), s);
    return s;
}

QString TextServices::GetCharString(int index) const
{
    if (index < 0 || index >= TextLength())
        return QString();
    return IntToString(int(CodeAt(index)));
}

int TextServices::findLineIn(qint64 abs, std::size_t lo, std::size_t hi) const
{
    // Lines [lo, hi] inclusive; the last line whose Start <= abs.
    if (lo > hi || m_lines[lo].Start > abs)
        return -1;
    std::size_t a = lo, b = hi;
    while (a < b) {
        // Rounds up: with two lines left, rounding down would give mid == a and the loop would not
        // end.
        const std::size_t mid = a + (b - a + 1) / 2;
        if (m_lines[mid].Start <= abs)
            a = mid;
        else
            b = mid - 1;
    }
    const LineType &l = m_lines[a];
    if (abs < l.End() || (a + 1 == m_lines.size() && abs == l.End()))
        return int(a);
    return -1;
}

int TextServices::FindLine(std::optional<int> index) const
{
    if (!index || *index < 0)
        return 0;
    // The caret position behind the last character counts as on the last line.
    if (*index >= TextLength())
        return LinesLength() - 1;
    const int k = findLineIn(m_base + *index, 0, m_lines.size() - 1);
    return k < 0 ? 0 : k;
}

int TextServices::FindLine(std::optional<int> index, int beginLine, int endLine) const
{
    if (!index || *index < 0)
        return 0;
    if (*index >= TextLength())
        return LinesLength() - 1;
    const int lo = std::max(0, beginLine);
    const int hi = std::min(LinesLength() - 1, endLine);
    // beginLine and endLine are a hint that shortens the search; when the index lies outside them,
    // the whole text is searched.
    if (lo <= hi) {
        const int k = findLineIn(m_base + *index, std::size_t(lo), std::size_t(hi));
        if (k >= 0)
            return k;
    }
    return FindLine(index);
}

QPointF TextServices::GetCursorXY(std::optional<int> index, int beginLine, int endLine)
{
    const int line = FindLine(index, beginLine, endLine);
    const LineType l = LineAt(line);
    // Without an index the line is 0 and the position its start, so x is 0.
    const qint64 to = std::clamp<qint64>(index.value_or(0), l.Start, l.End());
    const float x = LineLayout::Advances(View(), l.Start, to, *m_sizes, _characterSpacing);
    return QPointF(x, line * lineHeight);
}

QPointF TextServices::GetCursorXY(std::optional<int> index)
{
    const int line = FindLine(index);
    // Unlike the overload with a line range, this one also makes the line found the editing line,
    // which GetCursorPoint relies on.
    EditingLineIndex = line;
    return GetCursorXY(index, line, line);
}

QPointF TextServices::GetCursorPoint()
{
    // Takes the remembered line instead of searching for it. A caret where a line wraps is both
    // the end of one line and the start of the next, and EditingLineIndex decides which one it is
    // drawn on.
    const int line = std::clamp(EditingLineIndex, 0, LinesLength() - 1);
    const LineType l = LineAt(line);
    const qint64 to = std::clamp<qint64>(_EditingCursorIndex, l.Start, l.End());
    const float x = LineLayout::Advances(View(), l.Start, to, *m_sizes, _characterSpacing);
    return QPointF(x, line * lineHeight);
}

// Gives -1 when the caret lies before the lines, 1 when it lies after them and 0 when it is among
// them; a caret exactly at the end of endLine still counts as inside.
int TextServices::IsInShowRange(int beginLine, int endLine) const
{
    if (m_lines.empty())
        return 0;
    beginLine = std::clamp(beginLine, 0, LinesLength() - 1);
    endLine = std::clamp(endLine, 0, LinesLength() - 1);
    if (_EditingCursorIndex < LineAt(beginLine).Start)
        return -1;
    if (_EditingCursorIndex > LineAt(endLine).End())
        return 1;
    return 0;
}

std::optional<int> TextServices::GetLastChar() const
{
    if (m_chars.empty())
        return std::nullopt;
    return int(m_chars.back());
}

std::vector<char32_t> TextServices::Snapshot(TextRange range) const
{
    const int start = std::clamp(range.StartCaretPosition, 0, TextLength());
    const int end = std::clamp(range.EndCaretPosition, start, TextLength());
    return m_chars.slice(start, end);
}

QString TextServices::GetTextStr(TextRange range) const
{
    const int start = std::clamp(range.StartCaretPosition, 0, TextLength());
    const int end = std::clamp(range.EndCaretPosition, start, TextLength());
    const std::vector<char32_t> part = m_chars.slice(start, end);
    QString s;
    CharConvert::ToUtf16(part.data(), qsizetype(part.size()), CopyLineBreakChars, s);
    return s;
}

void TextServices::SetSelectRange(int start, int end)
{
    // A reversed range leaves the selection as it was, while an empty one is taken. IsSelect is
    // not touched here.
    if (end < start)
        return;
    SelectRange = {std::max(0, start), std::min(TextLength(), end)};
}

#pragma once

#include "Velkin/UserControls/EditBox/CharStore.h"
#include "Velkin/UserControls/EditBox/CharType.h"
#include "Velkin/UserControls/EditBox/ColorRuns.h"
#include "Velkin/UserControls/EditBox/LineLayout.h"
#include "Velkin/UserControls/EditBox/LineType.h"
#include "Velkin/UserControls/EditBox/OffsetVector.h"
#include "Velkin/UserControls/EditBox/TextRange.h"
#include "Velkin/UserControls/EditBox/TxtStringType.h"
#include "Velkin/UserControls/EditBox/UnicodeSize.h"
#include "Velkin/foundation/BindingNotifyBase.h"

#include <QPointF>
#include <QSizeF>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// The text model of the self-drawn text view: the characters (one code point
// each), their colours, the display lines for the current width, caret and
// selection. Plain data, no widgets. One writer: the view's worker loop on the
// GUI thread. Pool work runs on snapshots (Prepare*/Run*) and is committed back
// on the GUI thread (Commit*), so a reader never sees a half-built model.
class TextServices : public BindingNotifyBase
{
    Q_OBJECT
public:
    // measurer: null = the default font.
    explicit TextServices(std::shared_ptr<const GlyphMeasurer> measurer = nullptr,
                          QObject *parent = nullptr);

    // --- glyph-size cache (one generation per font) ---
    UnicodeSize &Sizes() { return *m_sizes; }
    std::shared_ptr<UnicodeSize> SizesPtr() const { return m_sizes; }
    // Swaps in another cache generation and measures the line height again. The
    // lines must be laid out again with it (the worker loop does).
    void SetSizes(std::shared_ptr<UnicodeSize> sizes);
    static std::shared_ptr<UnicodeSize> MakeSizes(const QFont &font);
    // A new cache generation for the font; see SetSizes.
    void SetTextFormat(double fontSize, const QString &fontFamily);
    double FontSize() const;
    QString FontFormat() const;
    QFont Font() const { return m_sizes->Measurer().Font(); }
    float Ascent() const { return m_sizes->Measurer().Ascent(); }

    // --- text ---
    int TextLength() const { return int(m_chars.size()); }
    int LinesLength() const { return int(m_lines.size()); }
    char32_t CodeAt(int i) const { return m_chars[i]; }
    // The characters as a layout input (logical indices); valid until the next change.
    LineLayout::TextView View() const
    {
        return {m_chars.Chunks(), m_chars.Wide(), CharStore::Shift, CharStore::Mask, m_chars.Head(), 0, m_chars.size()};
    }
    // Line i with a logical Start; i must be valid.
    LineType LineAt(int i) const
    {
        LineType l = m_lines[std::size_t(i)];
        l.Start -= m_base;
        return l;
    }
    std::optional<QRgb> ColorAt(int i) const { return m_colors.At(m_base + i); }
    const ColorRuns &Colors() const { return m_colors; }
    qint64 Base() const { return m_base; }

    // Converts str on the append path (line breaks rewritten, the CR LF carry
    // between appends honoured) and adds it at the end. Lines are not touched.
    int AppendText(const QString &str, std::optional<QColor> color = std::nullopt);
    int AppendText(const TxtStringType &t) { return AppendText(t.Txt, t.Foreground); }
    // Replaces the range by str (no colour, no carry: typed or pasted text).
    int InsertText(TextRange range, const QString &str);
    int RemoveText(TextRange range);
    void Clear();
    void LinesReset();

    static std::vector<CharType> StringToListCharType(const QString &str, UnicodeSize &sizes);
    std::vector<CharType> StringToListCharType(const QString &str) { return StringToListCharType(str, *m_sizes); }

    // --- layout ---
    LineLayout::Params LayoutParams() const;
    // Continues the layout from start (the last line must end there; otherwise the
    // whole text is laid out). Without an area width, lines end only at breaks.
    bool UpdataLines(int start);
    // Full layout in pieces on the thread pool (blocks the caller).
    bool UpdataLinesMultithreaded();
    // Re-lays out the lines an edit touched; see the worker loop for the arguments.
    int UpdataLinesBreak(int beginLine, int endLine, TextRange range, int length);
    // Drops the oldest lines once there are more than maxLines * 1.001; returns the
    // number of characters removed. Caret, selection and anchor move with the text.
    int CheckMaxLines(int maxLines);
    // The same for characters: once there are more than maxChars * 1.001, drops
    // whole lines from the front until at most maxChars are left.
    int CheckMaxChars(qint64 maxChars);

    // Pool pieces of a batch of appended texts.
    struct AppendInput
    {
        std::vector<TxtStringType> Texts;
        char16_t Carry = 0;
        std::shared_ptr<UnicodeSize> Sizes;
        LineLayout::Params Params;
        bool Layout = false;
        LineType LastLine;                   // logical
        std::vector<char32_t> LastLineChars; // its characters
        bool Parallel = false;
        std::shared_ptr<std::atomic<qint64>> Progress;
    };
    struct AppendOutput
    {
        std::vector<char32_t> Chars; // LastLineChars followed by the new characters
        std::size_t Prefix = 0;
        std::vector<std::pair<qint64, std::optional<QColor>>> ColorStarts; // offsets into the new characters
        char16_t Carry = 0;
        bool Layout = false;
        std::vector<LineType> Lines; // replaces the last line; logical
        qsizetype Units = 0;
    };
    // The batch in one go on this thread: the texts are converted straight into
    // the text and the lines laid out on, as CommitAppend(RunAppend(PrepareAppend()))
    // does without the copies. Returns the number of characters added.
    int AppendTexts(const std::vector<TxtStringType> &texts);
    AppendInput PrepareAppend(std::vector<TxtStringType> texts);
    static AppendOutput RunAppend(AppendInput in);
    // Returns the number of characters added.
    int CommitAppend(AppendOutput &&out);

    struct LayoutInput
    {
        LineLayout::TextView Text; // the live characters: valid until the next change
        std::shared_ptr<UnicodeSize> Sizes;
        LineLayout::Params Params;
        std::shared_ptr<std::atomic<qint64>> Progress;
    };
    LayoutInput PrepareFullLayout(std::shared_ptr<UnicodeSize> sizes = nullptr) const;
    static std::vector<LineType> RunFullLayout(const LayoutInput &in);
    void CommitLines(std::vector<LineType> &&lines); // logical lines

    // --- queries ---
    std::optional<CharType> GetChar(int index);
    std::optional<LineType> GetLine(int index) const;
    QString GetCharString(int index) const;
    static QString IntToString(int code);
    float GetCharWidth(char32_t code) { return m_sizes->Width(code) + _characterSpacing; }
    int FindLine(std::optional<int> index) const;
    int FindLine(std::optional<int> index, int beginLine, int endLine) const;
    QPointF GetCursorXY(std::optional<int> index, int beginLine, int endLine);
    QPointF GetCursorXY(std::optional<int> index);
    QPointF GetCursorXY() { return GetCursorXY(_EditingCursorIndex); }
    QPointF GetCursorPoint();
    int IsInShowRange(int beginLine, int endLine) const;
    std::optional<int> GetLastChar() const;
    QString GetTextStr() const { return GetTextStr(TextRange{0, TextLength()}); }
    QString GetTextStr(TextRange range) const;
    // A copy of the code points of a range, for building a string off the GUI thread.
    std::vector<char32_t> Snapshot(TextRange range) const;

    // --- searching (code points compared exactly) ---
    // Finds source from startIndex on (or back from it), wrapping around; selects
    // the match and moves the caret. An empty source finds nothing.
    bool FindStringIndex(int startIndex, bool isDown, const std::vector<CharType> &source);
    std::optional<int> FindBookmarkIndex(int startIndex, const std::vector<CharType> &source) const;
    // The characters from index on equal source.
    bool MatchesAt(int index, const std::vector<CharType> &source) const;
    bool CheckSelectIsFindString(const std::vector<CharType> &source) const;

    // --- caret and selection ---
    void SetSelectRange(TextRange range) { SelectRange = range; }
    void SetSelectRange(int start, int end);
    void SetSelectRange(int start_end) { SelectRange = {start_end, start_end}; }
    int SelectRangeStart() const { return SelectRange.StartCaretPosition; }
    int SelectRangeEnd() const { return SelectRange.EndCaretPosition; }
    void SetSelectRangeStart(int v) { SelectRange.StartCaretPosition = std::max(0, v); }
    void SetSelectRangeEnd(int v) { SelectRange.EndCaretPosition = std::min(TextLength(), v); }
    int EditingCursorIndex() const { return _EditingCursorIndex; }
    void SetEditingCursorIndex(int v) { _EditingCursorIndex = std::clamp(v, 0, TextLength()); }
    int ShowLines() const;

    // --- metrics ---
    double LineHeight() const { return lineHeight; }
    double CursorHeight() const { return _cursorHeight; }
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float v);
    float CharacterSpacing() const { return _characterSpacing; }
    void SetCharacterSpacing(float v) { _characterSpacing = v; }
    void SetLineHeight();

    QSizeF TextUISize;
    bool IsIntelligentbreak = true;
    TextRange SelectRange;
    QSizeF SpacesSzie;
    int SelectStartPosition = 0;
    bool IsSelect = false;
    int EditingLineIndex = 0;
    QString CopyLineBreakChars = QStringLiteral("\r\n");
    // Last UTF-16 unit of the previous appended string (append path only).
    char16_t _lastString = 0;

signals:
    // The front of the text was trimmed; indices held elsewhere must move down.
    void TextTrimmed(int chars, int lines);

private:
    void setLineHeightValue(double v);
    void setCursorHeightValue(double v);
    int findLineIn(qint64 abs, std::size_t lo, std::size_t hi) const;
    // Removes the first d lines and their characters; returns the characters removed.
    int dropFrontLines(std::size_t d);
    // A batch's texts: where a colour starts (at) unless the text before has it.
    static void noteColorStart(std::vector<std::pair<qint64, std::optional<QColor>>> &starts, qint64 at,
                               const std::optional<QColor> &color);
    // The lines a layout from the open last line gave (logical starts) take its place.
    void replaceLastLine(const std::vector<LineType> &lines);

    std::shared_ptr<UnicodeSize> m_sizes;
    CharStore m_chars;
    OffsetVector<LineType> m_lines; // absolute Start
    // AppendTexts' new colour starts and lines, kept for the next batch.
    std::vector<std::pair<qint64, std::optional<QColor>>> m_newColors;
    std::vector<LineType> m_newLines;
    ColorRuns m_colors;             // absolute positions
    qint64 m_base = 0;              // absolute index of character 0
    // The character buffer of the last append, kept for the next one: a flood's
    // batches would otherwise each fault in megabytes of fresh memory.
    std::vector<char32_t> m_spareChars;

    double lineHeight = 0;
    double _cursorHeight = 0;
    float _lineSpacing = 2.0f;
    float _characterSpacing = 0;
    int _EditingCursorIndex = 0;
};

#pragma once

#include "Velkin/UserControls/EditBox/LineType.h"

#include <atomic>
#include <vector>

class UnicodeSize;

// Breaking text into display lines: pure functions over a code-point array, so
// they can run on pool threads over a snapshot and be tested without a widget.
namespace LineLayout {

// Characters [Origin, Origin + Count) of a text held in chunks of 2^Shift
// characters (one chunk for a flat buffer); At(i) takes indices from Origin on.
// A chunk holds four bytes a character, or one (Wide[chunk] 0: its pointer is
// to bytes); no Wide table: all hold four.
struct TextView
{
    const char32_t *const *Chunks = nullptr;
    const quint8 *Wide = nullptr;
    int Shift = 40;
    qint64 Mask = (qint64(1) << 40) - 1;
    qint64 Head = 0; // where character Origin lies in the chunks
    qint64 Origin = 0;
    qint64 Count = 0;

    char32_t At(qint64 i) const
    {
        const qint64 p = i - Origin + Head;
        const qint64 c = p >> Shift;
        if (!Wide || Wide[c])
            return Chunks[c][p & Mask];
        return reinterpret_cast<const quint8 *>(Chunks[c])[p & Mask];
    }
    qint64 End() const { return Origin + Count; }
    // Character i and the characters after it that lie in the same chunk, up to
    // RunEnd(i), are contiguous from Ptr(i) on (IsWide(i)) or from Bytes(i) on.
    bool IsWide(qint64 i) const { return !Wide || Wide[(i - Origin + Head) >> Shift]; }
    const char32_t *Ptr(qint64 i) const
    {
        const qint64 p = i - Origin + Head;
        return Chunks[p >> Shift] + (p & Mask);
    }
    const quint8 *Bytes(qint64 i) const
    {
        const qint64 p = i - Origin + Head;
        return reinterpret_cast<const quint8 *>(Chunks[p >> Shift]) + (p & Mask);
    }
    qint64 RunEnd(qint64 i) const { return i + Mask + 1 - ((i - Origin + Head) & Mask); }
    // A view of a flat buffer; *holder must outlive the view.
    static TextView Flat(const char32_t *const *holder, qint64 origin, qint64 count)
    {
        TextView v;
        v.Chunks = holder;
        v.Origin = origin;
        v.Count = count;
        return v;
    }
};

// At most this many characters share a display line. Characters that take no room
// (a flood of NUL bytes, say) would otherwise make one endless line that every
// frame walks and that no line limit can trim.
constexpr int MaxLineChars = 4096;

struct Params
{
    double AreaWidth = 0;
    float CharacterSpacing = 0;
    bool IsIntelligentbreak = true;
};

// Lays out [from, to) of text into lines, continuing lines.back(), which must end
// at from. A line break closes its line and opens an empty one after it, unless
// openAfterLastBreak is false and the break is the last character (the next range
// opens that line). progress, if given, is advanced by the characters done.
void LayoutFrom(const TextView &text, qint64 from, qint64 to, std::vector<LineType> &lines,
                UnicodeSize &sizes, const Params &p, bool openAfterLastBreak = true,
                std::atomic<qint64> *progress = nullptr);

// Lays out [from, to) in up to `pieces` ranges on the thread pool, continuing
// `first` (a line that ends at from); the result starts with the finished `first`.
// Gives the same lines as one LayoutFrom over the whole range.
std::vector<LineType> LayoutPieces(const TextView &text, qint64 from, qint64 to, LineType first,
                                   UnicodeSize &sizes, const Params &p, int pieces = 8,
                                   std::atomic<qint64> *progress = nullptr);

// Sum of the advances of [from, to).
float Advances(const TextView &text, qint64 from, qint64 to, UnicodeSize &sizes, float spacing);

} // namespace LineLayout

// Searching the text model: plain code-point comparison, no case folding.
#include "Velkin/UserControls/EditBox/TextServices.h"

// An empty source matches at every index from 0 to TextLength(), so the searches below reject it
// before calling this.
bool TextServices::MatchesAt(int index, const std::vector<CharType> &source) const
{
    const int n = int(source.size());
    if (index < 0 || index + n > TextLength())
        return false;
    for (int k = 0; k < n; ++k) {
        if (CodeAt(index + k) != char32_t(source[std::size_t(k)].Code))
            return false;
    }
    return true;
}

// Downwards p is the start of a candidate, upwards e is its end, so a search resumed from the
// caret does not overlap the last match. In "abab", "ab" searched down from 0 selects 0 to 2, then
// from caret 2 selects 2 to 4, and from 4 wraps round to 0.
bool TextServices::FindStringIndex(int startIndex, bool isDown, const std::vector<CharType> &source)
{
    const int n = int(source.size());
    const int count = TextLength();
    if (n == 0 || n > count)
        return false;
    startIndex = std::clamp(startIndex, 0, count);
    std::optional<int> match; // start of the match
    if (isDown) {
        for (int p = startIndex; p + n <= count && !match; ++p)
            if (MatchesAt(p, source))
                match = p;
        // The wrapped pass also covers matches that straddle startIndex; MatchesAt turns down
        // candidates that run past the end of the text.
        for (int p = 0; p < startIndex && !match; ++p)
            if (MatchesAt(p, source))
                match = p;
    } else {
        for (int e = startIndex; e >= n && !match; --e)
            if (MatchesAt(e - n, source))
                match = e - n;
        for (int e = count; e > startIndex && !match; --e)
            if (MatchesAt(e - n, source))
                match = e - n;
    }
    if (!match)
        return false;
    SetEditingCursorIndex(isDown ? *match + n : *match);
    SelectRange = {*match, *match + n};
    IsSelect = true;
    EditingLineIndex = FindLine(EditingCursorIndex());
    return true;
}

// Goes forward only, without wrapping, and leaves caret and selection alone.
std::optional<int> TextServices::FindBookmarkIndex(int startIndex, const std::vector<CharType> &source) const
{
    if (source.empty())
        return std::nullopt;
    for (int p = std::max(0, startIndex); p + int(source.size()) <= TextLength(); ++p)
        if (MatchesAt(p, source))
            return p;
    return std::nullopt;
}

bool TextServices::CheckSelectIsFindString(const std::vector<CharType> &source) const
{
    return !source.empty() && SelectRange.Length() == int(source.size())
           && MatchesAt(SelectRange.StartCaretPosition, source);
}

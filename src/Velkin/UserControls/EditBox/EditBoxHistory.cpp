// The edit history of EditBox: every typed, pasted, cut or replaced step is one
// record; undo and redo replay records through the same edit operations.
#include "Velkin/UserControls/EditBox/CharConvert.h"
#include "Velkin/UserControls/EditBox/EditBox.h"

TextRange EditBox::clampRange(TextRange r) const
{
    const int n = Text.TextLength();
    r.StartCaretPosition = std::clamp(r.StartCaretPosition, 0, n);
    r.EndCaretPosition = std::clamp(r.EndCaretPosition, r.StartCaretPosition, n);
    return r;
}

QString EditBox::rawText(TextRange range) const
{
    // The code points themselves (line breaks as "\n"), so that putting the text
    // back gives exactly the characters that were removed.
    range = clampRange(range);
    const std::vector<char32_t> part = Text.Snapshot(range);
    QString s;
    CharConvert::ToUtf16(part.data(), qsizetype(part.size()), QStringLiteral("\n"), s);
    return s;
}

void EditBox::CheckRevocationInsertIndex()
{
    if (RevocationIndex < int(RevocationList.size()))
        RevocationList.erase(RevocationList.begin() + RevocationIndex, RevocationList.end());
    RevocationList.emplace_back();
    const std::size_t max = std::size_t(std::max(1, m_maxRevocationLength));
    if (RevocationList.size() > max)
        RevocationList.erase(RevocationList.begin(), RevocationList.begin() + (RevocationList.size() - max));
    RevocationIndex = int(RevocationList.size());
}

void EditBox::RevocationInsertAsync(const TxtStringType &data, const QString &removed, int count)
{
    // The range as it was before the insertion: clamped against the text after it,
    // a replacement near the end would lose the tail it removed.
    const TextRange range = data.range;
    if (range.IsEmpty() && count == 0)
        return; // nothing changed
    CheckRevocationInsertIndex();
    RevocationType &r = RevocationList.back();
    r.isInsert = true;
    if (!range.IsEmpty()) {
        r.DeleteIndex = range.StartCaretPosition;
        r.DeleteLength = range.Length();
        r.DeleteString = removed.isNull() ? QString(QStringLiteral("")) : removed;
    }
    r.InsertIndex = range.StartCaretPosition;
    r.InsertString = data.Txt;
    r.InsertLength = count;
}

void EditBox::RevocationDeleteAsync(const TxtStringType &data)
{
    // An empty range removes nothing, so there is nothing to take back.
    const TextRange range = clampRange(data.range);
    if (range.IsEmpty())
        return;
    CheckRevocationInsertIndex();
    RevocationType &r = RevocationList.back();
    r.isInsert = false;
    r.DeleteIndex = range.StartCaretPosition;
    r.DeleteLength = range.Length();
    r.DeleteString = rawText(range);
}

void EditBox::RevocationOnceAsync()
{
    if (RevocationIndex <= 0 || RevocationIndex > int(RevocationList.size()))
        return;
    const RevocationType r = RevocationList[std::size_t(RevocationIndex - 1)];
    if (r.isInsert)
        RemoveRangAsync({r.InsertIndex, r.InsertIndex + r.InsertLength});
    if (!r.DeleteString.isNull()) {
        TxtStringType t;
        t.Txt = r.DeleteString;
        t.range = {r.DeleteIndex, r.DeleteIndex};
        const int end = r.DeleteIndex + int(r.DeleteString.size());
        t.NewRange = {end, end};
        InsertTextAsync(t);
    }
    --RevocationIndex;
}

void EditBox::RecoveryOnceAsync()
{
    if (RevocationIndex < 0 || RevocationIndex >= int(RevocationList.size()))
        return;
    const RevocationType r = RevocationList[std::size_t(RevocationIndex)];
    if (!r.DeleteString.isNull())
        RemoveRangAsync({r.DeleteIndex, r.DeleteIndex + r.DeleteLength});
    if (r.isInsert) {
        TxtStringType t;
        t.Txt = r.InsertString;
        t.range = {r.InsertIndex, r.InsertIndex};
        const int end = r.InsertIndex + int(r.InsertString.size());
        t.NewRange = {end, end};
        InsertTextAsync(t);
    }
    ++RevocationIndex;
}

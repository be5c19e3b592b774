#pragma once

// A range of character indices, start inclusive, end exclusive.
struct TextRange
{
    int StartCaretPosition = 0;
    int EndCaretPosition = 0;

    bool IsEmpty() const { return StartCaretPosition == EndCaretPosition; }
    int Length() const { return EndCaretPosition - StartCaretPosition; }
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

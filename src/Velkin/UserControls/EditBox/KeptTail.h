#pragma once

#include <QString>
#include <cstddef>
#include <functional>

// A view that keeps only its newest lines and characters (a text view with a
// line limit) ends up showing the same text whether or not the oldest part of
// what waits for it ever reaches it, once enough newer text waits behind that
// part: that part can go at once, so that what waits for a slow, blocked or
// paused view stays bounded by what the view can keep.
class KeptTail
{
public:
    KeptTail() = default; // keeps everything
    // The view keeps its last maxLines lines and at most maxChars characters
    // (code points) and trims to them once it holds 0.1 % more.
    KeptTail(int maxLines, qint64 maxChars);
    bool IsBounded() const { return m_keepBreaks > 0 || m_keepChars > 0; }

    // How much text waits, counted by whoever queues it.
    struct Tally
    {
        qsizetype Units = 0;  // UTF-16 units
        qsizetype Chars = 0;  // code points
        qsizetype Breaks = 0; // line feeds
        void Add(const QString &text);
        Tally &operator+=(const Tally &o);
        Tally &operator-=(const Tally &o);
    };
    static Tally Of(const QString &text)
    {
        Tally t;
        t.Add(text);
        return t;
    }
    // The waiting text is well past what the view keeps: time to drop its front.
    bool IsOver(const Tally &waiting) const;

    // Where the waiting texts' front ends: texts [0, Text) and the first Units
    // units of text Text can go; Kept counts what stays, FirstKept what stays
    // of text Text.
    struct Cut
    {
        std::size_t Text = 0;
        qsizetype Units = 0;
        Tally Kept;
        Tally FirstKept;
    };
    // texts(i) is the i-th of count waiting texts, oldest first, tallies(i) its
    // tally: only the text where the cut falls is looked into.
    Cut Find(std::size_t count, const std::function<const QString &(std::size_t)> &texts,
             const std::function<const Tally &(std::size_t)> &tallies) const;

private:
    bool isEnough(const Tally &kept) const
    {
        return (m_keepBreaks > 0 && kept.Breaks >= m_keepBreaks) || (m_keepChars > 0 && kept.Chars >= m_keepChars);
    }

    // Newer text that makes everything before it go once it is in the view:
    // more line feeds, or more characters, than the view keeps, with room for
    // the view's slack.
    qsizetype m_keepBreaks = 0;
    qsizetype m_keepChars = 0;
};

/*
 * Turns durations, a snapshot of view values and a selected range into display strings, working
 * only from its arguments.
 */
#include "Velkin/UserControls/EditBox/EditBoxStatus.h"

#include <cmath>

namespace EditBoxStatus {

// Hours do not wrap into days: 90061.5 seconds gives 25:01:01.5000000. Anything below 100 ns is
// cut off.
QString TimeSpanText(std::chrono::nanoseconds t)
{
    using namespace std::chrono;
    const qint64 ticks = t.count() / 100; // 100 ns units
    const qint64 totalSeconds = ticks / 10'000'000;
    const qint64 frac = ticks % 10'000'000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(totalSeconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((totalSeconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(totalSeconds % 60, 2, 10, QLatin1Char('0'))
        .arg(frac, 7, 10, QLatin1Char('0'));
}

QString StausBarText(const StausBarValues &v)
{
    auto b = [](bool x) { return x ? QStringLiteral("True") : QStringLiteral("False"); };
    // Each arg call fills the lowest marker left, so the order of the calls ties the values to
    // their labels.
    return QStringLiteral("FPS=%1 光标=%2  IsSelect=%3  SelectStart=%4  SelectEnd=%5  Text=%6  Line=%7  "
                          "EditLine=%8  AddStrCounter=%9  selectBegin%10  FristLine%11 LaseLine%12 Time=%13")
        .arg(v.FPS)
        .arg(v.Cursor)
        .arg(b(v.IsSelect))
        .arg(v.SelectStart)
        .arg(v.SelectEnd)
        .arg(v.TextLength)
        .arg(v.Lines)
        .arg(v.EditLine)
        .arg(v.AddStrCounter)
        .arg(v.SelectBegin)
        .arg(v.FirstLine)
        .arg(v.LastLine)
        .arg(TimeSpanText(v.UseTime));
}

QString SelectIndexText(const char32_t *chars, int start, int end)
{
    int breaks = 0;
    int separators = 0;
    for (int i = start; i < end; ++i) {
        if (chars[i] == '\n') {
            ++breaks;
            ++separators;
        } else if (chars[i] == ' ') {
            ++separators;
        }
    }
    const int len = end - start;
    // Two digits make one byte, and the result is the last byte's index: "41 42" and a line break
    // have length 6 and 2 separators, so hex is 1 and the index is 6, the break counting twice. An
    // empty range gives -1 for both.
    const int hex = int(std::ceil((len - separators) / 2.0)) - 1;
    return QStringLiteral("index = [%1]    isHex? = [%2]").arg(len + breaks - 1).arg(hex);
}

} // namespace EditBoxStatus

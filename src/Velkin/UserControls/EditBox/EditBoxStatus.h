#pragma once

#include <QString>
#include <chrono>

// The texts of the view's diagnostic status line and selection index strip.
namespace EditBoxStatus {

struct StausBarValues
{
    int FPS = 0;
    int Cursor = 0;
    int SelectStart = 0;
    int SelectEnd = 0;
    bool IsSelect = false;
    int TextLength = 0;
    int Lines = 0;
    int EditLine = 0;
    int AddStrCounter = 0;
    int SelectBegin = 0;
    int FirstLine = 0;
    int LastLine = 0;
    std::chrono::nanoseconds UseTime{0};
};

QString StausBarText(const StausBarValues &v);
// A duration as hours:minutes:seconds with seven decimals.
QString TimeSpanText(std::chrono::nanoseconds t);
// "index = [..]    isHex? = [..]" for the selected characters [start, end).
QString SelectIndexText(const char32_t *chars, int start, int end);

} // namespace EditBoxStatus

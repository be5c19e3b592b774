#pragma once

// Where playback stands: the longest point count when it started, and the first
// point position chosen with the scroll bar.
struct PlaybackType
{
    int MaxCounter = 0;
    int Start = 0;
};

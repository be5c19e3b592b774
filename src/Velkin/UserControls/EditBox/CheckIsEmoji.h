#pragma once

// Code points drawn as text rather than from a cached glyph (colour emoji).
namespace CheckIsEmoji {
bool IsEmoji(int codePoint);
}

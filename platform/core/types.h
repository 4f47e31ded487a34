// Plain value types and constants of the framework: points, rectangles, colours, scroll-bar
// records, window messages and the command, key and dialog codes the program speaks in.
#pragma once

#include <cstdint>

using UINT = unsigned int;
using BOOL = int;
using BYTE = unsigned char;
using COLORREF = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// BOOL is an int, so a condition takes any nonzero value as true. Compare with FALSE rather than
// TRUE: a result of 2 is true but does not equal TRUE.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

struct CPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const CSize&, const CSize&) = default;
};

// The right and bottom edges lie just outside the area: left 10 and right 30 give a width of 20.
// Nothing is normalised, so swapped edges give a negative size.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const CRect&, const CRect&) = default;
};

// 0x00BBGGRR, as the colour functions of the drawing services take it.
constexpr COLORREF RGB(int r, int g, int b) {
    // Each channel is cut to its low byte, not clamped: 256 becomes 0 and -1 becomes 255. RGB(0,
    // 120, 215) gives 0x00D77800.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The getters shift their channel down and mask it, so the top byte of the colour is ignored. For
// 0x00D77800 blue is 0xD7, which is 215.
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// System colour indices.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;

// Scroll bars.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

inline constexpr UINT SB_LINEUP = 0;
// Horizontal codes share their values with the vertical ones, so a code has a direction only
// together with the bar it came from.
inline constexpr UINT SB_LINELEFT = 0;
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_LINERIGHT = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGELEFT = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_PAGERIGHT = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_LEFT = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_RIGHT = 7;
inline constexpr UINT SB_ENDSCROLL = 8;

// Each flag is a bit of its own, so a mask can ask for several fields at once.
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
// Comes to 0x17. SIF_DISABLENOSCROLL is left out because it selects a behaviour and names no
// field.
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    // Seven fields of four bytes each, 7 * 4 = 28. The number is a literal, so it must be changed
    // along with the fields.
    UINT cbSize = 28;
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
    // Compares cbSize and fMask too, so records with the same range and position but different
    // masks are unequal.
    friend bool operator==(const SCROLLINFO&, const SCROLLINFO&) = default;
};

// Window messages that reach PreTranslateMessage.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;

// The meaning of wParam depends on message: a virtual key for WM_KEYDOWN, a character for WM_CHAR.
// Check message first, since 0x2E is VK_DELETE as a key but a full stop as a character.
struct MSG {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Virtual keys.
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_LEFT = 37;
inline constexpr UINT VK_UP = 38;
inline constexpr UINT VK_RIGHT = 39;
inline constexpr UINT VK_DOWN = 40;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_F6 = 0x75;

// Size event types.
inline constexpr UINT SIZE_RESTORED = 0;

// Message boxes and dialog outcomes.
inline constexpr UINT MB_OK = 0x0000;
// Both outcomes are nonzero, so compare a result with IDOK instead of testing it for truth.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Device capabilities.
inline constexpr int LOGPIXELSY = 90;
inline constexpr int VERTRES = 10;
inline constexpr int HORZRES = 8;
inline constexpr int LOGPIXELSX = 88;

// CDC: a device context. The backend supplies the real one (a QPainter over a window, an
// off-screen image, a printer page, a preview page); the testing backend records every call.
#pragma once

#include "platform/core/types.h"

#include <memory>
#include <string_view>

inline constexpr int FW_NORMAL = 400;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE FF_MODERN = 0x30;

inline constexpr UINT SRCCOPY = 0x00CC0020;

// A font as requested: the backend resolves it to a real face when it is selected.
struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = 0;
    const char* lfFaceName = nullptr; // null: the face the backend supplies for the family
    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

class CFont {
  public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* faceName) {
        m_lf = LOGFONT{height,        width,     escapement,     orientation, weight,
                       italic,        underline, strikeOut,      charSet,     outPrecision,
                       clipPrecision, quality,   pitchAndFamily, faceName};
        m_created = true;
        return TRUE;
    }
    void DeleteObject() { m_created = false; }
    bool IsCreated() const { return m_created; }
    const LOGFONT& LogFont() const { return m_lf; }

  private:
    LOGFONT m_lf{};
    bool m_created = false;
};

class CDC {
  public:
    virtual ~CDC() = default;

    // Selects the font; returns the one selected before (null for the context's default).
    virtual const CFont* SelectObject(const CFont* font) = 0;
    virtual CSize GetTextExtent(std::string_view text) = 0;
    virtual COLORREF SetTextColor(COLORREF color) = 0;
    virtual COLORREF SetBkColor(COLORREF color) = 0;
    // Draws the text at (x, y), its cells filled with the background colour.
    virtual BOOL TextOut(int x, int y, std::string_view text) = 0;
    virtual void FillSolidRect(const CRect& rect, COLORREF color) = 0;
    virtual int GetDeviceCaps(int index) const = 0;

    // An off-screen surface of the given size compatible with this context.
    virtual std::unique_ptr<CDC> CreateCompatibleSurface(int width, int height) = 0;
    // Copies a block of the source surface (one made by CreateCompatibleSurface) here.
    virtual BOOL BitBlt(int x, int y, int width, int height, CDC& source, int sx, int sy,
                        UINT rop) = 0;
    virtual bool IsPrinting() const { return false; }
};

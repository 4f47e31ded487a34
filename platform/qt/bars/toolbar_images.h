// CMFCToolBarImages: a strip of button images side by side, read from a bitmap file. Light
// grey (192, 192, 192) is the strip's background and becomes transparent.
#pragma once

#include "platform/core/types.h"

#include <QImage>

#include <string>
#include <vector>

class CMFCToolBarImages {
  public:
    // Images are 16 by 15 pixels unless set otherwise before loading.
    void SetImageSize(CSize size) { m_size = size; }
    CSize GetImageSize() const { return m_size; }

    // Reads the bitmap file: at most 819200 bytes, through the strict bitmap reader. A path
    // may use "\" between folders. FALSE, with nothing loaded, when the file is missing,
    // too large or not a bitmap the reader takes.
    BOOL Load(const std::string& path);
    // The strip from an image already in memory.
    BOOL LoadImage(const QImage& strip);

    BOOL IsValid() const { return m_images.empty() ? FALSE : TRUE; }
    int GetCount() const { return static_cast<int>(m_images.size()); }
    // The image by index, background transparent; a null image outside the strip.
    QImage GetImage(int index) const;

  private:
    CSize m_size{16, 15};
    std::vector<QImage> m_images;
};

// Off-screen surfaces drawn in place: on a window's painter over its 32-bit backing image, a
// surface at the painter's origin is that part of the image. What reaches the image must be
// what a separate surface copied in one block gives, within what is being repainted only.
#include "platform/qt/qt_dc.h"
#include "view/tolvan_view.h"

#include <QPaintEngine>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr QRgb kMagenta = 0xFFFF00FF;
constexpr int kSurfaceW = 40;
constexpr int kSurfaceH = 24;

QImage Image(int w, int h, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage image(w, h, format);
    image.fill(kMagenta);
    return image;
}

// What the view's paint does with a surface: fill it, draw on it, some of it off its edges.
void DrawPicture(CDC& surface) {
    CFont font;
    CreateGridFont(font, 16);
    const CFont* old = surface.SelectObject(&font);
    surface.FillSolidRect(CRect{0, 0, kSurfaceW, kSurfaceH}, RGB(255, 255, 255));
    surface.FillSolidRect(CRect{30, 2, 50, 9}, RGB(0, 128, 0));
    surface.SetTextColor(RGB(255, 255, 255));
    surface.SetBkColor(RGB(255, 0, 0));
    surface.TextOut(-3, 3, "A5");
    surface.SetTextColor(RGB(0, 0, 0));
    surface.SetBkColor(RGB(255, 255, 255));
    surface.TextOut(20, 12, "7E");
    surface.SelectObject(old);
}

// The picture on a surface of its own, as a plain image.
QImage Picture() {
    QtImageDC surface(kSurfaceW, kSurfaceH);
    DrawPicture(surface);
    return surface.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct PainterSetup {
    const char* name;
    QImage::Format format;
    std::function<void(QPainter&)> prepare;
    QRect systemClip; // empty: none
};

const PainterSetup kSetups[] = {
    {"plain", QImage::Format_ARGB32_Premultiplied, [](QPainter&) {}, {}},
    {"translated as a child window",
     QImage::Format_ARGB32_Premultiplied,
     [](QPainter& p) { p.translate(7, 4); },
     {}},
    {"RGB32", QImage::Format_RGB32, [](QPainter& p) { p.translate(3, 2); }, {}},
    {"repainting part of it", QImage::Format_ARGB32_Premultiplied,
     [](QPainter& p) { p.translate(7, 4); }, QRect(12, 8, 20, 14)},
    {"16-bit", QImage::Format_RGB16, [](QPainter& p) { p.translate(7, 4); }, {}},
    {"scaled", QImage::Format_ARGB32_Premultiplied, [](QPainter& p) { p.scale(2, 2); }, {}},
    {"clipped by the caller",
     QImage::Format_ARGB32_Premultiplied,
     [](QPainter& p) { p.setClipRect(0, 0, 15, 12); },
     {}},
    {"surface past the image",
     QImage::Format_ARGB32_Premultiplied,
     [](QPainter& p) { p.translate(40, 30); },
     {}},
};

// Paints through a window's context: a surface drawn on and copied back to the origin.
// before, when given, receives the target as it was just before the copy.
QImage PaintThrough(const PainterSetup& setup, QtPainterDC::SurfacePlacement placement,
                    QImage* before = nullptr) {
    QImage target = Image(60, 40, setup.format);
    if (!setup.systemClip.isEmpty()) target.paintEngine()->setSystemClip(setup.systemClip);
    {
        QPainter painter(&target);
        setup.prepare(painter);
        QImage cache;
        QtPainterDC window(&painter, &cache, placement);
        std::unique_ptr<CDC> surface = window.CreateCompatibleSurface(kSurfaceW, kSurfaceH);
        DrawPicture(*surface);
        if (before) {
            // A surface owes a deferred fill until its pixels are looked at.
            static_cast<QtImageDC&>(*surface).Image();
            *before = target.copy();
        }
        window.BitBlt(0, 0, kSurfaceW, kSurfaceH, *surface, 0, 0, SRCCOPY);
    }
    target.paintEngine()->setSystemClip(QRegion());
    return target;
}

// What the window must show: the picture copied in one block, as the painter puts it.
QImage Expected(const PainterSetup& setup) {
    QImage target = Image(60, 40, setup.format);
    if (!setup.systemClip.isEmpty()) target.paintEngine()->setSystemClip(setup.systemClip);
    {
        QPainter painter(&target);
        setup.prepare(painter);
        painter.drawImage(QPoint(0, 0), Picture());
    }
    target.paintEngine()->setSystemClip(QRegion());
    return target;
}

TEST(QtDCInPlace, WhatReachesTheWindowIsTheSurfaceCopiedInOneBlock) {
    for (const PainterSetup& setup : kSetups)
        for (auto placement : {QtPainterDC::kSurfaceInPlace, QtPainterDC::kSurfaceApart})
            EXPECT_EQ(PaintThrough(setup, placement), Expected(setup))
                << setup.name << (placement == QtPainterDC::kSurfaceInPlace ? " in place" : "");
}

TEST(QtDCInPlace, ASurfaceInPlaceIsTheWindowsImageAndOthersAreApartUntilCopied) {
    const struct {
        int setup;
        bool inPlace;
    } cases[] = {{0, true},  {1, true},  {2, true},  {3, true},
                 {4, false}, {5, false}, {6, false}, {7, false}};
    for (const auto& c : cases) {
        const PainterSetup& setup = kSetups[c.setup];
        QImage before;
        const QImage after = PaintThrough(setup, QtPainterDC::kSurfaceInPlace, &before);
        const QImage untouched = Image(60, 40, setup.format);
        EXPECT_EQ(before, c.inPlace ? after : untouched)
            << setup.name << (c.inPlace ? ": drawn straight into the image" : ": apart");
    }
}

TEST(QtDCInPlace, NothingIsWrittenOutsideWhatIsRepainted) {
    const PainterSetup& setup = kSetups[3];
    const QImage after = PaintThrough(setup, QtPainterDC::kSurfaceInPlace);
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!setup.systemClip.contains(x, y)) {
                ASSERT_EQ(after.pixel(x, y), kMagenta) << x << "," << y;
            }
}

TEST(QtDCInPlace, ASurfaceInPlaceCopiedElsewhereInItsImageCopiesWhatWasDrawn) {
    // The block overlaps where it comes from, rows below and to the right of it.
    QImage target = Image(60, 40);
    {
        QPainter painter(&target);
        QImage cache;
        QtPainterDC window(&painter, &cache, QtPainterDC::kSurfaceInPlace);
        std::unique_ptr<CDC> surface = window.CreateCompatibleSurface(kSurfaceW, kSurfaceH);
        DrawPicture(*surface);
        window.BitBlt(5, 3, kSurfaceW, kSurfaceH, *surface, 0, 0, SRCCOPY);
    }
    QImage expected = Image(60, 40);
    {
        QPainter painter(&expected);
        painter.drawImage(QPoint(0, 0), Picture());
        painter.drawImage(QPoint(5, 3), Picture());
    }
    EXPECT_EQ(target, expected);
}

} // namespace

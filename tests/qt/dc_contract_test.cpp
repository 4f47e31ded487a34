// The drawing context's contract on Qt's contexts: the off-screen image the view paints into,
// the same with a reused surface, a painter over a window's backing image, and a printer's page.
#include "platform/qt/print/print_dc.h"
#include "platform/qt/qt_dc.h"
#include "tests/support/dc_contract.h"

#include <QImage>
#include <QPainter>

namespace {

QImage Page() {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

struct ImageMaker {
    static constexpr const char* kName = "ImageDC";
    CDC& Dc() { return dc; }
    QtImageDC dc{200, 100};
};

struct CachedImageMaker {
    static constexpr const char* kName = "ImageDCWithReusedSurface";
    CDC& Dc() { return dc; }
    QImage image = Page();
    QImage cache;
    QtImageDC dc{&image, 96, 96, &cache};
};

struct PainterMaker {
    static constexpr const char* kName = "PainterDC";
    CDC& Dc() { return dc; }
    QImage image = Page();
    QPainter painter{&image};
    QtPainterDC dc{&painter};
};

struct PrinterPageMaker {
    static constexpr const char* kName = "PrintDC";
    CDC& Dc() { return dc; }
    QImage page = Page();
    QPainter painter{&page};
    QtPrintDC dc{&painter, page};
};

using Makers = ::testing::Types<ImageMaker, CachedImageMaker, PainterMaker, PrinterPageMaker>;
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DcContract, Makers, DcContractNames);

} // namespace

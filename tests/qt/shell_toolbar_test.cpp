// The standard toolbar: its buttons from toolbar 129 in order, each with its command's
// tooltip label and status prompt and its 16 by 15 image cut from the bitmap with the grey
// background made transparent; the 16-colour set 128 when the application asks for it; the
// customize drop-down that hides and shows buttons; the user image file, read when there is
// one and passed over silently when it is missing or unreadable.
#include "res/images.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "platform/qt/bars/resource_images.h"
#include "platform/qt/grid_colours.h"
#include "shell_test_support.h"
#include "tests/qt/support/desktop_setup.h"

#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Indexed by position on the bar, where 0 stands for a separator: ten entries, eight of them
// commands. The tests below also lean on the positions: 1 is the Open button (57601) and 2 is Save
// (57603).
const std::vector<UINT> kButtons{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664};

class ShellToolbar : public ShellTest {
  protected:
    // Both accessors go through the main window, so they can be used only after Start().
    CMFCToolBar& Bar() { return Frame()->ToolBar(); }
    std::string PaneText() { return Frame()->StatusBar().GetPaneText(0); }
};

TEST_F(ShellToolbar, TheButtonsFollowTheLayoutWithTheirLabelsPromptsAndImages) {
    Start();
    EXPECT_EQ(Bar().GetResourceId(), 129u);
    EXPECT_EQ(Bar().GetWindowText(), "标准");
    EXPECT_EQ(Bar().DockingBar()->windowTitle(), QStringLiteral("标准"));
    // An assertion that ends the test, because the loop below uses the bar's count to index
    // kButtons.
    ASSERT_EQ(Bar().GetCount(), static_cast<int>(kButtons.size()));
    EXPECT_EQ(Bar().DockingBar()->iconSize(), QSize(16, 15));
    for (int i = 0; i < Bar().GetCount(); ++i) {
        SCOPED_TRACE(i);
        const UINT id = kButtons[static_cast<std::size_t>(i)];
        EXPECT_EQ(Bar().GetItemID(i), id);
        QAction* action = Bar().GetButtonAction(i);
        ASSERT_NE(action, nullptr);
        if (id == 0) {
            EXPECT_TRUE(action->isSeparator());
            // A separator has an action but is given no command data, prompt or image to check, so
            // the rest of the loop is for real buttons.
            continue;
        }
        EXPECT_EQ(action->data().toUInt(), id);
        EXPECT_EQ(action->toolTip(), Q(CommandTooltip(id)));
        EXPECT_EQ(action->statusTip(), Q(CommandPrompt(id)));
        EXPECT_TRUE(action->isEnabled()) << "every button's command has a handler";
        const QImage image = Bar().GetButtonImage(i);
        EXPECT_EQ(image.size(), QSize(16, 15));
        // The grey corner is transparent; the picture itself is not.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        // Counts the fully opaque pixels among the 16 x 15 = 240, so that an image whose every
        // pixel was made transparent fails even though its corner is right.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255;
        EXPECT_GT(opaque, 10);
        // value(0) gives an invalid QSize when the list is empty, so an icon without images fails
        // the comparison instead of reading past the end.
        EXPECT_EQ(action->icon().availableSizes().value(0), QSize(16, 15));
    }
    // The customize drop-down ends the bar.
    QList<QAction*> all = Bar().DockingBar()->actions();
    // Guards all.back(), which must not be called on an empty list.
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(Bar().DockingBar()->widgetForAction(all.back()), Bar().CustomizeButton());
}

// Where a button's image lies in a grab of the button: the offset at which every pixel the
// image draws (its transparent ones aside) is the image's own; (-1, -1) when there is none.
QPoint ImageIn(const QImage& shot, const QImage& image, bool plated) {
    for (int oy = 0; oy + image.height() <= shot.height(); ++oy)
        for (int ox = 0; ox + image.width() <= shot.width(); ++ox) {
            bool all = true;
            for (int y = 0; all && y < image.height(); ++y)
                for (int x = 0; all && x < image.width(); ++x) {
                    const QRgb want = image.pixel(x, y);
                    const QRgb got = shot.pixel(ox + x, oy + y) | 0xFF000000;
                    if (qAlpha(want) == 255)
                        all = got == (want | 0xFF000000);
                    else if (plated)
                        all = got == qRgb(192, 192, 192);
                }
            if (all) return {ox, oy};
        }
    return {-1, -1};
}

// Every button image stands out from what it is drawn on, pixel by pixel in a grab of the bar.
// The images are drawn in a dark ink (black outlines and "FF", a navy question mark): every
// pixel of that ink beside the image's background has a contrast of 3:1 at least with the
// background as drawn there, the least for a picture that must be seen. On a light bar the
// images are as drawn, their grey background transparent; on a dark one (ctest's themed runs)
// each stands on a plate of that grey, and the plate's edge stands out from the bar by 3:1 too.
// The bar is kept as shots/toolbar-SETUP.png beside the test.
TEST_F(ShellToolbar, EveryImageStandsOutFromTheBarItIsDrawnOn) {
    TOLVAN_EXPECT_DESKTOP_SETUP();
    Start();
    const bool dark = !DesktopSetup().isEmpty();
    QApplication::processEvents();
    // Beside the test program, for a person to look at.
    const QString shots = QStringLiteral(QT_TESTCASE_BUILDDIR "/shots");
    QDir().mkpath(shots);
    Bar().DockingBar()->grab().save(shots + QStringLiteral("/toolbar-") +
                                    (dark ? DesktopSetup() : QStringLiteral("default")) +
                                    QStringLiteral(".png"));
    double leastInk = 21;
    double leastPlate = 21;
    for (int i = 0; i < Bar().GetCount(); ++i) {
        if (Bar().GetItemID(i) == 0) continue;
        SCOPED_TRACE(i);
        auto* button = qobject_cast<QToolButton*>(
            Bar().DockingBar()->widgetForAction(Bar().GetButtonAction(i)));
        ASSERT_NE(button, nullptr);
        const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage image = Bar().GetButtonImage(i).convertToFormat(QImage::Format_ARGB32);
        const QPoint at = ImageIn(shot, image, dark);
        ASSERT_NE(at, QPoint(-1, -1)) << "the image is drawn as it is, on a plate on dark bars";
        ASSERT_TRUE(at.x() >= 1 && at.y() >= 1 && at.x() + image.width() < shot.width() &&
                    at.y() + image.height() < shot.height());
        auto drawn = [&](int x, int y) { return QColor(shot.pixel(at.x() + x, at.y() + y)); };
        auto inImage = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < image.width() && y < image.height();
        };
        auto ink = [&](int x, int y) { return inImage(x, y) && qAlpha(image.pixel(x, y)) == 255; };
        // The image's darkest colour is its ink.
        QColor darkest = Qt::white;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (ink(x, y) && ContrastRatio(QColor(image.pixel(x, y)), Qt::white) >
                                     ContrastRatio(darkest, Qt::white))
                    darkest = QColor(image.pixel(x, y));
        double inkEdge = 21;
        int inkEdges = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (!ink(x, y) || QColor(image.pixel(x, y)) != darkest) continue;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    // Beside the background: transparent (or the plate), or the bar outside.
                    if (ink(x + dx, y + dy)) continue;
                    if (dark && !inImage(x + dx, y + dy)) continue; // the plate's edge, below
                    inkEdge = std::min(inkEdge, ContrastRatio(drawn(x, y), drawn(x + dx, y + dy)));
                    ++inkEdges;
                }
            }
        EXPECT_GT(inkEdges, 8);
        EXPECT_GE(inkEdge, 3.0) << "ink " << qPrintable(darkest.name());
        leastInk = std::min(leastInk, inkEdge);
        if (dark) {
            // The plate, the image and a rim of one pixel round it, against the bar.
            const QRect plate(at - QPoint(1, 1), image.size() + QSize(2, 2));
            ASSERT_TRUE(plate.left() >= 1 && plate.top() >= 1 && plate.right() + 1 < shot.width() &&
                        plate.bottom() + 1 < shot.height());
            auto shown = [&](int x, int y) { return QColor(shot.pixel(x, y)); };
            double plateEdge = 21;
            for (int x = plate.left(); x <= plate.right(); ++x) {
                EXPECT_EQ(shown(x, plate.top()), QColor(192, 192, 192));
                plateEdge = std::min(
                    plateEdge, ContrastRatio(shown(x, plate.top()), shown(x, plate.top() - 1)));
                plateEdge = std::min(plateEdge, ContrastRatio(shown(x, plate.bottom()),
                                                              shown(x, plate.bottom() + 1)));
            }
            for (int y = plate.top(); y <= plate.bottom(); ++y) {
                EXPECT_EQ(shown(plate.left(), y), QColor(192, 192, 192));
                plateEdge = std::min(
                    plateEdge, ContrastRatio(shown(plate.left(), y), shown(plate.left() - 1, y)));
                plateEdge = std::min(
                    plateEdge, ContrastRatio(shown(plate.right(), y), shown(plate.right() + 1, y)));
            }
            EXPECT_GE(plateEdge, 3.0);
            leastPlate = std::min(leastPlate, plateEdge);
        } else {
            // No plate: around the drawing the bar shows through.
            EXPECT_EQ(drawn(0, 0), QColor(shot.pixel(at.x() - 1, at.y() - 1)));
        }
    }
    // For the record of what was measured, setup by setup.
    std::printf("toolbar images, %s (bar %s): ink against its background at least %.2f:1",
                DesktopSetup().isEmpty() ? "default" : qPrintable(DesktopSetup()),
                qPrintable(QGuiApplication::palette().color(QPalette::Window).name()), leastInk);
    if (dark) std::printf(", plate against the bar at least %.2f:1", leastPlate);
    std::printf("\n");
}

TEST_F(ShellToolbar, EachButtonsImageIsItsOwnSliceOfTheStrip) {
    Start();
    std::vector<QImage> images;
    for (int i = 0; i < Bar().GetCount(); ++i)
        if (Bar().GetItemID(i) != 0) images.push_back(Bar().GetButtonImage(i));
    // One image for each nonzero entry of kButtons. Comparing each pair once, 28 in all, catches
    // two buttons cut from the same place in the strip.
    ASSERT_EQ(images.size(), 8u);
    for (std::size_t a = 0; a < images.size(); ++a)
        for (std::size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << a << " and " << b;
}

// Every pixel of the drawing repeated, as nearest-neighbour scaling by a whole factor gives.
QImage Repeated(const QImage& image, int times) {
    // Integer division maps each block of times by times output pixels to one source pixel: with
    // times 2, columns 0 and 1 read column 0, columns 2 and 3 read column 1, and a 16 by 15
    // drawing becomes 32 by 30. The format is fixed because QImage equality compares formats too,
    // and the callers convert to the same one.
    QImage out(image.size() * times, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, image.pixel(x / times, y / times));
    return out;
}

TEST_F(ShellToolbar, ButtonImagesAreRepeatedPixelForPixelOnScaledScreensAndInLargeIcons) {
    Start();
    const UINT id = Bar().GetItemID(0);
    const QImage drawn = Bar().GetButtonImage(0).convertToFormat(QImage::Format_ARGB32);
    QIcon icon;
    // The icon is taken from the action on the bar, found by its command id, so the test sees what
    // the bar itself paints with, while the expected pixels come from GetButtonImage.
    for (QAction* action : Bar().DockingBar()->actions())
        if (action->data().toUInt() == id) icon = action->icon();
    ASSERT_FALSE(icon.isNull());
    const QSize base = drawn.size();
    // 1x, a screen scaled by 2, the large icons (2x) on a screen scaled by 2, and by 3.
    for (const auto& [logical, ratio, times] : {std::tuple{1, 1.0, 1}, std::tuple{1, 2.0, 2},
                                                std::tuple{2, 2.0, 4}, std::tuple{1, 3.0, 3}}) {
        // The factor expected is the logical size times the screen ratio: the large icon on a
        // screen scaled by 2 is 2 x 2 = 4, so 16 by 15 must arrive as 64 by 60 real pixels.
        const QImage shown =
            icon.pixmap(base * logical, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, Repeated(drawn, times)) << logical << " at " << ratio;
    }
    EXPECT_FALSE(icon.pixmap(base, 1.0, QIcon::Disabled).isNull());
}

TEST_F(ShellToolbar, TheAppIconHasEverySizeUpTo256AndIsSharpOnAScreenScaledBy2) {
    Start();
    const QIcon icon = QtLoadIconResource(128);
    const QList<QSize> sizes = icon.availableSizes();
    for (int s : {16, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(s, s))) << s;
    // These sizes have an image of exactly twice their size in the list above, 128 being served by
    // 256, so nothing needs scaling. 48 and 256 are left out because they would need 96 and 512.
    for (int s : {16, 32, 64, 128}) {
        const QImage shown =
            icon.pixmap(QSize(s, s), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown.size(), QSize(2 * s, 2 * s)) << s;
        // No smoothing: every pixel is wholly one of the drawing's or wholly clear.
        int blended = 0;
        // Each comparison adds 1 for a pixel that is partly transparent, which is what smoothing
        // leaves along an edge.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                blended += qAlpha(shown.pixel(x, y)) != 0 && qAlpha(shown.pixel(x, y)) != 255;
        EXPECT_EQ(blended, 0) << s;
    }
}

// The icons are decoded only when a size is asked for; at every size they must give what an
// icon of all their images, added as pixmaps, gives: the smallest image at least as large,
// else the largest, scaled down and never up; of two images of one size the later one.
TEST_F(ShellToolbar, IconsGiveAtEverySizeWhatTheirDecodedImagesWould) {
    Start();
    for (UINT id : {IDR_MAINFRAME, IDR_tolvanTYPE}) {
        const std::span<const std::uint8_t> ico = ResourceIcon(id);
        // fromRawData does not copy, so the byte array, and the buffer and reader on top of it,
        // are good only as long as the resource's bytes stay where they are.
        QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(ico.data()),
                                                  static_cast<qsizetype>(ico.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ico");
        QIcon decoded;
        for (int i = 0; i < reader.imageCount(); ++i) {
            // The reader already stands at image 0, so only the later ones need a jump. The images
            // are added in file order, which decides the winner between two of one size.
            ASSERT_TRUE(i == 0 || reader.jumpToImage(i));
            decoded.addPixmap(QPixmap::fromImage(reader.read()));
        }
        const QIcon icon = QtLoadIconResource(id);
        ASSERT_FALSE(icon.isNull()) << id;
        EXPECT_EQ(icon.availableSizes(), decoded.availableSizes()) << id;
        // The sizes asked for include exact ones, ones in between and ones beyond 256. With images
        // of 64, 128 and 256, a request for 100 takes the 128 image scaled down, and one for 300
        // stays at 256.
        for (int s : {8, 16, 20, 24, 32, 40, 48, 64, 100, 128, 256, 300, 512}) {
            const QSize size(s, s);
            EXPECT_EQ(icon.actualSize(size), decoded.actualSize(size)) << id << " at " << s;
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const QImage shown = icon.pixmap(size, mode).toImage();
                EXPECT_FALSE(shown.isNull()) << id << " at " << s;
                EXPECT_EQ(shown, decoded.pixmap(size, mode).toImage())
                    << id << " at " << s << " mode " << mode;
            }
        }
    }
    // An id that has no icon resource yields a null icon, not an error.
    EXPECT_TRUE(QtLoadIconResource(129).isNull());
}

TEST_F(ShellToolbar, WithoutHighColourTheSixteenColourSetGivesTheSameButtons) {
    // Set after the fixture has constructed the application but before Start(), which runs
    // InitInstance and brings up the frame with its toolbar.
    app->m_bHighColorToolbar = FALSE;
    Start();
    EXPECT_EQ(Bar().GetResourceId(), 128u);
    ASSERT_EQ(Bar().GetCount(), static_cast<int>(kButtons.size()));
    for (int i = 0; i < Bar().GetCount(); ++i) {
        EXPECT_EQ(Bar().GetItemID(i), kButtons[static_cast<std::size_t>(i)]);
        if (Bar().GetItemID(i) != 0) {
            EXPECT_EQ(Bar().GetButtonImage(i).size(), QSize(16, 15));
        }
    }
}

TEST_F(ShellToolbar, TheButtonUnderThePointerPutsItsPromptInTheStatusBar) {
    Start();
    QToolBar* bar = Bar().DockingBar();
    QWidget* open = bar->widgetForAction(Bar().GetButtonAction(1));
    ASSERT_NE(open, nullptr);
    QTest::mouseMove(open, open->rect().center());
    // The prompt arrives through the event loop, so the test polls for up to a second. Moving on
    // to the canvas then has to bring the idle text back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return PaneText() == "打开现有文档"; }, 1000));
    QTest::mouseMove(Canvas(), QPoint(20, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PaneText() == "就绪"; }, 1000));
}

TEST_F(ShellToolbar, TheTooltipShowsTheLabelInBoldOverThePrompt) {
    Start();
    QWidget* save = Bar().DockingBar()->widgetForAction(Bar().GetButtonAction(2));
    ASSERT_NE(save, nullptr);
    // The tooltip event is sent straight to the button with its local and global positions, so the
    // test does not wait for the hover delay.
    QHelpEvent help(QEvent::ToolTip, save->rect().center(),
                    save->mapToGlobal(save->rect().center()));
    QApplication::sendEvent(save, &help);
    const QString tip = QToolTip::text();
    EXPECT_TRUE(tip.contains(QStringLiteral("<b>保存</b>"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("保存活动文档"))) << tip.toStdString();
    // The tooltip is shared by the whole program, so it is taken down before the next test runs.
    QToolTip::hideText();
}

TEST_F(ShellToolbar, TheCustomizeDropDownShowsAndHidesButtonsAndLeadsToCustomize) {
    Start();
    QToolButton* dropDown = Bar().CustomizeButton();
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->popupMode(), QToolButton::InstantPopup);
    // A screen reader names it by its command, as its tooltip does; an arrow has no name.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dropDown);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("自定义..."));
    EXPECT_EQ(dropDown->toolTip(), QStringLiteral("自定义..."));
    QMenu* menu = dropDown->menu();
    ASSERT_NE(menu, nullptr);
    std::vector<QAction*> items = OpenAndRead(menu);
    ASSERT_EQ(items.size(), 3u);
    QMenu* buttons = items[0]->menu();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(items[0]->text(), QStringLiteral("添加或删除按钮(&A)"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("自定义..."));
    EXPECT_EQ(items[2]->data().toUInt(), 126u);

    const QList<QAction*> entries = buttons->actions();
    ASSERT_EQ(entries.size(), 10); // eight buttons, a separator, the reset entry
    std::vector<UINT> listed;
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(entries[i]->isCheckable());
        EXPECT_TRUE(entries[i]->isChecked());
        listed.push_back(entries[i]->data().toUInt());
    }
    EXPECT_EQ(listed, (std::vector<UINT>{57600, 57601, 57603, 57635, 57634, 57637, 57607, 57664}));
    EXPECT_EQ(entries[9]->text(), QStringLiteral("重置工具栏(&R)"));

    // Unchecking the Open entry hides its button; the reset entry brings it back.
    QAction* openButton = Bar().GetButtonAction(1);
    entries[1]->trigger();
    EXPECT_FALSE(openButton->isVisible());
    items = OpenAndRead(menu);
    EXPECT_FALSE(items[0]->menu()->actions()[1]->isChecked());
    items[0]->menu()->actions()[9]->trigger();
    EXPECT_TRUE(openButton->isVisible());
}

class ShellUserImages : public ShellToolbar {
  protected:
    // The current folder is changed before any test calls Start(), since the image file is looked
    // for there when the frame comes up.
    void SetUp() override {
        ShellToolbar::SetUp();
        ASSERT_TRUE(folder.isValid());
        saved = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    // The documents are closed first, then the old folder is restored, so the process has left the
    // temporary folder before its destructor removes it.
    void TearDown() override {
        ShellToolbar::TearDown();
        QDir::setCurrent(saved);
    }
    QString File() const { return folder.filePath(QStringLiteral("UserImages.bmp")); }
    QTemporaryDir folder;
    QString saved;
};

TEST_F(ShellUserImages, AUserImageFileInTheCurrentFolderIsReadAndInstalled) {
    // 48 pixels hold three 16-pixel images. The red dot at x = 20 falls in the second one at 20 -
    // 16 = 4, and the 192 grey around it is the colour that must turn transparent.
    QImage strip(48, 15, QImage::Format_RGB32);
    strip.fill(qRgb(192, 192, 192));
    strip.setPixel(20, 5, qRgb(255, 0, 0));
    ASSERT_TRUE(strip.save(File(), "BMP"));
    Start();
    EXPECT_EQ(CMFCToolBar::m_pUserImages, &Frame()->UserImages());
    EXPECT_EQ(Frame()->UserImages().GetCount(), 3);
    const QImage second = Frame()->UserImages().GetImage(1);
    EXPECT_EQ(qAlpha(second.pixel(0, 0)), 0);
    // qRgb has full alpha, so this also checks that the dot stayed opaque.
    EXPECT_EQ(second.pixel(4, 5), qRgb(255, 0, 0));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ShellUserImages, AMissingTooLargeOrBrokenFileIsPassedOverSilently) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"not a bitmap", [&] { std::ofstream(File().toStdString()) << "this is no bitmap"; }},
        {"over 800 KiB",
         [&] {
             // A well-formed bitmap, so that only its size can rule it out: at 3 bytes a pixel,
             // 560 x 512 makes 860160 bytes, above the limit of 800 x 1024 = 819200.
             QImage bigger(560, 512, QImage::Format_RGB32);
             bigger.fill(Qt::gray);
             ASSERT_TRUE(bigger.save(File(), "BMP"));
             ASSERT_GT(QFileInfo(File()).size(), 819200);
         }},
        // Nobody writes into it: a frame that opened it would never show its window.
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(File()).constData(), 0644), 0); }},
    };
    // A frame that waits for ever ends the test program instead.
    ::alarm(120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file left by the case before, without which mkfifo would fail on an existing
        // name.
        QFile::remove(File());
        c.make();
        // Each case needs a new application, because the image file is read while one starts.
        app.reset();
        app.emplace();
        Start();
        // The pointer is static and outlives any one application, so it must be null here and not
        // refer to a frame from an earlier run.
        EXPECT_EQ(CMFCToolBar::m_pUserImages, nullptr);
        EXPECT_FALSE(Frame()->UserImages().IsValid());
        EXPECT_TRUE(boxes.texts.empty());
        // Closes this case's window before the next round destroys its application; TearDown does
        // so only for the last one.
        app->GetDocTemplate()->CloseAllDocuments();
    }
    ::alarm(0);
}

} // namespace

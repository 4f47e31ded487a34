// The workspace of the real editor in a private X server: the toolbar dragged by its handle to
// the left edge docks there (Qt shows where while it is dragged) and is still there after the
// program is closed and started again; dropped over the view it floats, floats again after a
// restart and docks back when dragged home; a button dragged off the toolbar with Alt held
// leaves it for good; the customization dialog opens from the View menu and shows each of its five
// pages. Every step is looked at in a screenshot, kept in the shots folder.
#include "tests/e2e/e2e_support.h"
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

// What the close box does (x11_close.cpp).
bool AskToClose(unsigned long window);

namespace {

bool g_underXvfb = false;

using e2e::AltThen;
using e2e::ChangedPixels;
using e2e::FindWindow;
using e2e::Output;
using e2e::Pause;
using e2e::Poll;
using e2e::Sh;
using e2e::Trimmed;
using e2e::WindowRect;

// A screenshot, kept in the shots folder.
QImage Screenshot(const std::string& name) {
    return e2e::Screenshot("workspace", name);
}

// Pixels that are neither white (the empty view) nor the grey of the bars: button pictures.
int InkIn(const QImage& shot, const QRect& area) {
    int ink = 0;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            const int spread =
                std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
            ink += (qGray(p) < 120) || spread > 60;
        }
    return ink;
}

class WorkspaceEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = e2e::WhyItCannotRun(g_underXvfb); !why.empty())
            GTEST_SKIP() << why;
    }

    // Starts the editor and waits until its window is up and painted.
    void Launch() {
        editor = std::make_unique<e2e::EditorProcess>(home.Path(), std::vector<std::string>{});
        window = FindWindow("^tolvan 1\\.1$");
        ASSERT_FALSE(window.empty()) << "no window titled \"tolvan 1.1\" appeared";
        Sh("xdotool windowfocus --sync " + window);
        frame = WindowRect(window);
        // Painted once the menu bar's titles show.
        ASSERT_TRUE(Poll([&] { return InkIn(Screenshot("launched"), MenuBar()) > 20; }))
            << "the window was never painted";
    }
    // Closes it with its close box, which saves the workspace, and waits for the end.
    void Close() {
        ASSERT_TRUE(AskToClose(std::stoul(window)));
        EXPECT_EQ(editor->WaitForExit(10000), std::optional<int>(0));
        editor.reset();
    }

    // The menu bar's strip at the top of the window.
    QRect MenuBar() const { return QRect(frame.x(), frame.y(), 300, 22); }
    // The strip at the window's left edge below the menu bar, where a bar docked at the left
    // lies and the view's white margin is otherwise.
    QRect LeftStrip() const { return QRect(frame.x(), frame.y() + 60, 32, 240); }
    // The row under the menu bar, where the toolbar lies at first, right of the left strip.
    QRect ToolbarRow() const { return QRect(frame.x() + 40, frame.y() + 30, 200, 24); }
    // The toolbar's handle: the dotted strip at the left end of its row.
    QPoint ToolbarHandle() const { return QPoint(frame.x() + 5, frame.y() + 42); }

    // Polls screenshots until the check holds and the window has settled (a drop is animated:
    // the bar slides into place over several frames); the last one taken is kept in shot.
    bool Shows(const std::string& name, QImage& shot, const std::function<bool()>& check) {
        QImage previous;
        return Poll([&] {
            shot = Screenshot(name);
            const bool settled = !previous.isNull() && ChangedPixels(previous, shot, frame) == 0;
            previous = shot;
            return settled && check();
        });
    }
    // A press, a slow drag in steps and a release, with keys held throughout. The steps are a
    // hand's pace, so that the bar sees a drag rather than a jump; what the drop did is for the
    // caller to wait for.
    void Drag(QPoint from, QPoint to, const std::string& held, const std::string& shotName) {
        Sh("xdotool mousemove " + std::to_string(from.x()) + " " + std::to_string(from.y()));
        if (!held.empty()) Sh("xdotool keydown " + held);
        Sh("xdotool mousedown 1");
        Pause(100);
        for (int step = 1; step <= 12; ++step) {
            const QPoint at = from + (to - from) * step / 12;
            Sh("xdotool mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()));
            Pause(40);
        }
        Screenshot(shotName);
        Sh("xdotool mouseup 1");
        if (!held.empty()) Sh("xdotool keyup " + held);
    }

    // A home of its own, kept from one run of the editor to the next.
    e2e::TempHome home{"tolvan-workspace-e2e"};
    std::unique_ptr<e2e::EditorProcess> editor;
    std::string window;
    QRect frame;
};

TEST_F(WorkspaceEndToEnd, TheToolbarDraggedToTheLeftEdgeIsThereAfterARestart) {
    Launch();
    const QImage start = Screenshot("toolbar-at-the-top");
    ASSERT_GT(InkIn(start, ToolbarRow()), 100) << "the toolbar's buttons lie under the menu bar";
    ASSERT_LT(InkIn(start, LeftStrip()), 10) << "the left edge is the view's white";

    Drag(ToolbarHandle(), QPoint(frame.x() + 4, frame.y() + frame.height() / 2), "",
         "toolbar-dragged-over-the-left-edge");
    QImage docked;
    EXPECT_TRUE(Shows("toolbar-docked-left", docked, [&] {
        return InkIn(docked, LeftStrip()) > 100 && InkIn(docked, ToolbarRow()) < 10;
    })) << "the buttons stand down the left edge and no longer under the menu bar";

    Close();
    Launch();
    QImage again;
    EXPECT_TRUE(Shows("toolbar-left-after-restart", again, [&] {
        return InkIn(again, LeftStrip()) > 100 && InkIn(again, ToolbarRow()) < 10;
    })) << "the toolbar came back at the left edge";
    EXPECT_LT(ChangedPixels(docked, again, LeftStrip()), 50) << "as it was left";
    Close();
}

TEST_F(WorkspaceEndToEnd, AFloatingToolbarFloatsAgainAfterARestartAndDocksBack) {
    Launch();
    // Dropped over the middle of the view, away from every edge, the toolbar floats with its
    // handle where it was let go.
    const QPoint middle(frame.x() + frame.width() / 2, frame.y() + frame.height() / 2);
    Drag(ToolbarHandle(), middle, "", "toolbar-dragged-into-the-view");
    const QRect around(middle.x() - 10, middle.y() - 20, 260, 40);
    QImage floating;
    EXPECT_TRUE(Shows("toolbar-floating", floating, [&] {
        return InkIn(floating, around) > 100 && InkIn(floating, ToolbarRow()) < 10;
    })) << "the toolbar floats where it was dropped and left its row";

    Close();
    Launch();
    QImage again;
    EXPECT_TRUE(Shows("toolbar-floating-after-restart", again, [&] {
        return InkIn(again, around) > 100 && InkIn(again, ToolbarRow()) < 10;
    })) << "it floats there again, above the window";

    // Home is just under the menu bar, well away from the left edge.
    Drag(middle, QPoint(frame.x() + 300, frame.y() + 36), "", "floating-toolbar-dragged-home");
    QImage docked;
    EXPECT_TRUE(Shows("toolbar-docked-again", docked, [&] {
        return InkIn(docked, ToolbarRow()) > 100 && InkIn(docked, around) < 10;
    })) << "dragged back, it docks under the menu bar";
    Close();
}

TEST_F(WorkspaceEndToEnd, AButtonDraggedOffTheToolbarWithAltLeavesItForGood) {
    Launch();
    const QImage start = Screenshot("before-alt-drag");
    // The fill button ("FF") is the fourth picture, after a separator.
    const QRect fill(frame.x() + 96, frame.y() + 32, 20, 20);
    ASSERT_GT(InkIn(start, fill), 10);
    Drag(fill.center(), fill.center() + QPoint(160, 200), "alt", "button-dragged-off-with-alt");
    QImage after;
    EXPECT_TRUE(Shows("after-alt-drag", after, [&] {
        return ChangedPixels(start, after, ToolbarRow()) > 100;
    })) << "the buttons after it moved up";

    Close();
    Launch();
    QImage again;
    EXPECT_TRUE(Shows("after-alt-drag-and-restart", again, [&] {
        return ChangedPixels(after, again, ToolbarRow()) < 20;
    })) << "the button is still gone";
    Close();
}

TEST_F(WorkspaceEndToEnd, TheCustomizationDialogOpensFromTheViewMenuWithItsFivePages) {
    Launch();
    // View, its bar submenu, then the last entry: 自定义...
    const QImage closed = Screenshot("view-menu-closed");
    const QRect below(frame.x(), frame.y() + 24, 400, 300);
    AltThen("v");
    QImage menu;
    ASSERT_TRUE(Shows("view-menu", menu, [&] { return ChangedPixels(closed, menu, below) > 1000; }))
        << "the View menu should open";
    Sh("xdotool key t");
    // The bar list opens beside the View menu, right of the area the menu covers.
    const QRect beside(frame.x() + 100, frame.y() + 24, 400, 300);
    ASSERT_TRUE(e2e::WaitForChange(menu, beside, 300, "workspace", "view-menu-bar-list"))
        << "the bar list should open";
    Sh("xdotool key Up Return");
    const std::string dialog = FindWindow("^自定义$", 10);
    ASSERT_FALSE(dialog.empty()) << "the customization dialog should open";
    Sh("xdotool windowfocus --sync " + dialog);
    ASSERT_TRUE(e2e::WaitForFocus(dialog)) << "the dialog should take the keyboard";
    const QRect box = WindowRect(dialog);
    EXPECT_GT(box.width(), 400);
    EXPECT_GT(box.height(), 300);
    QImage previous;
    ASSERT_TRUE(Shows("customize-page-commands", previous, [&] {
        return ChangedPixels(closed, previous, box) > 500;
    })) << "the dialog should be painted";
    for (const char* page : {"toolbars", "keyboard", "menu", "options"}) {
        Sh("xdotool key ctrl+Tab");
        QImage shot;
        EXPECT_TRUE(Shows(std::string("customize-page-") + page, shot,
                          [&] { return ChangedPixels(previous, shot, box) > 500; }))
            << page << " shows a page of its own";
        previous = shot;
    }
    Sh("xdotool key Escape");
    EXPECT_TRUE(Poll([&] { return FindWindow("^自定义$", 1).empty(); })) << "Escape closes it";
    Close();
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--under-xvfb") g_underXvfb = true;
    return e2e::RunAllCases();
}

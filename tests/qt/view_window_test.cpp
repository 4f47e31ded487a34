// Qt's events as the view's window messages: keys through PreTranslateMessage, characters,
// the mouse without capture, the wheel, the context menu, size and paint.
#include "platform/qt/qt_view_window.h"
#include "tests/qt/qt_test_support.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives a QtViewWindow with synthetic Qt events sent to its canvas and compares what the
// RecordingView behind it logged with what Windows would have sent. SetUp shows the window, waits
// until it is exposed, fetches the canvas and then empties the message and mouse logs, so that
// events from showing do not count. Key, mouse, wheel and menu results are read straight after the
// event is sent, while size and paint results need the event loop to run first. Tests that loop
// over several inputs clear the log they compare between rounds.
class ViewWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(400, 300);
        window.show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        canvas = window.Canvas();
        view.messages.clear();
        view.mouse.clear();
    }
    // Key-downs share one log with the character messages, so this copies out the WM_KEYDOWN
    // entries in their order of arrival.
    std::vector<MSG> KeyDowns() const {
        std::vector<MSG> downs;
        for (const MSG& m : view.messages)
            if (m.message == WM_KEYDOWN) downs.push_back(m);
        return downs;
    }

    // Declared before the window, which is given its address: members are destroyed in reverse
    // order, so the view outlives the window that points to it.
    RecordingView view;
    QtViewWindow window{&view};
    QWidget* canvas = nullptr;
};

TEST_F(ViewWindowTest, ArrowKeysReachPreTranslateMessageAsVirtualKeysWhateverTheModifiers) {
    const std::pair<Qt::Key, UINT> arrows[] = {
        {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40}};
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier, Qt::KeypadModifier};
    for (const auto& [key, vk] : arrows)
        for (const auto mods : modifiers) {
            view.messages.clear();
            QTest::keyClick(canvas, key, mods);
            // The modifier keys arrive as key-downs of their own first.
            std::vector<MSG> downs = KeyDowns();
            // For Shift+Left the log holds 0x10 and then 37; taking out Shift (0x10) and Control
            // (0x11) leaves the single 37 that the next checks expect.
            std::erase_if(downs, [](const MSG& m) { return m.wParam == 0x10 || m.wParam == 0x11; });
            ASSERT_EQ(downs.size(), 1u) << vk;
            EXPECT_EQ(downs[0].wParam & 0xFFFF, vk) << "modifiers " << mods;
            // The character log is not cleared between rounds, so it must have stayed empty for
            // every combination so far.
            EXPECT_TRUE(view.chars.empty());
        }
}

TEST_F(ViewWindowTest, AnAutoRepeatedKeyRepeatsItsKeyDown) {
    // One first press and two auto-repeats, with no release between them, as a held key delivers
    // them.
    for (bool repeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(canvas, &press);
    }
    const auto downs = KeyDowns();
    ASSERT_EQ(downs.size(), 3u);
    for (const MSG& m : downs)
        EXPECT_EQ(m.wParam, VK_DOWN);
    // Bit 30 of a WM_KEYDOWN's lParam holds the previous key state: 0 when the key was up, 1 when
    // it was already down.
    EXPECT_EQ(downs[0].lParam & (LPARAM{1} << 30), 0) << "the first press was up before";
    EXPECT_NE(downs[2].lParam & (LPARAM{1} << 30), 0) << "a repeat was already down";
}

TEST_F(ViewWindowTest, CharactersReachOnCharAfterTheirKeyDown) {
    QTest::keyClicks(canvas, "a5F");
    EXPECT_EQ(view.chars, (std::vector<UINT>{'a', '5', 'F'}));
    EXPECT_EQ(view.repeats, (std::vector<UINT>{1, 1, 1}));
    ASSERT_GE(view.messages.size(), 2u);
    EXPECT_EQ(view.messages[0].message, WM_KEYDOWN);
    // A letter's virtual key is the code of its capital, so typing 'a' gives 65 in the key-down
    // and 97 in the WM_CHAR after it.
    EXPECT_EQ(view.messages[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(view.messages[1].message, WM_CHAR);
    EXPECT_EQ(view.messages[1].wParam, static_cast<WPARAM>('a'));
}

TEST_F(ViewWindowTest, AKeyTypedWithCtrlAltOrSuperGivesNoCharacterButStillItsKeyDown) {
    // Alt+A, Alt+B, Ctrl+1 or Super+F are shortcuts, not typing: no digit may reach the view.
    const Qt::KeyboardModifiers held[] = {Qt::AltModifier, Qt::ControlModifier,
                                          Qt::ControlModifier | Qt::AltModifier,
                                          Qt::AltModifier | Qt::ShiftModifier, Qt::MetaModifier};
    for (const auto mods : held)
        for (const char key : {'a', 'B', '1'}) {
            view.messages.clear();
            QTest::keyClick(canvas, key, mods);
            EXPECT_TRUE(view.chars.empty()) << key << " with " << mods;
            std::vector<MSG> downs = KeyDowns();
            EXPECT_FALSE(downs.empty()) << "the key-down still reaches the pre-translation";
        }
    // Shift alone types as it always did.
    QTest::keyClick(canvas, 'A', Qt::ShiftModifier);
    // The log was never cleared above, so exactly one 'A' also shows that none of the shortcuts
    // left a character behind.
    EXPECT_EQ(view.chars, std::vector<UINT>{'A'});
}

TEST_F(ViewWindowTest, AKeyThePreTranslationTakesGivesNoCharacter) {
    // On Windows a message taken by PreTranslateMessage never gets to TranslateMessage, so no
    // WM_CHAR follows it; the view must see the same.
    view.consumeKeys = true;
    QTest::keyClicks(canvas, "7");
    EXPECT_TRUE(view.chars.empty());
}

TEST_F(ViewWindowTest, TheWheelSendsOneMessagePerNotchAndOneForWhatIsLeft) {
    struct Case {
        int delta;
        std::vector<short> messages;
    };
    // Whole notches of 120 are split off first and the rest follows with the same sign: 240 gives
    // 120 and 120, -150 gives -120 and -30. A lone 30 is passed on at once rather than saved up,
    // and 0 sends nothing.
    const Case cases[] = {{120, {120}},      {30, {30}},          {-120, {-120}},
                          {240, {120, 120}}, {-150, {-120, -30}}, {0, {}}};
    for (const Case& c : cases) {
        view.wheel.clear();
        SendWheel(canvas, QPoint(10, 10), c.delta);
        EXPECT_EQ(view.wheel, c.messages) << c.delta;
    }
}

TEST_F(ViewWindowTest, PressMoveAndReleaseArriveAtTheirClientPoints) {
    SendMouse(canvas, QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseMove, {50, 60}, Qt::NoButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, {70, 80}, Qt::LeftButton, Qt::NoButton);
    SendMouse(canvas, QEvent::MouseMove, {90, 20}, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(view.mouse.size(), 4u);
    // Down, move, up, move: the last move comes with no button held and must still arrive.
    const char kinds[] = {'D', 'M', 'U', 'M'};
    const CPoint at[] = {{30, 40}, {50, 60}, {70, 80}, {90, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view.mouse[i].kind, kinds[i]);
        EXPECT_EQ(view.mouse[i].at, at[i]);
    }
}

TEST_F(ViewWindowTest, WithoutCaptureTheMouseOutsideTheClientAreaIsNotSeen) {
    SendMouse(canvas, QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton, Qt::LeftButton);
    // Qt keeps sending moves to the pressed widget even outside it, where Windows would not
    // without capture. Of these three events the move at x = -5 and the release below the bottom
    // edge must be dropped.
    SendMouse(canvas, QEvent::MouseMove, {-5, 40}, Qt::NoButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, {30, canvas->height() + 5}, Qt::LeftButton,
              Qt::NoButton);
    ASSERT_EQ(view.mouse.size(), 1u);
    EXPECT_EQ(view.mouse[0].kind, 'D');
}

TEST_F(ViewWindowTest, ASecondClickOfADoubleClickIsNoNewPress) {
    SendMouse(canvas, QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton, Qt::NoButton);
    // Qt reports the second press as a double-click event of its own, so the log shows two
    // releases but one press.
    SendMouse(canvas, QEvent::MouseButtonDblClick, {30, 40}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton, Qt::NoButton);
    std::string kinds;
    for (const auto& m : view.mouse)
        kinds += m.kind;
    EXPECT_EQ(kinds, "DUU");
}

TEST_F(ViewWindowTest, ARightReleaseHandedOnRaisesTheContextMenuAtItsScreenPoint) {
    Click(canvas, {25, 35}, Qt::RightButton);
    ASSERT_EQ(view.mouse.size(), 1u);
    EXPECT_EQ(view.mouse[0].kind, 'R');
    EXPECT_EQ(view.mouse[0].at, (CPoint{25, 35}));
    EXPECT_TRUE(view.contextMenus.empty()) << "a release that is not handed on raises nothing";

    // Stands for a view that passes the release to the default handling, which on Windows is what
    // raises the context menu.
    view.rButtonUpDefault = true;
    Click(canvas, {25, 35}, Qt::RightButton);
    const QPoint screen = canvas->mapToGlobal(QPoint(25, 35));
    ASSERT_EQ(view.contextMenus.size(), 1u);
    EXPECT_EQ(view.contextMenus[0], (CPoint{screen.x(), screen.y()}));
}

TEST_F(ViewWindowTest, TheContextMenuKeyReachesOnContextMenuWithTheScreenPoint) {
    const QPoint local(40, 50);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, local, canvas->mapToGlobal(local));
    QApplication::sendEvent(canvas, &key);
    // If this one counted too, a right click would raise two menus, one from the release and one
    // from here.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, local, canvas->mapToGlobal(local));
    QApplication::sendEvent(canvas, &mouse);
    const QPoint screen = canvas->mapToGlobal(local);
    ASSERT_EQ(view.contextMenus.size(), 1u) << "the mouse raises its menu from the release";
    EXPECT_EQ(view.contextMenus[0], (CPoint{screen.x(), screen.y()}));
}

TEST_F(ViewWindowTest, SizeEventsCarryTheClientAreaBesideTheBars) {
    window.resize(500, 350);
    QApplication::processEvents();
    ASSERT_FALSE(view.sizes.empty());
    CRect client;
    view.GetClientRect(&client);
    // The last entry is the one to compare, since showing the window may have logged sizes before
    // the resize.
    EXPECT_EQ(view.sizes.back(), (CPoint{client.Width(), client.Height()}));
    EXPECT_EQ(client.Width(), 500 - window.ScrollBar(SB_VERT)->width());
    EXPECT_EQ(client.Height(), 350 - window.ScrollBar(SB_HORZ)->height());
}

TEST_F(ViewWindowTest, AnInvalidatedWindowIsPaintedThroughTheView) {
    // Painting happens later, from the event loop, so the count is noted first and then awaited
    // for up to two seconds.
    const int before = view.draws;
    view.InvalidateRect(nullptr, FALSE);
    // A GoogleTest expectation: Qt Test's QTRY_ and QVERIFY macros only return on failure here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.draws > before; }, 2000));
}

TEST_F(ViewWindowTest, ClientPointsMapToTheScreen) {
    CPoint p{12, 34};
    view.ClientToScreen(&p);
    const QPoint expected = canvas->mapToGlobal(QPoint(12, 34));
    EXPECT_EQ(p, (CPoint{expected.x(), expected.y()}));
}

} // namespace

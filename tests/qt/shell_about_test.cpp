// The About box, dialog 100: its caption, the icon, the two lines and the OK button where the
// template puts them (dialog units through the dialog font's metrics), the OK button the
// default; OK, Enter, Esc and the close box end it. The Help menu's item opens it over the
// main window.
#include "shell_test_support.h"

#include "app/about_dlg.h"
#include "res/about_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include <cstdlib>

namespace {

class ShellAbout : public ShellTest {};

QRect Pixels(const QWidget& dialog, int x, int y, int cx, int cy) {
    const CSize units = CDialogEx::DialogBaseUnits(dialog);
    const CRect r = DialogUnitsToPixels(x, y, cx, cy, units.cx, units.cy);
    return QRect(r.left, r.top, r.Width(), r.Height());
}

TEST_F(ShellAbout, TheBoxShowsItsControlsWhereTheTemplatePutsThem) {
    Start();
    // The expectations below live in a callback. If the box never came up they would not run at
    // all, so this flag is tested afterwards to turn that case into a failure.
    bool checked = false;
    // The callback has to be in place before the command is sent, because it runs while the box is
    // up and its last step is what ends the box.
    WhenModalShows([&](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        checked = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("关于 tolvan"));
        EXPECT_TRUE(dialog->isModal());
        // Just the size is compared here, since the template's origin of 0, 0 says nothing about
        // the screen. Where the box stands is checked at the end against the main window.
        EXPECT_EQ(dialog->size(), Pixels(*dialog, 0, 0, 170, 62).size());
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "a fixed frame";
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);

        auto* icon = dialog->findChild<QLabel*>(QStringLiteral("control0"));
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull());
        EXPECT_EQ(icon->pixmap().size(), QSize(32, 32)) << "an icon shows at the system's size";
        // Only the corner is compared with the template: the picture keeps its 32 by 32 pixels
        // whatever 20 by 20 dialog units come to in this font.
        EXPECT_EQ(icon->pos(), Pixels(*dialog, 14, 14, 20, 20).topLeft());

        auto* name = dialog->findChild<QLabel*>(QStringLiteral("control1"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("tolvan，1.1 版"));
        EXPECT_EQ(name->geometry(), Pixels(*dialog, 42, 14, 114, 8));

        auto* notice = dialog->findChild<QLabel*>(QStringLiteral("control2"));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->text(), Q(AboutDialogTemplate().controls[2].text));
        EXPECT_EQ(notice->geometry(), Pixels(*dialog, 42, 26, 114, 8));

        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("control3"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("确定"));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(ok->geometry(), Pixels(*dialog, 113, 41, 50, 14));
        // Focus arrives with the window's activation, which may come after the box is first shown,
        // so the test waits up to a second for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ok->hasFocus(); }, 1000));
        EXPECT_EQ(dialog->findChildren<QPushButton*>().size(), 1);

        // Without a parent of its own it belongs to the main window, centred over it.
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), Window()->windowHandle());
        // Both centres are rounded to whole pixels, so an exactly centred box can still be off by
        // a pixel; up to 2 either way is accepted.
        const QPoint offset = dialog->geometry().center() - Window()->geometry().center();
        EXPECT_LE(std::abs(offset.x()), 2);
        EXPECT_LE(std::abs(offset.y()), 2);
        dialog->reject();
    });
    Frame()->SendCommand(ID_APP_ABOUT);
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ShellAbout, OkEnterEscapeAndTheCloseBoxEndTheBox) {
    Start();
    struct Case {
        const char* name;
        // Ends the box in one way; result is what DoModal must then return.
        std::function<void(QDialog*)> end;
        int result;
    };
    const Case cases[] = {
        {"the OK button",
         [](QDialog* d) {
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("control3")),
                               Qt::LeftButton);
         },
         IDOK},
        {"Enter", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, IDOK},
        {"Esc", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, IDCANCEL},
        {"the close box", [](QDialog* d) { d->close(); }, IDCANCEL},
    };
    // A new CAboutDlg is made for each way of ending. The callback may hold c by reference because
    // DoModal returns within the same pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WhenModalShows([&](QWidget* w) { c.end(qobject_cast<QDialog*>(w)); });
        CAboutDlg dlg;
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.Dialog(), nullptr);
    }
}

TEST_F(ShellAbout, AStaticTextsAmpersandIsDroppedUnlessItSaysNoPrefix) {
    // tmpl is a copy, so the changed texts stay within this test. Both labels get the same string,
    // and just their own styles can make the results differ.
    DialogTemplate tmpl = AboutDialogTemplate();
    tmpl.controls[1].text = "a&b&&c"; // SS_NOPREFIX: as written
    tmpl.controls[2].text = "a&b&&c"; // an access key a label cannot take
    CDialogEx dlg(100, tmpl);
    QString withPrefix;
    QString noPrefix;
    WhenModalShows([&](QWidget* w) {
        noPrefix = w->findChild<QLabel*>(QStringLiteral("control1"))->text();
        withPrefix = w->findChild<QLabel*>(QStringLiteral("control2"))->text();
        qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(noPrefix, QStringLiteral("a&b&&c"));
    // The single ampersand before b goes, and the doubled one becomes one: a&b&&c turns into ab&c.
    EXPECT_EQ(withPrefix, QStringLiteral("ab&c"));
}

} // namespace

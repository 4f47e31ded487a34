// Every command of the program's table: who answers it along the route (view, document,
// frame, application) and so whether it is enabled; the fourteen keys of accelerator table
// 128 each sending its command, handled or not; the one fill command behind its five ways in;
// copy and paste by both key sets; keys without a handler doing nothing; the grid still
// getting the digits and the arrows.
#include "shell_test_support.h"

#include "doc/tolvan_doc.h"
#include "platform/testing/testing_printing.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QToolBar>

namespace {

// The values stand in the order in which the route asks. Nobody comes last, for a command that
// falls through all four.
enum class Owner { View, Document, Frame, App, Nobody };

// One expected row: a command's number and the first object on the route that handles it.
struct Command {
    UINT id;
    Owner owner;
};

// The first that answers along the route; Nobody means disabled.
const Command kCommands[] = {
    {57600, Owner::App},
    {57601, Owner::Document},
    {57603, Owner::Document},
    {57604, Owner::Document},
    {57606, Owner::App},
    {57607, Owner::View},
    {57608, Owner::View},
    {57609, Owner::View},
    {57616, Owner::App},
    {57620, Owner::App},
    {57631, Owner::App},
    {57665, Owner::App},
    {57643, Owner::Nobody},
    {57635, Owner::View},
    {57634, Owner::View},
    {57637, Owner::View},
    {59392, Owner::Frame},
    {59393, Owner::Frame},
    {57664, Owner::App},
    {57680, Owner::Nobody},
    {57681, Owner::Nobody},
    {126, Owner::Frame},
    // Strings without a menu item, button or key, and nothing that answers them.
    {57602, Owner::Nobody},
    {57605, Owner::Nobody},
    {57632, Owner::Nobody},
    {57633, Owner::Nobody},
    {57636, Owner::Nobody},
    {57640, Owner::Nobody},
    {57641, Owner::Nobody},
    {57642, Owner::Nobody},
    {57644, Owner::Nobody},
    {57653, Owner::Nobody},
    {61445, Owner::Nobody},
};

// One expected key with the command it sends. Two rows may share a command, as Ctrl+X and
// Shift+Delete do with 57635.
struct Accelerator {
    QKeyCombination keys;
    UINT command;
};

// The order matters. The tests match row i with the table's action i, and they press the keys in
// this order while counting what has fired so far.
const Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_N, 57600},        {Qt::CTRL | Qt::Key_O, 57601},
    {Qt::CTRL | Qt::Key_S, 57603},        {Qt::CTRL | Qt::Key_P, 57607},
    {Qt::CTRL | Qt::Key_Z, 57643},        {Qt::CTRL | Qt::Key_X, 57635},
    {Qt::CTRL | Qt::Key_C, 57634},        {Qt::CTRL | Qt::Key_V, 57637},
    {Qt::ALT | Qt::Key_Backspace, 57643}, {Qt::SHIFT | Qt::Key_Delete, 57635},
    {Qt::CTRL | Qt::Key_Insert, 57634},   {Qt::SHIFT | Qt::Key_Insert, 57637},
    {QKeyCombination(Qt::Key_F6), 57680}, {Qt::SHIFT | Qt::Key_F6, 57681},
};

class ShellCommands : public ShellTest {
  protected:
    // The key goes to the canvas, where a user would be typing, so a shortcut has to win over the
    // grid's own key handling. QTest takes the key and its modifiers apart, hence the split.
    void Press(QKeyCombination keys) {
        QTest::keyClick(Canvas(), keys.key(), keys.keyboardModifiers());
    }
    // Reads the buffer without a check, so the sample must be loaded first; the tests that call
    // this begin with StartWithSample().
    unsigned char FirstByte() { return View()->m_pData[0]; }
    std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
};

TEST_F(ShellCommands, EachCommandIsAnsweredWhereTheRouteFirstBindsItAndEnabledSo) {
    Start();
    CDocument* doc = Frame()->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.id);
        Owner first = Owner::Nobody;
        // The order of these questions is the route itself: the first object that handles the
        // command wins and the later ones are not asked. For 57601 the view declines and the
        // document accepts, so first becomes Document.
        if (View()->HandlesCommand(c.id))
            first = Owner::View;
        else if (doc->HandlesCommand(c.id))
            first = Owner::Document;
        else if (Frame()->HandlesCommand(c.id))
            first = Owner::Frame;
        else if (app->HandlesCommand(c.id))
            first = Owner::App;
        EXPECT_EQ(first, c.owner);
        // Having an owner and being enabled must agree for each row, with or without an image;
        // here none has been loaded.
        EXPECT_EQ(Frame()->IsCommandEnabled(c.id), c.owner != Owner::Nobody);
    }
}

TEST_F(ShellCommands, TheAcceleratorTableHasItsFourteenKeysInOrder) {
    Start();
    QtAcceleratorTable* table = Frame()->GetAccelerators();
    ASSERT_NE(table, nullptr);
    // The sizes must match before the loop, which uses one index for both tables.
    ASSERT_EQ(table->Actions().size(), std::size(kAccelerators));
    for (std::size_t i = 0; i < std::size(kAccelerators); ++i) {
        QAction* action = table->Actions()[i];
        EXPECT_EQ(action->shortcut(), QKeySequence(kAccelerators[i].keys)) << i;
        EXPECT_EQ(action->data().toUInt(), kAccelerators[i].command) << i;
        EXPECT_EQ(action->shortcutContext(), Qt::ApplicationShortcut);
        EXPECT_TRUE(action->isEnabled()) << "a key without a handler is still taken";
    }
}

TEST_F(ShellCommands, EveryKeyTypedInTheGridSendsItsCommandAndOnlyThat) {
    testing_backend::TestPrinting printing;
    // The print dialog is refused, so Ctrl+P goes as far as asking and no further.
    printing.dialogAccepts = false;
    Start();
    QtAcceleratorTable* table = Frame()->GetAccelerators();
    ASSERT_NE(table, nullptr);
    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers. There is one spy
    // for each action, at the same index as its key.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAction* action : table->Actions())
        spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
    for (std::size_t i = 0; i < std::size(kAccelerators); ++i) {
        Press(kAccelerators[i].keys);
        // The counts add up over the loop: after key i, actions 0 to i have fired once and the
        // rest not yet. This also tells apart two keys of one command: when Alt+Backspace (8) is
        // pressed, the Ctrl+Z action (4) must stay at 1 although both send 57643.
        for (std::size_t j = 0; j < spies.size(); ++j)
            EXPECT_EQ(spies[j]->count(), j <= i ? 1 : 0) << "after key " << i << ", action " << j;
    }
    // What the handled keys did on the way: Open and Save asked for files, Print for the
    // print dialog.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    // Ctrl+O comes before Ctrl+S in the table, so the first request is the one to open and the
    // second the one to save.
    EXPECT_TRUE(dialogs.requests[0].open);
    EXPECT_FALSE(dialogs.requests[1].open);
    EXPECT_EQ(printing.dialogs.size(), 1u);
}

TEST_F(ShellCommands, TheFillCommandRunsFromBothKeysTheMenuTheButtonAndThePopup) {
    StartWithSample();
    ASSERT_EQ(View()->m_nDataLen, 65536u);
    const unsigned char original = FirstByte();
    // If the sample began with FF, the checks below would pass without any fill, so the test stops
    // here in that case.
    ASSERT_NE(original, 0xFF);
    testing_backend::ScriptedPopupMenus popups;
    // popups is a local object, so the pointer to it is taken out of the services again at the end
    // of the test.
    AfxServices().popupMenus = &popups;
    QAction* button = nullptr;
    // The button is found by the command it carries, so its position on the toolbar and its
    // picture do not matter.
    for (QAction* a : Frame()->ToolBar().DockingBar()->actions())
        if (a->data().toUInt() == ID_EDIT_CUT) button = a;
    ASSERT_NE(button, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"Ctrl+X", [&] { Press(Qt::CTRL | Qt::Key_X); }},
        {"Shift+Delete", [&] { Press(Qt::SHIFT | Qt::Key_Delete); }},
        {"the Edit menu's 剪切", [&] { ItemWithId(TopMenu(1), ID_EDIT_CUT)->trigger(); }},
        {"the FF button", [&] { button->trigger(); }},
        {"the popup's 填充FF",
         [&] {
             // The answer is queued before the click, because the popup is asked for while the
             // click is being handled.
             popups.choices.push_back(ID_EDIT_CUT);
             QTest::mouseClick(Canvas(), Qt::RightButton, {}, QPoint(5, 5));
         }},
    };
    for (const auto& [name, way] : ways) {
        // Puts the byte back before each way in; otherwise the FF left by the previous way would
        // satisfy the check.
        View()->m_pData[0] = original;
        way();
        EXPECT_EQ(FirstByte(), 0xFF) << name;
    }
    AfxServices().popupMenus = nullptr;
}

TEST_F(ShellCommands, CopyAndPasteWorkWithBothKeySets) {
    StartWithSample();
    const unsigned char original = FirstByte();
    // Two hex digits and the terminating zero. The format pads, so a byte of 5 would be expected
    // as 05.
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02X", original);
    for (const QKeyCombination copy : {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}) {
        // Emptied first, so that the second key set cannot pass on the text the first one left
        // behind.
        QGuiApplication::clipboard()->clear();
        Press(copy);
        EXPECT_EQ(Clipboard(), expected);
        EXPECT_EQ(FirstByte(), original) << "no character reached the grid";
    }
    for (const QKeyCombination paste : {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}) {
        // Undoes the previous paste, so that each key set has to write A5 itself.
        View()->m_pData[0] = original;
        QGuiApplication::clipboard()->setText(QStringLiteral("A5"));
        Press(paste);
        EXPECT_EQ(FirstByte(), 0xA5);
    }
}

TEST_F(ShellCommands, UndoAndThePaneKeysDoNothing) {
    StartWithSample();
    // The first 64 bytes, the caret and the half of the byte it is on are kept, so that a key
    // leaking through to the grid as typing or as a caret move would show up.
    const std::vector<unsigned char> before(View()->m_pData, View()->m_pData + 64);
    const std::uint32_t caret = View()->m_nCaret;
    const BOOL high = View()->m_bHighNibble;
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace,
                                       QKeyCombination(Qt::Key_F6), Qt::SHIFT | Qt::Key_F6})
        Press(keys);
    EXPECT_EQ(std::vector<unsigned char>(View()->m_pData, View()->m_pData + 64), before);
    EXPECT_EQ(View()->m_nCaret, caret);
    EXPECT_EQ(View()->m_bHighNibble, high);
    EXPECT_TRUE(boxes.texts.empty());
    // The item's state is brought up to date as its menu opens, so the menu is opened before
    // isEnabled() is read.
    OpenAndRead(TopMenu(1));
    EXPECT_FALSE(ItemWithId(TopMenu(1), ID_EDIT_UNDO)->isEnabled());
}

TEST_F(ShellCommands, DigitsAndArrowsTypedInTheGridStillReachTheView) {
    StartWithSample();
    // The first digit sets the high half and the second the low half: 5 and then a give 5A in byte
    // 0.
    QTest::keyClicks(Canvas(), QStringLiteral("5a"));
    EXPECT_EQ(FirstByte(), 0x5A);
    // The caret moved on to the next byte's high digit; Left goes back to the low one.
    EXPECT_EQ(View()->m_nCaret, 1u);
    QTest::keyClick(Canvas(), Qt::Key_Left);
    EXPECT_EQ(View()->m_nCaret, 0u);
    EXPECT_FALSE(View()->m_bHighNibble);
    QTest::keyClick(Canvas(), Qt::Key_Down);
    // Down is recognised by the top record, which must then be 1, and not by the caret.
    EXPECT_EQ(View()->m_nTopRecord, 1);
}

TEST_F(ShellCommands, NewKeepsTheImageAndTheCaption) {
    StartWithSample();
    Press(Qt::CTRL | Qt::Key_N);
    // The application handles New and the command is enabled, yet all 65536 bytes must still be
    // there afterwards.
    EXPECT_EQ(View()->m_nDataLen, 65536u);
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("tolvan 1.1"));
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(ShellCommands, PrintSetupOpensThePrintersSetup) {
    testing_backend::TestPrinting printing;
    Start();
    // Makes sure the test's printing object is the one in use before the command asks for a
    // printer setup.
    ASSERT_EQ(CView::GetPrinting(), &printing);
    ItemWithId(TopMenu(0), ID_FILE_PRINT_SETUP)->trigger();
    EXPECT_EQ(printing.setups, 1);
}

TEST_F(ShellCommands, ExitClosesTheMainWindow) {
    Start();
    ASSERT_TRUE(Window()->isVisible());
    ItemWithId(TopMenu(0), ID_APP_EXIT)->trigger();
    EXPECT_FALSE(Window()->isVisible());
}

TEST_F(ShellCommands, OpeningAFileLeavesTheCaptionAsItWas) {
    Start();
    // The answer to the file dialog is scripted before the key is pressed, as the dialog is run by
    // the command itself.
    dialogs.script.push_back({IDOK, TOLVAN_SAMPLES "/image64k.hex"});
    Press(Qt::CTRL | Qt::Key_O);
    // Shows that the file really was read; without this an unchanged caption would prove nothing.
    EXPECT_EQ(View()->m_nDataLen, 65536u);
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("tolvan 1.1"));
}

} // namespace

// The resources as the shell hands them to the framework: every string, menu item,
// accelerator and toolbar button, the About box template, the version block and the desktop
// entry.
#include "platform/core/command_ids.h"
#include "platform/core/services.h"
#include "res/about_dialog.h"
#include "res/images.h"
#include "res/resources.h"
#include "res/version_info.h"
#include "view/tolvan_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// One expected table entry. The text is compared whole, including the line feed that parts a
// command's prompt from its tooltip.
struct StringCase {
    UINT id;
    const char* text;
};

// The whole string table apart from the sixteen recent-file prompts.
const StringCase kStrings[] = {
    {100, "OLE 初始化失败。请确保 OLE 库是正确的版本。"},
    {122, "窗格 1"},
    {123, "窗格 2"},
    {124, "标准"},
    {125, "自定义..."},
    {128, "tolvan\n\ntolvan\n\n\ntolvan.Document\ntolvan.Document"},
    {306, "编辑"},
    {57344, "tolvan"},
    {57345, "就绪"},
    {57600, "创建新文档\n新建"},
    {57601, "打开现有文档\n打开"},
    {57602, "关闭活动文档\n关闭"},
    {57603, "保存活动文档\n保存"},
    {57604, "用新名称保存活动文档\n另存为"},
    {57605, "更改打印选项\n页面设置"},
    {57606, "更改打印机选项和打印选项\n打印设置"},
    {57607, "打印活动文档\n打印"},
    {57608, "使用当前选项打印活动文档\n快速打印"},
    {57609, "显示整页\n打印预览"},
    {57632, "清除所选内容\n清除"},
    {57633, "清除全部内容\n全部清除"},
    {57634, "复制所选内容，将其放入剪贴板\n复制"},
    {57635, "填充FF\n填充FF"},
    {57636, "查找指定的文本\n查找"},
    {57637, "插入剪贴板内容\n粘贴"},
    {57640, "重复上一操作\n重复"},
    {57641, "用其他文本替换特定的文本\n替换"},
    {57642, "选定整个文档\n全选"},
    {57643, "撤消上一操作\n撤消"},
    {57644, "重做上次撤消的操作\n重做"},
    {57653, "将活动窗口拆分为多个窗格\n拆分"},
    {57664, "显示程序信息、版本号和版权信息\n关于"},
    {57665, "退出应用程序；提示保存文档\n退出"},
    {57680, "切换到下一个窗格\n下一窗格"},
    {57681, "切换回上一个窗格\n上一窗格"},
    {59136, "EXT"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {59140, "OVR"},
    {59141, "REC"},
    {59393, "显示或隐藏状态栏\n切换状态栏"},
    {61184, "更改窗口大小"},
    {61185, "更改窗口位置"},
    {61186, "将窗口缩小成图标"},
    {61187, "将窗口放大到最大尺寸"},
    {61188, "切换到下一个文档窗口"},
    {61189, "切换到上一个文档窗口"},
    {61190, "关闭活动窗口并提示保存文档"},
    {61202, "将窗口恢复到正常大小"},
    {61203, "激活任务列表"},
    {61445, "关闭打印预览模式\n取消预览"},
};

TEST(StringTable, EveryStringHasItsExactText) {
    for (const StringCase& c : kStrings) {
        EXPECT_EQ(LoadResourceString(c.id), c.text) << "string " << c.id;
    }
}

// The range 57616 to 57631 includes both ends, which makes sixteen ids. The shared text has no
// line feed, so the tooltip half is empty.
TEST(StringTable, TheSixteenRecentFileEntriesShareOnePromptAndHaveNoTooltip) {
    for (UINT id = 57616; id <= 57631; ++id) {
        EXPECT_EQ(LoadResourceString(id), "打开此文档") << id;
        EXPECT_EQ(CommandTooltip(id), "") << id;
    }
}

TEST(StringTable, HoldsNoStringBeyondTheListedOnes) {
    // Expected ids are the listed strings plus the sixteen recent-file prompts, so a string added
    // to the resources has to be added to kStrings as well.
    std::set<UINT> expected;
    for (const StringCase& c : kStrings)
        expected.insert(c.id);
    for (UINT id = 57616; id <= 57631; ++id)
        expected.insert(id);
    const std::vector<UINT> ids = ResourceStringIds();
    EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()), expected);
    // The set above folds repeated ids together; comparing the plain count as well catches an id
    // that is reported twice.
    EXPECT_EQ(ids.size(), expected.size());
}

// Many of these ids sit right beside used ones, such as 99 and 101 around 100, or 57615 just below
// the recent-file range, so a lookup that is off by one or takes the nearest entry fails here.
TEST(StringTable, AnUnknownIdGivesAnEmptyString) {
    for (UINT id : {0u, 1u, 99u, 101u, 121u, 126u, 127u, 129u, 305u, 57346u, 57610u, 57615u, 57645u,
                    59392u, 61446u, 65535u}) {
        EXPECT_EQ(LoadResourceString(id), "") << id;
    }
}

// The prompt is the part before the line feed and the tooltip the part after it. A string without
// a line feed is all prompt, as the last two cases show.
TEST(StringTable, CommandStringsSplitIntoPromptAndTooltipAtTheLineFeed) {
    struct Split {
        UINT id;
        const char* prompt;
        const char* tooltip;
    };
    const Split cases[] = {
        {57635, "填充FF", "填充FF"},
        {57634, "复制所选内容，将其放入剪贴板", "复制"},
        {57665, "退出应用程序；提示保存文档", "退出"},
        {61445, "关闭打印预览模式", "取消预览"},
        {57345, "就绪", ""},
        {59137, "CAP", ""},
    };
    for (const Split& c : cases) {
        EXPECT_EQ(CommandPrompt(c.id), c.prompt) << c.id;
        EXPECT_EQ(CommandTooltip(c.id), c.tooltip) << c.id;
    }
}

// Keeps empty parts, so n separators give n + 1 parts, and an empty string gives one empty part.
std::vector<std::string> SplitAll(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    for (char ch : s) {
        if (ch == sep) {
            parts.push_back(part);
            part.clear();
        } else {
            part += ch;
        }
    }
    // The last part has no separator after it and is added here, even when it is empty.
    parts.push_back(part);
    return parts;
}

// Positions in this string carry meaning, so the empty parts count: its six line feeds must give
// seven parts, three of them empty.
TEST(StringTable, TheDocumentStringHasSevenParts) {
    const std::vector<std::string> parts = SplitAll(LoadResourceString(128), '\n');
    const std::vector<std::string> expected = {
        "tolvan", "", "tolvan", "", "", "tolvan.Document", "tolvan.Document"};
    EXPECT_EQ(parts, expected);
}

// ---- menus ----------------------------------------------------------------------------------

// One line per item, depth-first: indentation by depth, then the text, the id and marks.
void Flatten(const std::vector<MenuItem>& items, int depth, std::vector<std::string>& out) {
    for (const MenuItem& item : items) {
        std::ostringstream line;
        line << std::string(static_cast<std::size_t>(depth) * 2, ' ');
        // A separator is tested first and must be bare: no text, no id, no children. The line is
        // still added to the output, so a missing or moved separator shows up in the comparison.
        if (item.separator) {
            line << "---";
            EXPECT_TRUE(item.text.empty());
            EXPECT_EQ(item.id, 0u);
            EXPECT_FALSE(item.IsPopup());
        } else if (item.IsPopup()) {
            line << "[" << item.text << "]";
            // A popup opens its children and sends no command, so its id has to be 0; its line
            // shows the text in brackets without a number.
            EXPECT_EQ(item.id, 0u) << item.text;
        } else {
            line << item.text << " " << item.id;
        }
        // The mark goes at the very end of the line, where the test for grey items looks for it.
        if (item.grayed) line << " grey";
        out.push_back(line.str());
        // The item's own line is already added, so a parent comes before its children. Each level
        // adds two spaces: the placeholder inside the toolbar popup, at depth 2, starts with four.
        if (item.IsPopup()) Flatten(item.children, depth + 1, out);
    }
}

std::vector<std::string> FlatMenu(UINT id) {
    const MenuResource* menu = GetResourceTable().FindMenu(id);
    // A missing menu is recorded as a failure and the function goes on to return an empty list,
    // because a fatal ASSERT cannot be used where a value is returned.
    EXPECT_NE(menu, nullptr) << "menu " << id;
    std::vector<std::string> out;
    if (menu) {
        EXPECT_EQ(menu->id, id);
        Flatten(menu->items, 0, out);
    }
    return out;
}

// The expected lines keep the tab between text and shortcut and the & before the access key, so a
// change to either fails the test as much as a wrong id or order.
TEST(Menus, TheMenuBarHasEveryItemInOrder) {
    const std::vector<std::string> expected = {
        "[文件(&F)]",
        "  新建(&N)\tCtrl+N 57600",
        "  打开(&O)...\tCtrl+O 57601",
        "  保存(&S)\tCtrl+S 57603",
        "  另存为(&A)... 57604",
        "  ---",
        "  打印(&P)...\tCtrl+P 57607",
        "  打印预览(&V) 57609",
        "  打印设置(&R)... 57606",
        "  ---",
        "  最近的文件 57616 grey",
        "  ---",
        "  退出(&X) 57665",
        "[编辑(&E)]",
        "  撤消(&U)\tCtrl+Z 57643",
        "  ---",
        "  剪切(&T)\tCtrl+X 57635",
        "  复制(&C)\tCtrl+C 57634",
        "  粘贴(&P)\tCtrl+V 57637",
        "[视图(&V)]",
        "  [工具栏和停靠窗口(&T)]",
        "    <占位符> 59392",
        "  状态栏(&S) 59393",
        "[帮助(&H)]",
        "  关于 tolvan(&A)... 57664",
    };
    EXPECT_EQ(FlatMenu(128), expected);
}

// The popup shows command 57635 as a fill with FF, while the menu bar shows the same id under the
// cut label. Both names for the menu's id must stay equal.
TEST(Menus, ThePopupMenuHoldsFillCopyAndPasteWithoutSeparators) {
    const std::vector<std::string> expected = {
        "[编辑]",
        "  填充FF(&T)\tCtrl+X 57635",
        "  复制(&C)\tCtrl+C 57634",
        "  粘贴(&P)\tCtrl+V 57637",
    };
    EXPECT_EQ(FlatMenu(119), expected);
    EXPECT_EQ(IDR_POPUP_EDIT_MENU, IDR_POPUP_EDIT);
}

TEST(Menus, OnlyTheRecentFilePlaceholderIsGrey) {
    std::vector<std::string> lines = FlatMenu(128);
    const std::vector<std::string> popup = FlatMenu(119);
    lines.insert(lines.end(), popup.begin(), popup.end());
    // Counting matters as much as the comparison in the loop: with no grey line at all the loop
    // would check nothing.
    int grey = 0;
    for (const std::string& line : lines) {
        if (line.ends_with(" grey")) {
            ++grey;
            EXPECT_EQ(line, "  最近的文件 57616 grey");
        }
    }
    EXPECT_EQ(grey, 1);
}

// Gathers the items that send a command, depth-first, leaving out popups and separators. The
// pointers refer to the items inside the given menu, so they are valid only while it stays
// unchanged. The output is added to and not cleared, which lets callers join two menus.
void CollectCommands(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out) {
    for (const MenuItem& item : items) {
        if (item.IsPopup())
            CollectCommands(item.children, out);
        else if (!item.separator)
            out.push_back(&item);
    }
}

TEST(Menus, EveryCommandButTheBarListPlaceholderHasAStatusPrompt) {
    std::vector<const MenuItem*> items;
    CollectCommands(GetResourceTable().FindMenu(128)->items, items);
    CollectCommands(GetResourceTable().FindMenu(119)->items, items);
    for (const MenuItem* item : items) {
        if (item->id == ID_VIEW_TOOLBAR) continue; // replaced by the bar list at run time
        EXPECT_FALSE(CommandPrompt(item->id).empty()) << item->text;
    }
}

TEST(Menus, TheCutItemOfTheMenuBarPromptsForTheFill) {
    std::vector<const MenuItem*> items;
    CollectCommands(GetResourceTable().FindMenu(128)->items, items);
    const MenuItem* cut = nullptr;
    // Compared by prefix, because the item's text goes on with the access key and the shortcut
    // after the label.
    for (const MenuItem* item : items)
        if (item->text.starts_with("剪切")) cut = item;
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(CommandPrompt(cut->id), "填充FF");
}

// The valid ids are 119 and 128; the list includes the neighbours on both sides of 119 and the one
// above 128.
TEST(Menus, UnknownMenuIdsAreNotFound) {
    for (UINT id : {0u, 100u, 118u, 120u, 129u, 130u})
        EXPECT_EQ(GetResourceTable().FindMenu(id), nullptr) << id;
}

// ---- accelerators ---------------------------------------------------------------------------

TEST(Accelerators, TheTableHasItsFourteenEntriesInOrder) {
    // Keys are Windows virtual-key codes, where a letter's code is its upper-case ASCII value, so
    // 0x4E is N. The others are 0x08 Backspace, 0x2D Insert, 0x2E Delete and 0x75 F6. Entries are
    // compared by position, so a new one has to go in the matching place.
    const AcceleratorEntry expected[] = {
        {FVIRTKEY | FCONTROL, 0x4E, 57600},
        {FVIRTKEY | FCONTROL, 0x4F, 57601},
        {FVIRTKEY | FCONTROL, 0x53, 57603},
        {FVIRTKEY | FCONTROL, 0x50, 57607},
        {FVIRTKEY | FCONTROL, 0x5A, 57643},
        {FVIRTKEY | FCONTROL, 0x58, 57635},
        {FVIRTKEY | FCONTROL, 0x43, 57634},
        {FVIRTKEY | FCONTROL, 0x56, 57637},
        {FVIRTKEY | FALT, 0x08, 57643},
        {FVIRTKEY | FSHIFT, 0x2E, 57635},
        {FVIRTKEY | FCONTROL, 0x2D, 57634},
        {FVIRTKEY | FSHIFT, 0x2D, 57637},
        {FVIRTKEY, 0x75, 57680},
        {FVIRTKEY | FSHIFT, 0x75, 57681},
    };
    const AcceleratorTable* table = GetResourceTable().FindAccelerators(128);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->id, 128u);
    // Sizes are asserted equal before the loop indexes the table by the expected entries.
    ASSERT_EQ(table->entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table->entries[i], expected[i]) << "entry " << i + 1;
    }
    EXPECT_EQ(GetResourceTable().FindAccelerators(129), nullptr);
}

// "Ctrl+X" -> flags and key, as the menu texts show shortcuts.
AcceleratorEntry ParseShortcut(const std::string& keys, UINT command) {
    // Only modifier bits are added below. FVIRTKEY therefore has to come from the default flags of
    // AcceleratorEntry, or the result would equal no entry of the table.
    AcceleratorEntry e;
    e.command = command;
    std::string rest = keys;
    const std::pair<const char*, BYTE> modifiers[] = {
        {"Ctrl+", FCONTROL}, {"Shift+", FSHIFT}, {"Alt+", FALT}};
    // Goes round until a pass strips no modifier, so their order in the text does not matter. For
    // Ctrl+X the first pass sets FCONTROL and leaves X; the second finds nothing and ends the
    // loop.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [name, flag] : modifiers) {
            if (rest.starts_with(name)) {
                e.flags |= flag;
                rest = rest.substr(std::char_traits<char>::length(name));
                found = true;
            }
        }
    }
    // Works for single characters whose virtual-key code equals their ASCII value, as X gives
    // 0x58. A longer key name, such as Delete, leaves the key at its default; the menus checked
    // here show letters only.
    if (rest.size() == 1) e.key = static_cast<UINT>(rest[0]);
    return e;
}

TEST(Accelerators, EveryShortcutShownInAMenuIsInTheTable) {
    const AcceleratorTable* table = GetResourceTable().FindAccelerators(128);
    ASSERT_NE(table, nullptr);
    std::vector<const MenuItem*> items;
    CollectCommands(GetResourceTable().FindMenu(128)->items, items);
    CollectCommands(GetResourceTable().FindMenu(119)->items, items);
    int shown = 0;
    for (const MenuItem* item : items) {
        const auto tab = item->text.find('\t');
        if (tab == std::string::npos) continue;
        ++shown;
        const AcceleratorEntry wanted = ParseShortcut(item->text.substr(tab + 1), item->id);
        // The search compares whole entries, so the shortcut must lead to the same command as the
        // item that shows it, not just exist.
        EXPECT_NE(std::find(table->entries.begin(), table->entries.end(), wanted),
                  table->entries.end())
            << item->text;
    }
    // Eight shortcuts in the menu bar and three in the popup. The fixed count keeps the test from
    // passing when no item shows a shortcut.
    EXPECT_EQ(shown, 11);
}

TEST(Accelerators, TheFillCopyAndPasteKeysReachTheSameCommandsAsTheirMenuItems) {
    const AcceleratorTable* table = GetResourceTable().FindAccelerators(128);
    ASSERT_NE(table, nullptr);
    // The map starts a command at 0 on first use, so after the loop each value is the number of
    // keys that lead to it.
    std::map<UINT, int> keysPerCommand;
    for (const AcceleratorEntry& e : table->entries)
        ++keysPerCommand[e.command];
    EXPECT_EQ(keysPerCommand[ID_EDIT_CUT], 2);   // Ctrl+X, Shift+Delete
    EXPECT_EQ(keysPerCommand[ID_EDIT_COPY], 2);  // Ctrl+C, Ctrl+Insert
    EXPECT_EQ(keysPerCommand[ID_EDIT_PASTE], 2); // Ctrl+V, Shift+Insert
    EXPECT_EQ(keysPerCommand[ID_EDIT_UNDO], 2);  // Ctrl+Z, Alt+Backspace
}

// ---- toolbars -------------------------------------------------------------------------------

TEST(Toolbars, BothLayoutsHaveTheTenEntriesOfSixteenByFifteenButtons) {
    // Each 0 stands for a separator, so the ten entries are eight buttons and two gaps. Both
    // layouts must hold the same list in the same order.
    const std::vector<UINT> expected = {57600, 57601, 57603, 0,     57635,
                                        57634, 57637, 0,     57607, 57664};
    for (UINT id : {128u, 129u}) {
        const ToolbarResource* bar = GetResourceTable().FindToolbar(id);
        ASSERT_NE(bar, nullptr) << id;
        EXPECT_EQ(bar->id, id);
        EXPECT_EQ(bar->buttonWidth, 16);
        EXPECT_EQ(bar->buttonHeight, 15);
        EXPECT_EQ(bar->buttons, expected) << id;
    }
    EXPECT_EQ(GetResourceTable().FindToolbar(119), nullptr);
    EXPECT_EQ(GetResourceTable().FindToolbar(130), nullptr);
}

TEST(Toolbars, EveryButtonHasATooltipAndAPrompt) {
    // Checking layout 129 is enough, since the test before this one holds both layouts to the same
    // buttons.
    for (UINT id : GetResourceTable().FindToolbar(129)->buttons) {
        if (id == ID_SEPARATOR) continue;
        EXPECT_FALSE(CommandPrompt(id).empty()) << id;
        EXPECT_FALSE(CommandTooltip(id).empty()) << id;
    }
}

// ---- installation ---------------------------------------------------------------------------

TEST(Install, TheFrameworkFindsTheStringsAndTheTables) {
    // Installing sets the framework's string resolver and resource table, which are global to the
    // process; the checks below go through the framework's own functions to show that both are
    // reached.
    InstallResources();
    EXPECT_EQ(AfxLoadString(57344), "tolvan");
    EXPECT_EQ(AfxLoadString(306), "编辑");
    EXPECT_EQ(AfxLoadString(57616), "打开此文档");
    ASSERT_NE(AfxGetResources(), nullptr);
    EXPECT_NE(AfxGetResources()->FindMenu(128), nullptr);
    EXPECT_NE(AfxGetResources()->FindMenu(119), nullptr);
    EXPECT_NE(AfxGetResources()->FindAccelerators(128), nullptr);
    EXPECT_NE(AfxGetResources()->FindToolbar(129), nullptr);
    InstallResources(); // a second call changes nothing
    // Compares addresses: after the second call the framework must still point to the one shared
    // table and not to a copy.
    EXPECT_EQ(AfxGetResources(), &GetResourceTable());
    // Takes both hooks out again, so that tests run later in this process do not depend on this
    // one having run.
    AfxSetStringResolver(nullptr);
    AfxSetResources(nullptr);
}

// ---- the About box --------------------------------------------------------------------------

TEST(AboutBox, TheTemplateHasItsCaptionSizeStyleAndFont) {
    const DialogTemplate* dlg = FindDialogTemplate(100);
    ASSERT_NE(dlg, nullptr);
    // The lookup by id and the direct accessor must give the same object, so the values checked
    // below hold for both.
    EXPECT_EQ(dlg, &AboutDialogTemplate());
    EXPECT_EQ(dlg->caption, "关于 tolvan");
    EXPECT_EQ(dlg->x, 0);
    EXPECT_EQ(dlg->y, 0);
    EXPECT_EQ(dlg->cx, 170);
    EXPECT_EQ(dlg->cy, 62);
    EXPECT_EQ(dlg->style, 0x80C800C8u);
    EXPECT_EQ(dlg->exStyle, 0u);
    EXPECT_EQ(dlg->fontName, "MS Shell Dlg");
    EXPECT_EQ(dlg->pointSize, 9);
    EXPECT_EQ(dlg->weight, 400);
    EXPECT_FALSE(dlg->italic);
    EXPECT_EQ(dlg->charset, 1);
    EXPECT_EQ(FindDialogTemplate(101), nullptr);
}

TEST(AboutBox, TheFourControlsInTabOrder) {
    struct ControlCase {
        DialogControlKind kind;
        int id;
        const char* text;
        int x, y, cx, cy;
        // The position in the array is the tab order, so the loop compares by index. A null text
        // marks the notice, whose wording is checked separately after the loop.
        UINT style;
    };
    const ControlCase expected[] = {
        {DialogControlKind::StaticIcon, -1, "", 14, 14, 20, 20, 0x50000003},
        {DialogControlKind::StaticText, -1, "tolvan，1.1 版", 42, 14, 114, 8, 0x50020080},
        {DialogControlKind::StaticText, -1, nullptr, 42, 26, 114, 8, 0x50020000},
        {DialogControlKind::PushButton, 1, "确定", 113, 41, 50, 14, 0x50030001},
    };
    const DialogTemplate& dlg = AboutDialogTemplate();
    ASSERT_EQ(dlg.controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const DialogControl& c = dlg.controls[i];
        const ControlCase& e = expected[i];
        EXPECT_EQ(c.kind, e.kind) << i;
        EXPECT_EQ(c.id, e.id) << i;
        // The null entry must not reach the comparison: comparing a string with a null character
        // pointer is undefined.
        if (e.text) {
            EXPECT_EQ(c.text, e.text) << i;
        }
        EXPECT_EQ(c.x, e.x) << i;
        EXPECT_EQ(c.y, e.y) << i;
        EXPECT_EQ(c.cx, e.cx) << i;
        EXPECT_EQ(c.cy, e.cy) << i;
        EXPECT_EQ(c.style, e.style) << i;
    }
    // The icon control has no text; it names its picture by id, the same 128 under which the
    // application icon is found.
    EXPECT_EQ(dlg.controls[0].iconId, 128u);
    // The notice is one line that names the year.
    const std::string& notice = dlg.controls[2].text;
    EXPECT_EQ(notice.find('\n'), std::string::npos);
    EXPECT_NE(notice.find("20"), std::string::npos) << notice;
}

TEST(AboutBox, DialogUnitsScaleWithTheFontsCharacterSize) {
    // With a 6 by 13 pixel average character, 4 horizontal units are 6 pixels and 8 vertical
    // units 13 pixels.
    EXPECT_EQ(DialogUnitsToPixels(0, 0, 170, 62, 6, 13), (CRect{0, 0, 255, 101}));
    // Position and size are scaled and rounded separately, and the far edges are their sums. The
    // top is 41 * 13 / 8 = 66.6, so 67; the height is 14 * 13 / 8 = 22.75, so 23; the bottom is
    // 90. Scaling the bottom edge directly, 55 * 13 / 8 = 89.4, would give 89. The left, 113 * 6 /
    // 4 = 169.5, shows that halves round up.
    EXPECT_EQ(DialogUnitsToPixels(113, 41, 50, 14, 6, 13), (CRect{170, 67, 245, 90}));
    // An 8 by 16 character makes a unit 2 pixels both ways, so nothing is rounded: left 8, top 16,
    // and the same again for the size.
    EXPECT_EQ(DialogUnitsToPixels(4, 8, 4, 8, 8, 16), (CRect{8, 16, 16, 32}));
}

// ---- version block and manifest -------------------------------------------------------------

TEST(Version, FixedPartStringBlockAndTranslation) {
    const VersionInfo& v = GetVersionInfo();
    const std::array<std::uint16_t, 4> version{1, 1, 0, 1};
    EXPECT_EQ(v.fileVersion, version);
    EXPECT_EQ(v.productVersion, version);
    EXPECT_EQ(v.fileFlagsMask, 0x3Fu);
    EXPECT_EQ(v.fileFlags, 0u);
    EXPECT_EQ(v.fileOS, 0x40004u);
    EXPECT_EQ(v.fileType, 1u);
    EXPECT_EQ(v.fileSubtype, 0u);
    // The block's name is the language and the code page in hex: 0804, then 04b0, which is 1200.
    // It has to agree with the two fields checked at the end of this test.
    EXPECT_EQ(v.blockName, "080404b0");
    EXPECT_EQ(v.String("FileDescription"), "tolvan");
    EXPECT_EQ(v.String("InternalName"), "tolvan.exe");
    EXPECT_EQ(v.String("OriginalFilename"), "tolvan.exe");
    EXPECT_EQ(v.String("FileVersion"), "1.1.0.1");
    EXPECT_EQ(v.String("ProductVersion"), "1.1.0.1");
    // An unknown key gives an empty string, so an expected value of "" could not tell a missing
    // key from an empty one.
    EXPECT_EQ(v.String("NoSuchKey"), "");
    EXPECT_EQ(VersionString(v.fileVersion), "1.1.0.1");
    EXPECT_EQ(v.language, 0x0804);
    EXPECT_EQ(v.codePage, 1200);
}

// ---- files ----------------------------------------------------------------------------------

std::string ReadWhole(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, which the caller has to check for.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Files, TheBuiltInImagesAreTheCommittedFiles) {
    const std::vector<std::string_view> names = ResourceFileNames();
    EXPECT_EQ(names.size(), 10u);
    for (std::string_view name : names) {
        const std::string onDisk = ReadWhole(TOLVAN_RES_DIR "/" + std::string(name));
        const std::span<const std::uint8_t> built = ResourceFileBytes(name);
        // Rules out an unreadable file first, as its empty text would otherwise match an image
        // that was built in empty.
        ASSERT_FALSE(onDisk.empty()) << name;
        // The sizes must agree before std::equal runs, because it takes its length from the
        // built-in bytes alone and would read past the end of a shorter file.
        ASSERT_EQ(built.size(), onDisk.size()) << name;
        EXPECT_TRUE(std::equal(built.begin(), built.end(),
                               reinterpret_cast<const std::uint8_t*>(onDisk.data())))
            << name;
    }
    EXPECT_TRUE(ResourceFileBytes("nothing.bmp").empty());
    // Compares data pointers, not contents: a lookup by id has to lead to the very bytes that are
    // listed under the file name.
    EXPECT_EQ(ResourceToolbarBitmap(128).data(), ResourceFileBytes("toolbar128.bmp").data());
    EXPECT_EQ(ResourceToolbarBitmap(129).data(), ResourceFileBytes("toolbar129.bmp").data());
    EXPECT_TRUE(ResourceToolbarBitmap(130).empty());
    EXPECT_EQ(ResourceIcon(128).data(), ResourceFileBytes("tolvan.ico").data());
    EXPECT_EQ(ResourceIcon(130).data(), ResourceFileBytes("doc130.ico").data());
    EXPECT_TRUE(ResourceIcon(129).empty());
    for (int size : {16, 32, 48, 64, 128, 256})
        EXPECT_FALSE(ResourceAppIconPng(size).empty()) << size;
    // Sizes that are not held, one between two valid ones and one above the largest, give an empty
    // result and not the nearest picture.
    EXPECT_TRUE(ResourceAppIconPng(24).empty());
    EXPECT_TRUE(ResourceAppIconPng(512).empty());
}

TEST(Files, TheDesktopEntryStartsTheEditorWithItsIcon) {
    std::ifstream in(TOLVAN_RES_DIR "/tolvan.desktop");
    ASSERT_TRUE(in);
    std::string line;
    // The group header has to be the first line, so a comment or blank line placed above it fails
    // the test.
    std::getline(in, line);
    EXPECT_EQ(line, "[Desktop Entry]");
    std::map<std::string, std::string> keys;
    while (std::getline(in, line)) {
        // Splits at the first equals sign, so a value may contain more of them. Lines without one
        // are passed over, and a key that occurs twice keeps its last value.
        const auto eq = line.find('=');
        if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "tolvan");
    // Looking up a missing key in the map creates it with an empty value, so this check fails for
    // an absent key as well as for an empty one.
    EXPECT_FALSE(keys["Name[zh_CN]"].empty());
    EXPECT_FALSE(keys["Comment"].empty());
    // In a desktop entry, %f stands for a single file, so the editor is started with at most one
    // path.
    EXPECT_EQ(keys["Exec"], "tolvan %f");
    EXPECT_EQ(keys["Icon"], "tolvan");
    EXPECT_EQ(keys["Categories"], "Development;Electronics;");
    // No file type is bound to the editor.
    EXPECT_EQ(keys.count("MimeType"), 0u);
}

} // namespace

/*
 * Builds the program's string table at compile time and its menus, accelerators and toolbars on
 * first use, then hands both to the framework. Strings come from two sources, the list here and
 * the command rows, merged into one array sorted by id so that lookups can search it by halves.
 * Menus take their shortcut texts from the same rows as the accelerator table, so the two agree.
 * InstallResources passes the framework a lookup function and a pointer to the one static table;
 * prompts and tooltips are cut from the looked-up string on each call.
 */
#include "res/resources.h"

#include "platform/core/command_ids.h"
#include "platform/core/services.h"
#include "res/commands.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct StringEntry {
    UINT id;
    std::string_view text;
};

// The strings that are no command's; the commands' own come from their rows (res/commands.h).
constexpr std::array kOtherStrings{
    StringEntry{IDP_OLE_INIT_FAILED, "OLE 初始化失败。请确保 OLE 库是正确的版本。"},
    StringEntry{IDS_STATUS_PANE1, "窗格 1"},
    StringEntry{IDS_STATUS_PANE2, "窗格 2"},
    StringEntry{IDS_TOOLBAR_STANDARD, "标准"},
    StringEntry{IDS_TOOLBAR_CUSTOMIZE, "自定义..."},
    StringEntry{IDR_MAINFRAME, "tolvan\n\ntolvan\n\n\ntolvan.Document\ntolvan.Document"},
    StringEntry{IDS_EDIT_MENU, "编辑"},
    StringEntry{AFX_IDS_APP_TITLE, "tolvan"},
    StringEntry{AFX_IDS_IDLEMESSAGE, "就绪"},
    StringEntry{ID_INDICATOR_EXT, "EXT"},
    StringEntry{ID_INDICATOR_CAPS, "CAP"},
    StringEntry{ID_INDICATOR_NUM, "NUM"},
    StringEntry{ID_INDICATOR_SCRL, "SCRL"},
    StringEntry{ID_INDICATOR_OVR, "OVR"},
    StringEntry{ID_INDICATOR_REC, "REC"},
    StringEntry{AFX_IDS_SCSIZE, "更改窗口大小"},
    StringEntry{AFX_IDS_SCMOVE, "更改窗口位置"},
    StringEntry{AFX_IDS_SCMINIMIZE, "将窗口缩小成图标"},
    StringEntry{AFX_IDS_SCMAXIMIZE, "将窗口放大到最大尺寸"},
    StringEntry{AFX_IDS_SCNEXTWINDOW, "切换到下一个文档窗口"},
    StringEntry{AFX_IDS_SCPREVWINDOW, "切换到上一个文档窗口"},
    StringEntry{AFX_IDS_SCCLOSE, "关闭活动窗口并提示保存文档"},
    StringEntry{AFX_IDS_SCRESTORE, "将窗口恢复到正常大小"},
    StringEntry{AFX_IDS_SCTASKLIST, "激活任务列表"},
    StringEntry{AFX_IDS_PREVIEW_CLOSE, "关闭打印预览模式\n取消预览"},
};

// Gives the exact array size for kStrings, so it must skip the same rows as the fill loop there. A
// larger count would leave blank entries with id 0 at the front after sorting.
constexpr std::size_t CommandStringCount() {
    std::size_t n = 0;
    for (const CommandRow& row : kCommandRows)
        n += row.strings != nullptr;
    return n;
}

// The string table: the other strings and every command row's, sorted by id (LoadResourceString
// searches it by halves).
constexpr auto kStrings = [] {
    std::array<StringEntry, kOtherStrings.size() + CommandStringCount()> all{};
    std::size_t n = 0;
    for (const StringEntry& e : kOtherStrings)
        all[n++] = e;
    // The null test is needed: a string_view cannot be built from a null pointer, and
    // ID_VIEW_TOOLBAR has no string.
    for (const CommandRow& row : kCommandRows)
        if (row.strings) all[n++] = StringEntry{row.id, row.strings};
    std::sort(all.begin(), all.end(),
              [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
    return all;
}();

// The array is already sorted, so only equal neighbours can fail this: an id used twice in one
// source or present in both.
constexpr bool SortedById() {
    for (std::size_t i = 1; i < kStrings.size(); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    return true;
}
static_assert(SortedById(), "a string id is given twice");

// Has no "\n", so these ids have a prompt but an empty tooltip.
constexpr std::string_view kRecentFilePrompt = "打开此文档";

// Both ends belong to the range. No entry of kStrings may lie inside it: LoadResourceString
// answers these ids before it searches, and ResourceStringIds would list such an id twice.
bool IsRecentFileId(UINT id) {
    return id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST;
}

// A menu item: its text, then the command's first key when it has one ("\tCtrl+N").
MenuItem Item(std::string text, UINT id, bool grayed = false) {
    MenuItem item;
    // ID_FILE_NEW turns "新建(&N)" into "新建(&N)\tCtrl+N". An id without a row, such as the
    // recent-file placeholder's, gets an empty shortcut and therefore no tab.
    if (const std::string keys = CommandShortcutText(id); !keys.empty()) text += "\t" + keys;
    item.text = std::move(text);
    item.id = id;
    item.grayed = grayed;
    return item;
}

MenuItem Separator() {
    MenuItem item;
    item.separator = true;
    return item;
}

MenuItem Popup(std::string text, std::vector<MenuItem> children) {
    MenuItem item;
    item.text = std::move(text);
    item.children = std::move(children);
    return item;
}

// The letter after "&" is the item's mnemonic; keep it unique within a popup when adding an item.
MenuResource MakeMainMenu() {
    MenuResource menu;
    menu.id = IDR_MAINFRAME;
    menu.items = {
        Popup("文件(&F)",
              {
                  Item("新建(&N)", ID_FILE_NEW),
                  Item("打开(&O)...", ID_FILE_OPEN),
                  Item("保存(&S)", ID_FILE_SAVE),
                  Item("另存为(&A)...", ID_FILE_SAVE_AS),
                  Separator(),
                  Item("打印(&P)...", ID_FILE_PRINT),
                  Item("打印预览(&V)", ID_FILE_PRINT_PREVIEW),
                  Item("打印设置(&R)...", ID_FILE_PRINT_SETUP),
                  Separator(),
                  // Stands in for the recent-file list until it holds an entry.
                  Item("最近的文件", ID_FILE_MRU_FILE1, true),
                  Separator(),
                  Item("退出(&X)", ID_APP_EXIT),
              }),
        Popup("编辑(&E)",
              {
                  Item("撤消(&U)", ID_EDIT_UNDO),
                  Separator(),
                  // The main menu keeps the Cut wording; the command fills with 0xFF.
                  Item("剪切(&T)", ID_EDIT_CUT),
                  Item("复制(&C)", ID_EDIT_COPY),
                  Item("粘贴(&P)", ID_EDIT_PASTE),
              }),
        Popup("视图(&V)",
              {
                  // The frame replaces the placeholder by the list of its bars.
                  Popup("工具栏和停靠窗口(&T)", {Item("<占位符>", ID_VIEW_TOOLBAR)}),
                  Item("状态栏(&S)", ID_VIEW_STATUS_BAR),
              }),
        Popup("帮助(&H)",
              {
                  Item("关于 tolvan(&A)...", ID_APP_ABOUT),
              }),
    };
    return menu;
}

// The commands sit one level down, as children of the single top entry. ID_EDIT_CUT is worded
// differently here than in the main menu, but runs the same command and shows the same shortcut.
MenuResource MakePopupMenu() {
    MenuResource menu;
    menu.id = IDR_POPUP_EDIT_MENU;
    menu.items = {
        Popup("编辑",
              {
                  Item("填充FF(&T)", ID_EDIT_CUT),
                  Item("复制(&C)", ID_EDIT_COPY),
                  Item("粘贴(&P)", ID_EDIT_PASTE),
              }),
    };
    return menu;
}

// Both toolbars get the same size and buttons and differ only in id, so a change to the command
// rows reaches both.
ToolbarResource MakeToolbar(UINT id) {
    ToolbarResource toolbar;
    toolbar.id = id;
    toolbar.buttonWidth = 16;
    toolbar.buttonHeight = 15;
    toolbar.buttons = CommandToolbarButtons();
    return toolbar;
}

// Owns every resource by value and returns pointers to its own members, so those pointers are
// valid only while the table lives. Nothing changes after construction. Menus, accelerators and
// toolbars are looked up separately, which lets id 128 name one of each; an unknown id gives
// nullptr.
class ResourceTable final : public IResourceTable {
  public:
    ResourceTable()
        : m_mainMenu(MakeMainMenu()), m_popupMenu(MakePopupMenu()),
          m_accelerators(CommandAccelerators(IDR_MAINFRAME)),
          m_toolbar16(MakeToolbar(IDR_MAINFRAME)), m_toolbar24(MakeToolbar(IDR_MAINFRAME_256)) {}

    const MenuResource* FindMenu(UINT id) const override {
        if (id == m_mainMenu.id) return &m_mainMenu;
        if (id == m_popupMenu.id) return &m_popupMenu;
        return nullptr;
    }
    const AcceleratorTable* FindAccelerators(UINT id) const override {
        return id == m_accelerators.id ? &m_accelerators : nullptr;
    }
    const ToolbarResource* FindToolbar(UINT id) const override {
        if (id == m_toolbar16.id) return &m_toolbar16;
        if (id == m_toolbar24.id) return &m_toolbar24;
        return nullptr;
    }

  private:
    MenuResource m_mainMenu;
    MenuResource m_popupMenu;
    AcceleratorTable m_accelerators;
    ToolbarResource m_toolbar16;
    ToolbarResource m_toolbar24;
};

} // namespace

std::string LoadResourceString(UINT id) {
    if (IsRecentFileId(id)) return std::string(kRecentFilePrompt);
    const auto it = std::lower_bound(kStrings.begin(), kStrings.end(), id,
                                     [](const StringEntry& e, UINT key) { return e.id < key; });
    // The search stops at the first id not below the one asked for, so equality must still be
    // checked: 126 has no entry and stops at a later one, which gives an empty string.
    if (it == kStrings.end() || it->id != id) return {};
    return std::string(it->text);
}

std::vector<UINT> ResourceStringIds() {
    std::vector<UINT> ids;
    ids.reserve(kStrings.size() + (ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1));
    for (const StringEntry& e : kStrings)
        ids.push_back(e.id);
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id)
        ids.push_back(id);
    // The recent-file ids were appended last but belong between the file and edit commands, so the
    // list has to be sorted again.
    std::sort(ids.begin(), ids.end());
    return ids;
}

const IResourceTable& GetResourceTable() {
    // Built on the first call and kept until the program ends, so the address given to the
    // framework stays valid and is the same on every call.
    static const ResourceTable table;
    return table;
}

void InstallResources() {
    AfxSetStringResolver(&LoadResourceString);
    AfxSetResources(&GetResourceTable());
}

std::string CommandPrompt(UINT id) {
    const std::string text = LoadResourceString(id);
    // Without a "\n", find returns npos and substr keeps the whole text, as for the recent-file
    // prompt.
    return text.substr(0, text.find('\n'));
}

std::string CommandTooltip(UINT id) {
    const std::string text = LoadResourceString(id);
    const auto nl = text.find('\n');
    // The npos case needs its own branch: npos + 1 wraps to 0 and would return the whole prompt as
    // the tooltip.
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
}

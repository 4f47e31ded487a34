/*
 * Holds the program's texts, menus, shortcut keys and toolbar layouts and answers lookups for them
 * by id. Texts sit in a constant sorted array that LoadResourceString searches; the prompt and
 * tooltip functions split what it returns. The other resources are built by the Make functions
 * when GetResourceTable is first called, and stay unchanged in one static ResourceTable.
 * InstallResources passes the string function and that table to the framework, which knows none of
 * these resources before that call.
 */
#include "res/resources.h"

#include "platform/core/command_ids.h"
#include "platform/core/services.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The text is a view of a string literal, so it needs no storage of its own and stays valid for
// the whole run.
struct StringEntry {
    UINT id;
    std::string_view text;
};

// Kept sorted by id: LoadResourceString searches it by halves.
constexpr std::array kStrings{
    StringEntry{IDP_OLE_INIT_FAILED, "OLE 初始化失败。请确保 OLE 库是正确的版本。"},
    StringEntry{IDS_STATUS_PANE1, "窗格 1"},
    StringEntry{IDS_STATUS_PANE2, "窗格 2"},
    StringEntry{IDS_TOOLBAR_STANDARD, "标准"},
    StringEntry{IDS_TOOLBAR_CUSTOMIZE, "自定义..."},
    StringEntry{IDR_MAINFRAME, "tolvan\n\ntolvan\n\n\ntolvan.Document\ntolvan.Document"},
    StringEntry{IDS_EDIT_MENU, "编辑"},
    StringEntry{AFX_IDS_APP_TITLE, "tolvan"},
    StringEntry{AFX_IDS_IDLEMESSAGE, "就绪"},
    StringEntry{ID_FILE_NEW, "创建新文档\n新建"},
    StringEntry{ID_FILE_OPEN, "打开现有文档\n打开"},
    StringEntry{ID_FILE_CLOSE, "关闭活动文档\n关闭"},
    StringEntry{ID_FILE_SAVE, "保存活动文档\n保存"},
    StringEntry{ID_FILE_SAVE_AS, "用新名称保存活动文档\n另存为"},
    StringEntry{ID_FILE_PAGE_SETUP, "更改打印选项\n页面设置"},
    StringEntry{ID_FILE_PRINT_SETUP, "更改打印机选项和打印选项\n打印设置"},
    StringEntry{ID_FILE_PRINT, "打印活动文档\n打印"},
    StringEntry{ID_FILE_PRINT_DIRECT, "使用当前选项打印活动文档\n快速打印"},
    StringEntry{ID_FILE_PRINT_PREVIEW, "显示整页\n打印预览"},
    // 57616 to 57631, the recent-file entries, share one prompt: see LoadResourceString.
    StringEntry{ID_EDIT_CLEAR, "清除所选内容\n清除"},
    StringEntry{ID_EDIT_CLEAR_ALL, "清除全部内容\n全部清除"},
    StringEntry{ID_EDIT_COPY, "复制所选内容，将其放入剪贴板\n复制"},
    // The platform's Cut id runs the fill command here; its texts say so.
    StringEntry{ID_EDIT_CUT, "填充FF\n填充FF"},
    StringEntry{ID_EDIT_FIND, "查找指定的文本\n查找"},
    StringEntry{ID_EDIT_PASTE, "插入剪贴板内容\n粘贴"},
    StringEntry{ID_EDIT_REPEAT, "重复上一操作\n重复"},
    StringEntry{ID_EDIT_REPLACE, "用其他文本替换特定的文本\n替换"},
    StringEntry{ID_EDIT_SELECT_ALL, "选定整个文档\n全选"},
    StringEntry{ID_EDIT_UNDO, "撤消上一操作\n撤消"},
    StringEntry{ID_EDIT_REDO, "重做上次撤消的操作\n重做"},
    StringEntry{ID_WINDOW_SPLIT, "将活动窗口拆分为多个窗格\n拆分"},
    StringEntry{ID_APP_ABOUT, "显示程序信息、版本号和版权信息\n关于"},
    StringEntry{ID_APP_EXIT, "退出应用程序；提示保存文档\n退出"},
    StringEntry{ID_NEXT_PANE, "切换到下一个窗格\n下一窗格"},
    StringEntry{ID_PREV_PANE, "切换回上一个窗格\n上一窗格"},
    StringEntry{ID_INDICATOR_EXT, "EXT"},
    StringEntry{ID_INDICATOR_CAPS, "CAP"},
    StringEntry{ID_INDICATOR_NUM, "NUM"},
    StringEntry{ID_INDICATOR_SCRL, "SCRL"},
    StringEntry{ID_INDICATOR_OVR, "OVR"},
    StringEntry{ID_INDICATOR_REC, "REC"},
    StringEntry{ID_VIEW_STATUS_BAR, "显示或隐藏状态栏\n切换状态栏"},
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

// Checked while compiling. The test is >=, so a repeated id fails as well as a wrong order: 122
// followed by 122 or by 100 stops the build. Without this, the binary search could miss entries
// that are in the table.
constexpr bool SortedById() {
    for (std::size_t i = 1; i < kStrings.size(); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    return true;
}
static_assert(SortedById(), "the string table must stay sorted by id");

constexpr std::string_view kRecentFilePrompt = "打开此文档";

// Both ends belong to the range, so 57616 and 57631 are recent-file ids and 57632 is not.
bool IsRecentFileId(UINT id) {
    return id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST;
}

// In the text, & marks the mnemonic letter and \t sets off the shortcut shown beside the label.
// That shortcut is only wording: the key itself is bound in MakeAccelerators, so a change to one
// needs the same change in the other.
MenuItem Item(std::string text, UINT id, bool grayed = false) {
    MenuItem item;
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

// A popup gets no command id here; what sets it apart from a plain item is its list of children,
// which may hold popups in turn, as the toolbar entry of the view menu does.
MenuItem Popup(std::string text, std::vector<MenuItem> children) {
    MenuItem item;
    item.text = std::move(text);
    item.children = std::move(children);
    return item;
}

MenuResource MakeMainMenu() {
    MenuResource menu;
    menu.id = IDR_MAINFRAME;
    menu.items = {
        Popup("文件(&F)",
              {
                  Item("新建(&N)\tCtrl+N", ID_FILE_NEW),
                  Item("打开(&O)...\tCtrl+O", ID_FILE_OPEN),
                  Item("保存(&S)\tCtrl+S", ID_FILE_SAVE),
                  Item("另存为(&A)...", ID_FILE_SAVE_AS),
                  Separator(),
                  Item("打印(&P)...\tCtrl+P", ID_FILE_PRINT),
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
                  Item("撤消(&U)\tCtrl+Z", ID_EDIT_UNDO),
                  Separator(),
                  // The main menu keeps the Cut wording; the command fills with 0xFF.
                  Item("剪切(&T)\tCtrl+X", ID_EDIT_CUT),
                  Item("复制(&C)\tCtrl+C", ID_EDIT_COPY),
                  Item("粘贴(&P)\tCtrl+V", ID_EDIT_PASTE),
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

// The commands sit one level down, under a single top entry, so whoever shows this menu has to
// take the children of items[0].
MenuResource MakePopupMenu() {
    MenuResource menu;
    menu.id = IDR_POPUP_EDIT_MENU;
    menu.items = {
        Popup("编辑",
              {
                  Item("填充FF(&T)\tCtrl+X", ID_EDIT_CUT),
                  Item("复制(&C)\tCtrl+C", ID_EDIT_COPY),
                  Item("粘贴(&P)\tCtrl+V", ID_EDIT_PASTE),
              }),
    };
    return menu;
}

// With FVIRTKEY the key is a virtual-key code, not a character. Letters must therefore be
// capitals: 'N' is the code of the N key, while 'n' would be that of the decimal key on the number
// pad. Undo, cut, copy and paste each have two entries, the second being the older Alt, Shift or
// Ctrl combination.
AcceleratorTable MakeAccelerators() {
    constexpr BYTE ctrl = FVIRTKEY | FCONTROL;
    constexpr BYTE shift = FVIRTKEY | FSHIFT;
    constexpr BYTE alt = FVIRTKEY | FALT;
    AcceleratorTable table;
    table.id = IDR_MAINFRAME;
    table.entries = {
        {ctrl, 'N', ID_FILE_NEW},        {ctrl, 'O', ID_FILE_OPEN},
        {ctrl, 'S', ID_FILE_SAVE},       {ctrl, 'P', ID_FILE_PRINT},
        {ctrl, 'Z', ID_EDIT_UNDO},       {ctrl, 'X', ID_EDIT_CUT},
        {ctrl, 'C', ID_EDIT_COPY},       {ctrl, 'V', ID_EDIT_PASTE},
        {alt, VK_BACK, ID_EDIT_UNDO},    {shift, VK_DELETE, ID_EDIT_CUT},
        {ctrl, VK_INSERT, ID_EDIT_COPY}, {shift, VK_INSERT, ID_EDIT_PASTE},
        {FVIRTKEY, VK_F6, ID_NEXT_PANE}, {shift, VK_F6, ID_PREV_PANE},
    };
    return table;
}

// Both toolbars get the same size and the same ten entries, eight commands and two separators;
// only the id differs. A button added here therefore appears in both layouts.
ToolbarResource MakeToolbar(UINT id) {
    ToolbarResource toolbar;
    toolbar.id = id;
    toolbar.buttonWidth = 16;
    toolbar.buttonHeight = 15;
    toolbar.buttons = {ID_FILE_NEW,  ID_FILE_OPEN,  ID_FILE_SAVE, ID_SEPARATOR,  ID_EDIT_CUT,
                       ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT};
    return toolbar;
}

// The finders return pointers into the members, or nullptr for an unknown id; the pointers hold as
// long as the table does. Each kind is searched on its own, which lets 128 name the main menu, the
// accelerators and a toolbar without a clash.
class ResourceTable final : public IResourceTable {
  public:
    ResourceTable()
        : m_mainMenu(MakeMainMenu()), m_popupMenu(MakePopupMenu()),
          m_accelerators(MakeAccelerators()), m_toolbar16(MakeToolbar(IDR_MAINFRAME)),
          m_toolbar24(MakeToolbar(IDR_MAINFRAME_256)) {}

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
    // Must come before the search, because the table has no entries for these ids and they would
    // come out empty.
    if (IsRecentFileId(id)) return std::string(kRecentFilePrompt);
    const auto it = std::lower_bound(kStrings.begin(), kStrings.end(), id,
                                     [](const StringEntry& e, UINT key) { return e.id < key; });
    // The search stops at the first id not below the one wanted, so a hit still has to be
    // confirmed. Id 101 stops at 122 and gives an empty string; an id above 61445 runs to the end,
    // which must be tested before it is read.
    if (it == kStrings.end() || it->id != id) return {};
    return std::string(it->text);
}

std::vector<UINT> ResourceStringIds() {
    std::vector<UINT> ids;
    // The last + 1 counts both ends of the recent-file range: 57631 - 57616 + 1 = 16 ids.
    ids.reserve(kStrings.size() + (ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1));
    for (const StringEntry& e : kStrings)
        ids.push_back(e.id);
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id)
        ids.push_back(id);
    // The recent-file ids were added at the end but belong between the print preview and the edit
    // commands, so the ascending order has to be restored.
    std::sort(ids.begin(), ids.end());
    return ids;
}

const IResourceTable& GetResourceTable() {
    // Built on the first call and kept to the end of the program, so the pointer given to the
    // framework stays valid.
    static const ResourceTable table;
    return table;
}

void InstallResources() {
    AfxSetStringResolver(&LoadResourceString);
    AfxSetResources(&GetResourceTable());
}

std::string CommandPrompt(UINT id) {
    const std::string text = LoadResourceString(id);
    // Without a "\n", find returns npos and substr takes the whole text, so "EXT" is its own
    // prompt. An unknown id gives an empty string.
    return text.substr(0, text.find('\n'));
}

std::string CommandTooltip(UINT id) {
    const std::string text = LoadResourceString(id);
    const auto nl = text.find('\n');
    // Needs its own test for npos: npos + 1 wraps to 0, and a text without a tooltip, such as
    // "EXT", would come back whole. Everything after the first "\n" is returned, later line breaks
    // included.
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
}

// Every command the resources speak of, declared once: its id, its status prompt and tooltip,
// its keys, its toolbar button and whether the menus always show it. The string table's
// command strings, accelerator table 128, toolbar layouts 128 and 129, the shortcut the menus
// show beside an item and the frame's basic commands are all derived from these rows
// (res/commands.cpp); a menu item names only its text and its command.
#pragma once

#include "platform/core/command_ids.h"
#include "platform/core/resources.h"
#include "platform/core/types.h"

#include <array>
#include <span>
#include <string>
#include <vector>

struct CommandKey {
    BYTE flags = 0; // FVIRTKEY with FCONTROL, FSHIFT, FALT; 0: no key
    UINT key = 0;   // the virtual key
    int entry = 0;  // its place in accelerator table 128, from 1
};

// A button of the toolbar: buttons of one group stand together, separators between groups.
struct CommandButton {
    int group = 0; // from 1; 0: no button
    int place = 0; // within the group, from 1
};

struct CommandRow {
    UINT id = 0;
    const char* strings = nullptr; // "prompt\ntooltip"; none for a command without a string
    CommandKey keys[2] = {};       // the first is the one the menus show
    CommandButton button = {};
    int basic = 0; // its place among the commands the menus always show, from 1; 0: not one
};

namespace command_rows {
inline constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
inline constexpr BYTE kShift = FVIRTKEY | FSHIFT;
inline constexpr BYTE kAlt = FVIRTKEY | FALT;

// clang-format off
// The rows, by ascending id. A new command is one row here, its id in
// platform/core/command_ids.h or res/resource_ids.h, its menu item (if any) in
// res/resources.cpp, and its handler.
inline constexpr std::array kCommandRows{
    //         id                     prompt\ntooltip                         keys                                          button  basic
    CommandRow{ID_FILE_NEW,           "创建新文档\n新建",                      {{kCtrl, 'N', 1}},                          {1, 1}, 1},
    CommandRow{ID_FILE_OPEN,          "打开现有文档\n打开",                    {{kCtrl, 'O', 2}},                          {1, 2}, 2},
    CommandRow{ID_FILE_CLOSE,         "关闭活动文档\n关闭"},
    CommandRow{ID_FILE_SAVE,          "保存活动文档\n保存",                    {{kCtrl, 'S', 3}},                          {1, 3}, 3},
    CommandRow{ID_FILE_SAVE_AS,       "用新名称保存活动文档\n另存为"},
    CommandRow{ID_FILE_PAGE_SETUP,    "更改打印选项\n页面设置"},
    CommandRow{ID_FILE_PRINT_SETUP,   "更改打印机选项和打印选项\n打印设置"},
    CommandRow{ID_FILE_PRINT,         "打印活动文档\n打印",                    {{kCtrl, 'P', 4}},                          {3, 1}, 4},
    CommandRow{ID_FILE_PRINT_DIRECT,  "使用当前选项打印活动文档\n快速打印"},
    CommandRow{ID_FILE_PRINT_PREVIEW, "显示整页\n打印预览"},
    // 57616 to 57631, the recent-file entries, share one prompt (LoadResourceString).
    CommandRow{ID_EDIT_CLEAR,         "清除所选内容\n清除"},
    CommandRow{ID_EDIT_CLEAR_ALL,     "清除全部内容\n全部清除"},
    CommandRow{ID_EDIT_COPY,          "复制所选内容，将其放入剪贴板\n复制",    {{kCtrl, 'C', 7}, {kCtrl, VK_INSERT, 11}},  {2, 2}},
    // The platform's Cut id runs the fill command here; its texts say so.
    CommandRow{ID_EDIT_CUT,           "填充FF\n填充FF",                        {{kCtrl, 'X', 6}, {kShift, VK_DELETE, 10}}, {2, 1}, 6},
    CommandRow{ID_EDIT_FIND,          "查找指定的文本\n查找"},
    CommandRow{ID_EDIT_PASTE,         "插入剪贴板内容\n粘贴",                  {{kCtrl, 'V', 8}, {kShift, VK_INSERT, 12}}, {2, 3}, 7},
    CommandRow{ID_EDIT_REPEAT,        "重复上一操作\n重复"},
    CommandRow{ID_EDIT_REPLACE,       "用其他文本替换特定的文本\n替换"},
    CommandRow{ID_EDIT_SELECT_ALL,    "选定整个文档\n全选"},
    CommandRow{ID_EDIT_UNDO,          "撤消上一操作\n撤消",                    {{kCtrl, 'Z', 5}, {kAlt, VK_BACK, 9}},      {},     8},
    CommandRow{ID_EDIT_REDO,          "重做上次撤消的操作\n重做"},
    CommandRow{ID_WINDOW_SPLIT,       "将活动窗口拆分为多个窗格\n拆分"},
    CommandRow{ID_APP_ABOUT,          "显示程序信息、版本号和版权信息\n关于",  {},                                            {3, 2}, 9},
    CommandRow{ID_APP_EXIT,           "退出应用程序；提示保存文档\n退出",      {},                                            {},     5},
    CommandRow{ID_NEXT_PANE,          "切换到下一个窗格\n下一窗格",            {{FVIRTKEY, VK_F6, 13}}},
    CommandRow{ID_PREV_PANE,          "切换回上一个窗格\n上一窗格",            {{kShift, VK_F6, 14}}},
    CommandRow{ID_VIEW_TOOLBAR,       nullptr,                                 {},                                            {},     11},
    CommandRow{ID_VIEW_STATUS_BAR,    "显示或隐藏状态栏\n切换状态栏",          {},                                            {},     10},
};
// clang-format on
} // namespace command_rows
using command_rows::kCommandRows;

// Accelerator table 128: every key of every row, in the order of their entries.
AcceleratorTable CommandAccelerators(UINT tableId);

// A toolbar layout: every button, group after group with a separator between groups.
std::vector<UINT> CommandToolbarButtons();

// The commands the menus always show, in their order.
std::vector<UINT> BasicCommands();

// The text of a command's first key as a menu shows it beside the item ("Ctrl+N"), or an
// empty string for a command without a key.
std::string CommandShortcutText(UINT id);

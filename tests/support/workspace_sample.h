// A workspace definition like the program's, for the benchmarks and fuzz targets, which are
// built without the resource library: the same toolbar, keys, menu and popup, with the
// command ids written out.
#pragma once

#include "platform/core/workspace/workspace.h"

#include <memory>
#include <utility>
#include <vector>

namespace workspace_sample {

// Sets only the text and the id, so `separator` and `children` keep the values a new MenuItem has.
// A tab in the text comes before the key's name, as in the popup's "\tCtrl+X".
inline MenuItem Item(const char* text, UINT id) {
    MenuItem item;
    item.text = text;
    item.id = id;
    return item;
}

inline MenuItem Separator() {
    MenuItem item;
    item.separator = true;
    return item;
}

// Takes the children by value and moves them in, so calls can be nested. No id is set: a popup
// opens its children and has no command of its own.
inline MenuItem Popup(const char* text, std::vector<MenuItem> children) {
    MenuItem item;
    item.text = text;
    item.children = std::move(children);
    return item;
}

// The program's own workspace, written out by hand: toolbar 129, accelerators 128, menu 128
// and popup 119.
inline std::shared_ptr<const workspace::WorkspaceDefinition> MakeDefinition() {
    workspace::WorkspaceDefinition def;
    def.standardToolbarTitle = "标准";
    def.standardButtons = {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664};
    constexpr BYTE ctrl = FVIRTKEY | FCONTROL;
    constexpr BYTE shift = FVIRTKEY | FSHIFT;
    // FVIRTKEY makes the second field a virtual-key code rather than a character. Several keys may
    // share a command: 57635 answers both Ctrl+X and Shift with key 0x2E.
    def.accelerators = {
        {ctrl, 'N', 57600},      {ctrl, 'O', 57601},   {ctrl, 'S', 57603},
        {ctrl, 'P', 57607},      {ctrl, 'Z', 57643},   {ctrl, 'X', 57635},
        {ctrl, 'C', 57634},      {ctrl, 'V', 57637},   {FVIRTKEY | FALT, 0x08, 57643},
        {shift, 0x2E, 57635},    {ctrl, 0x2D, 57634},  {shift, 0x2D, 57637},
        {FVIRTKEY, 0x75, 57680}, {shift, 0x75, 57681},
    };
    def.basicCommands = {57600, 57601, 57603, 57607, 57665, 57635,
                         57637, 57643, 57664, 59393, 59392};
    MenuResource popup;
    popup.id = 119;
    popup.items = {
        Popup("编辑", {Item("填充FF(&T)\tCtrl+X", 57635), Item("复制(&C)\tCtrl+C", 57634),
                       Item("粘贴(&P)\tCtrl+V", 57637)})};
    // The id is given twice, here and in `popup.id`, and the two must stay equal.
    def.contextMenus.push_back({"编辑", 119, popup});
    MenuResource menu;
    menu.id = 128;
    menu.items = {
        Popup("文件(&F)",
              {Item("新建", 57600), Item("打开", 57601), Item("保存", 57603), Item("另存为", 57604),
               Separator(), Item("打印", 57607), Item("打印预览", 57609), Item("打印设置", 57606),
               Separator(), Item("最近的文件", 57616), Separator(), Item("退出", 57665)}),
        Popup("编辑(&E)", {Item("撤消", 57643), Separator(), Item("剪切", 57635),
                           Item("复制", 57634), Item("粘贴", 57637)}),
        Popup("视图(&V)", {Popup("工具栏和停靠窗口(&T)", {Item("<占位符>", 59392)}),
                           Item("状态栏(&S)", 59393)}),
        Popup("帮助(&H)", {Item("关于 tolvan(&A)...", 57664)}),
    };
    // Needs `menu` complete and `def` not yet moved from: the menu is a local that goes to the
    // definition only through this pointer.
    def.CollectCommands({&menu});
    return std::make_shared<const workspace::WorkspaceDefinition>(std::move(def));
}

} // namespace workspace_sample

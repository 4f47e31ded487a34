// The framework's own interface texts, in one table: what the user reads in the framework's
// dialogs, menus and messages (the program's own texts live in res/). Plain UTF-8, no Qt, so
// that both layers use them; the Qt code turns them into QString with FromUtf8 (qt_text.h).
// A text cut in two by a name it quotes has a part before (…Open) and a part after (…Close).
#pragma once

namespace texts {

// Buttons shared by the message boxes and the framework's dialogs.
inline constexpr const char* kOk = "确定";
inline constexpr const char* kCancel = "取消";
inline constexpr const char* kAbort = "中止(&A)";
inline constexpr const char* kRetry = "重试(&R)";
inline constexpr const char* kIgnore = "忽略(&I)";
inline constexpr const char* kYes = "是(&Y)";
inline constexpr const char* kNo = "否(&N)";
inline constexpr const char* kClose = "关闭";
inline constexpr const char* kHelp = "帮助(&H)";
inline constexpr const char* kDeleteD = "删除(&D)";
inline constexpr const char* kResetR = "重置(&R)";

// Why a file could not be read or written, after the file's name in a message.
inline constexpr const char* kFileNotFound = "文件不存在";
inline constexpr const char* kFileNoPermission = "没有访问该文件的权限";
inline constexpr const char* kFileReadOnlyFileSystem = "文件位于只读文件系统上";
inline constexpr const char* kFileIsFolder = "这是一个文件夹，不是文件";
inline constexpr const char* kFileBusy = "文件正被其他程序使用";
inline constexpr const char* kFileNameTooLong = "文件名太长";
inline constexpr const char* kFilePathNotFolder = "路径中的某一部分不是文件夹";
inline constexpr const char* kFileTooManyLinks = "符号链接层数过多";
inline constexpr const char* kFileDiskFull = "磁盘空间不足";
inline constexpr const char* kFileTooLarge = "文件太大";
inline constexpr const char* kFileOutOfMemory = "内存不足";
inline constexpr const char* kFileNotRegular = "这不是普通文件";

// The application's report of a failed command.
inline constexpr const char* kCannotOpenFileOpen = "无法打开文件“";
inline constexpr const char* kCannotOpenFileReason = "”：";
inline constexpr const char* kCannotOpenFileClose = "。";
inline constexpr const char* kOperationFailed = "操作失败：";

// Printing and the print preview's bar.
inline constexpr const char* kCannotPrintToFileOpen = "无法打印到文件“";
inline constexpr const char* kCannotOpenPrinterOpen = "无法打开打印机“";
inline constexpr const char* kCannotLoadPrintingOpen = "无法加载打印模块“";
inline constexpr const char* kQuotedNameClose = "”。";
inline constexpr const char* kPreviewPrint = "打印(&P)...";
inline constexpr const char* kPreviewNextPage = "下一页(&N)";
inline constexpr const char* kPreviewPreviousPage = "上一页(&V)";
inline constexpr const char* kPreviewTwoPages = "两页(&T)";
inline constexpr const char* kPreviewOnePage = "一页(&O)";
inline constexpr const char* kPreviewZoomIn = "放大(&I)";
inline constexpr const char* kPreviewZoomOut = "缩小(&O)";
inline constexpr const char* kPreviewClose = "关闭(&C)";

// The bars: the menu bar's title, the toolbar's menu, a button's menu while customising.
inline constexpr const char* kMenuBarTitle = "菜单栏";
inline constexpr const char* kAddOrRemoveButtons = "添加或删除按钮(&A)";
inline constexpr const char* kResetToolbar = "重置工具栏(&R)";
inline constexpr const char* kBeginGroup = "开始一组(&G)";
inline constexpr const char* kButtonImage = "按钮图像(&I)";
inline constexpr const char* kDefaultImage = "默认图像(&D)";
inline constexpr const char* kUserImage = "用户图像 %1";
inline constexpr const char* kExpandMenu = "展开菜单 (Ctrl+↓)";

// The customisation dialog and what its pages share.
inline constexpr const char* kCustomizeTitle = "自定义";
inline constexpr const char* kCommandsPage = "命令";
inline constexpr const char* kToolbarsPage = "工具栏";
inline constexpr const char* kKeyboardPage = "键盘";
inline constexpr const char* kMenuPage = "菜单";
inline constexpr const char* kOptionsPage = "选项";
inline constexpr const char* kCustomizeHelp =
    "将命令从“命令”页拖到工具栏上即可添加按钮；按住 Alt 拖动按钮可在工具栏之间"
    "移动它，拖离工具栏即可删除它。";
inline constexpr const char* kAllCommands = "所有命令";
inline constexpr const char* kToolbarName = "工具栏名称(&T):";
inline constexpr const char* kPressShortcutHere = "在此按下快捷键";
inline constexpr const char* kDescription = "说明";
inline constexpr const char* kCommandsD = "命令(&D):";

// The commands page.
inline constexpr const char* kCommandsHint =
    "若要向工具栏添加命令，请选择类别，然后将命令从此对话框"
    "拖到工具栏上。";
inline constexpr const char* kCategoriesG = "类别(&G):";

// The toolbars page; a user toolbar's name is this prefix and its number when none is given.
inline constexpr const char* kToolbarsA = "工具栏(&A):";
inline constexpr const char* kNewToolbarButton = "新建(&N)...";
inline constexpr const char* kRenameToolbarButton = "重命名(&E)...";
inline constexpr const char* kUserToolbarCount = "用户定义的工具栏：%1 / %2";
inline constexpr const char* kTooManyToolbarsOpen = "无法新建工具栏：最多只能有 ";
inline constexpr const char* kTooManyToolbarsClose = " 个用户定义的工具栏。请先删除一个，再新建。";
inline constexpr const char* kUserToolbarNamePrefix = "自定义 ";
inline constexpr const char* kNewToolbarTitle = "新建工具栏";
inline constexpr const char* kRenameToolbarTitle = "重命名工具栏";
inline constexpr const char* kCannotMakeToolbarOpen = "无法新建工具栏“";
inline constexpr const char* kCannotUseNameOpen = "无法使用名称“";
inline constexpr const char* kAskDeleteToolbarOpen = "是否删除工具栏“";
inline constexpr const char* kAskDeleteToolbarClose = "”？";
inline constexpr const char* kAskEmptyToolbarClose = "”上的所有按钮？";
inline constexpr const char* kAskResetToolbarOpen = "是否将工具栏“";
inline constexpr const char* kAskResetToolbarClose = "”恢复为原来的按钮？";

// The keyboard page.
inline constexpr const char* kCategoriesC = "类别(&C):";
inline constexpr const char* kCurrentKeys = "当前键(&U):";
inline constexpr const char* kPressNewShortcut = "请按新快捷键(&N):";
inline constexpr const char* kAssign = "分配(&A)";
inline constexpr const char* kRemoveR = "删除(&R)";
inline constexpr const char* kResetAll = "全部重置(&S)";
inline constexpr const char* kAssignedTo = "当前分配给：%1";
inline constexpr const char* kAssignedToNone = "当前分配给：[未分配]";
inline constexpr const char* kCannotAssignKey = "无法将此键分配给该命令。";
inline constexpr const char* kAskResetAllKeys = "是否将所有快捷键恢复为默认设置？";

// The menu page.
inline constexpr const char* kFrameMenus = "应用程序框架菜单";
inline constexpr const char* kShowMenus = "显示菜单(&S):";
inline constexpr const char* kDefaultMenu = "默认菜单";
inline constexpr const char* kMenuBarResetNote =
    "菜单栏将停靠回窗口顶部，并显示程序原有的菜单项和快捷键。";
inline constexpr const char* kContextMenus = "上下文菜单";
inline constexpr const char* kChooseContextMenu = "选择上下文菜单(&L):";
inline constexpr const char* kResetE = "重置(&E)";
inline constexpr const char* kMenuItems = "菜单项(&I):";
inline constexpr const char* kMoveUp = "上移(&U)";
inline constexpr const char* kMoveDown = "下移(&W)";
inline constexpr const char* kAddSeparator = "添加分隔符(&P)";
inline constexpr const char* kCommandsM = "命令(&M):";
inline constexpr const char* kAddA = "添加(&A)";
inline constexpr const char* kContextMenuNote =
    "更改后的菜单以其名称保存，下次右击时即按新的样子显示。";
inline constexpr const char* kAskResetMenuBar = "是否将菜单栏恢复为默认设置？";
inline constexpr const char* kAskResetContextMenuOpen = "是否将上下文菜单“";
inline constexpr const char* kAskResetContextMenuClose = "”恢复为默认设置？";
inline constexpr const char* kSeparatorItem = "———— 分隔符 ————";

// The options page.
inline constexpr const char* kPersonalised = "个性化菜单和工具栏";
inline constexpr const char* kRecentlyUsedFirst = "菜单中先显示常用命令(&N)";
inline constexpr const char* kPersonalisedNote =
    "菜单打开时只显示基本命令和用过的命令；单击菜单底部的"
    "双箭头，或将指针在菜单上稍作停留，即可显示全部命令。";
inline constexpr const char* kResetUsage = "重置菜单和工具栏使用数据(&R)";
inline constexpr const char* kOther = "其他";
inline constexpr const char* kLargeIcons = "大图标(&L)";
inline constexpr const char* kShowTooltips = "在工具栏上显示屏幕提示(&T)";
inline constexpr const char* kShowKeysInTooltips = "在屏幕提示中显示快捷键(&H)";
inline constexpr const char* kTextLabels = "在按钮下显示文本标签(&X)";
inline constexpr const char* kMenuShadows = "菜单阴影(&M)";
inline constexpr const char* kMenuAnimation = "菜单动画(&A):";
inline constexpr const char* kAnimationNone = "无";
inline constexpr const char* kAnimationUnfold = "展开";
inline constexpr const char* kAnimationSlide = "滑动";
inline constexpr const char* kAnimationFade = "淡入淡出";
inline constexpr const char* kAskResetUsage =
    "这将删除本程序中用过的命令的记录，菜单恢复为只显示基本命令。"
    "您所做的其他自定义不受影响。是否继续？";

} // namespace texts

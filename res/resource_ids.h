// The program's own resource ids: menus, icons, toolbars, dialogs, strings and the commands
// that are not the framework's standard ones (those live in platform/core/command_ids.h).
#pragma once

#include "platform/core/command_ids.h"
#include "platform/core/types.h"

// Resource id 128 names the frame's menu bar, accelerator table, application icon, 16-colour
// toolbar and the document string all at once.
inline constexpr UINT IDR_MAINFRAME = 128;
// The toolbar with 24-bit images.
inline constexpr UINT IDR_MAINFRAME_256 = 129;
// The document picture icon.
inline constexpr UINT IDR_tolvanTYPE = 130;
// The editing popup menu shown on a right click. The view names the same menu IDR_POPUP_EDIT
// (view/tolvan_view.h); this header uses its own name so both can be included together.
inline constexpr UINT IDR_POPUP_EDIT_MENU = 119;

// The About box.
inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr int IDC_STATIC = -1;

// Strings of the program's own.
inline constexpr UINT IDP_OLE_INIT_FAILED = 100;
inline constexpr UINT IDS_STATUS_PANE1 = 122;
inline constexpr UINT IDS_STATUS_PANE2 = 123;
inline constexpr UINT IDS_TOOLBAR_STANDARD = 124;
inline constexpr UINT IDS_TOOLBAR_CUSTOMIZE = 125;
inline constexpr UINT IDS_EDIT_MENU = 306;

// The command behind every "customize" entry the bars offer.
inline constexpr UINT ID_VIEW_CUSTOMIZE = 126;

// Ids the customization dialog hands out to toolbars the user makes: at most ten.
inline constexpr UINT ID_USER_TOOLBAR_FIRST = 59432;
inline constexpr UINT ID_USER_TOOLBAR_LAST = 59441;

// Framework strings the program supplies texts for.
inline constexpr UINT AFX_IDS_APP_TITLE = 57344;
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
inline constexpr UINT AFX_IDS_SCSIZE = 61184;
inline constexpr UINT AFX_IDS_SCMOVE = 61185;
inline constexpr UINT AFX_IDS_SCMINIMIZE = 61186;
inline constexpr UINT AFX_IDS_SCMAXIMIZE = 61187;
inline constexpr UINT AFX_IDS_SCNEXTWINDOW = 61188;
inline constexpr UINT AFX_IDS_SCPREVWINDOW = 61189;
inline constexpr UINT AFX_IDS_SCCLOSE = 61190;
inline constexpr UINT AFX_IDS_SCRESTORE = 61202;
inline constexpr UINT AFX_IDS_SCTASKLIST = 61203;
inline constexpr UINT AFX_IDS_PREVIEW_CLOSE = 61445;

// The language every resource carries: Chinese (PRC).
inline constexpr UINT TOLVAN_RESOURCE_LANGUAGE = 2052;

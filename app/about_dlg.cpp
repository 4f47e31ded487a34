/*
 * Builds the About box from IDD_ABOUTBOX and the template AboutDialogTemplate() returns.
 */
#include "app/about_dlg.h"

#include "res/about_dialog.h"

CAboutDlg::CAboutDlg() : CDialogEx(IDD_ABOUTBOX, AboutDialogTemplate()) {}

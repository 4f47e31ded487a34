// The two file commands. The document keeps no file name: Save asks for one every time, and
// nothing marks the document modified, so closing never asks to save.
#include "doc/tolvan_doc.h"

#include "platform/core/app.h"
#include "platform/core/services.h"

#include <string>

namespace {

constexpr UINT kOpenFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                            OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
constexpr UINT kSaveFlags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
constexpr const char* kOpenFilter = "hex文件|*.hex||";
constexpr const char* kSaveFilter = "hex文件(*.hex)|*.hex|All Files (*.*)|*.*||";

} // namespace

void CtolvanDoc::OnFileOpen() {
    std::string path;
    int result;
    {
        CFileDialog dialog(TRUE, "hex", "*.hex", kOpenFlags, kOpenFilter, nullptr, 0, TRUE);
        result = dialog.DoModal();
        path = dialog.GetPathName();
    }
    if (result == IDOK) {
        // A file that cannot be opened raises out of here before anything has changed; the
        // framework shows why.
        if (LoadHexFile(path.c_str())) {
            if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
        } else {
            // The buffer now holds the rejected file's text: the old image is gone.
            DetachImage();
        }
    } else if (result != IDCANCEL) {
        AfxMessageBox("文件打开错误");
    }
}

void CtolvanDoc::OnFileSave() {
    std::string path;
    int result;
    {
        CFileDialog dialog(FALSE, "hex", nullptr, kSaveFlags, kSaveFilter, nullptr, 0, TRUE);
        result = dialog.DoModal();
        path = dialog.GetPathName();
    }
    if (result == IDOK) {
        // The user must know when the file on disk is not what the screen shows.
        if (!WriteHexFile(path.c_str())) AfxMessageBox("文件保存失败");
    } else if (result != IDCANCEL) {
        AfxMessageBox("文件保存失败");
    }
}

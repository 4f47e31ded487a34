#include "platform/qt/print/print_loader.h"

#include "platform/core/framework_texts.h"
#include "platform/core/services.h"
#include "platform/qt/print/print_module.h"
#include "platform/qt/qt_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <dlfcn.h>

namespace {

std::string& ModuleFolder() {
    static std::string folder;
    return folder;
}

} // namespace

QtPrintingService::QtPrintingService() = default;
QtPrintingService::~QtPrintingService() = default;

QtPrintingService* QtPrintingService::Current() {
    return dynamic_cast<QtPrintingService*>(CView::GetPrinting());
}

void QtPrintingService::SetModuleFolder(const std::string& folder) {
    ModuleFolder() = folder;
}

std::string QtPrintingService::ModulePath() {
    QString folder = QString::fromStdString(ModuleFolder());
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath())
                     .filePath(QStringLiteral(TOLVAN_PRINT_MODULE_FOLDER));
    return QDir::cleanPath(QDir(folder).filePath(QStringLiteral("print.so"))).toStdString();
}

IQtPrintModule* QtPrintingService::Module() {
    if (m_module) return m_module.get();
    const std::string path = ModulePath();
    // Every symbol bound now: a module that does not fit the program fails here, not in the
    // middle of a job. It stays loaded for the rest of the session, as Qt keeps what it
    // registered from it.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::string reason;
    if (handle) {
        if (auto entry = reinterpret_cast<PrintModuleEntry>(dlsym(handle, kPrintModuleEntry))) {
            m_module.reset(entry());
            return m_module.get();
        }
    }
    if (const char* error = dlerror()) reason = error;
    // A file that loaded but is not the module is let go, so the next try starts afresh.
    if (handle) dlclose(handle);
    AfxMessageBox(texts::kCannotLoadPrintingOpen + path + texts::kQuotedNameClose +
                  (reason.empty() ? std::string() : "\n" + reason));
    return nullptr;
}

bool QtPrintingService::PreparePrinting(CPrintInfo& info) {
    IQtPrintModule* module = Module();
    return module && module->PreparePrinting(info);
}

void QtPrintingService::RunPrintJob(CView& view, CPrintInfo& info) {
    if (IQtPrintModule* module = Module()) module->RunPrintJob(view, info);
}

void QtPrintingService::ShowPreview(CView& view) {
    if (m_presenter) {
        m_presenter(view);
        return;
    }
    if (IQtPrintModule* module = Module()) module->ShowPreview(view);
}

void QtPrintingService::ShowPrintSetup() {
    if (IQtPrintModule* module = Module()) module->ShowPrintSetup();
}

std::unique_ptr<QWidget> QtPrintingService::MakePreview(CView& view,
                                                        std::function<void()> onClose) {
    IQtPrintModule* module = Module();
    return module ? module->MakePreview(view, std::move(onClose)) : nullptr;
}

std::unique_ptr<IPrinting> QtMakePrinting() {
    return std::make_unique<QtPrintingService>();
}

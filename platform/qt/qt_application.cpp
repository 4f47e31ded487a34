#include "platform/qt/qt_application.h"

#include "platform/core/view.h"
#include "platform/qt/menu_accessible.h"
#include "platform/qt/qt_text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>

namespace {

// The threads the raster engine may split a large fill over (see the backend's constructor).
constexpr int kFillThreads = 2;

// The INI file of company and application in the user's configuration folder, where QSettings
// keeps the user's settings of that company and application.
QString SettingsPath(const std::string& company, const std::string& app) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + QLatin1Char('/') + FromUtf8(company) + QLatin1Char('/') + FromUtf8(app) +
           QStringLiteral(".ini");
}

// The program writes a few kilobytes of settings, a megabyte at the very most (the bar layout
// is bounded to that when read back). A file many times larger is not its settings file.
constexpr off_t kMaxSettingsBytes = off_t{16} << 20;

// Whether the settings file may be read and written: missing (it is made on saving), or a
// regular file of a size the program could have written, through a link or not. A pipe in its
// place would keep the window from ever showing, a device (a link to /dev/zero) would be read
// for ever and then replaced by a regular file when the workspace is saved, and QSettings reads
// a file whole before the window shows (a 3 GB one kept the window away, a 400 MB one
// cost 800 MB) and then writes over it: such a file is passed over and never written.
bool IsUsableSettingsFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return errno == ENOENT;
    if (S_ISLNK(st.st_mode) && ::stat(native.constData(), &st) != 0) return false;
    return S_ISREG(st.st_mode) && st.st_size <= kMaxSettingsBytes;
}

} // namespace

QtSettingsStore::QtSettingsStore(const std::string& company, const std::string& app)
    : m_path(SettingsPath(company, app)) {
    // A file of its own, named in full: QSettings would otherwise read company-wide and system
    // files beside it too, unchecked.
    if (IsUsableSettingsFile(m_path))
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
}

std::optional<std::string> QtSettingsStore::GetString(const std::string& key) {
    if (!m_settings) return std::nullopt;
    const QVariant value = m_settings->value(FromUtf8(key));
    if (!value.isValid()) return std::nullopt;
    // A text with commas can come back as a list from an INI file written by hand.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", ")).toStdString();
    // A value of another kind (a hand-written "@Rect(...)", a damaged "@Variant(...)") is no
    // text at all: read as one it would be empty, and an empty list is a setting of its own.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toString().toStdString();
}

void QtSettingsStore::SetString(const std::string& key, const std::string& value) {
    if (m_settings) m_settings->setValue(FromUtf8(key), FromUtf8(value));
}

void QtSettingsStore::Remove(const std::string& key) {
    if (m_settings) m_settings->remove(FromUtf8(key));
}

bool QtSettingsStore::IsWritable() {
    return m_settings && m_settings->isWritable() && IsUsableSettingsFile(m_path);
}

void QtSettingsStore::Sync() {
    // Looked at again: the file may have been swapped since the start.
    if (m_settings && IsUsableSettingsFile(m_path)) m_settings->sync();
}

QtApplicationBackend::QtApplicationBackend(int& argc, char** argv) : m_saved(AfxServices()) {
    // Under a file-size limit a write beyond it (a save, a print to a file, the settings) must
    // fail and say so; SIGXFSZ's default would end the editor with the user's edits.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!QApplication::instance()) m_ownApp = std::make_unique<QApplication>(argc, argv);
    m_warmUp.ApplicationCreated();
    // Qt's raster engine splits every fill of 96 or more spans into parts of 64 and hands them
    // to the global thread pool, which starts a thread per part up to one per core. The first
    // frame's horizontal scroll bar is the first such fill: it started a thread per core (15
    // on the machine measured) and waited for them, 2 ms of the first frame. Two threads share the
    // parts as well; the same parts are drawn, so not a pixel changes. Nothing of ours uses the
    // pool.
    QThreadPool::globalInstance()->setMaxThreadCount(kFillThreads);
    QGuiApplication::setApplicationName(QStringLiteral("tolvan"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvan"));

    // The program speaks Chinese; so do Qt's own dialogs and buttons.
    m_translator = std::make_unique<QTranslator>();
    if (m_translator->load(QStringLiteral("qtbase_zh_CN"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_translator.get());

    // Menu items named for screen readers by their words alone.
    InstallMenuItemAccessibility();

    Services& s = AfxServices();
    s.messageBoxes = &m_messageBoxes;
    s.fileDialogs = &m_fileDialogs;
    s.clipboard = &m_clipboard;
    s.popupMenus = &m_popupMenus;
    s.sysColor = &QtSysColor;
    m_printing = QtMakePrinting();
    CView::SetPrinting(m_printing.get());
    CWinApp::SetBackend(this);
}

QtApplicationBackend::~QtApplicationBackend() {
    if (CWinApp::Backend() == this) CWinApp::SetBackend(nullptr);
    AfxServices() = m_saved;
    CView::SetPrinting(nullptr);
    m_printing.reset();
    if (m_translator) QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_settings.clear();
    m_ownApp.reset();
}

int QtApplicationBackend::RunMessageLoop() {
    const int code = QApplication::exec();
    // The frame, its view and the document go as the loop ends, while the windows they
    // live in can still be taken down.
    if (CWinApp* app = AfxGetApp())
        if (CSingleDocTemplate* t = app->GetDocTemplate()) t->CloseAllDocuments();
    return code;
}

void QtApplicationBackend::Quit() {
    QCoreApplication::quit();
}

ISettingsStore* QtApplicationBackend::OpenSettings(const std::string& company,
                                                   const std::string& app) {
    m_settings.push_back(std::make_unique<QtSettingsStore>(company, app));
    AfxServices().settings = m_settings.back().get();
    return m_settings.back().get();
}

std::vector<std::string> QtApplicationBackend::Arguments() const {
    std::vector<std::string> args;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        args.push_back(all[i].toStdString());
    return args;
}

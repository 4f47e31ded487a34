#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

QString FromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

QtSettingsStore::QtSettingsStore(const std::string& company, const std::string& app)
    : m_settings(QSettings::IniFormat, QSettings::UserScope, FromUtf8(company), FromUtf8(app)) {}

std::optional<std::string> QtSettingsStore::GetString(const std::string& key) {
    const QVariant value = m_settings.value(FromUtf8(key));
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
    m_settings.setValue(FromUtf8(key), FromUtf8(value));
}

void QtSettingsStore::Remove(const std::string& key) {
    m_settings.remove(FromUtf8(key));
}

bool QtSettingsStore::IsWritable() {
    return m_settings.isWritable();
}

void QtSettingsStore::Sync() {
    m_settings.sync();
}

QtApplicationBackend::QtApplicationBackend(int& argc, char** argv) : m_saved(AfxServices()) {
    if (!QApplication::instance()) m_ownApp = std::make_unique<QApplication>(argc, argv);
    m_warmUp.ApplicationCreated();
    QGuiApplication::setApplicationName(QStringLiteral("tolvan"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvan"));

    // The program speaks Chinese; so do Qt's own dialogs and buttons.
    m_translator = std::make_unique<QTranslator>();
    if (m_translator->load(QStringLiteral("qtbase_zh_CN"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_translator.get());

    Services& s = AfxServices();
    s.messageBoxes = &m_messageBoxes;
    s.fileDialogs = &m_fileDialogs;
    s.clipboard = &m_clipboard;
    s.popupMenus = &m_popupMenus;
    s.sysColor = &QtSysColor;
    m_printing = std::make_unique<QtPrinting>();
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

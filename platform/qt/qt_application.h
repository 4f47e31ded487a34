// The application backend on QApplication: the message loop, the settings store and the
// installation of the Qt services for the framework.
#pragma once

#include "platform/core/app.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/startup_warm_up.h"

#include <QSettings>

#include <memory>
#include <string>
#include <vector>

class QApplication;
class QTranslator;

// Settings in an INI file in the user's configuration folder, one per company and
// application; "section/entry" keys become groups and keys. A file there that is not a regular
// file (a pipe, a link to a device) is neither read nor written: the store is then empty and
// keeps nothing.
class QtSettingsStore : public ISettingsStore {
  public:
    QtSettingsStore(const std::string& company, const std::string& app);
    std::optional<std::string> GetString(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;
    void Remove(const std::string& key) override;
    bool IsWritable() override;
    void Sync() override;
    QString FileName() const { return m_path; }

  private:
    QString m_path;
    std::unique_ptr<QSettings> m_settings; // none when the file is passed over
};

class QtApplicationBackend : public IApplicationBackend {
  public:
    // Makes the QApplication, or uses the one that exists; installs the services and makes
    // itself the framework's backend.
    QtApplicationBackend(int& argc, char** argv);
    ~QtApplicationBackend() override;
    QtApplicationBackend(const QtApplicationBackend&) = delete;
    QtApplicationBackend& operator=(const QtApplicationBackend&) = delete;

    bool OleInit() override { return m_oleWorks; }
    // There is no OLE here to fail; this lets the failure path be exercised.
    void SetOleWorks(bool works) { m_oleWorks = works; }
    int RunMessageLoop() override;
    void Quit() override;
    ISettingsStore* OpenSettings(const std::string& company, const std::string& app) override;

    // The program's own arguments, with Qt's options taken out.
    std::vector<std::string> Arguments() const;

  private:
    QtStartupWarmUp m_warmUp; // begins before the QApplication
    std::unique_ptr<QApplication> m_ownApp;
    std::unique_ptr<QTranslator> m_translator;
    std::vector<std::unique_ptr<QtSettingsStore>> m_settings; // every store handed out lives on
    QtMessageBoxes m_messageBoxes;
    QtFileDialogs m_fileDialogs;
    QtClipboard m_clipboard;
    QtPopupMenus m_popupMenus;
    std::unique_ptr<IPrinting> m_printing; // goes before the QApplication
    Services m_saved;
    bool m_oleWorks = true;
};

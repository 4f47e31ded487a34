/*
 * Carries out with Qt what the program asks of its platform: message boxes, file dialogs, the
 * clipboard, popup menus and system colours. Requests arrive as UTF-8 text, flags and command ids,
 * are turned into Qt objects, and the answers go back as the same kind of codes. Dialogs and menus
 * take their parent from QtDialogParent, which relies on the frame windows registered through
 * QtSetFrameWindow, and they block until the user is done. Clipboard calls work only after Open
 * has succeeded.
 */
#include "platform/qt/qt_services.h"
#include "platform/core/framework_texts.h"

#include "platform/core/app.h"
#include "platform/core/frame.h"
#include "platform/qt/grid_colours.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/x11_clipboard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

#include <map>

namespace {

// The QPointer turns null when Qt destroys the window, so a frame whose entry was not erased
// yields null rather than a dangling pointer.
std::map<const CWnd*, QPointer<QWidget>>& FrameWindows() {
    static std::map<const CWnd*, QPointer<QWidget>> windows;
    return windows;
}

bool MenuCommandEnabled(UINT id, const CWnd* owner) {
    // The owner's own handler decides first; a command it does not handle is as enabled as the
    // main window says, and enabled when there is no main window.
    if (owner && owner->HandlesCommand(id)) return true;
    if (CFrameWnd* frame = AfxGetMainWnd()) return frame->IsCommandEnabled(id);
    return true;
}

QString ButtonText(int result) {
    switch (result) {
    case IDOK:
        return FromUtf8(texts::kOk);
    case IDCANCEL:
        return FromUtf8(texts::kCancel);
    case IDABORT:
        return FromUtf8(texts::kAbort);
    case IDRETRY:
        return FromUtf8(texts::kRetry);
    case IDIGNORE:
        return FromUtf8(texts::kIgnore);
    case IDYES:
        return FromUtf8(texts::kYes);
    case IDNO:
        return FromUtf8(texts::kNo);
    default:
        return {};
    }
}

} // namespace

QWidget* QtDialogParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    // A hidden frame is passed over; with neither window the dialog has no parent.
    if (QWidget* w = QtFrameWindow(AfxGetMainWnd()); w && w->isVisible()) return w;
    return nullptr;
}

void QtSetFrameWindow(const CWnd* frame, QWidget* window) {
    if (window)
        FrameWindows()[frame] = window;
    else
        FrameWindows().erase(frame);
}

QWidget* QtFrameWindow(const CWnd* frame) {
    // A null frame goes straight to end(), the same as one that is not registered.
    const auto it = frame ? FrameWindows().find(frame) : FrameWindows().end();
    return it == FrameWindows().end() ? nullptr : it->second.data();
}

// ---- message boxes --------------------------------------------------------------------------

int QtMessageBoxes::Show(const std::string& text, UINT type, const std::string& caption) {
    QMessageBox box(QtDialogParent());
    box.setWindowTitle(FromUtf8(caption));
    box.setText(FromUtf8(text));
    // A box that names no icon gets the one its buttons suggest.
    UINT icon = type & 0xF0;
    // The low four bits name the buttons and the next four the icon: MB_YESNO | MB_ICONHAND is
    // 0x14, which splits into 0x04 and 0x10.
    const UINT buttons = type & 0x0F;
    if (icon == 0)
        icon = (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION
                                                                  : MB_ICONEXCLAMATION;
    switch (icon) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::Warning);
        break;
    }
    // Ties each Qt button to the result code the caller knows; the first entry of the list is also
    // the default button.
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (buttons) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        choices = {{QMessageBox::Abort, IDABORT},
                   {QMessageBox::Retry, IDRETRY},
                   {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        choices = {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const Choice& c : choices)
        set |= c.button;
    box.setStandardButtons(set);
    box.setDefaultButton(choices.front().button);
    // The buttons speak the program's language whatever translations the system has.
    for (const Choice& c : choices)
        if (QAbstractButton* b = box.button(c.button)) b->setText(ButtonText(c.result));
    box.exec();
    // A box closed with no button clicked yields NoButton here, which matches no choice and falls
    // through to the rules below.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
        if (c.button == clicked) return c.result;
    // Closed without a button: the way out is Cancel where there is one, else the only one.
    for (const Choice& c : choices)
        if (c.result == IDCANCEL) return IDCANCEL;
    // Several buttons without a Cancel still give IDCANCEL, so a Yes/No box can return a code it
    // shows no button for.
    return choices.size() == 1 ? choices.front().result : IDCANCEL;
}

// ---- file dialogs ---------------------------------------------------------------------------

QStringList QtNameFilters(const std::string& filter) {
    // Descriptions and patterns take turns, split at '|': "Text files (*.txt)|*.txt|All
    // files|*.*||" gives "Text files (*.txt)" and "All files (*)".
    QStringList parts = FromUtf8(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Steps by pairs; a last part without a partner is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts[i].trimmed();
        if (desc.isEmpty() && parts[i + 1].isEmpty()) break; // the closing "||"
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*"); // every file, dot or not
        }
        const QString joined = patterns.join(QLatin1Char(' '));
        // A description that already ends in its patterns is shown as it is.
        if (desc.endsWith(QLatin1Char(')')) && desc.contains(QLatin1Char('('))) {
            const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
            // Takes what lies between the last '(' and the final ')'. "Text (*.a;*.b)" has 14
            // characters with '(' at 5, so 14 - 5 - 2 = 7 are taken: "*.a;*.b", which becomes "*.a
            // *.b" and equals joined. Without this the patterns would be shown twice.
            QString shown = desc.mid(open + 1, desc.size() - open - 2);
            shown.replace(QLatin1Char(';'), QLatin1Char(' '));
            shown.replace(QLatin1String("*.*"), QLatin1String("*"));
            if (shown.simplified() == joined) {
                filters << desc.left(open) + QLatin1Char('(') + joined + QLatin1Char(')');
                continue;
            }
        }
        // Brackets that hold something else stay part of the description: "Data (old)" with *.dat
        // becomes "Data (old) (*.dat)".
        filters << (desc.isEmpty() ? joined
                                   : desc + QStringLiteral(" (") + joined + QLatin1Char(')'));
    }
    return filters;
}

void QtConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Saving under a new name must stay possible, whatever the flags say.
    dialog.setFileMode(request.open && (request.flags & OFN_FILEMUSTEXIST)
                           ? QFileDialog::ExistingFile
                           : QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    QString suffix = FromUtf8(request.defaultExt);
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // Opening never asks about overwriting; saving asks only when OFN_OVERWRITEPROMPT is set.
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     request.open || !(request.flags & OFN_OVERWRITEPROMPT));
    // A name with wildcards only says what to list, and the filters say that already.
    const QString name = FromUtf8(request.fileName);
    if (!name.isEmpty() && !name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        dialog.selectFile(name);
}

FileDialogResult QtFileDialogs::Run(const FileDialogRequest& request) {
    QFileDialog dialog(QtDialogParent());
    QtConfigureFileDialog(dialog, request);
    // Everything but an accepted dialog with a file in it comes back as IDCANCEL and an empty
    // name.
    if (dialog.exec() != QDialog::Accepted) return {IDCANCEL, {}};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {IDCANCEL, {}};
    return {IDOK, files.front().toStdString()};
}

// ---- clipboard ------------------------------------------------------------------------------

bool QtClipboard::Open() {
    // m_open works as a lock on this object: a second Open fails while it is set, and the other
    // calls refuse while it is not.
    if (m_open || !QGuiApplication::clipboard()) return false;
    m_open = true;
    return true;
}

bool QtClipboard::Empty() {
    if (!m_open) return false;
    QGuiApplication::clipboard()->clear();
    return true;
}

bool QtClipboard::SetText(std::string_view text) {
    if (!m_open) return false;
    // The length is passed along because a string_view need not end in a null character.
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}

std::optional<std::string> QtClipboard::GetText(std::size_t limit) {
    if (!m_open) return std::nullopt;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Qt hands over another program's clipboard only whole, however little of it is wanted: on
    // X11 the start is read from the server directly. The editor's own clipboard is at hand.
    if (limit != kWholeText && !clipboard->ownsClipboard() &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
        const x11_clipboard::Result start = x11_clipboard::ReadStart(nullptr, limit);
        if (start.outcome == x11_clipboard::Outcome::kText) return start.text;
        if (start.outcome == x11_clipboard::Outcome::kNoText) return std::nullopt;
        // Not offered as UTF-8, or no server reached ($DISPLAY, as Qt's own connection
        // unless -display named another): Qt reads it as it can.
    }
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    std::string text = data->text().toStdString();
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    // limit counts bytes of UTF-8, not characters, and applies after the text has been cut at its
    // first null character.
    if (text.size() > limit) text.resize(limit);
    return text;
}

// ---- popup menus ----------------------------------------------------------------------------

void QtBuildMenu(QMenu& menu, const std::vector<MenuItem>& items, const CWnd* owner) {
    // Submenus recurse with the same owner. Whether an item is enabled is worked out here, once,
    // before the menu is shown.
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = menu.addMenu(FromUtf8(item.text));
            sub->setEnabled(!item.grayed);
            QtBuildMenu(*sub, item.children, owner);
        } else {
            // Qt shows what follows a tab as the shortcut text at the right, as wanted.
            QAction* action = menu.addAction(FromUtf8(item.text));
            // The command id travels in the action's data, where Track reads it back.
            action->setData(item.id);
            action->setEnabled(!item.grayed && MenuCommandEnabled(item.id, owner));
        }
    }
}

const std::vector<MenuItem>& QtPopupItems(const MenuResource& menu) {
    // A resource whose only item is a popup is a wrapper: its children are the menu to show, as
    // otherwise the user would first have to open a submenu.
    if (menu.items.size() == 1 && menu.items.front().IsPopup()) return menu.items.front().children;
    return menu.items;
}

UINT QtPopupMenus::Track(const MenuResource& menu, CPoint screen, CWnd* owner) {
    QMenu popup(QtDialogParent());
    QtBuildMenu(popup, QtPopupItems(menu), owner);
    QAction* chosen = popup.exec(QPoint(screen.x, screen.y));
    // Dismissing the menu gives 0. The command is returned, not sent: owner serves only to decide
    // which items are enabled.
    return chosen ? chosen->data().toUInt() : 0;
}

// ---- system colours -------------------------------------------------------------------------

COLORREF QtSysColor(int index) {
    const QPalette palette = QGuiApplication::palette();
    QColor c;
    switch (index) {
    case COLOR_WINDOW:
        c = palette.color(QPalette::Active, QPalette::Base);
        break;
    case COLOR_WINDOWTEXT:
    case COLOR_HIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT: {
        // Only the grid asks for these, three times a paint, and draws them on its own white
        // and red; they are worked out again only when the palette changes.
        static qint64 cachedKey = 0;
        static GridColours grid;
        // A key of 0 marks a cache not filled yet. The three colours come from one palette, so a
        // single key covers them.
        if (cachedKey == 0 || palette.cacheKey() != cachedKey) {
            grid = GridColoursFor(palette);
            cachedKey = palette.cacheKey();
        }
        c = index == COLOR_WINDOWTEXT  ? grid.windowText
            : index == COLOR_HIGHLIGHT ? grid.highlight
                                       : grid.highlightText;
        break;
    }
    default:
        c = palette.color(QPalette::Active, QPalette::Window);
        break;
    }
    // Only the three colour parts go into the COLORREF; a palette colour's alpha is dropped.
    return RGB(c.red(), c.green(), c.blue());
}

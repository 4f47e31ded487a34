/*
 * Builds a Qt dialog from a dialog template and runs it modally. DoModal creates the dialog on its
 * stack, lets Build set the font, size and controls, calls OnInitDialog, and then blocks in the
 * dialog's event loop. Buttons, Enter, Esc and the close box lead to the virtual OnOK and OnCancel
 * or straight to EndDialog, which ends that loop and supplies DoModal's result. The pointer to the
 * running dialog is shared by these steps and is valid just for that time.
 */
#include "platform/qt/bars/dialog.h"

#include "platform/core/app.h"
#include "platform/core/frame.h"
#include "platform/qt/bars/resource_images.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

// A static text's "&" marks an access key that a label cannot take: it is dropped, "&&"
// stays as one "&".
QString StaticText(const std::string& text, UINT style) {
    const QString s = FromUtf8(text);
    if (style & dialog_style::SS_NOPREFIX) return s;
    QString out;
    // "A&&B &C" becomes "A&B C": the first of a pair is skipped and the second copied, while a
    // single "&", also one at the very end, is dropped.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) out += s[++i];
            continue;
        }
        out += s[i];
    }
    return out;
}

// The system's icon size: a static icon takes it whatever size the template gives.
constexpr int kIconSize = 32;

class ModalDialog : public QDialog {
  public:
    ModalDialog(CDialogEx* owner, QWidget* parent, Qt::WindowFlags flags)
        : QDialog(parent, flags), m_owner(owner) {}
    // Enter on the default button and Esc arrive here; they go through the dialog's
    // handlers, which end it.
    void accept() override { m_owner->OnOK(); }
    void reject() override { m_owner->OnCancel(); }
    // Calls QDialog::done directly; going through accept or reject would lead back into the
    // owner's handlers and from there to here again.
    void Finish(int result) { QDialog::done(result); }

  private:
    CDialogEx* m_owner;
};

} // namespace

CDialogEx::CDialogEx(UINT templateId, DialogTemplate tmpl, CWnd* parent)
    : m_nIDTemplate(templateId), m_template(std::move(tmpl)), m_pParentWnd(parent) {}

CDialogEx::~CDialogEx() = default;

CSize CDialogEx::DialogBaseUnits(const QWidget& dialog) {
    // The average width as the dialog manager measures it: the 52 Latin letters, halved and
    // rounded.
    const QFontMetrics metrics(dialog.font());
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it: letters
    // 390 pixels wide give 15, then 16 / 2 = 8.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

bool CDialogEx::Build(QDialog& dialog) {
    QFont font = QApplication::font("QDialog");
    // The two "MS Shell Dlg" names are aliases for the system's dialog font, not real families, so
    // the application's dialog font stays in use. Another named font is put first, with that
    // family as the fallback.
    if (!m_template.fontName.empty() && m_template.fontName != "MS Shell Dlg" &&
        m_template.fontName != "MS Shell Dlg 2")
        font.setFamilies({FromUtf8(m_template.fontName), font.family()});
    if (m_template.pointSize > 0) font.setPointSize(m_template.pointSize);
    font.setWeight(m_template.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(m_template.italic);
    dialog.setFont(font);
    dialog.setWindowTitle(FromUtf8(m_template.caption));

    // The font has to be set on the dialog before this, because the units are measured from it and
    // every position and size below depends on them.
    const CSize units = DialogBaseUnits(dialog);
    const auto toPixels = [&](int x, int y, int cx, int cy) {
        const CRect r = DialogUnitsToPixels(x, y, cx, cy, units.cx, units.cy);
        return QRect(r.left, r.top, r.Width(), r.Height());
    };
    dialog.setFixedSize(toPixels(0, 0, m_template.cx, m_template.cy).size());

    QWidget* previous = nullptr;
    int index = 0;
    for (const DialogControl& control : m_template.controls) {
        const QRect rect = toPixels(control.x, control.y, control.cx, control.cy);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case DialogControlKind::StaticIcon: {
            auto* label = new QLabel(&dialog);
            const QIcon icon = QtLoadIconResource(control.iconId);
            label->setPixmap(icon.pixmap(QSize(kIconSize, kIconSize)));
            label->setGeometry(QRect(rect.topLeft(), QSize(kIconSize, kIconSize)));
            widget = label;
            break;
        }
        case DialogControlKind::StaticText: {
            auto* label = new QLabel(StaticText(control.text, control.style), &dialog);
            label->setGeometry(rect);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case DialogControlKind::PushButton: {
            auto* button = new QPushButton(FromUtf8(control.text), &dialog);
            button->setGeometry(rect);
            const bool isDefault = (control.style & dialog_style::BS_DEFPUSHBUTTON) != 0;
            button->setDefault(isDefault);
            // Qt makes push buttons in a dialog auto-default, so that Enter would press whichever
            // has the focus. Switching it off leaves Enter to the template's default button.
            button->setAutoDefault(isDefault);
            button->setFocusPolicy((control.style & dialog_style::WS_TABSTOP) ? Qt::StrongFocus
                                                                              : Qt::NoFocus);
            const int id = control.id;
            // OK and Cancel go through the virtual handlers, so a derived dialog can check its
            // input or refuse to close. Any other button ends the dialog at once with its own id
            // as the result.
            QObject::connect(button, &QPushButton::clicked, &dialog, [this, id] {
                if (id == IDOK)
                    OnOK();
                else if (id == IDCANCEL)
                    OnCancel();
                else
                    EndDialog(id);
            });
            // Tab order follows the order of the buttons in the template; static controls take no
            // part.
            if (previous) QWidget::setTabOrder(previous, button);
            previous = button;
            widget = button;
            break;
        }
        }
        // The index counts every control in template order, labels included, so the names are
        // unique within the dialog.
        widget->setObjectName(QStringLiteral("control%1").arg(index++));
        widget->setProperty("dialogControlId", control.id);
    }
    return true;
}

int CDialogEx::DoModal() {
    // Without a parent the dialog belongs to the main window, over which it is centred.
    QWidget* owner =
        QtFrameWindow(m_pParentWnd ? m_pParentWnd : static_cast<CWnd*>(AfxGetMainWnd()));
    ModalDialog dialog(this, nullptr,
                       Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setObjectName(QStringLiteral("dialog%1").arg(m_nIDTemplate));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!Build(dialog)) return -1;
    // Set before OnInitDialog, which finds the controls through this pointer.
    m_dialog = &dialog;
    if (!OnInitDialog()) {
        m_dialog = nullptr;
        return -1;
    }
    // Asking for the window id creates the native window. Without it windowHandle could still be
    // null, and the owner could not be set before the dialog is shown.
    dialog.winId();
    if (owner && owner->isVisible()) {
        if (QWindow* handle = dialog.windowHandle())
            handle->setTransientParent(owner->windowHandle());
        // An owner at x 100 and 800 wide puts a dialog 300 wide at 100 + 500 / 2 = 350. Without a
        // visible owner the position is left to Qt and the window system.
        const QRect over = owner->geometry();
        dialog.move(over.x() + (over.width() - dialog.width()) / 2,
                    over.y() + (over.height() - dialog.height()) / 2);
    }
    const int result = dialog.exec();
    // The dialog is a local object about to be destroyed, so Dialog() must stop returning it.
    m_dialog = nullptr;
    return result;
}

BOOL CDialogEx::OnInitDialog() {
    // The first control that takes the focus has it.
    if (m_dialog)
        for (QWidget* child : m_dialog->findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus) {
                // Labels have no tab focus by default and are passed over, so this is normally the
                // first button with WS_TABSTOP. An override that returns FALSE makes DoModal
                // return -1 without showing the dialog.
                child->setFocus();
                break;
            }
    return TRUE;
}

void CDialogEx::OnOK() {
    EndDialog(IDOK);
}

void CDialogEx::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialogEx::EndDialog(int result) {
    // The cast holds because DoModal stores nothing but a ModalDialog here. When no dialog is
    // running the pointer is null and the call does nothing.
    if (auto* dialog = static_cast<ModalDialog*>(m_dialog)) dialog->Finish(result);
}

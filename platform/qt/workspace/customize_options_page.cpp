// 选项: personalised menus and the record of used commands; tooltips and the keys in them,
// large icons; menu shadows, text labels and menu animations where the dialog's flags offer
// them.
#include "platform/core/services.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/workspace/customize_dialog.h"
#include "platform/qt/workspace/customize_pages.h"
#include "platform/qt/workspace/workspace.h"
#include "platform/core/framework_texts.h"
#include "platform/qt/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each control stands for one field of the workspace options. A toggle sends the whole set to the
// model through Store, and a workspace notification brings the model back into the controls
// through Load. Two flags keep these directions from feeding each other: m_loading mutes the
// signals that Load's own setters raise, and m_storing makes Load ignore a call that arrives while
// Store is inside Change.
class OptionsPage : public QWidget {
  public:
    OptionsPage(QtWorkspace& ws, UINT flags, QWidget* parent) : QWidget(parent), m_ws(ws) {
        setObjectName(QStringLiteral("optionsPage"));
        auto* layout = new QVBoxLayout(this);

        auto* personal = new QGroupBox(FromUtf8(texts::kPersonalised), this);
        auto* personalLayout = new QVBoxLayout(personal);
        m_personalised = AddCheck(personalLayout, FromUtf8(texts::kRecentlyUsedFirst),
                                  QStringLiteral("personalisedMenus"), personal);
        auto* note = new QLabel(FromUtf8(texts::kPersonalisedNote), personal);
        note->setWordWrap(true);
        personalLayout->addWidget(note);
        auto* resetRow = new QHBoxLayout;
        m_resetUsage = new QPushButton(FromUtf8(texts::kResetUsage), personal);
        m_resetUsage->setObjectName(QStringLiteral("resetUsage"));
        resetRow->addWidget(m_resetUsage);
        resetRow->addStretch();
        personalLayout->addLayout(resetRow);
        layout->addWidget(personal);

        auto* other = new QGroupBox(FromUtf8(texts::kOther), this);
        auto* otherLayout = new QGridLayout(other);
        auto* column = new QVBoxLayout;
        m_largeIcons =
            AddCheck(column, FromUtf8(texts::kLargeIcons), QStringLiteral("largeIcons"), other);
        m_tooltips =
            AddCheck(column, FromUtf8(texts::kShowTooltips), QStringLiteral("tooltips"), other);
        // Under the tooltips' box, indented: it only matters while tooltips show.
        auto* indented = new QVBoxLayout;
        indented->setContentsMargins(20, 0, 0, 0);
        m_shortcuts = AddCheck(indented, FromUtf8(texts::kShowKeysInTooltips),
                               QStringLiteral("shortcutsInTooltips"), other);
        column->addLayout(indented);
        // A control whose flag is missing is not created and its pointer stays null, so the signal
        // loop, Load and Store test these pointers before use.
        if (flags & AFX_CUSTOMIZE_TEXT_LABELS)
            m_textLabels =
                AddCheck(column, FromUtf8(texts::kTextLabels), QStringLiteral("textLabels"), other);
        if (flags & AFX_CUSTOMIZE_MENU_SHADOWS)
            m_shadows = AddCheck(column, FromUtf8(texts::kMenuShadows),
                                 QStringLiteral("menuShadows"), other);
        otherLayout->addLayout(column, 0, 0, 1, 2);
        if (flags & AFX_CUSTOMIZE_MENU_ANIMATIONS) {
            auto* label = new QLabel(FromUtf8(texts::kMenuAnimation), other);
            m_animation = new QComboBox(other);
            m_animation->setObjectName(QStringLiteral("menuAnimation"));
            // In the order of the workspace's animations: none, unfold, slide, fade.
            m_animation->addItems(
                {FromUtf8(texts::kAnimationNone), FromUtf8(texts::kAnimationUnfold),
                 FromUtf8(texts::kAnimationSlide), FromUtf8(texts::kAnimationFade)});
            label->setBuddy(m_animation);
            otherLayout->addWidget(label, 1, 0);
            otherLayout->addWidget(m_animation, 1, 1);
            otherLayout->setColumnStretch(1, 1);
            // Connected after the entries are added: filling an empty combo box moves its index
            // from -1 to 0, and that signal would run Store while the check boxes are still unset,
            // writing their unchecked state over the saved options.
            QObject::connect(m_animation, &QComboBox::currentIndexChanged, this,
                             [this] { Store(); });
        }
        layout->addWidget(other);
        layout->addStretch();

        for (QCheckBox* box :
             {m_personalised, m_largeIcons, m_tooltips, m_shortcuts, m_textLabels, m_shadows})
            if (box) QObject::connect(box, &QCheckBox::toggled, this, [this] { Store(); });
        // Clearing the usage record is a change of its own part, made at once when the question is
        // answered with OK. It does not pass through Store, because the record is not one of the
        // options.
        QObject::connect(m_resetUsage, &QPushButton::clicked, this, [this] {
            if (AfxMessageBox(texts::kAskResetUsage, MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
                m_ws.Change(QtWorkspace::Part::Usage, [&](workspace::Workspace& model) {
                    model.Usage().Reset();
                    return true;
                });
        });
        // The listener captures this page, so its handle is kept for the destructor to take it off
        // again. The first Load comes after the signals are connected and relies on m_loading to
        // keep them from storing.
        m_listener = ws.AddListener([this] { Load(); });
        Load();
    }
    // The workspace is held by reference and can outlive the page; a listener left behind would
    // call Load on a destroyed object.
    ~OptionsPage() override { m_ws.RemoveListener(m_listener); }

  private:
    static QCheckBox* AddCheck(QVBoxLayout* layout, const QString& text, const QString& name,
                               QWidget* parent) {
        auto* box = new QCheckBox(text, parent);
        box->setObjectName(name);
        layout->addWidget(box);
        return box;
    }

    // Copies the model's options into the controls. During Store it returns at once, since the
    // controls are then the source of the values being written.
    void Load() {
        if (m_storing) return;
        m_loading = true;
        const workspace::WorkspaceOptions& o = m_ws.Model().Options();
        m_personalised->setChecked(o.personalisedMenus);
        m_largeIcons->setChecked(o.largeIcons);
        m_tooltips->setChecked(o.tooltips);
        m_shortcuts->setChecked(o.shortcutsInTooltips);
        m_shortcuts->setEnabled(o.tooltips);
        if (m_textLabels) m_textLabels->setChecked(o.textLabels);
        if (m_shadows) m_shadows->setChecked(o.menuShadows);
        // The entry's index is the numeric value of the animation, here and in Store, so the
        // list's order and the enumeration must change together. The third entry, slide, is index
        // 2.
        if (m_animation) m_animation->setCurrentIndex(static_cast<int>(o.menuAnimation));
        m_loading = false;
    }

    // Starts from a copy of the model's options and overwrites just the fields that have a
    // control. Without AFX_CUSTOMIZE_MENU_SHADOWS, for example, menuShadows goes back with the
    // value it had.
    void Store() {
        if (m_loading) return;
        workspace::WorkspaceOptions o = m_ws.Model().Options();
        o.personalisedMenus = m_personalised->isChecked();
        o.largeIcons = m_largeIcons->isChecked();
        o.tooltips = m_tooltips->isChecked();
        o.shortcutsInTooltips = m_shortcuts->isChecked();
        if (m_textLabels) o.textLabels = m_textLabels->isChecked();
        if (m_shadows) o.menuShadows = m_shadows->isChecked();
        if (m_animation)
            o.menuAnimation = static_cast<workspace::MenuAnimation>(m_animation->currentIndex());
        // Load is muted during the change below, so the dependent box is enabled or greyed here.
        // Its check mark is left alone: turning tooltips off and on again brings back the earlier
        // choice about keys.
        m_shortcuts->setEnabled(o.tooltips);
        m_storing = true;
        m_ws.Change(QtWorkspace::Part::Options, [&](workspace::Workspace& model) {
            model.Options() = o;
            return true;
        });
        m_storing = false;
    }

    QtWorkspace& m_ws;
    QCheckBox* m_personalised = nullptr;
    QCheckBox* m_largeIcons = nullptr;
    QCheckBox* m_tooltips = nullptr;
    QCheckBox* m_shortcuts = nullptr;
    // Null when the dialog's flags do not offer the option; the same holds for m_shadows and
    // m_animation.
    QCheckBox* m_textLabels = nullptr;
    QCheckBox* m_shadows = nullptr;
    QComboBox* m_animation = nullptr;
    QPushButton* m_resetUsage = nullptr;
    int m_listener = 0;
    bool m_loading = false;
    bool m_storing = false;
};

} // namespace

QWidget* MakeOptionsPage(QtWorkspace& ws, UINT flags, QWidget* parent) {
    return new OptionsPage(ws, flags, parent);
}

// Moving toolbar buttons by hand. With Alt held (when the frame allows it), or at any time
// while the customization dialog is open, a button dragged along a toolbar moves there,
// dragged onto another toolbar moves to it (Ctrl+Alt copies it), and dragged anywhere else
// leaves its toolbar. A line on the target toolbar shows where the button will land. While
// the dialog is open a click on a button runs nothing, and its context menu removes it, starts
// a group before it or gives it a user image. Commands dragged from the dialog's command list
// drop onto toolbars the same way.
#pragma once

#include "platform/core/types.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstddef>
#include <optional>

class CMFCToolBar;
class QFrame;
class QMimeData;
class QToolBar;
class QToolButton;
class QtWorkspace;

class QtToolbarCustomizer : public QObject {
  public:
    static constexpr const char* kButtonMime = "application/x-tolvan-toolbar-button";
    static constexpr const char* kCommandMime = "application/x-tolvan-command";

    explicit QtToolbarCustomizer(QtWorkspace& workspace);
    ~QtToolbarCustomizer() override;

    void CustomizeModeChanged();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Where in the bar's button list a drop at `at` (in the bar's coordinates) lands: before
    // the first shown button whose middle lies beyond the point, else at the end.
    static std::size_t DropIndex(const CMFCToolBar& bar, QPoint at);
    // What a drag of a command from a list carries.
    static QMimeData* CommandMimeData(UINT command);
    static QMimeData* ButtonMimeData(UINT bar, std::size_t index, UINT command);

  private:
    struct Hit {
        CMFCToolBar* bar = nullptr;
        std::size_t index = 0;
        QToolButton* button = nullptr;
    };
    std::optional<Hit> ButtonOf(QObject* watched) const;
    CMFCToolBar* BarOf(QObject* watched) const;
    bool Dragging(const QMimeData* mime) const;
    void StartDrag(const Hit& hit, bool copy);
    void Drop(CMFCToolBar& target, std::size_t index, const QMimeData& mime, bool copy);
    void ShowIndicator(CMFCToolBar& bar, std::size_t index);
    void HideIndicator();
    void ShowButtonMenu(const Hit& hit, QPoint global);

    QtWorkspace& m_ws;
    struct Press {
        QPointer<QToolButton> button;
        QPoint at; // global
        bool copy = false;
    };
    std::optional<Press> m_press;
    bool m_eatRelease = false;
    QPointer<QFrame> m_indicator;
};

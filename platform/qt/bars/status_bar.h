// CMFCStatusBar: the frame's status bar, its panes given by an indicator list. Id 0 is the
// message pane: the idle text ("就绪") or the status prompt of the item or button under the
// pointer. The lock indicators (CAP, NUM, SCRL) show their text while the lock is on and stay
// as empty boxes otherwise. On X11 the locks are read from the keyboard's lights, and the
// server's reports of changed lights bring the panes up to date at once.
#pragma once

#include "platform/qt/bars/base_pane.h"
#include "platform/qt/x11_lock_keys.h"

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QStatusBar;

class CMFCStatusBar : public CBasePane {
  public:
    CMFCStatusBar();
    ~CMFCStatusBar() override;

    BOOL Create(CWnd* parent, UINT style = 0x50008200, UINT id = 59393 /* AFX_IDW_STATUS_BAR */);
    BOOL SetIndicators(const UINT* ids, int count);

    int GetCount() const { return static_cast<int>(m_ids.size()); }
    UINT GetItemID(int index) const;
    // What the pane shows now.
    std::string GetPaneText(int index) const;
    QStatusBar* StatusBar() const { return m_bar; }
    QLabel* PaneLabel(int index) const;

    // Where the lock states come from; the X11 lights unless set.
    using LockReader = std::function<LockKeyState()>;
    void SetLockReader(LockReader reader);
    // Reads the locks again and shows or blanks their panes.
    void UpdateIndicators();

  private:
    QStatusBar* m_bar = nullptr; // owned by the main window
    std::vector<UINT> m_ids;
    std::vector<QLabel*> m_panes; // owned by m_bar
    LockReader m_reader;
};

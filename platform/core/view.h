// CView: the window side of the document/view pair, and the printing hooks the framework
// calls for a print job or a preview: OnPreparePrinting once, OnBeginPrinting once, OnPrint
// once per page with its 1-based number, OnEndPrinting once.
#pragma once

#include "platform/core/wnd.h"

class CDocument;
class CView;

struct CPrintInfo {
    UINT m_nCurPage = 1;
    bool m_bPreview = false;
    bool m_bDirect = false; // print at once with the current options, no dialog
    bool m_bContinuePrinting = true;

    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    // Set by the print dialog: the pages the user asked for.
    UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
    UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }
    void SetPrintRange(UINT from, UINT to) {
        m_nFromPage = from;
        m_nToPage = to;
    }

  private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 0;
    UINT m_nToPage = 0;
};

// What the framework's printing needs from a backend: the print dialog and the print job.
class IPrinting {
  public:
    virtual ~IPrinting() = default;
    // The print dialog (or, for a direct job, the current options); false when cancelled.
    virtual bool PreparePrinting(CPrintInfo& info) = 0;
    // The framework's print command: one whole job of the view on the current printer (the
    // print dialog comes from the view's OnPreparePrinting unless info.m_bDirect).
    virtual void RunPrintJob(CView& /*view*/, CPrintInfo& /*info*/) {}
    // The print preview of the view: the same hooks, drawn on preview pages.
    virtual void ShowPreview(CView& /*view*/) {}
    // The printer setup dialog; the options chosen there serve later jobs and previews.
    virtual void ShowPrintSetup() {}
};

class CView : public CWnd {
  public:
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* doc); // also enters the view in the document's list

    virtual void OnDraw(CDC* dc) = 0;
    void OnPaint(CDC& dc) override { OnDraw(&dc); }

    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);

    // The framework's prepare step: the print dialog through the installed printing service.
    BOOL DoPreparePrinting(CPrintInfo* info);

    static void SetPrinting(IPrinting* printing);
    static IPrinting* GetPrinting();

  protected:
    CDocument* m_pDocument = nullptr;
};

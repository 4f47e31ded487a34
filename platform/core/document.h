// CDocument: the data side of the document/view pair. It keeps the list of its views (the
// program has one) and is a command target on the route view, document, frame, application.
#pragma once

#include "platform/core/cmd_target.h"

#include <string>
#include <vector>

class CView;

using POSITION = std::size_t; // 1-based index into the view list; 0 is the end

class CDocument : public CCmdTarget {
  public:
    ~CDocument() override = default;

    virtual BOOL OnNewDocument();
    // Files are read and written by the program's own commands; the framework's open path
    // calls this with the path it opened.
    virtual void Serialize();
    // The framework's open path (a file named on the command line, a recent file).
    virtual BOOL OnOpenDocument(const char* path);

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const { return m_views.empty() ? 0 : 1; }
    CView* GetNextView(POSITION& pos) const;

    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(std::string path) { m_strPathName = std::move(path); }

  private:
    std::vector<CView*> m_views;
    std::string m_strPathName;
};

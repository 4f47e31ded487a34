// What the printing tests on the recording backend and on Qt both check against: a view that
// logs its printing hooks, and the lines a file's text prints as.
#pragma once

#include "view/tolvan_view.h"

#include <cstddef>
#include <string>
#include <vector>

// A view that notes each printing hook it is called with, then does what the view does.
class HookLogView : public CtolvanView {
  public:
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        log.push_back("prepare");
        return CtolvanView::OnPreparePrinting(info);
    }
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override {
        log.push_back("begin");
        CtolvanView::OnBeginPrinting(dc, info);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        log.push_back("print " + std::to_string(info->m_nCurPage));
        CtolvanView::OnPrint(dc, info);
    }
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override {
        log.push_back("end");
        CtolvanView::OnEndPrinting(dc, info);
    }
    std::vector<std::string> log;
};

// The lines a file's text prints as: each line without its checksum and line end.
inline std::vector<std::string> PrintedLinesOf(const std::string& hexText) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < hexText.size()) {
        const std::size_t end = hexText.find("\r\n", pos);
        lines.push_back(hexText.substr(pos, end - pos - 2));
        pos = end + 2;
    }
    return lines;
}

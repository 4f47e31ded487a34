// The scripted backend the tests drive: a window host that records invalidations and the
// scroll-bar states, a device context that records every text, fill and colour with fixed
// metrics, message boxes that record their texts instead of blocking, scripted file dialogs,
// an in-memory clipboard, settings store and popup menus.
#pragma once

#include "platform/core/app.h"
#include "platform/core/services.h"
#include "platform/core/wnd.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_backend {

// One drawing call, as the device context was asked for it.
struct DrawOp {
    enum Kind { Text, Fill, Blit } kind = Text;
    int x = 0;
    int y = 0;
    std::string text;       // Text
    COLORREF fg = 0;        // Text: text colour
    COLORREF bg = 0;        // Text: background; Fill: the colour
    CRect rect;             // Fill, Blit
    CPoint source;          // Blit: the source's point copied to the rectangle's top left
    int fontHeight = 0;     // Text: height of the selected font, 0 for the default font
    bool offscreen = false; // drawn on an off-screen surface
};

struct DcMetrics {
    int charWidth = 8;   // advance of every character
    int charHeight = 16; // 0: the selected font's height
    int logPixelsY = 96;
    int vertRes = 1000;
};

class RecordingDC : public CDC {
  public:
    RecordingDC(std::vector<DrawOp>* ops, DcMetrics metrics, bool offscreen = false)
        : m_ops(ops), m_metrics(metrics), m_offscreen(offscreen) {}

    const CFont* SelectObject(const CFont* font) override;
    CSize GetTextExtent(std::string_view text) override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF SetBkColor(COLORREF color) override;
    BOOL TextOut(int x, int y, std::string_view text) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    int GetDeviceCaps(int index) const override;
    std::unique_ptr<CDC> CreateCompatibleSurface(int width, int height) override;
    BOOL BitBlt(int x, int y, int width, int height, CDC& source, int sx, int sy,
                UINT rop) override;
    bool IsPrinting() const override { return m_printing; }
    void SetPrinting(bool printing) { m_printing = printing; }

  private:
    std::vector<DrawOp>* m_ops;
    DcMetrics m_metrics;
    bool m_offscreen;
    bool m_printing = false;
    const CFont* m_font = nullptr;
    COLORREF m_fg = RGB(0, 0, 0);
    COLORREF m_bg = RGB(255, 255, 255);
};

class TestWindowHost : public IWindowHost {
  public:
    CRect GetClientRect() const override { return client; }
    void Invalidate(bool erase) override {
        ++invalidations;
        if (erase) ++erasingInvalidations;
    }
    void SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) override;
    bool GetScrollInfo(int bar, SCROLLINFO& info) const override;
    std::unique_ptr<CDC> GetDC() override { return std::make_unique<RecordingDC>(&ops, metrics); }
    CPoint ClientToScreen(CPoint p) const override {
        return {p.x + screenOrigin.x, p.y + screenOrigin.y};
    }
    LRESULT Default() override {
        ++defaults;
        return 0;
    }
    bool OpenClipboard() override;

    // A device context over the window, as a paint event would give it.
    RecordingDC PaintDC() { return RecordingDC(&ops, metrics); }
    void ResetCounts() {
        invalidations = erasingInvalidations = defaults = 0;
        ops.clear();
    }

    CRect client{0, 0, 800, 600};
    CPoint screenOrigin{100, 50};
    DcMetrics metrics;
    SCROLLINFO vbar; // as last set
    SCROLLINFO hbar;
    int trackPos[2] = {0, 0}; // SB_HORZ, SB_VERT thumb positions the test drags to
    int invalidations = 0;
    int erasingInvalidations = 0;
    int defaults = 0;
    int scrollSets = 0;
    std::vector<DrawOp> ops;
};

class RecordingMessageBoxes : public IMessageBoxes {
  public:
    int Show(const std::string& text, UINT type, const std::string& caption) override {
        texts.push_back(text);
        captions.push_back(caption);
        types.push_back(type);
        // What happens while the box is up: a real one runs an event loop, which may paint or
        // deliver keys (or fail).
        if (whileShown) whileShown(text);
        return IDOK;
    }
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    std::vector<UINT> types;
    std::function<void(const std::string& text)> whileShown;
};

class ScriptedFileDialogs : public IFileDialogs {
  public:
    FileDialogResult Run(const FileDialogRequest& request) override {
        requests.push_back(request);
        if (script.empty()) return {IDCANCEL, {}};
        FileDialogResult r = script.front();
        script.pop_front();
        return r;
    }
    std::deque<FileDialogResult> script;
    std::vector<FileDialogRequest> requests;
};

class MemoryClipboard : public IClipboard {
  public:
    bool Open() override {
        if (!canOpen || isOpen) return false;
        isOpen = true;
        ++opens;
        return true;
    }
    void Close() override { isOpen = false; }
    bool Empty() override {
        text.reset();
        return isOpen;
    }
    bool SetText(std::string_view t) override {
        if (!isOpen || !canSet) return false;
        text = std::string(t);
        return true;
    }
    std::optional<std::string> GetText(std::size_t limit = kWholeText) override {
        lastLimit = limit;
        if (!isOpen || !text) return std::nullopt;
        return text->substr(0, limit);
    }

    std::optional<std::string> text;
    std::size_t lastLimit = 0; // the limit of the last GetText
    bool canOpen = true;
    bool canSet = true;
    bool isOpen = false;
    int opens = 0;
};

class MemorySettings : public ISettingsStore {
  public:
    std::optional<std::string> GetString(const std::string& key) override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void SetString(const std::string& key, const std::string& value) override {
        if (writable) values[key] = value;
    }
    void Remove(const std::string& key) override {
        if (writable) values.erase(key);
    }
    bool IsWritable() override { return writable; }
    void Sync() override { ++syncs; }
    std::map<std::string, std::string> values;
    bool writable = true;
    int syncs = 0;
};

class ScriptedPopupMenus : public IPopupMenus {
  public:
    UINT Track(const MenuResource& menu, CPoint screen, CWnd*) override {
        shown.push_back({menu.id, screen});
        if (choices.empty()) return 0;
        UINT c = choices.front();
        choices.pop_front();
        return c;
    }
    struct Shown {
        UINT menuId;
        CPoint at;
    };
    std::vector<Shown> shown;
    std::deque<UINT> choices;
};

class TestApplicationBackend : public IApplicationBackend {
  public:
    bool OleInit() override { return oleWorks; }
    int RunMessageLoop() override { return 0; }
    void Quit() override { ++quits; }
    ISettingsStore* OpenSettings(const std::string& company, const std::string& app) override {
        this->company = company;
        this->app = app;
        return &settings;
    }
    bool oleWorks = true;
    int quits = 0;
    std::string company;
    std::string app;
    MemorySettings settings;
};

// Installs a fresh set of the services above for the lifetime of the object.
class ScopedTestServices {
  public:
    ScopedTestServices();
    ~ScopedTestServices();
    ScopedTestServices(const ScopedTestServices&) = delete;
    ScopedTestServices& operator=(const ScopedTestServices&) = delete;

    RecordingMessageBoxes messageBoxes;
    ScriptedFileDialogs fileDialogs;
    MemoryClipboard clipboard;
    MemorySettings settings;
    ScriptedPopupMenus popupMenus;
    TestApplicationBackend app;

  private:
    Services m_saved;
};

} // namespace testing_backend

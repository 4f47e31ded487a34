#include "platform/qt/view_accessible.h"

#include "platform/core/wnd.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

const char kCanvasProperty[] = "tolvanViewCanvas";

// Counts the changes of every view: what a canvas told is kept until the next change, so that
// a tool's many calls between two changes (one per character of a range, as Qt's bridge asks
// a range's extents) do not each build the rows again.
std::uint64_t g_changes = 0;

QString FromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// What the hosted window says, with the rows joined into one text.
struct Told {
    AccessibleDescription d;
    QString text;
    int cursor = -1; // the caret's character in text; -1 while its row is not shown
    // The selection's characters in text, [selectionStart, selectionEnd), when there is one.
    bool hasSelection = false;
    int selectionStart = 0;
    int selectionEnd = 0;
    std::vector<int> rowStarts;
};

Told Ask(const QWidget* canvas) {
    Told told;
    const auto* window =
        dynamic_cast<const IAccessibleCanvasHost*>(canvas ? canvas->parentWidget() : nullptr);
    if (!window || !window->Wnd() || !window->Wnd()->DescribeForAccessibility(told.d)) return told;
    QStringList rows;
    int at = 0;
    for (const std::string& row : told.d.rows) {
        told.rowStarts.push_back(at);
        rows << FromUtf8(row);
        at += static_cast<int>(rows.back().size()) + 1;
    }
    told.text = rows.join(QLatin1Char('\n'));
    const auto rowCount = static_cast<int>(told.rowStarts.size());
    auto offset = [&](int row, int column) {
        return row >= 0 && row < rowCount ? told.rowStarts[static_cast<std::size_t>(row)] + column
                                          : -1;
    };
    if (told.d.hasCaret) told.cursor = offset(told.d.caretRow, told.d.caretColumn);
    if (told.d.hasSelection) {
        told.selectionStart = offset(told.d.selectionStartRow, told.d.selectionStartColumn);
        told.selectionEnd = offset(told.d.selectionEndRow, told.d.selectionEndColumn);
        told.hasSelection = told.selectionStart >= 0 && told.selectionEnd > told.selectionStart;
        if (!told.hasSelection) told.selectionStart = told.selectionEnd = 0;
    }
    return told;
}

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Every call takes any integer: offsets and points are bounded before any arithmetic, which is
// done in 64 bits where a tool's numbers meet the canvas's, and no call's work grows with the
// range it is given.
class ViewCanvasAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ViewCanvasAccessible(QWidget* canvas)
        : QAccessibleWidget(canvas, QAccessible::EditableText) {
        const Told& told = Current();
        m_text = told.text;
        m_cursor = told.cursor;
        m_caretText = told.d.caretText;
        m_selection = {told.selectionStart, told.selectionEnd};
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the conversion to void*: the text interface is the second
        // base, and its address differs from this.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        const Told& told = Current();
        switch (t) {
        case QAccessible::Name:
            return FromUtf8(told.d.name);
        case QAccessible::Description:
            return FromUtf8(told.d.caretText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // The text interface: the rows shown, one line each; the caret and the selection in them.
    // A tool reads them; it cannot move them (the view's keys and mouse do).
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const Told& told = Current();
        const bool there = selectionIndex == 0 && told.hasSelection;
        *startOffset = there ? told.selectionStart : 0;
        *endOffset = there ? told.selectionEnd : 0;
    }
    int selectionCount() const override { return Current().hasSelection ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return Current().cursor; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString& all = Current().text;
        const auto size = static_cast<int>(all.size());
        startOffset = std::clamp(startOffset, 0, size);
        endOffset = endOffset < 0 ? size : std::clamp(endOffset, startOffset, size);
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Current().text.size()); }
    // One character's cell by arithmetic; nothing for an offset outside the text (its end, where
    // a caret after the last character would stand, is in it).
    QRect characterRect(int offset) const override {
        const Told& told = Current();
        if (told.rowStarts.empty() || offset < 0 || offset > told.text.size()) return {};
        const auto next = std::upper_bound(told.rowStarts.begin(), told.rowStarts.end(), offset);
        const auto row = static_cast<int>(next - told.rowStarts.begin()) - 1;
        const int column = offset - told.rowStarts[static_cast<std::size_t>(row)];
        const int cw = told.d.cellWidth;
        const int lh = told.d.lineHeight;
        const QRect local(told.d.textX + cw * column, lh * row, cw, lh);
        return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const Told& told = Current();
        const qint64 cw = told.d.cellWidth;
        const qint64 lh = told.d.lineHeight;
        if (told.rowStarts.empty() || cw <= 0 || lh <= 0) return -1;
        const QPoint origin = widget()->mapToGlobal(QPoint(0, 0));
        const qint64 x = qint64{point.x()} - origin.x() - told.d.textX;
        const qint64 y = qint64{point.y()} - origin.y();
        if (x < 0 || y < 0) return -1;
        const qint64 row = y / lh;
        if (row >= static_cast<qint64>(told.rowStarts.size())) return -1;
        const auto r = static_cast<std::size_t>(row);
        const int start = told.rowStarts[r];
        const int end = r + 1 < told.rowStarts.size() ? told.rowStarts[r + 1] - 1
                                                      : static_cast<int>(told.text.size());
        const qint64 column = x / cw;
        if (column >= end - start) return -1;
        return start + static_cast<int>(column);
    }
    // The text by characters, words (the header, each byte's pair, each run of blanks), lines
    // (sentences and paragraphs are lines too: a row ends each) or whole. Qt's own versions of
    // these loop for ever on a word or sentence asked at the text's end.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        const QString& all = Current().text;
        const auto size = static_cast<int>(all.size());
        if (offset == -1) offset = size; // the text's end, as Qt's bridge says it
        *startOffset = *endOffset = -1;
        if (offset < 0 || offset > size || size == 0) return {};
        if (type == QAccessible::NoBoundary) {
            *startOffset = 0;
            *endOffset = size;
            return all;
        }
        if (offset == size) {
            if (type == QAccessible::CharBoundary) {
                *startOffset = *endOffset = size;
                return {};
            }
            offset = size - 1; // the unit the text ends with
        }
        const auto [from, to] = Unit(all, offset, type);
        *startOffset = from;
        *endOffset = to;
        return all.mid(from, to - from);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        const QString& all = Current().text;
        const auto size = static_cast<int>(all.size());
        if (offset == -1) offset = size;
        *startOffset = *endOffset = -1;
        if (offset < 0 || offset > size || type == QAccessible::NoBoundary) return {};
        const int start = offset == size ? size : Unit(all, offset, type).first;
        if (start == 0) return {};
        return textAtOffset(start - 1, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        const QString& all = Current().text;
        const auto size = static_cast<int>(all.size());
        if (offset == -1) offset = size;
        *startOffset = *endOffset = -1;
        if (offset < 0 || offset >= size || type == QAccessible::NoBoundary) return {};
        const int end = Unit(all, offset, type).second;
        if (end >= size) return {};
        return textAtOffset(end, type, startOffset, endOffset);
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Tells the tools what changed since last time.
    void Changed() {
        const Told& told = Current();
        const bool textChanged = told.text != m_text;
        if (textChanged) {
            QAccessibleTextUpdateEvent event(widget(), 0, m_text, told.text);
            QAccessible::updateAccessibility(&event);
        }
        // A caret scrolled out of view is no caret of the text: no move is told until it is
        // shown again.
        if (told.cursor >= 0 && (textChanged || told.cursor != m_cursor)) {
            QAccessibleTextCursorEvent event(widget(), told.cursor);
            QAccessible::updateAccessibility(&event);
        }
        const std::pair<int, int> selection{told.selectionStart, told.selectionEnd};
        if (selection != m_selection) {
            QAccessibleTextSelectionEvent event(widget(), selection.first, selection.second);
            QAccessible::updateAccessibility(&event);
        }
        if (told.d.caretText != m_caretText) {
            QAccessibleEvent event(widget(), QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
        m_text = told.text;
        m_cursor = told.cursor;
        m_caretText = told.d.caretText;
        m_selection = selection;
    }

  private:
    // The unit of the text around a character of it (0 <= offset < size): [first, second).
    static std::pair<int, int> Unit(const QString& all, int offset,
                                    QAccessible::TextBoundaryType type) {
        const auto size = static_cast<int>(all.size());
        if (type == QAccessible::CharBoundary) return {offset, offset + 1};
        const auto newline = QLatin1Char('\n');
        if (type == QAccessible::WordBoundary) {
            auto blank = [&](int i) { return all[i] == QLatin1Char(' ') || all[i] == newline; };
            const bool kind = blank(offset);
            int from = offset;
            int to = offset + 1;
            while (from > 0 && blank(from - 1) == kind && all[from - 1] != newline &&
                   all[offset] != newline)
                --from;
            while (to < size && blank(to) == kind && all[to] != newline && all[offset] != newline)
                ++to;
            return {from, to};
        }
        // A row with its line end.
        const auto from =
            offset == 0 ? 0 : static_cast<int>(all.lastIndexOf(newline, offset - 1)) + 1;
        const auto end = static_cast<int>(all.indexOf(newline, offset));
        return {from, end < 0 ? size : end + 1};
    }

    // What the canvas tells now: asked again only after a change of a view.
    const Told& Current() const {
        if (!m_current || m_currentAt != g_changes) {
            m_current = Ask(widget());
            m_currentAt = g_changes;
        }
        return *m_current;
    }

    mutable std::optional<Told> m_current;
    mutable std::uint64_t m_currentAt = 0;
    // What the tools were last told.
    QString m_text;
    int m_cursor = -1;
    std::string m_caretText;
    std::pair<int, int> m_selection{0, 0};
};

// Qt offers objects of every kind here; null leaves them to other factories. Qt owns the interface
// returned.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kCanvasProperty).toBool())
        return new ViewCanvasAccessible(widget);
    return nullptr;
}

} // namespace

void MakeViewCanvasAccessible(QWidget* canvas) {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
    canvas->setProperty(kCanvasProperty, true);
}

void NotifyViewCanvasChanged(QWidget* canvas) {
    ++g_changes;
    if (!QAccessible::isActive()) return;
    if (auto* a =
            dynamic_cast<ViewCanvasAccessible*>(QAccessible::queryAccessibleInterface(canvas)))
        a->Changed();
}

QRect ViewCanvasCaretRect(const QWidget* canvas) {
    const Told told = Ask(canvas);
    return told.d.hasCaret ? ToQRect(told.d.caretRect) : QRect();
}

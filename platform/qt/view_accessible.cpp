/*
 * Gives Qt's accessibility a live text view of what a canvas shows. Ask fetches the hosted
 * window's description afresh for each query and joins its rows into one text, in whose character
 * offsets the text interface answers. MakeViewCanvasAccessible marks a canvas so that Factory
 * builds a ViewCanvasAccessible for it on request. NotifyViewCanvasChanged then has that object
 * compare a new description with the one it last reported and send events for the differences.
 */
#include "platform/qt/view_accessible.h"

#include "platform/core/wnd.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>
#include <QWidget>

namespace {

const char kCanvasProperty[] = "tolvanViewCanvas";

QString FromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// What the hosted window says, with the rows joined into one text.
struct Told {
    AccessibleDescription d;
    QString text;
    int cursor = 0; // the caret's character in text
    // Offset in text of each row's first character, ascending; empty when the window told nothing.
    QList<int> rowStarts;
};

// Without a canvas, a host as its parent, a window or a description, the result has no rows, an
// empty text and cursor 0, which callers must cope with.
Told Ask(const QWidget* canvas) {
    Told told;
    const auto* window =
        dynamic_cast<const IAccessibleCanvasHost*>(canvas ? canvas->parentWidget() : nullptr);
    if (!window || !window->Wnd() || !window->Wnd()->DescribeForAccessibility(told.d)) return told;
    QStringList rows;
    int at = 0;
    for (const std::string& row : told.d.rows) {
        told.rowStarts << at;
        rows << FromUtf8(row);
        // Counts QString's UTF-16 units rather than the UTF-8 bytes of the row, plus one for the
        // line feed that join puts between rows: "abc" and "de" start at 0 and 4.
        at += static_cast<int>(rows.back().size()) + 1;
    }
    told.text = rows.join(QLatin1Char('\n'));
    // With rows starting at 0 and 4, a caret at row 1, column 1 becomes 5. A row past the last one
    // told leaves the cursor at 0.
    if (told.d.hasCaret && told.d.caretRow < told.rowStarts.size())
        told.cursor = told.rowStarts[told.d.caretRow] + told.d.caretColumn;
    return told;
}

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

class ViewCanvasAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    // Starts from the present state, so the first Changed reports only what differs from the
    // moment of creation.
    explicit ViewCanvasAccessible(QWidget* canvas)
        : QAccessibleWidget(canvas, QAccessible::EditableText) {
        const Told told = Ask(canvas);
        m_text = told.text;
        m_cursor = told.cursor;
        m_caretText = told.d.caretText;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the conversion to void*: the text interface is the second
        // base, and its address differs from this.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        const Told told = Ask(widget());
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

    // The text interface: the rows shown, one line each.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return Ask(widget()).cursor; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString all = Ask(widget()).text;
        // A negative end means the end of the text, and an end before the start gives an empty
        // string: in a text of 6, (4, -1) yields the last two characters and (5, 2) none.
        startOffset = qBound(0, startOffset, static_cast<int>(all.size()));
        endOffset = endOffset < 0 ? static_cast<int>(all.size())
                                  : qBound(startOffset, endOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Ask(widget()).text.size()); }
    QRect characterRect(int offset) const override {
        const Told told = Ask(widget());
        const int cw = told.d.cellWidth;
        const int lh = told.d.lineHeight;
        int row = 0;
        // Finds the last row starting at or before the offset; a line feed thus belongs to the row
        // it ends. With starts 0 and 4, offset 3 is row 0, column 3, and offset 5 is row 1, column
        // 1.
        while (row + 1 < told.rowStarts.size() && told.rowStarts[row + 1] <= offset)
            ++row;
        // The offset just past the last character is valid, since the caret can stand there.
        if (told.rowStarts.isEmpty() || offset < 0 || offset > told.text.size()) return {};
        const int column = offset - told.rowStarts[row];
        const QRect local(told.d.textX + cw * column, lh * row, cw, lh);
        return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const Told told = Ask(widget());
        if (told.rowStarts.isEmpty() || told.d.cellWidth <= 0 || told.d.lineHeight <= 0) return -1;
        const QPoint local = widget()->mapFromGlobal(point);
        const int row = local.y() / told.d.lineHeight;
        // Division rounds toward zero, so a point slightly above the canvas would otherwise count
        // as row 0; the test of x below guards the left edge likewise.
        if (local.y() < 0 || row >= told.rowStarts.size()) return -1;
        // The offset just past the row's last character: with starts 0 and 4, row 0 ends at 3, so
        // its line feed is never hit.
        const int end = row + 1 < told.rowStarts.size() ? told.rowStarts[row + 1] - 1
                                                        : static_cast<int>(told.text.size());
        const int column = (local.x() - told.d.textX) / told.d.cellWidth;
        if (local.x() < told.d.textX || told.rowStarts[row] + column >= end) return -1;
        return told.rowStarts[row] + column;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Tells the tools what changed since last time.
    void Changed() {
        const Told told = Ask(widget());
        const bool textChanged = told.text != m_text;
        if (textChanged) {
            // Reports the whole old text as replaced by the whole new one, from offset 0, without
            // looking for the part that differs.
            QAccessibleTextUpdateEvent event(widget(), 0, m_text, told.text);
            QAccessible::updateAccessibility(&event);
        }
        // Follows the text event because the offset refers to the new text, and is sent after a
        // text change even if the number stayed the same.
        if (textChanged || told.cursor != m_cursor) {
            QAccessibleTextCursorEvent event(widget(), told.cursor);
            QAccessible::updateAccessibility(&event);
        }
        if (told.d.caretText != m_caretText) {
            QAccessibleEvent event(widget(), QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
        // Kept only for the next comparison; queries made while the events are handled go through
        // Ask.
        m_text = told.text;
        m_cursor = told.cursor;
        m_caretText = told.d.caretText;
    }

  private:
    QString m_text;
    int m_cursor = 0;
    std::string m_caretText;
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
    // Spares the window describing itself on each change while no tool listens.
    if (!QAccessible::isActive()) return;
    if (auto* a =
            dynamic_cast<ViewCanvasAccessible*>(QAccessible::queryAccessibleInterface(canvas)))
        a->Changed();
}

QRect ViewCanvasCaretRect(const QWidget* canvas) {
    const Told told = Ask(canvas);
    return told.d.hasCaret ? ToQRect(told.d.caretRect) : QRect();
}

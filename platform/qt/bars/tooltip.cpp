#include "platform/qt/bars/tooltip.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>

namespace {

// The image inline, so the tooltip needs no resource of its own.
QString ImageTag(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return QStringLiteral("<img src='data:image/png;base64,%1' width='%2' height='%3'/>")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(image.width())
        .arg(image.height());
}

} // namespace

QString QtEnhancedTooltip(const QString& label, const QString& keys, const QString& prompt,
                          const QImage& image, const QFont& font) {
    const QString img = ImageTag(image);
    const int columns = img.isEmpty() ? 1 : 2;
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='1'><tr>");
    if (!img.isEmpty()) html += QStringLiteral("<td valign='middle'>%1&nbsp;</td>").arg(img);
    html += QStringLiteral("<td valign='middle' style='white-space:pre'><b>%1</b>")
                .arg(label.toHtmlEscaped());
    if (!keys.isEmpty()) html += QStringLiteral(" (%1)").arg(keys.toHtmlEscaped());
    html += QStringLiteral("</td></tr>");
    if (!prompt.isEmpty()) {
        // A thin grey row between the two stands for the separator line.
        html += QStringLiteral("<tr><td colspan='%1' bgcolor='#a0a0a0' style='font-size:1px'>"
                               "&nbsp;</td></tr>")
                    .arg(columns);
        // Only a description longer than the width is held to it; a short one keeps its own.
        const bool wraps = QFontMetrics(font).horizontalAdvance(prompt) > kTooltipDescriptionWidth;
        html += QStringLiteral("<tr><td colspan='%1'%2>%3</td></tr>")
                    .arg(columns)
                    .arg(wraps ? QStringLiteral(" width='%1'").arg(kTooltipDescriptionWidth)
                               : QString())
                    .arg(prompt.toHtmlEscaped());
    }
    html += QStringLiteral("</table>");
    return html;
}

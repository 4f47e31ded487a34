// The enhanced tooltip of a toolbar button: its image and its label in bold (with the
// command's key after it when that option is on), a thin line, then the status prompt as the
// description, wrapped at 200 pixels. A plain rectangle, no balloon.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

inline constexpr int kTooltipDescriptionWidth = 200;

// Rich text for QToolTip; label, keys and prompt are plain text.
QString QtEnhancedTooltip(const QString& label, const QString& keys, const QString& prompt,
                          const QImage& image, const QFont& font);

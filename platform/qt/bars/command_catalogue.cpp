/*
 * Answers what to show for a command by looking it up in several maps keyed by command id, falling
 * back from the user's choice to the resource's own. Prompts and tooltips are loaded from the
 * command strings at each call, while names, keys and images are whatever was last stored here. A
 * command absent from a map is not an error: the lookup yields an empty text, a null image or -1.
 */
#include "platform/qt/bars/command_catalogue.h"

#include "platform/qt/qt_text.h"

QString QtCommandCatalogue::Prompt(UINT command) const {
    return FromUtf8(LoadCommandStrings(command).prompt);
}

QString QtCommandCatalogue::Tooltip(UINT command) const {
    return FromUtf8(LoadCommandStrings(command).tooltip);
}

QString QtCommandCatalogue::Label(UINT command) const {
    if (const auto it = m_names.find(command); it != m_names.end()) return FromUtf8(it->second);
    return Tooltip(command);
}

QImage QtCommandCatalogue::Image(UINT command) const {
    // A user image that is null falls through to the resource image, although UserImage still
    // reports the chosen index.
    if (const auto it = m_userImageData.find(command);
        it != m_userImageData.end() && !it->second.isNull())
        return it->second;
    const auto it = m_resourceImage.find(command);
    return it == m_resourceImage.end() ? QImage() : it->second;
}

int QtCommandCatalogue::UserImage(UINT command) const {
    const auto it = m_userImage.find(command);
    return it == m_userImage.end() ? -1 : it->second;
}

QString QtCommandCatalogue::Shortcut(UINT command) const {
    const auto it = m_keys.find(command);
    return it == m_keys.end() ? QString() : it->second.first;
}

// With "New\tCtrl+N" and a changed first key of Ctrl+M the result is "New\tCtrl+M"; with no key
// left it is "New". Unchanged or unknown commands keep the resource text whole.
QString QtCommandCatalogue::MenuText(UINT command, const QString& resourceText) const {
    const auto it = m_keys.find(command);
    if (it == m_keys.end() || !it->second.changed) return resourceText;
    const qsizetype tab = resourceText.indexOf(QLatin1Char('\t'));
    QString text = tab < 0 ? resourceText : resourceText.left(tab);
    if (!it->second.first.isEmpty()) text += QLatin1Char('\t') + it->second.first;
    return text;
}

std::string QtCommandCatalogue::MenuText(UINT command, const std::string& resourceText) const {
    return MenuText(command, FromUtf8(resourceText)).toStdString();
}

void QtCommandCatalogue::AddResourceImage(UINT command, const QImage& image) {
    m_resourceImage[command] = image;
}

void QtCommandCatalogue::SetUserImage(UINT command, int index, const QImage& image) {
    // Index and image are erased and stored together, so both maps hold the same commands.
    if (index < 0) {
        m_userImage.erase(command);
        m_userImageData.erase(command);
        return;
    }
    m_userImage[command] = index;
    m_userImageData[command] = image;
}

void QtCommandCatalogue::ClearUserImages() {
    m_userImage.clear();
    m_userImageData.clear();
}

// What the bars, the menus, the tooltips and the customization pages show of a command: its
// label, status prompt, tooltip, image and keys, in one place per frame.
//
// The string table gives the prompt and the tooltip, and the toolbars add the images of their
// bitmaps as they load them. What follows the user's arrangement is written by the workspace
// alone: the names the menus give the commands, the keys in effect and the user images chosen.
// Everything else only reads, so that the bars never need to know the workspace.
#pragma once

#include "platform/core/types.h"

#include <QImage>
#include <QString>

#include <map>
#include <string>

class QtCommandCatalogue {
  public:
    // The part of the command's string before the line feed.
    QString Prompt(UINT command) const;
    // The part after it; empty when the string has none.
    QString Tooltip(UINT command) const;
    // The name lists show: the command's menu text without its access key and shortcut
    // ("打开..."), else its tooltip; empty for a command neither names.
    QString Label(UINT command) const;
    // The user image chosen for the command, else the image a toolbar bitmap gives it; null
    // when it has neither.
    QImage Image(UINT command) const;
    // The user image chosen for the command, or -1.
    int UserImage(UINT command) const;
    const std::map<UINT, int>& UserImages() const { return m_userImage; }
    // The command's first key in effect, as menus and tooltips show it ("Ctrl+N"); empty when
    // it has none.
    QString Shortcut(UINT command) const;
    // A menu item's text: the resource's own until the user changes the command's keys, then
    // with the first key in effect after the tab (none when no key is left).
    QString MenuText(UINT command, const QString& resourceText) const;
    std::string MenuText(UINT command, const std::string& resourceText) const;

    // ---- filled as the toolbars load their bitmaps ----------------------------------------
    void AddResourceImage(UINT command, const QImage& image);

    // ---- written by the workspace ---------------------------------------------------------
    // The menus' names of commands (see Label).
    void SetNames(std::map<UINT, std::string> names) { m_names = std::move(names); }
    struct Keys {
        QString first;        // the first key in effect, as shown
        bool changed = false; // other than the accelerator resource gives
    };
    void SetKeys(std::map<UINT, Keys> keys) { m_keys = std::move(keys); }
    // index -1 gives the command its own image back; image is the user image at index.
    void SetUserImage(UINT command, int index, const QImage& image);
    void ClearUserImages();

  private:
    std::map<UINT, std::string> m_names;
    std::map<UINT, Keys> m_keys;
    std::map<UINT, QImage> m_resourceImage;
    std::map<UINT, int> m_userImage;
    std::map<UINT, QImage> m_userImageData;
};

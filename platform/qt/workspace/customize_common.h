// What the customization dialog's pages share: the commands grouped as the menu bar groups
// them, their names, prompts and images, a command list that drags commands onto toolbars,
// a small dialog that asks for a toolbar's name, and a field that takes one key press.
#pragma once

#include "platform/core/types.h"

#include <QDialog>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QtWorkspace;

struct CommandCategory {
    QString name;
    std::vector<UINT> commands;
};

// One category per menu of the menu bar, in its order, then "所有命令" with every command
// that has a name, sorted by it. Placeholders (the recent files, the bar list) are left out.
std::vector<CommandCategory> CommandCategories(const QtWorkspace& ws);
// The names, prompts and images of the frame's command catalogue.
QString CommandLabel(const QtWorkspace& ws, UINT command);
QString CommandPrompt(const QtWorkspace& ws, UINT command);
QIcon CommandIcon(const QtWorkspace& ws, UINT command);

// A list of commands, each item's data its id; dragged onto a toolbar, an item becomes a
// button there.
class QtCommandList : public QListWidget {
  public:
    QtCommandList(const QtWorkspace& ws, QWidget* parent);
    void SetCommands(const std::vector<UINT>& commands);
    UINT CurrentCommand() const;

  protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

  private:
    const QtWorkspace& m_ws;
};

// Asks for a toolbar's name: empty names cannot be confirmed. Nothing when cancelled.
std::optional<std::string> AskToolbarName(QWidget* parent, const QString& caption,
                                          const QString& initial);

// Takes the next key pressed (with its modifiers) and shows it; keys run nothing meanwhile.
class QtKeyCaptureEdit : public QLineEdit {
  public:
    QtKeyCaptureEdit(const QtWorkspace& ws, QWidget* parent);
    bool HasKey() const { return m_hasKey; }
    BYTE Flags() const { return m_flags; }
    UINT Key() const { return m_key; }
    void SetKey(BYTE flags, UINT key);
    void ClearKey();
    std::function<void()> onChanged;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    const QtWorkspace& m_ws;
    bool m_hasKey = false;
    BYTE m_flags = 0;
    UINT m_key = 0;
};

// Resource data as the shell defines it (res/): menus, accelerators, toolbar layouts. The
// framework looks them up by id through the table the shell registers.
#pragma once

#include "platform/core/types.h"

#include <string>
#include <vector>

struct MenuItem {
    std::string text;   // "&" marks the access key, "\t" separates the shortcut text
    UINT id = 0;        // 0 for a separator or a submenu
    bool separator = false;
    bool grayed = false;
    std::vector<MenuItem> children; // a submenu when not empty
    bool IsPopup() const { return !children.empty(); }
};

struct MenuResource {
    UINT id = 0;
    std::vector<MenuItem> items; // the top-level entries
};

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct AcceleratorEntry {
    BYTE flags = FVIRTKEY;
    UINT key = 0; // virtual-key code
    UINT command = 0;
    friend bool operator==(const AcceleratorEntry&, const AcceleratorEntry&) = default;
};

struct AcceleratorTable {
    UINT id = 0;
    std::vector<AcceleratorEntry> entries;
};

struct ToolbarResource {
    UINT id = 0;
    int buttonWidth = 16;
    int buttonHeight = 15;
    std::vector<UINT> buttons; // ID_SEPARATOR (0) for a separator
};

class IResourceTable {
  public:
    virtual ~IResourceTable() = default;
    virtual const MenuResource* FindMenu(UINT id) const = 0;
    virtual const AcceleratorTable* FindAccelerators(UINT id) const = 0;
    virtual const ToolbarResource* FindToolbar(UINT id) const = 0;
};

void AfxSetResources(const IResourceTable* table);
const IResourceTable* AfxGetResources();

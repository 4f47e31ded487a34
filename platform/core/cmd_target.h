// CCmdTarget: an object with a command table binding command ids to handlers.
#pragma once

#include "platform/core/types.h"

#include <functional>
#include <unordered_map>

class CCmdTarget {
  public:
    virtual ~CCmdTarget() = default;

    // Runs the handler bound to the id; false when this object binds none.
    virtual bool OnCmdMsg(UINT id);
    bool HandlesCommand(UINT id) const { return m_commands.contains(id); }

  protected:
    void BindCommand(UINT id, std::function<void()> handler);
    void BindCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);

  private:
    std::unordered_map<UINT, std::function<void()>> m_commands;
};

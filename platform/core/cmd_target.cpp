/*
 * Keeps one handler per id: binding an id again replaces its handler, and a range becomes one
 * entry per id, each passing on its own id.
 */
#include "platform/core/cmd_target.h"

bool CCmdTarget::OnCmdMsg(UINT id) {
    auto it = m_commands.find(id);
    if (it == m_commands.end()) return false;
    it->second();
    return true;
}

void CCmdTarget::BindCommand(UINT id, std::function<void()> handler) {
    m_commands[id] = std::move(handler);
}

void CCmdTarget::BindCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
    for (UINT id = first; id <= last; ++id) m_commands[id] = [handler, id] { handler(id); };
}

#pragma once

#include "sandbox/src/handlers/handler_table.h"

namespace vando::sandbox {

// Shared by the handlers that manage a workspace's accounts, so that a role or a password link
// means the same wherever it is made.

// Seeds the workspace's demo roles on first use; a role's id is its code.
void ensureWorkspaceRoles(HandlerContext &ctx);

// Makes a one-time password link for the account, valid for a day, and hands it to whoever runs
// the sandbox (it sends no mail).
void issuePasswordLink(HandlerContext &ctx, const StoredUser &user);

} // namespace vando::sandbox

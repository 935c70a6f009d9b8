/*
 * Answers every permission request from any origin with Deny.
 */
#include "browsing/page_permissions.h"

namespace vantor::browsing {

PermissionAnswer answerPermission(PagePermission, std::string_view) {
  return PermissionAnswer::Deny;
}

}  // namespace vantor::browsing

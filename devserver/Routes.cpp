/*
 * Adds the route groups to the router, test hooks only on request. finish() comes last because its
 * catch-all patterns would hide later routes.
 */
#include "devserver/Routes.h"

#include "devserver/Router.h"

namespace devserver {

void addRoutes(Router& router, bool testHooks) {
    addAccountRoutes(router);
    addAuthRoutes(router);
    addEmailVerificationRoutes(router);
    addTwoFactorRoutes(router);
    addRowRoutes(router);
    addDeviceRoutes(router);
    if (testHooks)
        addTestHookRoutes(router);
    router.finish();
}

} // namespace devserver

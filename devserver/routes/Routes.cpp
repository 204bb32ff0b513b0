/*
 * Registers each group of routes on one router, then closes it, so that the catch-all replies come
 * last.
 */
#include "devserver/routes/Routes.h"

#include "devserver/server/Router.h"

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

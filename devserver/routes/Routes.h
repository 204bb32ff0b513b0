#pragma once

namespace devserver {

class Router;

// The server's route tables, one per group of endpoints, each registering its routes on the router.
void addAccountRoutes(Router& router);
void addAuthRoutes(Router& router);
void addEmailVerificationRoutes(Router& router);
void addTwoFactorRoutes(Router& router);
void addRowRoutes(Router& router);
void addDeviceRoutes(Router& router);
void addTestHookRoutes(Router& router);

// Every route above (the test hooks only when asked for), then the 404 reply for any other path.
void addRoutes(Router& router, bool testHooks);

} // namespace devserver

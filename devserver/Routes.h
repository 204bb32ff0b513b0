/*
 * Declares the functions that each register one group of endpoints on the router passed to them.
 */
#pragma once

namespace devserver {

class Router;

void addAccountRoutes(Router& router);
void addAuthRoutes(Router& router);
void addEmailVerificationRoutes(Router& router);
void addTwoFactorRoutes(Router& router);
void addRowRoutes(Router& router);
void addDeviceRoutes(Router& router);
void addTestHookRoutes(Router& router);

} // namespace devserver

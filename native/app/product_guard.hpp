#pragma once
// Force-included into every file of a tree configured without KORVEL_TEST_HOOKS (see the top CMakeLists.txt).
// The hooks let the environment pick the chat server, trust another certificate authority and open an
// unauthenticated DevTools port; should their switch reach a product file by any path, the build stops here.

#if defined(KORVEL_PRODUCT_BUILD) && defined(KORVEL_TEST_HOOKS)
#error \
    "KORVEL_TEST_HOOKS is defined in a product build: configure with -DKORVEL_TEST_HOOKS=ON for a test client"
#endif

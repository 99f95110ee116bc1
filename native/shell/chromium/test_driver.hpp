#pragma once
// Test builds only: what a test that drives the page gets from this engine, right after the page was sent to
// its start URL (TestHooks::on_navigated).

#ifndef KORVEL_TEST_HOOKS
#error "the test driver exists only in a build with the test hooks"
#endif

#include <string>

#include "shell/chromium/devtools_client.hpp"

namespace korvel::shell {

struct TestDriver {
  chromium::DevtoolsClient& client;  // the host's own client, on its strand
  std::string page_session;          // the page's flatten-mode session
};

}  // namespace korvel::shell

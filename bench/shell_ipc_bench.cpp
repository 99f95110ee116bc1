// The page-host bridge through the real headless Chromium: a small call's round trip, raw uploads and
// downloads of 8 and 50 MiB, and host-to-page events. Prints the figures; asserts nothing.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "shell/chromium/browser_profile.hpp"
#include "shell/chromium/devtools_client.hpp"
#include "shell/chromium/json_fields.hpp"
#include "shell/chromium/test_driver.hpp"
#include "shell/host/shell.hpp"

namespace shell = korvel::shell;
namespace asio = boost::asio;
using shell::chromium::json;
using namespace std::chrono_literals;

namespace {

// The script is a separate asset because the `default-src 'self'` policy set in `main` blocks
// inline scripts.
constexpr std::string_view kPage = R"(<!doctype html><title>bench</title><script src="/bench.js"></script>)";

// `ipc` puts the command name in the URL path and returns bytes or text by the answer's content
// type. Upload data is generated before the clock starts, so only the call is timed. For events,
// the `tick` handler is set before `register` is sent, because the host emits during that call; an
// event that came earlier would be missed and the count would never reach 1000, leaving the
// promise pending. `msPerEvent` therefore includes the trip of `register` itself.
constexpr std::string_view kScript = R"js(
const ipc = async (key, body, type = 'application/json') => {
  const r = await fetch('http://ipc.localhost/' + encodeURIComponent(key),
                        {method: 'POST', headers: {'Content-Type': type}, body});
  const binary = (r.headers.get('Content-Type') || '').startsWith('application/octet-stream');
  return binary ? new Uint8Array(await r.arrayBuffer()) : r.text();
};
window.bench = async () => {
  const out = {};
  const times = [];
  for (let i = 0; i < 200; i++) {
    const t = performance.now();
    await ipc('login', '{"a":1}');
    times.push(performance.now() - t);
  }
  times.sort((a, b) => a - b);
  out.callMedianMs = times[100];
  for (const mib of [8, 50]) {
    const bytes = new Uint8Array(mib * 1048576);
    // Media files look random; zeros would be the browser's worst case for its lossy text copy.
    let x = 2463534242;
    for (let i = 0; i < bytes.length; i++) { x ^= x << 13; x ^= x >>> 17; x ^= x << 5; bytes[i] = x & 255; }
    const t = performance.now();
    const answer = await ipc('chat_send_file', bytes, 'application/octet-stream');
    out['up' + mib + 'MiBSeconds'] = (performance.now() - t) / 1000;
    out['up' + mib + 'MiBAnswer'] = answer;
  }
  {
    const t = performance.now();
    const got = await ipc('chat_media', JSON.stringify({size: 50 * 1048576}));
    out.down50MiBSeconds = (performance.now() - t) / 1000;
    out.down50MiBBytes = got.length;
  }
  await ipc('plugin:event|listen', JSON.stringify({event: 'tick'}));
  out.events = await new Promise((resolve) => {
    let n = 0, last = -1, ordered = true;
    const t = performance.now();
    window.__korvelHost.on('tick', (p) => {
      ordered = ordered && p.i === last + 1;
      last = p.i;
      if (++n === 1000) resolve({count: n, ordered, msPerEvent: (performance.now() - t) / n});
    });
    ipc('register', '{}');
  });
  return out;
};
)js";

}  // namespace

int main() {
  // A machine without Chromium counts as success, so the exit code is 0 with nothing measured.
  if (!shell::chromium::find_browser({})) {
    std::puts("shell_ipc_bench: no Chromium installed, nothing measured");
    return 0;
  }
  // The random suffix keeps concurrent or repeated runs out of each other's data directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("korvel-shell-bench-" + std::to_string(std::random_device{}()));
  // Stays null until the page's figures arrive, which is how a run without figures is recognised
  // after `host.run`.
  json results;
  shell::Shell host;
  // Filled in by the setup callback given to `host.run`, and dereferenced when the page calls
  // `register`, so setup has to come first.
  korvel::HostEvents* events = nullptr;

  shell::ShellConfig config;
  config.product_name = "Korvel Zari";
  config.data_dir = dir;
  config.window = {640, 480, "#132B46", "korvel-zari"};
  // Any path other than the script gets the page, so this never answers with an `AssetMiss`.
  config.assets = [](std::string_view path) -> korvel::Expected<shell::ServedFile, shell::AssetMiss> {
    if (path == "/bench.js") return shell::ServedFile{"/bench.js", "text/javascript", std::string(kScript)};
    return shell::ServedFile{"/index.html", "text/html", std::string(kPage)};
  };
  // Without the `connect-src` entry the browser would refuse the script's `fetch` to
  // `ipc.localhost`, which is another origin than the page.
  config.html_policy = [] {
    return std::string("default-src 'self'; connect-src 'self' http://ipc.localhost");
  };
  config.acl = [](std::string_view, bool local, std::string_view key) -> korvel::Expected<void, std::string> {
    if (local) return {};
    return korvel::fail("Command " + std::string(key) + " not allowed by ACL");
  };
  config.test.headless = true;
  // Only starts a coroutine and returns, so the callback does not block while the page measures.
  // `co_spawn` gets the lambda itself rather than its awaitable, which keeps the captured session
  // string alive for the whole coroutine; `client` and `results` are references and must outlive
  // it.
  config.test.on_navigated = [&results](shell::TestDriver& driver) {
    shell::chromium::DevtoolsClient& client = driver.client;
    const std::string session = driver.page_session;
    asio::co_spawn(
        client.executor(),
        [&client, session, &results]() -> asio::awaitable<void> {
          // Navigation may be reported before the script has run, so this polls for
          // `window.bench`: up to 200 tries with 50 ms between them, about 10 s plus the calls. If
          // it never appears, the evaluation below yields no figures and `main` reports a failure.
          for (int i = 0; i < 200; ++i) {
            json probe = {{"expression", "typeof window.bench === 'function'"}, {"returnByValue", true}};
            auto r = co_await client.call("Runtime.evaluate", std::move(probe), session);
            if (r && (*r)["result"].value("value", false)) break;
            asio::steady_timer t(client.executor(), 50ms);
            co_await t.async_wait(asio::use_awaitable);
          }
          // `awaitPromise` makes the reply wait for the async function to finish, and
          // `returnByValue` brings the object back as JSON instead of a handle to it.
          json run = {{"expression", "window.bench()"}, {"awaitPromise", true}, {"returnByValue", true}};
          auto r = co_await client.call("Runtime.evaluate", std::move(run), session);
          if (r) results = (*r)["result"].value("value", json());
          json none = json::object();
          // Sent after a failed evaluation too, so closing the browser does not depend on the
          // bench succeeding.
          co_await client.call("Browser.close", std::move(none));
        },
        asio::detached);
  };

  const int status = host.run(
      std::move(config),
      [&events](korvel::Call& call) {
        if (call.command == "login") {
          call.responder.respond(korvel::Answer::json("null"));
        } else if (call.command == "chat_send_file") {
          // The page receives this count as text, which is why it is read back as a string when
          // printed: 8 MiB gives "8388608".
          call.responder.respond(korvel::Answer::json(std::to_string(call.body.size())));
        } else if (call.command == "chat_media") {
          // The `size` in the request is not read; a different download size has to be changed
          // both here and in the script.
          call.responder.respond(korvel::Answer::bytes(std::string(50 * 1048576, 'x')));
        } else if (call.command == "register") {
          // All 1000 events are emitted before `register` is answered, numbered from 0 so that the
          // page can check their order.
          for (int i = 0; i < 1000; ++i)
            events->emit("tick", "{\"i\":" + std::to_string(i) + "}");
          call.responder.respond(korvel::Answer::json("null"));
        } else {
          return false;
        }
        return true;
      },
      [&events](shell::ShellServices& services) -> korvel::Expected<void, std::string> {
        events = &services.events;
        return {};
      });
  // The `error_code` overload keeps a failed cleanup from throwing and losing the figures.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // A zero status alone does not show that the page delivered its figures, so both are checked.
  if (status != 0 || !results.is_object()) {
    std::printf("shell_ipc_bench: the run failed (status %d)\n", status);
    return 1;
  }
  std::printf("shell_ipc_bench (headless Chromium over the DevTools pipe)\n");
  // The keys must match those the script builds, such as 'up' + 8 + 'MiBSeconds'; a missing one
  // reads as null, and `get<double>` then throws.
  std::printf("  small call round trip, median  %8.2f ms\n", results["callMedianMs"].get<double>());
  std::printf("  upload 8 MiB raw               %8.2f s   (host got %s bytes)\n",
              results["up8MiBSeconds"].get<double>(), results["up8MiBAnswer"].get<std::string>().c_str());
  std::printf("  upload 50 MiB raw              %8.2f s   (host got %s bytes)\n",
              results["up50MiBSeconds"].get<double>(), results["up50MiBAnswer"].get<std::string>().c_str());
  std::printf("  download 50 MiB raw            %8.2f s   (page got %lld bytes)\n",
              results["down50MiBSeconds"].get<double>(), results["down50MiBBytes"].get<long long>());
  std::printf("  host events, 1000 in a row     %8.3f ms each, %s\n",
              results["events"]["msPerEvent"].get<double>(),
              results["events"]["ordered"].get<bool>() ? "in order" : "OUT OF ORDER");
  return 0;
}

#include "app/setup_app.hpp"

#include <boost/asio/co_spawn.hpp>

#include "app/config/endpoints.hpp"
#include "app/config/identity.hpp"
#include "chat/photo_cache.hpp"
#include "chat/photo_key.hpp"
#include "core/dispatch/dispatcher.hpp"

namespace korvel::app {

static_assert(photo_keys_fit(kApiBaseUrl), "KORVEL_CHAT_HOST is too long for the photo cache's file names");

Expected<void, std::string> setup_app(AppState& app, shell::ShellServices& services, SetupPlan plan) {
  if (!plan.dirs.data) return fail(std::move(plan.dirs.data).error());
  // The built-in address is checked when the program is built; one given at launch is checked here.
  if (!photo_keys_fit(plan.base_url))
    return fail("the chat server's address is too long for the photo cache's file names: " + plan.base_url);

  Session::Settings settings;
  settings.base_url = std::move(plan.base_url);
  settings.local_data_dir = *plan.dirs.data;
  settings.application_identifier = std::string(kIdentifier);
  settings.http = std::move(plan.http);
  auto session = Session::create(app.runtime, std::move(settings));
  if (!session) return fail("the HTTP client: " + session.error());

  // A missing cache directory is no failure: only the photo cache goes without a folder.
  if (plan.dirs.cache) {
    app.features.chat.photos.dir = *plan.dirs.cache / kPhotoCacheFolder;
    app.features.chat.photo_cache =
        std::make_shared<BlockingPhotoCache<PhotoStore>>(app.features.chat.photos);
  }

  app.session = std::move(*session);
  app.context.runtime = &app.runtime;
  app.context.session = app.session.get();
  app.context.events = &services.events;
  app.context.window = &services.window;

  // Not awaited and not kept: it ends by itself once the window is gone.
  boost::asio::co_spawn(app.runtime.commands(),
                        keepalive_loop(*app.session, services.window, std::move(plan.keepalive)),
                        [&app](std::exception_ptr) { app.keepalive_ended = true; });
  return {};
}

bool dispatch_call(AppState& app, Call& call) {
  app.calls.track(call);
  return handle_invoke(app.commands, call, app.context);
}

}  // namespace korvel::app

#pragma once
// How a command is defined and started.
//
// A command is a type with its `name`, the `result` kind, its page arguments as a table of fields over its
// `Args` (or `Args` = RawRequest for a raw-body call), and `run`. Arguments are read inside the task, never
// on the thread that dispatches, and a call whose arguments cannot be read fails with the shell's
// invalid-argument text before the command does anything.
//
// A feature's own state reaches its commands through their table entries, never through the context: a
// command that declares `using State = …` is entered with a reference to that state (its feature builds the
// entry with the state the application made for it) and runs as `run(ctx, state, args)`. The core thus
// knows no feature by name, and a feature sees only its own state.

#include <array>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/dispatch/call.hpp"
#include "core/dispatch/context.hpp"
#include "core/json/parse.hpp"
#include "core/json/read.hpp"
#include "core/runtime/runtime.hpp"

namespace korvel {

enum class ResultKind { json, bytes };

// The whole call, for the one command that takes a raw body with its request headers.
struct RawRequest {
  std::string body;
  std::vector<Header> headers;
  std::string_view header(std::string_view name) const;
};

// The arguments of a command that takes none, and their empty table: whatever keys the page sends are
// ignored, as for every command.
struct NoArgs {};
inline constexpr std::array<json::Field<NoArgs>, 0> kNoArgs{};

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view reason);
std::string missing_key_text(std::string_view command, std::string_view key);

// Reads the page's argument object (JSON text) by the command's field table. Keys the command does not name
// are ignored; a missing or null optional argument is absent.
template <class Args>
Expected<Args, std::string> extract_args(std::string_view command, std::span<const json::Field<Args>> fields,
                                         std::string_view body) {
  auto object = json::parse_canonical(body);
  if (!object) return fail(invalid_args_text(command, "", object.error()));
  if (!object->is_object()) return fail(invalid_args_text(command, "", json::describe(*object)));
  Args args{};
  for (const auto& f : fields) {
    const json::Value* v = object->find(f.key);
    if (!v || (v->is_null() && f.presence == json::Presence::optional)) {
      if (f.presence == json::Presence::required) return fail(missing_key_text(command, f.key));
      continue;
    }
    if (auto r = f.read(*v, args); !r) return fail(invalid_args_text(command, f.key, r.error()));
  }
  return args;
}

template <class C>
Expected<typename C::Args, std::string> read_call_args(Call& call) {
  if constexpr (std::is_same_v<typename C::Args, RawRequest>) {
    return RawRequest{std::move(call.body), std::move(call.headers)};
  } else {
    return extract_args<typename C::Args>(C::name, std::span(C::args), call.body);
  }
}

template <class C>
concept CommandWithState = requires {
  typename C::State;
};

// The task of one call: read the arguments, run, answer. Every path answers exactly once; an exception
// becomes "internal" (the Responder also answers "internal" if the task is destroyed unanswered).
template <class C>
boost::asio::awaitable<void> run_command(Call call, CommandContext* ctx, void* state) {
  Responder responder = std::move(call.responder);
  try {
    auto args = read_call_args<C>(call);
    if (!args) {
      responder.respond(Answer::failure(std::move(args).error()));
      co_return;
    }
    if constexpr (CommandWithState<C>) {
      responder.respond(co_await C::run(*ctx, *static_cast<typename C::State*>(state), std::move(*args)));
    } else {
      responder.respond(co_await C::run(*ctx, std::move(*args)));
    }
  } catch (...) {
    responder.respond(Answer::failure(ErrorCode(errc::internal)));
  }
}

template <class C>
void spawn_command(Call&& call, CommandContext& ctx, void* state) {
  boost::asio::co_spawn(ctx.runtime->commands(), run_command<C>(std::move(call), &ctx, state),
                        [](std::exception_ptr) { /* run_command catches everything itself */ });
}

struct CommandEntry {
  std::string_view name;
  ResultKind result;
  void (*spawn)(Call&&, CommandContext&, void* state);
  // The feature state bound to this command, handed to `spawn`; null for a command without one. Only
  // command_entry writes it, with the very type that spawn casts it back to.
  void* state = nullptr;
};

template <class C>
constexpr CommandEntry command_entry() {
  static_assert(!CommandWithState<C>, "a command with a state is entered with that state");
  return {C::name, C::result, &spawn_command<C>};
}

// The state must outlive every call of the command: the application keeps it beside the command table.
template <CommandWithState C>
CommandEntry command_entry(typename C::State& state) {
  return {C::name, C::result, &spawn_command<C>, &state};
}

// Helpers for command bodies.
Answer answer_json(Result<std::string> result);
inline Answer answer_code(std::string_view code) {
  return Answer::failure(std::string(code));
}

}  // namespace korvel

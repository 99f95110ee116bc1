/*
 * Builds fulfilment parameters for an answer made of bytes, parses them back as JSON and checks
 * the request id, status, first header and decoded body.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "shell/chromium/base64.hpp"
#include "shell/chromium/fulfill_params.hpp"

namespace korvel::shell::chromium {
namespace {

using nlohmann::json;

TEST(FulfillParams, CarryStatusHeadersAndTheBodyInBase64) {
  std::string body(70000, '\0');
  // The factor 31 is odd, so the low byte takes all 256 values in every run of 256.
  for (std::size_t i = 0; i < body.size(); ++i)
    body[i] = static_cast<char>(i * 31);
  const auto params = json::parse(fulfill_params("interception-job-7.0", ipc_answer(Answer::bytes(body))));
  EXPECT_EQ(params["requestId"], "interception-job-7.0");
  EXPECT_EQ(params["responseCode"], 200);
  EXPECT_EQ(params["responseHeaders"][0],
            (json{{"name", "Content-Type"}, {"value", "application/octet-stream"}}));
  EXPECT_EQ(base64_decode(params["body"].get<std::string>()), body);
}

}  // namespace
}  // namespace korvel::shell::chromium

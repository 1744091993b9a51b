#include <gtest/gtest.h>

#include "orvane/network/ReaddressedSession.h"
#include "orvane/network/serviceBaseURL.h"
#include "tests/support/FakeSession.h"

namespace orvane::test {
namespace {

TEST(ReaddressedSession, ChangesTheServicesAddressAndNothingElse) {
  const std::string base(serviceBaseURL());
  const std::tuple<const char*, std::string, std::string> rows[] = {
      {"https://own.example", base + "/tenant/p?q#f", "https://own.example/tenant/p?q#f"},
      {"http://127.0.0.1:8080/", base + "/p", "http://127.0.0.1:8080/p"},
      {"HTTP://[::1]:65535/a/b//", base + "/p", "HTTP://[::1]:65535/a/b/p"},
      {"https://own.example/a", base, "https://own.example/a"},
      {"https://own.example", base + "?q", "https://own.example?q"},
      // Unchanged.
      {"https://own.example", base + ".other.example/", base + ".other.example/"},
      {"https://own.example", base + ":80/", base + ":80/"},
      {"https://own.example", "http://other.example/" + base, "http://other.example/" + base},
      {"https://own.example", "", ""}};
  for (const auto& [address, url, expected] : rows) {
    const auto session = std::make_shared<FakeSession>();
    ReaddressedSession readdressed(session, address);
    URLRequest request(url);
    request.setMethod("PUT");
    request.setBody({'b'});
    request.addValue("v", "n");
    bool isAnswered = false;
    readdressed.startDataTask(request, [&](const auto& result) { isAnswered = result.response.has_value(); });
    session->answer("");
    EXPECT_TRUE(isAnswered);
    const URLRequest& last = session->requests.back();
    EXPECT_EQ(last.url(), expected);
    EXPECT_TRUE(last.method() == "PUT" && last.body() == request.body() &&
                last.headers() == request.headers());
    readdressed.cancelAllOperations();
    EXPECT_EQ(session->cancellations, 1);
  }
}

TEST(ReaddressedSessionDeathTest, RefusesWhatIsNoAddress) {
  const std::pair<std::string, std::vector<const char*>> groups[] = {
      {"does not begin with http:// or https://", {"", "own.example", "ftp://own.example"}},
      {"has no host",
       {"http:", "http:/own.example", "https://", "https://:80", "https://own example",
        "https://\xC3\xA4.example", "https://[::1", "https://[]"}},
      {"has a user name", {"https://me@own.example", "https://me:secret@own.example:80"}},
      {"has a port that is not",
       {"https://own.example:", "https://own.example:0", "https://own.example:65536",
        "https://own.example:+1"}},
      {"has a query", {"https://own.example?q", "https://own.example/#f", "https://own.example/%zz"}}};
  for (const auto& [reason, addresses] : groups) {
    for (const char* const address : addresses)
      EXPECT_DEATH(ReaddressedSession(std::make_shared<FakeSession>(), address),
                   "^orvane: ReaddressedSession: the address " + reason)
          << address;
  }
  EXPECT_DEATH(ReaddressedSession(nullptr, "http://own.example"), "there is no session");
}

}  // namespace
}  // namespace orvane::test

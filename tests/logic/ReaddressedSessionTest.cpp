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
  const std::pair<const char*, const char*> rows[] = {
      {"", "does not begin with http:// or https://"},
      {"own.example", "does not begin with http:// or https://"},
      {"ftp://own.example", "does not begin with http:// or https://"},
      {"http:", "has no host"},
      {"http:/own.example", "has no host"},
      {"https://", "has no host"},
      {"https://:80", "has no host"},
      {"https://own example", "has no host"},
      {"https://\xC3\xA4.example", "has no host"},
      {"https://[::1", "has no host"},
      {"https://[]", "has no host"},
      {"https://me@own.example", "has a user name"},
      {"https://me:secret@own.example:80", "has a user name"},
      {"https://own.example:", "has a port that is not"},
      {"https://own.example:0", "has a port that is not"},
      {"https://own.example:65536", "has a port that is not"},
      {"https://own.example:+1", "has a port that is not"},
      {"https://own.example?q", "has a query"},
      {"https://own.example/#f", "has a query"},
      {"https://own.example/%zz", "has a query"}};
  for (const auto& [address, line] : rows)
    EXPECT_DEATH(ReaddressedSession(std::make_shared<FakeSession>(), address),
                 "^orvane: ReaddressedSession: the address " + std::string(line))
        << address;
  EXPECT_DEATH(ReaddressedSession(nullptr, "http://own.example"), "there is no session");
}

}  // namespace
}  // namespace orvane::test

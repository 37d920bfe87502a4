#include "http_fixture.h"

#include <atomic>
#include <set>

namespace http_test {
namespace {

using namespace Qt::Literals::StringLiterals;
using http::HTTPRequest;
using http::HTTPRequestErrorCode;
using support::ReceivedRequest;
using support::Reply;

constexpr int codeAuthentication = static_cast<int>(HTTPRequestErrorCode::Authentication);
constexpr int codeApplying = static_cast<int>(HTTPRequestErrorCode::ApplyingCredentials);

std::string basic(const QString& pair) {
    return ("Basic " + pair.toUtf8().toBase64()).toStdString();
}

class AuthenticationTest : public HTTPTest {
protected:
    AuthenticationTest() {
        delegate.does.suppliesCredentials = true;
        delegate.does.suppliesProxyCredentials = true;
    }

    static Reply welcome(const std::string& body) {
        return Reply{.body = QByteArray::fromStdString(body)};
    }

    static Reply challenge(const std::string& offer, int status = 401) {
        return Reply{
            .status = status,
            .headers = {{status == 407 ? "Proxy-Authenticate" : "WWW-Authenticate", offer}},
            .body = "who are you?"};
    }

    /// Lets in who brings one of these.
    void protect(const std::set<std::string>& accepted, const std::string& realm = "club") {
        server.handleAll([=](const ReceivedRequest& request) {
            if (accepted.contains(request.header("Authorization").value_or("")))
                return welcome("welcome");
            return challenge("Basic realm=\"" + realm + "\"");
        });
    }

    /// Answers the question with these, one after the other, and then gives up.
    void answerWith(QStringList pairs) {
        delegate.onEvent = [pairs](const std::string& event, HTTPRequest& request) mutable {
            if (event == "authenticationNeeded" && pairs.isEmpty())
                request.cancelAuthentication();
            if (event != "authenticationNeeded" || pairs.isEmpty())
                return;
            const QStringList pair = pairs.takeFirst().split(u':');
            request.setUsername(pair[0]);
            request.setPassword(pair[1]);
            request.retryUsingSuppliedCredentials();
        };
    }

    std::vector<std::string> authorizations() const {
        std::vector<std::string> values;
        for (const ReceivedRequest& request : server.requests())
            values.push_back(request.header("Authorization").value_or(""));
        return values;
    }
};

TEST_F(AuthenticationTest, SearchesInAFixedOrder) {
    const QString address = server.url(u"/file"_s).mid(7);
    const platform::ProtectionSpace space{u"127.0.0.1"_s, server.port(), u"http"_s, u"club"_s};
    struct Case {
        QString userInfo;
        bool isGiven, isSaved;
        std::string expected;
    };
    protect({basic(u"url:u"_s), basic(u"url:"_s), basic(u"given:g"_s), basic(u"saved:s"_s),
             basic(u"asked:a"_s)});
    for (const Case& row : {Case{u"url:u@"_s, true, true, basic(u"url:u"_s)},
                            Case{u"url:@"_s, true, true, basic(u"url:"_s)},
                            Case{u"url@"_s, true, true, basic(u"given:g"_s)},
                            Case{u""_s, false, true, basic(u"saved:s"_s)},
                            Case{u""_s, false, false, basic(u"asked:a"_s)}}) {
        HTTPRequest::clearSession();
        secrets->remove(space);
        if (row.isSaved)
            secrets->save(space, {u"saved"_s, u"s"_s, {}});
        answerWith({u"asked:a"_s});
        const auto request = observedRequest(u"http://"_s + row.userInfo + address);
        request->setUseKeychainPersistence(true);
        if (row.isGiven) {
            request->setUsername(u"given"_s);
            request->setPassword(u"g"_s);
        }
        run(request);
        EXPECT_EQ(request->responseStatusCode(), 200);
        EXPECT_EQ(request->authenticationRealm(), u"club"_s);
        EXPECT_EQ(authorizations().back(), row.expected);
    }
    // What was typed in last has been saved, and is known to the next request from its first byte.
    std::optional<platform::HTTPCredentials> kept;
    secrets->find(space, [&](auto found) { kept = found; });
    EXPECT_EQ(kept, (platform::HTTPCredentials{u"asked"_s, u"a"_s, {}}));
    const auto before = server.requests().size();
    run(observedRequest(u"/another"_s));
    EXPECT_EQ(server.requests().size(), before + 1);
}

TEST_F(AuthenticationTest, AsksAgainAfterAWrongPasswordAndHasTime) {
    protect({basic(u"me:right"_s)});
    const auto request = observedRequest(u"/file"_s);
    request->setUseKeychainPersistence(true);
    request->setUsername(u"me"_s);
    request->setPassword(u"wrong"_s);
    request->startAsynchronous();
    ASSERT_TRUE(main.waitUntil([&] { return delegate.count("authenticationNeeded") == 1; }));
    advance(120);
    EXPECT_FALSE(delegate.hasEnded());
    request->setPassword(u"right"_s);
    request->retryUsingSuppliedCredentials();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(delegate.count("finished"), 1);
    EXPECT_EQ(authorizations(),
              (std::vector<std::string>{"", basic(u"me:wrong"_s), basic(u"me:right"_s)}));

    const auto other = request->url();
    HTTPRequest::clearSession();
    answerWith({u"me:no"_s, u"me:neither"_s});
    const auto hopeless = HTTPRequest::requestWithURL(other);
    hopeless->setDelegate(&delegate);
    run(hopeless);
    EXPECT_EQ(errorCode(*hopeless), codeAuthentication);
    EXPECT_EQ(delegate.count("authenticationNeeded"), 4);
}

TEST_F(AuthenticationTest, WhoWaitsFollowsWhoWasLetIn) {
    protect({basic(u"me:right"_s)});
    std::vector<std::shared_ptr<HTTPRequest>> requests;
    for (const QString& path : {u"/1"_s, u"/2"_s, u"/3"_s}) {
        requests.push_back(observedRequest(path));
        requests.back()->startAsynchronous();
    }
    ASSERT_TRUE(main.waitUntil([&] { return delegate.count("authenticationNeeded") == 3; }));
    const auto answer = [&](std::size_t number, const QString& password) {
        requests[number]->setUsername(u"me"_s);
        requests[number]->setPassword(password);
        requests[number]->retryUsingSuppliedCredentials();
    };
    answer(0, u"wrong"_s);
    ASSERT_TRUE(main.waitUntil([&] { return delegate.count("authenticationNeeded") == 4; }));
    EXPECT_EQ(delegate.count("finished"), 0);
    answer(1, u"right"_s);
    ASSERT_TRUE(main.waitUntil([&] { return delegate.count("finished") == 3; }));
    EXPECT_EQ(delegate.count("authenticationNeeded"), 4);
}

TEST_F(AuthenticationTest, DigestKeepsItsNonceUntilItIsStale) {
    std::atomic<int> nonce = 1;
    server.handleAll([&](const ReceivedRequest& request) {
        const std::string answer = request.header("Authorization").value_or("");
        const std::string current = "nonce=\"" + std::to_string(nonce) + "\"";
        if (request.target == "/endless" || answer.find(current) == std::string::npos) {
            const std::string stale = answer.empty() ? "" : ", stale=true";
            return challenge("Digest realm=r, qop=\"auth\", algorithm=SHA-256, " + current + stale);
        }
        return welcome(answer.substr(answer.find("nc=")).substr(0, 11));
    });
    const auto fetch = [this](const QString& path) {
        auto request = observedRequest(path);
        request->setUsername(u"me"_s);
        request->setPassword(u"pw"_s);
        run(request);
        return request;
    };
    EXPECT_EQ(fetch(u"/1"_s)->rawResponseData(), "nc=00000001");
    EXPECT_EQ(fetch(u"/2"_s)->rawResponseData(), "nc=00000002");
    EXPECT_EQ(server.requests().size(), 3U);
    nonce = 2;
    EXPECT_EQ(fetch(u"/3"_s)->rawResponseData(), "nc=00000001");
    EXPECT_EQ(server.requests().size(), 5U);

    delegate.does.suppliesCredentials = false;
    EXPECT_EQ(errorCode(*fetch(u"/endless"_s)), codeAuthentication);
    EXPECT_LE(server.requests().size(), 12U);
}

TEST_F(AuthenticationTest, WhatCannotBeAnsweredFailsSoon) {
    struct Case {
        std::string offer;
        bool closes;
        int code;
    };
    for (const Case& row :
         {Case{"Bearer", false, codeApplying}, Case{"", false, codeApplying},
          Case{"Digest realm=\"\x01\", nonce=n", false, codeApplying},
          Case{"Basic realm=\"\x1b[2J\"", false, codeAuthentication},
          Case{"NTLM", true, codeAuthentication}, Case{"NTLM", false, codeAuthentication},
          Case{"Negotiate", false, codeAuthentication},
          Case{"Negotiate, Basic realm=b", true, codeAuthentication}}) {
        SCOPED_TRACE(row.offer);
        const auto before = server.requests().size();
        server.handleAll([&](const ReceivedRequest&) {
            Reply reply = challenge(row.offer);
            reply.keepAlive = !row.closes;
            return reply;
        });
        answerWith({});
        const auto request = observedRequest(u"/file"_s);
        request->setUsername(u"DOMAIN\\me"_s);
        request->setPassword(u"pw"_s);
        run(request);
        EXPECT_EQ(errorCode(*request), row.code);
        EXPECT_LE(server.requests().size(), before + 8);
        EXPECT_FALSE(request->authenticationRealm().contains(u'\x1b'));
        HTTPRequest::clearSession();
    }
}

/// A request full of secrets, each of which can be told from the others, is sent elsewhere.
class CanaryTest : public AuthenticationTest {
protected:
    void SetUp() override {
        other.handleAll([](const ReceivedRequest&) { return challenge("Basic realm=\"club\""); });
        server.handleAll([this](const ReceivedRequest& request) {
            if (!request.header("Authorization"))
                return challenge("Basic realm=\"club\"");
            return Reply{.status = std::stoi(request.target.substr(1)),
                         .headers = {{"Location", location}}};
        });
        cookies->setCookies({cookie(u"canary-jar"_s, u"127.0.0.1"_s)},
                            *platform::Url::parse(server.url()));
        secrets->save({u"127.0.0.1"_s, server.port(), u"http"_s, u"club"_s},
                      {u"me"_s, u"canary-saved"_s, {}});
    }

    /// `bringsHeaders`: what lets it in is a header of its own; else it is challenged.
    std::shared_ptr<HTTPRequest> send(int status, bool bringsHeaders) {
        HTTPRequest::clearSession();
        answerWith({});
        const QString user = bringsHeaders ? u""_s : u"me:canary-url@"_s;
        const auto request =
            observedRequest(u"http://"_s + user + server.url(u"/%1"_s.arg(status)).mid(7));
        request->setUseKeychainPersistence(true);
        request->setUsername(u"me"_s);
        request->setPassword(u"canary-password"_s);
        request->setUseCookiePersistence(!bringsHeaders);
        std::vector<QString> names{u"Referer"_s, u"X-Custom"_s, u"Proxy-Authorization"_s};
        if (bringsHeaders)
            names.insert(names.end(), {u"Authorization"_s, u"Cookie"_s});
        for (const QString& name : names)
            request->addRequestHeader(name, u"canary-"_s + name);
        if (!bringsHeaders)
            request->setRequestCookies({cookie(u"canary-own"_s, {})});
        run(request);
        return request;
    }

    /// The secrets in a head. What is in Base64 cannot be seen, but the header that it is in can.
    static std::set<std::string> canariesIn(const ReceivedRequest& request) {
        std::set<std::string> found;
        const QByteArray beginning = "canary-";
        for (auto at = request.raw.indexOf(beginning); at >= 0;
             at = request.raw.indexOf(beginning, at + 1)) {
            auto end = at + beginning.size();
            while (std::isalpha(request.raw.at(end)) || request.raw.at(end) == '-')
                ++end;
            found.insert(request.raw.mid(at, end - at).toStdString());
        }
        for (const char* name : {"Authorization", "Proxy-Authorization"})
            if (request.header(name))
                found.insert(name);
        return found;
    }

    support::HTTPServer other;
    std::string location;
};

TEST_F(CanaryTest, NothingGoesToAnotherServer) {
    const QString port = other.url(u"/there"_s);
    for (const auto& [address, isSameHost] :
         {std::pair(port, true), std::pair(QString(port).replace(7, 9, u"localhost"_s), false)}) {
        location = address.toStdString();
        for (const int status : {301, 302, 303, 307}) {
            for (const bool bringsHeaders : {false, true}) {
                SCOPED_TRACE(location + " " + std::to_string(status));
                EXPECT_EQ(errorCode(*send(status, bringsHeaders)), codeAuthentication);
                std::set<std::string> expected;
                if (status == 307)
                    expected = {"canary-Referer", "canary-X-Custom"};
                if (isSameHost && !bringsHeaders)
                    expected.insert("canary-jar");  // Cookies know no ports.
                ASSERT_FALSE(other.requests().empty());
                EXPECT_EQ(canariesIn(other.requests().back()), expected);
            }
        }
    }
    EXPECT_EQ(other.requests().size(), 16U);
}

TEST_F(AuthenticationTest, AProxyIsAnsweredApartFromItsServers) {
    server.handleAll([](const ReceivedRequest& request) {
        if (request.header("Proxy-Authorization") != basic(u"me:right"_s))
            return challenge("Basic realm=\"gate\"", 407);
        if (request.header("Authorization") != basic(u"you:there"_s))
            return challenge("Basic realm=\"club\"");
        return welcome("welcome");
    });
    delegate.onEvent = [](const std::string& event, HTTPRequest& request) {
        if (event != "proxyAuthenticationNeeded")
            return;
        request.setProxyUsername(u"me"_s);
        request.setProxyPassword(u"right"_s);
        request.retryUsingSuppliedCredentials();
    };
    for (const std::size_t rounds : {4U, 2U}) {
        const auto before = server.requests().size();
        const auto request = observedRequest(u"http://you:there@name.invalid/file"_s);
        request->setProxyHost(u"127.0.0.1"_s);
        request->setProxyPort(server.port());
        request->setProxyUsername(u"me"_s);
        request->setProxyPassword(u"wrong"_s);
        run(request);
        EXPECT_EQ(request->responseStatusCode(), 200);
        EXPECT_EQ(request->proxyAuthenticationRealm(), rounds == 4 ? u"gate"_s : QString());
        EXPECT_EQ(server.requests().size() - before, rounds);
        // The servers' part of the session goes, the proxies' stays.
        HTTPRequest::clearSession();
    }

    // A server that plays the proxy gets nothing.
    const auto direct = observedRequest(u"/file"_s);
    direct->setProxyUsername(u"me"_s);
    direct->setProxyPassword(u"canary"_s);
    run(direct);
    EXPECT_EQ(errorCode(*direct), codeApplying);
}

/// The main thread may hear of a challenge when what was answered next is there already.
TEST_F(AuthenticationTest, EachAnswerIsToldWithItsOwnStatus) {
    protect({basic(u"me:pw"_s)});
    const QString address = server.url(u"/file"_s).replace(u"://"_s, u"://me:pw@"_s);
    const auto made = observedRequest(address);
    made->startAsynchronous();
    ASSERT_TRUE(waitForThread([&] { return made->isFinished(); }));
    main.settle();
    ASSERT_EQ(delegate.responses.size(), 2U);
    EXPECT_EQ(delegate.responses[0].statusCode, 401);
    EXPECT_TRUE(delegate.responses[0].statusLine.startsWith(u"HTTP/1.1 401"_s));
    EXPECT_TRUE(delegate.responses[0].headers.contains(u"WWW-Authenticate"_s));
    EXPECT_EQ(delegate.responses[1].statusCode, 200);
    EXPECT_EQ(delegate.responses[1].url, made->url());
}

}  // namespace
}  // namespace http_test

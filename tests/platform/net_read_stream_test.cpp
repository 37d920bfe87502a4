#include <gmock/gmock.h>

#include "platform/net_exchange.h"
#include "support/http_server.h"
#include "support/socket_server.h"

using namespace Qt::Literals::StringLiterals;
using net_test::Exchange;
using net_test::Loop;
using net_test::message;
using platform::HTTPReadStream;
using support::HTTPServer;
using support::Peer;
using support::ReceivedRequest;
using support::Reply;
using support::SocketServer;

namespace {

const std::string badResponse = "kCFErrorDomainCFNetwork -1011";
const std::string wrongPart = "kCFErrorDomainCFNetwork -1015";
const std::string cutShort = "kCFErrorDomainCFNetwork -1014";
const std::string connectionLost = "kCFErrorDomainCFNetwork -1005";
const std::string brokenPipe = "NSPOSIXErrorDomain 32";

/// Takes one request and answers with these bytes, then hangs up.
SocketServer::Serve answering(const QByteArray& answer) {
    return [answer](Peer& peer) {
        if (!peer.read().isEmpty())
            peer.write(answer);
    };
}

QString urlOf(const SocketServer& server, const QString& path = u"/"_s) {
    return u"http://127.0.0.1:%1%2"_s.arg(server.port()).arg(path);
}

TEST(NetReadStream, YieldsHeadAndBody) {
    HTTPServer server;
    Reply reply{.headers = {{"X-Thing", "one"}, {"x-thing", "two"}, {"Set-Cookie", "a=1"}},
                .body = support::patternedBytes(5'000'000)};
    server.serve("/f", reply);
    reply.length = Reply::Length::Chunked;
    server.serve("/chunked", reply);
    reply.length = Reply::Length::None;
    server.serve("/endless", reply);
    Loop loop;
    for (const QString& path : {u"/f"_s, u"/chunked"_s, u"/endless"_s}) {
        Exchange exchange(loop, server.url(path));
        exchange.run();
        EXPECT_TRUE(exchange.hasEnded) << qPrintable(path);
        EXPECT_EQ(exchange.body, reply.body);
        const auto& head = exchange.stream->responseHead();
        EXPECT_EQ(head->statusLine, u"HTTP/1.1 200 OK"_s);
        EXPECT_EQ(head->headers.value(u"X-THING"_s), u"one, two"_s);
        EXPECT_GE(exchange.largestPiece, 256 * 1024) << "blocks are gathered";
    }
}

TEST(NetReadStream, SendsExactlyTheMessage) {
    HTTPServer server;
    Loop loop;
    auto request = message(server.url(u"/a/../b?x#fragment"_s));
    request.url =
        platform::Url::parse(u"http://user:secret@127.0.0.1:%1/a/../b?x#f"_s.arg(server.port()))
            .value();
    request.headers.add(u"X-Latin"_s, u"\u00e9"_s);
    request.headers.add(u"X-Other"_s, u"\u0107"_s);
    request.headers.add(u"X-Empty"_s, u""_s);
    request.headers.add(u"X-Twice"_s, u"1"_s);
    request.headers.add(u"X-Twice"_s, u"2"_s);
    request.headers.add(u"X-Evil"_s, u"a\r\nX-Injected: b"_s);
    request.headers.add(u"X-Nul"_s, QString(u'\0') + u'a');
    request.headers.add(u"X Evil:"_s, u"a"_s);
    request.headers.add(u"Host"_s, u"elsewhere"_s);
    request.headers.add(u"Transfer-Encoding"_s, u"chunked"_s);
    request.headers.add(u"Proxy-Authorization"_s, u"Basic secret"_s);
    Exchange(loop, request).run();
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].raw,
              "GET /a/../b?x HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) +
                  "\r\nX-Latin: \xe9\r\nX-Other: \xc4\x87\r\nX-Empty:\r\nX-Twice: 1\r\n"
                  "X-Twice: 2\r\n\r\n");

    auto old = message(server.url(u"/"_s), u"POST"_s);
    old.version = platform::HTTPVersion::Http10;
    old.headers.add(u"User-Agent"_s, u"Orlop"_s);
    Exchange(loop, old).run();
    EXPECT_EQ(server.requests()[1].raw,
              "POST / HTTP/1.0\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) +
                  "\r\nUser-Agent: Orlop\r\nContent-Length: 0\r\n\r\n");
}

TEST(NetReadStream, RefusesWhatCannotBeSent) {
    Loop loop;
    for (const QString& url :
         {u"ftp://127.0.0.1/"_s, u"http:///x"_s, u"http://a%2fb/"_s, u"http://a%00b/"_s,
          u"http://h:0/"_s, u"http://h:99999/"_s, u"/relative"_s, u"http://a%40b/"_s}) {
        HTTPReadStream stream(loop.loop, message(url));
        EXPECT_FALSE(stream.open()) << qPrintable(url);
    }
    for (const QString& method : {u""_s, u"GE T"_s, u"GET\r\n"_s, u"CONNECT"_s}) {
        HTTPReadStream stream(loop.loop, message(u"http://127.0.0.1/"_s, method));
        EXPECT_FALSE(stream.open()) << qPrintable(method);
    }
}

struct Zoo {
    const char* answer;
    int status;
    const char* body;
    std::string failure;
};

TEST(NetReadStream, ReadsTheZooOfResponses) {
    const Zoo zoo[] = {
        {"HTTP/1.0 200\nA: b\n\nxy", 200, "xy", {}},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n"
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nxy",
         200,
         "xy",
         {}},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nxy\r\n0\r\nHTTP/X: t\r\n\r\n",
         200,
         "xy",
         {}},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 1\r\n\r\nx", 404, "x", {}},
        {"HTTP/1.1 304 Not Modified\r\nContent-Length: 9\r\n\r\n", 304, "", {}},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nxyz", 200, "xy", {}},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\nxy", 200, "xy", {}},
        // Cut short, or against the rules.
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nxy", 200, "xy", cutShort},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nxy\r\n", 200, "xy", cutShort},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nxy\r\nzz\r\n", 200, "xy",
         badResponse},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nxy", 200, "xy", cutShort},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\nxy", 200, "xy",
         cutShort},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8000000000000000\r\nxy", 200, "",
         badResponse},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: "
         "chunked\r\n\r\n10000000000000002\r\nxy\r\n0\r\n\r\n",
         200, "", badResponse},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-2\r\nxy\r\n0\r\n\r\n", 200, "",
         badResponse},
        {"HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775807\r\n\r\nxy", 200, "xy", cutShort},
        {"HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\nxy", 0, "", badResponse},
        {"HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551618\r\n\r\nxy", 0, "", badResponse},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0x2\r\n\r\nxy", 0, "", badResponse},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2x\r\n\r\nxy", 0, "", badResponse},
        {"HTTP/1.1 200 OK\r\nContent-Len", 0, "", badResponse},
        {"HTTP/1.1 100 Continue\r\n\r\n", 0, "", connectionLost},
        {"gibberish\r\n\r\n", 0, "", badResponse},
        {"HTTP/1.1 200 OK\r\nno colon\r\n\r\n", 0, "", badResponse},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nxyz", 0, "",
         badResponse},
        {"HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nxyz", 0, "", badResponse},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 0, "",
         badResponse},
        // What the transport would read differently.
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding : chunked\r\n\r\n2\r\nxy\r\n0\r\n\r\n", 0, "",
         badResponse},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\n chunked\r\n\r\n2\r\nxy\r\n0\r\n\r\n", 0, "",
         badResponse},
        {"HTTP/1.1 200 OK\r\n Transfer-Encoding: chunked\r\n\r\n2\r\nxy\r\n0\r\n\r\n", 0, "",
         badResponse},
        {"HTTP/1.1 200 OK\r\nContent-Length\t: 3\r\n\r\nxy", 0, "", badResponse},
        {"HTTP/1.1 200 OK\r\nContent-Length:\r\n\t3\r\n\r\nxy", 0, "", badResponse},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 3\r\n\r\nxy", 200, "xy",
         cutShort},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\nContent-Length: 3\r\n\r\nxy", 200, "xy",
         cutShort},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 2\r\n\r\nxy",
         200,
         "xy",
         {}},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, x\r\n\r\n2\r\nxy\r\n0\r\n\r\n", 0, "",
         badResponse},
        {"HTTP/1.1 200 OK\r\nX-Other : 1\r\nContent-Length: 2\r\n\r\nxy", 200, "xy", {}},
        {"", 0, "", connectionLost},
    };
    Loop loop;
    for (const Zoo& animal : zoo) {
        SocketServer server(answering(animal.answer));
        Exchange exchange(loop, urlOf(server));
        exchange.run();
        EXPECT_EQ(exchange.status(), animal.status) << animal.answer;
        EXPECT_EQ(exchange.body, QByteArray(animal.body)) << animal.answer;
        EXPECT_EQ(exchange.failure(), animal.failure) << animal.answer;
        EXPECT_EQ(exchange.hasFailed, !animal.failure.empty()) << animal.answer;
    }
}

/// What is said twice is said once; where it is not the same, the first counts unless it is a list.
TEST(NetReadStream, FieldsThatAreSentTwice) {
    platform::HTTPHeaders headers;
    for (const auto& [name, value] :
         {std::pair{u"Content-Type"_s, u"a/b"_s}, std::pair{u"content-type"_s, u"c/d"_s},
          std::pair{u"Connection"_s, u"close"_s}, std::pair{u"Connection"_s, u"close"_s},
          std::pair{u"Vary"_s, u"a"_s}, std::pair{u"Vary"_s, u"b"_s}, std::pair{u"Vary"_s, u"a"_s},
          std::pair{u"ETag"_s, u"\"1\""_s}, std::pair{u"ETag"_s, u"\"2\""_s},
          std::pair{u"Content-Disposition"_s, u"attachment; filename=a"_s},
          std::pair{u"Content-Disposition"_s, u"attachment; filename=b"_s}})
        headers.add(name, value);
    EXPECT_EQ(headers.value(u"Content-Type"_s), u"a/b"_s);
    EXPECT_EQ(headers.value(u"Connection"_s), u"close"_s);
    EXPECT_EQ(headers.value(u"Vary"_s), u"a, b"_s);
    EXPECT_EQ(headers.value(u"ETag"_s), u"\"1\""_s);
    EXPECT_EQ(headers.value(u"Content-Disposition"_s), u"attachment; filename=a"_s);
}

TEST(NetReadStream, UnderstandsHeads) {
    SocketServer server(
        answering("HTTP/1.1 200 \r\nFolded: a\r\n\t b\r\nLatin: \xe9\r\n"
                  "Utf8: \xc3\xa9\r\nEmpty:\r\n\r\n"));
    Loop loop;
    Exchange exchange(loop, urlOf(server));
    exchange.run();
    ASSERT_TRUE(exchange.hasEnded) << qPrintable(exchange.stream->error()->text);
    const auto& headers = exchange.stream->responseHead()->headers;
    EXPECT_EQ(headers.value(u"folded"_s), u"a b"_s);
    EXPECT_EQ(headers.value(u"latin"_s), u"\u00e9"_s);
    EXPECT_EQ(headers.value(u"utf8"_s), u"\u00e9"_s);
    EXPECT_EQ(headers.value(u"empty"_s), u""_s);
    EXPECT_EQ(headers.fields().size(), 4U);
}

struct Partial {
    const char* asked;
    const char* fields;
    bool isUsable;
};

TEST(NetReadStream, TakesNoByteOfAWrongPart) {
    const Partial table[] = {
        {"bytes=2-3", "Content-Range: bytes 2-3/10", true},
        {"bytes=2-", "Content-Range: bytes 2-3/10", true},
        {"bytes=2-", "Content-Range: bytes 2-3/*", true},
        {"bytes=2-9", "Content-Range: bytes 2-3/4", true},
        {"bytes=-2", "Content-Range: bytes 8-9/10", true},
        {"bytes=0-0,5-5", "Content-Type: multipart/byteranges; boundary=x", true},
        {nullptr, "X: y", true},
        {nullptr, "Content-Range: bytes 0-1/2", true},
        {"bytes=2-3", "Content-Range: bytes 3-4/10", false},
        {"bytes=2-3", "Content-Range: bytes 2-4/10", false},
        {"bytes=2-2", "Content-Range: bytes 2-3/10", false},
        {"bytes=-2", "Content-Range: bytes 7-8/10", false},
        {"bytes=2-", "Content-Range: bytes 2-3/3", false},
        {"bytes=2-", "Content-Range: bytes 2-4/10", false},
        {"bytes=2-", "Content-Range: bytes 3-2/10", false},
        {"bytes=2-", "Content-Range: items 2-3/10", false},
        {"bytes=2-", "Content-Range: bytes */10", false},
        {"bytes=2-", "Content-Range: bytes 99999999999999999999-3/4", false},
        {"bytes=2-", "X: y", false},
        {"bytes=2-3", "Content-Type: multipart/byteranges; boundary=x", false},
        {nullptr, "Content-Range: bytes 1-2/3", false},
        {nullptr, "Content-Range: bytes 0-1/3", false},
    };
    Loop loop;
    for (const Partial& each : table) {
        SocketServer server(answering("HTTP/1.1 206 Partial Content\r\nContent-Length: 2\r\n" +
                                      QByteArray(each.fields) + "\r\n\r\nxy"));
        auto request = message(urlOf(server));
        if (each.asked)
            request.headers.set(u"Range"_s, QString::fromLatin1(each.asked));
        Exchange exchange(loop, request);
        exchange.run();
        EXPECT_EQ(exchange.hasEnded, each.isUsable) << each.fields;
        EXPECT_EQ(exchange.failure(), each.isUsable ? "" : wrongPart) << each.fields;
        EXPECT_EQ(exchange.body, QByteArray(each.isUsable ? "xy" : "")) << each.fields;
    }
}

TEST(NetReadStream, SharesASocketByIdentity) {
    HTTPServer server;
    server.serve("/f", Reply());
    Loop loop;
    platform::HTTPConnectionIdentity one(loop.loop), other(loop.loop);
    std::vector<bool> reused;
    for (platform::HTTPConnectionIdentity* identity :
         std::initializer_list<platform::HTTPConnectionIdentity*>{&one, &other, &one, nullptr, &one,
                                                                  nullptr, &other}) {
        Exchange exchange(loop, server.url(u"/f"_s));
        exchange.stream->setConnection(identity);
        exchange.run();
        reused.push_back(exchange.stream->usedExistingConnection());
    }
    EXPECT_THAT(reused, testing::ElementsAre(false, false, true, false, true, false, true));
    EXPECT_EQ(server.connectionCount(), 4U);
}

TEST(NetReadStream, LeavesTheRetryOnADeadSocketToItsClient) {
    // Takes the second request of each connection and hangs up.
    SocketServer server([](Peer& peer) {
        if (!peer.read().isEmpty() && peer.write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"))
            static_cast<void>(peer.read());
    });
    Loop loop;
    platform::HTTPConnectionIdentity identity(loop.loop);
    Exchange first(loop, urlOf(server));
    first.stream->setConnection(&identity);
    first.run();
    Exchange second(loop, urlOf(server));
    second.stream->setConnection(&identity);
    second.run();
    EXPECT_TRUE(second.stream->usedExistingConnection());
    EXPECT_EQ(second.failure(), brokenPipe);
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST(NetReadStream, NamesWhatWentWrong) {
    HTTPServer server;
    server.serve("/reset", {.body = QByteArray(100, 'x'), .cutAfter = 50, .resetConnection = true});
    int closedPort = 0;
    {
        const SocketServer gone([](Peer&) {});
        closedPort = gone.port();
    }
    const SocketServer plain(answering("HTTP/1.1 200 OK\r\n\r\n"));
    Loop loop;
    const std::pair<QString, std::string> table[] = {
        {server.url(u"/reset"_s), connectionLost},
        {u"http://127.0.0.1:%1/"_s.arg(closedPort), "kCFErrorDomainCFNetwork -1013"},
        {u"http://name.invalid/"_s, "kCFErrorDomainCFNetwork -1003"},
        {u"https://127.0.0.1:%1/"_s.arg(plain.port()), "NSOSStatusErrorDomain -9800"},
    };
    for (const auto& [url, failure] : table) {
        Exchange exchange(loop, url);
        exchange.run();
        EXPECT_EQ(exchange.failure(), failure) << qPrintable(url);
        ASSERT_TRUE(exchange.stream->error());
        EXPECT_THAT(exchange.stream->error()->text.toStdString(), testing::HasSubstr(": "));
    }
}

}  // namespace

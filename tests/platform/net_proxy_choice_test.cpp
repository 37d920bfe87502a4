#include <gtest/gtest.h>

#include "platform/net/proxies/proxy_exceptions.h"
#include "platform/net/proxies/proxy_text.h"

using namespace Qt::Literals::StringLiterals;
using platform::HTTPProxy;

namespace {

QString textOf(const HTTPProxy& proxy) {
    const QStringList kinds = {u"direct"_s, u"http"_s, u"https"_s, u"socks4"_s, u"socks5"_s};
    const QString kind = kinds.at(static_cast<int>(proxy.kind));
    return proxy.kind == HTTPProxy::Kind::None ? kind
                                               : u"%1 %2 %3 %4 %5"_s.arg(kind, proxy.host)
                                                     .arg(proxy.port)
                                                     .arg(proxy.user, proxy.password)
                                                     .trimmed();
}

TEST(ProxyText, TakesProxiesAsUsersWriteThem) {
    const std::vector<std::pair<QString, QString>> table = {
        {u"proxy:3128"_s, u"http proxy 3128"_s},
        {u" http://proxy.example/ "_s, u"http proxy.example 80"_s},
        {u"https://proxy"_s, u"https proxy 443"_s},
        {u"SOCKS://[::1]:9"_s, u"socks5 ::1 9"_s},
        {u"socks5h://proxy"_s, u"socks5 proxy 1080"_s},
        {u"socks4a://proxy"_s, u"socks4 proxy 1080"_s},
        {u"http://me:p%40w@proxy:1"_s, u"http proxy 1 me p@w"_s},
        {u"ftp://proxy:1"_s, u""_s},
        {u"http://:1"_s, u""_s},
        {u"pro%00xy:1"_s, u""_s},
        {u"proxy:0"_s, u""_s},
        {u"proxy:65536"_s, u""_s},
        {u""_s, u""_s},
    };
    for (const auto& [address, expected] : table) {
        const auto proxy = platform::proxyFromAddress(address);
        EXPECT_EQ(proxy ? textOf(*proxy) : QString(), expected) << address.toStdString();
    }
}

TEST(ProxyText, TakesWhatItUnderstandsOfAScriptsAnswer) {
    QStringList found;
    for (const HTTPProxy& proxy : platform::proxiesFromScriptAnswer(
             u" PROXY a:1;QUIC b:2;; socks c ;HTTPS d ; DIRECT; PROXY; PROXY e:1 f; DIRECT x;"
             u"SOCKS4 g:7 ; PROXY http://h:1; PROXY i:99999"_s))
        found << textOf(proxy);
    EXPECT_EQ(found, QStringList({u"http a 1"_s, u"socks5 c 1080"_s, u"https d 443"_s, u"direct"_s,
                                  u"socks4 g 7"_s}));
}

TEST(ProxyExceptions, AreNamesAddressesAndBlocks) {
    const std::vector<std::pair<QString, QStringList>> table = {
        {u"example.org"_s, {u"http://example.org/"_s, u"https://www.EXAMPLE.org"_s}},
        {u" .example.org ,x"_s, {u"http://example.org/"_s, u"https://www.EXAMPLE.org"_s}},
        {u"*.example.org"_s, {u"http://example.org/"_s, u"https://www.EXAMPLE.org"_s}},
        {u"example.org:443"_s, {u"https://www.EXAMPLE.org"_s}},
        {u"10.0.0.0/8 192.168.1.7"_s, {u"http://10.1.2.3:8080/"_s, u"http://192.168.1.7/"_s}},
        {u"::1"_s, {u"http://[::1]:80/"_s}},
        {u"[::1]:80"_s, {u"http://[::1]:80/"_s}},
        {u"2001:db8::/32"_s, {u"http://[2001:db8::5]/"_s}},
        {u"localhost"_s, {}},
        {u"org, , .., :, 10.0.0.0/99"_s,
         {u"http://example.org/"_s, u"http://notexample.org/"_s, u"https://www.EXAMPLE.org"_s}},
    };
    const QStringList all = {u"http://example.org/"_s,     u"http://notexample.org/"_s,
                             u"https://www.EXAMPLE.org"_s, u"http://10.1.2.3:8080/"_s,
                             u"http://192.168.1.7/"_s,     u"http://[::1]:80/"_s,
                             u"http://[2001:db8::5]/"_s};
    for (const auto& [text, expected] : table) {
        const auto exceptions = platform::ProxyExceptions::fromText(text);
        QStringList found;
        for (const QString& address : all) {
            if (exceptions.contain(*platform::Url::parse(address)))
                found << address;
        }
        EXPECT_EQ(found, expected) << text.toStdString();
    }
    EXPECT_TRUE(platform::ProxyExceptions::fromText(u"*"_s).contain(
        *platform::Url::parse(u"http://anything/"_s)));
}

}  // namespace

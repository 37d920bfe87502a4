#include "app/report/problem_report.h"

#include <QProcess>
#include <QTemporaryDir>

#include "core_fixture.h"
#include "engine/settings.h"
#include "platform/base/log_record.h"
#include "platform/base/log_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ProblemReport : public Core {
protected:
    ProblemReport() {
        constexpr std::int64_t hour = 3600LL * 1'000'000;
        store(u"long ago"_s, 2 * hour);
        store(u"<DQDownload: canary> failed: Failed to connect to canary.example port 80"_s);
        store(u"cannot write /home/me/Secret Folder/canary: no room"_s);
        store(u"see <https://other.example/path?query>"_s);
        add({u"canary"_s});
    }

    void store(const QString& line, std::int64_t age = 0) {
        ASSERT_TRUE(platform::LogStore(logs()).append(platform::encodedLogRecord(
            {platform::logClock() - age, platform::LogLevel::Info, line})));
    }
    [[nodiscard]] QString logs() const { return folder.filePath(u"logs"_s); }

    [[nodiscard]] QString text(const QString& name) const {
        for (const app::ReportFile& file : app::problemReport(*controller, defaults, logs())) {
            if (file.name == name)
                return QString::fromUtf8(file.contents);
        }
        ADD_FAILURE() << name.toStdString() << " is missing";
        return {};
    }
};

TEST_F(ProblemReport, HoldsTheLastHourAndTheSurroundings) {
    const QString log = text(u"log.txt"_s);
    EXPECT_FALSE(log.contains(u"long ago"_s));
    EXPECT_TRUE(log.contains(u"Failed to connect to canary.example port 80"_s));
    const QString surroundings = text(u"surroundings.txt"_s);
    for (const char* name : {"Orlop: ", "Qt: 6", "Kernel: ", "Desktop: ", "Mounted at: /"})
        EXPECT_TRUE(surroundings.contains(QString::fromLatin1(name))) << surroundings.toStdString();
    EXPECT_FALSE(surroundings.contains(u"-0.0"_s));
}

TEST_F(ProblemReport, LeavesSecretsOfTheSettingsOut) {
    defaults.setObject(u"Number Of Concurrent Downloads"_s, 7);
    defaults.setObject(u"Some Password"_s, u"canary-1"_s);
    defaults.setObject(u"Security-Scoped Bookmarks"_s, QVariantMap{{u"/a"_s, u"canary-2"_s}});
    defaults.setObject(u"Nested"_s,
                       QVariantList{QVariantMap{{u"Cookies"_s, u"canary-3"_s},
                                                {u"Address"_s, u"http://me:canary-4@host/"_s}}});
    const QString settings = text(u"settings.plist"_s);
    EXPECT_TRUE(settings.contains(u"<integer>7</integer>"_s));
    EXPECT_FALSE(settings.contains(u"canary-"_s)) << settings.toStdString();
}

TEST_F(ProblemReport, NamesNothingPrivateWhereDownloadingIsPrivate) {
    defaults.set(engine::settings::privateDownloading, true);
    defaults.setObject(u"Downloads Folder"_s, u"/home/me/Secret Folder"_s);
    for (const QString& name : {u"log.txt"_s, u"settings.plist"_s, u"surroundings.txt"_s}) {
        const QString shown = text(name);
        for (const char* secret : {"canary", "Secret", "other.example", "query"})
            EXPECT_FALSE(shown.contains(QString::fromLatin1(secret))) << shown.toStdString();
    }
    EXPECT_TRUE(text(u"log.txt"_s).contains(u"https://(private)"_s));
}

TEST_F(ProblemReport, IsOneArchiveThatOthersRead) {
    const std::vector<app::ReportFile> files{{u"empty.txt"_s, {}},
                                             {u"block.txt"_s, QByteArray(512, 'b')},
                                             {u"long.txt"_s, QByteArray(100'000, 'l')}};
    const QString path = folder.filePath(u"report.tar.gz"_s);
    QFile archive(path);
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write(app::reportArchive(files, 1'700'000'000));
    archive.close();
    for (const app::ReportFile& file : files) {
        QProcess tar;
        tar.start(u"tar"_s, {u"-xOzf"_s, path, u"orlop-report/"_s + file.name});
        ASSERT_TRUE(tar.waitForFinished());
        EXPECT_EQ(tar.exitCode(), 0) << tar.readAllStandardError().toStdString();
        EXPECT_EQ(tar.readAllStandardOutput(), file.contents);
    }
}

}  // namespace

#include "platform/base/log.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/log_recorder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QList<QJsonObject> entriesOf(const QString& path) {
    QFile file(path);
    QList<QJsonObject> entries;
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd())
        entries.append(QJsonDocument::fromJson(file.readLine()).object());
    return entries;
}

QList<QJsonObject> storedEntries(const QString& folder) {
    QList<QJsonObject> entries;
    for (const QString& path : platform::logStoreFiles(folder))
        entries += entriesOf(path);
    return entries;
}

TEST(Log, StoresLinesAsTheReaderTakesThem) {
    const QTemporaryDir folder;
    const QString store = folder.filePath(u"state/logs"_s);
    platform::makeLogStore(store, 100'000)
        ->write(platform::LogLevel::Info, u"two\nlines \u001b[31m é"_s);
    const QList<QJsonObject> entries = storedEntries(store);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0][u"eventMessage"_s].toString(), u"two\nlines \u001b[31m é"_s);
    EXPECT_EQ(entries[0][u"senderImagePath"_s].toString(), u"Orlop"_s);
    EXPECT_EQ(entries[0][u"processID"_s].toInteger(), getpid());
    QString time = entries[0][u"timestamp"_s].toString();
    EXPECT_TRUE(time.endsWith(u"+0000"_s));
    time.chop(8);
    const auto written = QDateTime::fromString(time, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    ASSERT_TRUE(written.isValid()) << time.toStdString();
    EXPECT_LT(std::abs(QDateTime(written.date(), written.time(), Qt::UTC)
                           .secsTo(QDateTime::currentDateTime())),
              60);
    EXPECT_EQ(QFile::permissions(platform::logStoreFiles(store).last()) &
                  (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
}

TEST(Log, StaysBoundedAndKeepsTheLatestLinesWithTwoWriters) {
    const QTemporaryDir folder;
    const auto one = platform::makeLogStore(folder.path(), 4000);
    const auto two = platform::makeLogStore(folder.path(), 4000);
    for (int i = 0; i < 200; ++i)
        (i % 3 == 0 ? one : two)->write(platform::LogLevel::Info, QString::number(i));
    const QStringList files = platform::logStoreFiles(folder.path());
    for (const QString& path : files)
        EXPECT_LE(QFile(path).size(), 4000);
    const QList<QJsonObject> entries = storedEntries(folder.path());
    ASSERT_GT(entries.size(), 15);
    for (qsizetype i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i][u"eventMessage"_s].toString().toInt(), 200 - entries.size() + i);
}

TEST(Log, ALineCutShortDoesNotSpoilTheNext) {
    const QTemporaryDir folder;
    QFile torn(platform::logStoreFiles(folder.path()).last());
    ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
    torn.write("{\"eventMessage\": \"cut sh");
    torn.close();
    platform::makeLogStore(folder.path(), 4000)->write(platform::LogLevel::Error, u"whole"_s);
    EXPECT_EQ(storedEntries(folder.path()).last()[u"eventMessage"_s].toString(), u"whole"_s);
}

TEST(Log, LeavesPasswordsOfAddressesOut) {
    const support::LogRecorder log;
    platform::log(
        u"<http://me:se:cr@t@host:8/a@b> and ftp://:x@h ://a:b@ http://me@host:80/?c:d@e"_s);
    EXPECT_EQ(log.lines().at(0),
              u"<http://me:...@host:8/a@b> and ftp://:...@h ://a:...@ http://me@host:80/?c:d@e"_s);
}

}  // namespace

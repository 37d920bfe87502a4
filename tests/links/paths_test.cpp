#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "links/paths/available_path.h"
#include "links/paths/file_attributes.h"
#include "links/paths/folders.h"
#include "links/paths/path_display.h"
#include "links/paths/path_rules.h"
#include "links/settings.h"
#include "support/printers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class Paths : public testing::Test {
protected:
    [[nodiscard]] QString path(const QString& name) const { return folder_.filePath(name); }

    QString makeFile(const QString& name, const QByteArray& content = {}) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QFile::WriteOnly)) << qPrintable(name);
        EXPECT_EQ(file.write(content), content.size());
        return file.fileName();
    }

    QString makeFolder(const QString& name) const {
        EXPECT_TRUE(QDir().mkpath(path(name)));
        return path(name);
    }

private:
    QTemporaryDir folder_;
};

TEST_F(Paths, AvailablePathCountsUp) {
    const QString wanted = path(u"a.zip"_s);
    EXPECT_EQ(links::availablePath(wanted), wanted);
    makeFile(u"a.zip"_s);
    EXPECT_EQ(links::availablePath(wanted), path(u"a 1.zip"_s));
    makeFile(u"a 1.zip"_s);
    EXPECT_EQ(links::availablePath(wanted), path(u"a 2.zip"_s));
    makeFile(u"name"_s);
    EXPECT_EQ(links::availablePath(path(u"name"_s)), path(u"name 1"_s));
}

TEST_F(Paths, AvailablePathKeepsTheCurrentOne) {
    makeFile(u"a.zip"_s);
    makeFile(u"a 1.zip"_s);
    const auto kept =
        links::availablePathWithCurrentPath(path(u"a.zip"_s), path(u"a 1.zip"_s), u" "_s, true);
    EXPECT_EQ(kept.path, path(u"a 1.zip"_s));
    EXPECT_TRUE(kept.isMatch);
    const auto other =
        links::availablePathWithCurrentPath(path(u"a.zip"_s), path(u"A 1.zip"_s), u" "_s, true);
    EXPECT_EQ(other.path, path(u"a 2.zip"_s)) << "another file on Linux";
    EXPECT_EQ(links::availablePath(path(u"A.zip"_s)), path(u"A.zip"_s)) << "a free name is free";
    const auto fragment =
        links::availablePathWithCurrentPath(path(u"a.zip"_s), std::nullopt, u".orlop-rf-"_s, false);
    EXPECT_EQ(fragment.path, path(u"a.zip.orlop-rf-1"_s));
    EXPECT_FALSE(fragment.isMatch);
}

TEST_F(Paths, DanglingLinkTakesAName) {
    ASSERT_EQ(::symlink("/nowhere/at/all", QFile::encodeName(path(u"a"_s)).constData()), 0);
    EXPECT_EQ(links::availablePath(path(u"a"_s)), path(u"a 1"_s));
}

TEST_F(Paths, AvailablePathLeavesRoom) {
    const QString longName = QString(300, u'ä') + u".zip"_s;
    const QString first = links::availablePath(path(longName), 6);
    makeFile(QFileInfo(first).fileName());
    const QString second = links::availablePath(path(longName), 6);
    EXPECT_NE(first, second);
    EXPECT_TRUE(second.endsWith(u" 1.zip")) << qPrintable(second);
    for (const QString& found : {first, second}) {
        const auto bytes = QFileInfo(found).fileName().toUtf8().size();
        EXPECT_LE(bytes, 249);
        EXPECT_GE(bytes, 246);
    }
}

TEST_F(Paths, RulesForPaths) {
    EXPECT_TRUE(links::isTabooSystemPath(u"/dev"_s));
    EXPECT_TRUE(links::isTabooSystemPath(u"/proc"_s));
    EXPECT_FALSE(links::isTabooSystemPath(u"/dev/x"_s));
    EXPECT_EQ(links::itemPathWithBasePath(u"a"_s, u"/b"_s), u"/b/a");
    EXPECT_EQ(links::itemPathWithBasePath(u"/b/a"_s, std::nullopt), u"/b/a");
    for (const QString& item : {u""_s, u".x"_s, u"Network"_s, u"/Network/"_s, u"/tmp"_s})
        EXPECT_FALSE(links::itemPathWithBasePath(item, std::nullopt)) << qPrintable(item);
    EXPECT_FALSE(links::itemPathWithBasePath(u"dev"_s, u"/"_s));
    for (const QString& item : {u"/opt/"_s, u"//opt"_s, u"/opt/."_s, u"/etc//"_s})
        EXPECT_FALSE(links::itemPathWithBasePath(item, std::nullopt)) << qPrintable(item);
    EXPECT_EQ(links::itemPathWithBasePath(u"/opt/x/"_s, std::nullopt), u"/opt/x/");
    EXPECT_TRUE(links::isEqualToPath(u"/a"_s, u"/a"_s));
    EXPECT_FALSE(links::isEqualToPath(u"/A"_s, u"/a"_s));
    EXPECT_FALSE(links::isEqualToPath(u""_s, std::nullopt));
    EXPECT_TRUE(links::hasPathPrefix(u"/a/bc"_s, u"/a/b"_s));
    EXPECT_FALSE(links::hasPathPrefix(u"/a/bc"_s, u"/A/b"_s));
    EXPECT_FALSE(links::hasPathPrefix(u"/a"_s, u""_s));
    EXPECT_EQ(links::volumePath(u"/etc"_s), u"/");
}

TEST_F(Paths, FoldersAreMadeButNotOnAbsentVolumes) {
    EXPECT_TRUE(links::checkFolderPathAndCreateIfNecessary(path(u"a/b/c"_s)));
    EXPECT_TRUE(links::isFolderPath(path(u"a/b/c"_s)));
    EXPECT_TRUE(links::checkFolderPathAndCreateIfNecessary(u"~/links-test"_s));
    EXPECT_TRUE(links::isFolderPath(QDir::homePath() + u"/links-test"_s));
    makeFile(u"file"_s);
    EXPECT_FALSE(links::checkFolderPathAndCreateIfNecessary(path(u"file"_s)));
    EXPECT_FALSE(links::checkFolderPathAndCreateIfNecessary(path(u"file/x"_s)));
    EXPECT_FALSE(links::checkFolderPathAndCreateIfNecessary(u"/run/media/nobody/AWAY/x"_s));
    EXPECT_FALSE(links::isFolderPath(u"/run/media/nobody"_s));
}

TEST_F(Paths, VirtuallyEmptyFoldersGo) {
    const QString bundle = makeFolder(u"x.orlop"_s);
    for (const QString& name : {u".DS_Store"_s, u"Icon\r"_s, u"Archive.orlopinfo"_s})
        makeFile(u"x.orlop/"_s + name);
    makeFile(u"x.orlop/stray"_s);
    EXPECT_FALSE(links::removeFolderIfVirtuallyEmpty(bundle));
    EXPECT_TRUE(QFile::exists(bundle + u"/Archive.orlopinfo"_s));
    ASSERT_TRUE(QFile::remove(bundle + u"/stray"_s));
    EXPECT_TRUE(links::removeFolderIfVirtuallyEmpty(bundle));
    EXPECT_FALSE(QFile::exists(bundle));
    EXPECT_FALSE(links::removeFolderIfVirtuallyEmpty(makeFile(u"file"_s)));
}

TEST_F(Paths, ALinkToAFolderGoesAlone) {
    makeFolder(u"target"_s);
    const QString kept = makeFile(u"target/.kept"_s);
    ASSERT_TRUE(QFile::link(path(u"target"_s), path(u"link"_s)));
    EXPECT_TRUE(links::removeFolderIfVirtuallyEmpty(path(u"link"_s)));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFileInfo(path(u"link"_s)).isSymLink());
}

TEST_F(Paths, DisplayOfPaths) {
    const QString home = QDir::cleanPath(QDir::homePath());
    ASSERT_TRUE(QDir().mkpath(home + u"/Films/New"_s));
    EXPECT_EQ(links::readablePathRepresentation(home + u"/Films/New"_s), u"Home ▸ Films ▸ New");
    EXPECT_EQ(links::readablePathRepresentationRelativeToPath(home + u"/Films/New"_s, home, false),
              u"Films");
    EXPECT_EQ(links::pathComponentsToDisplayRelativeToPath(home, std::nullopt, false),
              QStringList(u"Home"_s));
    EXPECT_EQ(links::readablePathRepresentation(u"/etc"_s), u"/ ▸ etc");
    EXPECT_EQ(links::readablePathRepresentation(u"/no/such"_s), u"/no/such — Not found");
    EXPECT_EQ(links::readablePathRepresentation(u"/run/media/nobody/AWAY/x"_s),
              u"/run/media/nobody/AWAY/x — Currently not available");
    EXPECT_EQ(links::displayFilename(u"/a/b.c.zip"_s), u"b.c");
}

TEST_F(Paths, SourcesTravelWithTheFileWithoutPasswords) {
    const QString file = makeFile(u"a"_s);
    if (!platform::setExtendedAttribute(file, u"user.orlop.probe"_s, "1"))
        GTEST_SKIP() << "no extended attributes here";
    EXPECT_FALSE(links::setSourceURLStrings(file, {}, true));
    EXPECT_TRUE(links::setSourceURLStrings(
        file, {u"http://me:secret@host/a"_s, u"http://host/page"_s}, true));

    const auto text = [&](const char16_t* name) {
        return links::dataForExtendedFileAttribute(file, QString::fromUtf16(name));
    };
    EXPECT_EQ(text(links::attributes::originURL), "http://host/a");
    EXPECT_EQ(text(links::attributes::referrerURL), "http://host/page");
    EXPECT_EQ(text(links::attributes::comment), "http://host/a, http://host/page");
    EXPECT_EQ(links::valueForExtendedFileAttribute(
                  file, QString::fromUtf16(links::attributes::sourceURLs)),
              QVariant(QVariantList{u"http://host/a"_s, u"http://host/page"_s}));
    EXPECT_TRUE(links::setFractionCompleted(file, u"0.250"_s));
    EXPECT_EQ(text(links::attributes::fractionCompleted), "0.250");
}

}  // namespace

// TransfersFile: the local copies of the input-code files kept equal to the server's.
#include "dictinput/tests/testfiles.h"
#include "platform/automation/classstore.h"
#include "platform/files/fileops.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/testing/errors.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace pellary::testfiles;
using platform::automation::Error;
using platform::automation::ObjectPtr;
using platform::automation::createObject;
using platform::testing::automationErrorOf;

namespace {

// One copy method with the file it copies and the title its error message puts between the
// brackets.
struct CopyCase {
    const char* method;
    const char* file;
    const char* title;
};

// Titles are compared to the letter, brackets included: the ICD10 title has plain parentheses, the
// one for cost subjects full-width ones.
const CopyCase kCopies[] = {
    {"LocalCopyEquipName", "EquipNAME.TXT", "设备名称"},
    {"LocalCopyEquipSupplier", "EquipSupplier.TXT", "设备供应商"},
    {"LocalCopyClinicName", "ClinicNAME.TXT", "诊疗项目名称"},
    {"LocalCopyPriceName", "PRICENAME.TXT", "价表名称"},
    {"LocalCopyDiagnosisICD10", "DiagnosisICD10.TXT", "诊断名称(ICD10)"},
    {"LocalCopyDiagnosisName", "Diagnosis.TXT", "诊断名称"},
    {"LocalCopyArea", "AREAS.TXT", "地区"},
    {"LocalCopyCountry", "Country.TXT", "国家"},
    {"LocalCopyDept", "Dept.TXT", "科室"},
    {"LocalCopyNation", "Nations.TXT", "民族"},
    {"LocalCopyPhamName", "PhamName.TXT", "药品名称"},
    {"LocalCopySupply", "DrugSupplier.TXT", "药品供应商"},
    {"LocalCopyUnitContract", "UnitContract.TXT", "合同单位"},
    {"LocalCopyOperation", "Operation.TXT", "手术名称"},
    {"LocalCopyMaterialName", "MaterialName.TXT", "材料名称"},
    {"LocalCopyMaterialSupplier", "MaterialSupplier.TXT", "材料供应商"},
    {"LocalCopyLogistName", "LogistName.TXT", "物资名称"},
    {"LocalCopyLogistSupplier", "LogistSupplier.TXT", "物资供应商"},
    {"LocalCopyCostItem", "CostItem.TXT", "成本项目"},
    {"LocalCopyCostSubject", "CostSubject.TXT", "成本核算类别（科目）"},
    {"LocalCopyCostCalcSchm", "CostCalcSchm.TXT", "成本分解计算方案"},
};

// Whole seconds, so that the time reads back equal from a file system that keeps no fractions.
const QDateTime kServerTime = QDateTime(QDate(2024, 3, 1), QTime(8, 30, 15));

// The time is set after the text is written, because writing the file would date it to the present
// moment. The returned path lets a test compare the bytes later.
QString serverFile(const QString& dir, const QString& name, const QString& text, const QDateTime& time = kServerTime)
{
    const QString path = dir + u'/' + name;
    writeLines(path, {text});
    platform::files::setModificationTime(path, time);
    return path;
}

// Makes a new object for each call, so nothing one copy remembers can influence the next. An
// automation error passes through to the caller, which catches it with automationErrorOf where one
// is expected.
void copy(const char* method, const QVariantList& args)
{
    ObjectPtr o = createObject(u"Pellary.TransfersFile");
    QVariantList a = args;
    o->call(QString::fromLatin1(method), a);
}

}  // namespace

TEST(PellaryTransfers, EachMethodCopiesItsFileOrNamesItsDictionary)
{
    const QString server = folder(QStringLiteral("each/server"));
    const QString local = folder(QStringLiteral("each/local"));
    // The folders serve the whole loop, and every case runs twice: first with its file missing on
    // the server, then with it present. The first half works because no two cases share a file
    // name.
    for (const CopyCase& k : kCopies) {
        SCOPED_TRACE(k.method);
        const Error e = automationErrorOf([&] { copy(k.method, {server, local}); });
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.source(), QStringLiteral("Pellary"));
        EXPECT_EQ(e.description(),
                  QStringLiteral("服务器上未找到[") + QString::fromUtf8(k.title) + QStringLiteral("]输入法文件!"));
        // The failed call must not leave an empty or partial file behind in the local folder.
        EXPECT_FALSE(QFileInfo::exists(local + u'/' + QLatin1StringView(k.file)));

        const QString src = serverFile(server, QString::fromLatin1(k.file), QString::fromUtf8(k.title));
        copy(k.method, {server, local});
        const QString dst = local + u'/' + QLatin1StringView(k.file);
        EXPECT_EQ(bytesOf(dst), bytesOf(src));
        // The copy takes over the server's time instead of the moment of copying. The next call
        // relies on that: with any other time it would copy again.
        EXPECT_EQ(*platform::files::modificationTime(dst), kServerTime);
    }
}

TEST(PellaryTransfers, ACopyIsMadeOnlyWhenTheTimesDiffer)
{
    const QString server = folder(QStringLiteral("times/server"));
    const QString local = folder(QStringLiteral("times/local"));
    const QString src = serverFile(server, QStringLiteral("Dept.TXT"), QStringLiteral("server"));
    const QString dst = local + QStringLiteral("/Dept.TXT");
    struct Case {
        const char* what;
        qint64 localOffset;  // seconds from the server's time; 0: same time
        bool replaced;
    };
    // The times are compared for equality, not for age, so a local file one day newer is replaced
    // just like one an hour older. A single second is enough to count as different.
    const Case cases[] = {{"older", -3600, true}, {"newer", 86400, true}, {"one second", 1, true}, {"same", 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The local file is rewritten for each case, since the previous round may have replaced it
        // with the server's text.
        writeLines(dst, {QStringLiteral("local")});
        platform::files::setModificationTime(dst, kServerTime.addSecs(k.localOffset));
        copy("LocalCopyDept", {server, local});
        // In the "same" case the texts differ and the local one still stays, which shows that the
        // contents are not compared. The CR LF comes from writeLines.
        EXPECT_EQ(bytesOf(dst), k.replaced ? bytesOf(src) : QByteArray("local\r\n"));
        EXPECT_EQ(*platform::files::modificationTime(dst), kServerTime);
    }
    // A second call after a copy finds the times equal.
    writeLines(dst, {QStringLiteral("x")});
    // One second behind the server forces a copy, which leaves both files with the same time.
    platform::files::setModificationTime(dst, kServerTime.addSecs(-1));
    copy("LocalCopyDept", {server, local});
    EXPECT_EQ(bytesOf(dst), bytesOf(src));
    const QByteArray changed = "changed locally\r\n";
    writeLines(dst, {QStringLiteral("changed locally")});
    // Writing has just changed the local time. Putting the server's time back makes the changed
    // text look current, so the call must leave it alone.
    platform::files::setModificationTime(dst, kServerTime);
    copy("LocalCopyDept", {server, local});
    EXPECT_EQ(bytesOf(dst), changed);

    // Source and target the same folder: nothing to do.
    copy("LocalCopyDept", {server, server});
    // Had the file been copied onto itself, it could have been emptied; its text must still be
    // whole.
    EXPECT_EQ(bytesOf(src), QByteArray("server\r\n"));
}

TEST(PellaryTransfers, AMissingServerFileLeavesTheLocalOne)
{
    const QString server = folder(QStringLiteral("missing/server"));
    const QString local = folder(QStringLiteral("missing/local"));
    writeLines(local + QStringLiteral("/PhamName.TXT"), {QStringLiteral("mine")});
    const Error e = automationErrorOf([&] { copy("LocalCopyPhamName", {server, local}); });
    EXPECT_EQ(e.description(), QStringLiteral("服务器上未找到[药品名称]输入法文件!"));
    // The missing source has to be noticed before the target is opened or removed, or the user's
    // last usable file would be lost.
    EXPECT_EQ(bytesOf(local + QStringLiteral("/PhamName.TXT")), QByteArray("mine\r\n"));
}

TEST(PellaryTransfers, NamesIgnoreLetterCaseOnBothSides)
{
    const QString server = folder(QStringLiteral("case/server"));
    const QString local = folder(QStringLiteral("case/local"));
    // The table of copies spells this file AREAS.TXT. Server file, local file and method name are
    // each given in another letter case here, which matters on file systems that tell cases apart.
    const QString src = serverFile(server, QStringLiteral("areas.txt"), QStringLiteral("areas"));
    writeLines(local + QStringLiteral("/Areas.txt"), {QStringLiteral("old")});
    copy("localcopyarea", {server, local});
    EXPECT_EQ(bytesOf(local + QStringLiteral("/Areas.txt")), bytesOf(src));
    // Counting without regard to case reveals a second file, such as AREAS.TXT next to Areas.txt.
    // The comparison above would not notice it.
    int files = 0;
    for (const QString& entry : QDir(local).entryList(QDir::Files))
        files += entry.compare(QStringLiteral("areas.txt"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(files, 1);
}

TEST(PellaryTransfers, LeftOutFoldersAreTheServerShareAndTheLibrarysFolder)
{
    const QString share = folder(QStringLiteral("P/PubTxt"));
    // Drive P is mapped to a folder in the test's home, so the default server folder leads to the
    // share made above.
    platform::files::setDriveMapping(u'P', platform::testing::homeDir() + QStringLiteral("/P"));
    const QString src = serverFile(share, QStringLiteral("Nations.TXT"), QStringLiteral("nations"));
    // An empty argument list leaves both folders out. That is different from passing two empty
    // strings, as at the end of this test.
    copy("LocalCopyNation", {});
    const QString dst = platform::files::workstationFolder() + QStringLiteral("/Nations.TXT");
    EXPECT_EQ(bytesOf(dst), bytesOf(src));
    EXPECT_EQ(*platform::files::modificationTime(dst), kServerTime);

    // Given folders are used as they stand, empty ones too.
    const Error e = automationErrorOf([] { copy("LocalCopyNation", {QString(), QString()}); });
    EXPECT_EQ(e.number(), -1);
}

TEST(PellaryTransfers, AMissingTargetFolderIsAFileSystemError)
{
    const QString server = folder(QStringLiteral("target/server"));
    // The source must exist, otherwise the call would fail earlier with -1 for the missing server
    // file and never reach the target folder.
    serverFile(server, QStringLiteral("Dept.TXT"), QStringLiteral("dept"));
    const Error e = automationErrorOf([&] {
        copy("LocalCopyDept", {server, platform::testing::homeDir() + QStringLiteral("/no/such")});
    });
    EXPECT_EQ(e.number(), 76);
    EXPECT_EQ(e.source(), QStringLiteral("Pellary"));
}

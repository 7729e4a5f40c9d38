// The library's identity: type library, classes, interfaces, dispatch ids, error information.
#include "marvessatest.h"
#include "outpservice/frame.h"
#include "platform/settings/appsettings.h"

#include <QFile>

using namespace marvessatest;

namespace {
// The test pairs these rows with the library's classes by position, so a row's place in the table
// counts as much as its content.
struct ClassRow {
    const char* name;
    const char* clsid;
    const char* iid;
    TransactionAttribute transaction;
    // The test looks these up by name and compares their count with the interface, so a method
    // added to a class needs a pair here too.
    std::vector<std::pair<const char*, int>> members;  // in interface order, with dispatch ids
};
}  // namespace

TEST(MarvessaLibrary, TypeLibraryAndClassesCarryTheirIdentity)
{
    const LibraryInfo& lib = marvessa::library();
    EXPECT_EQ(lib.name, QStringLiteral("Marvessa"));
    EXPECT_EQ(lib.version, QStringLiteral("1.0"));
    EXPECT_EQ(lib.helpString, QStringLiteral("Marvessa 1.0 Type Library"));
    // QUuid::fromString gives a null id for malformed text, so a typing slip in an expected id
    // shows up as a mismatch with the real one.
    EXPECT_EQ(lib.libid, QUuid::fromString(QLatin1StringView("{06DE8FBA-F82B-442D-B25C-7E58D73B1176}")));

    const auto S = TransactionAttribute::Supported;
    // Ids may skip numbers: ClinicMaster goes from 4 to 6 and ClinicType from 1 to 3.
    // ClinicOfRegist alone expects Required; the other rows share S.
    const std::vector<ClassRow> table = {
        {"ClinicMaster", "{567FD75C-0BCC-42B6-B1D6-9192FC726551}", "{DEA1C353-61D2-4117-B537-B04E8440CCE3}", S,
         {{"Add", 1}, {"Delete", 2}, {"Find", 3}, {"FindRet", 4}, {"UpdateStatus", 6}, {"FindVisitHistory", 7},
          {"UpdateStatus2", 8}}},
        {"ClinicDetail", "{7031C208-8C44-44CB-95DB-DD80A555B3EC}", "{F35DDE74-A72D-480E-B886-52B309942DA0}", S,
         {{"Add", 1}, {"Delete", 2}, {"Find", 3}}},
        {"ClinicIndex", "{B21D98BF-B16F-4451-9B7E-985F9BF9B670}", "{458A1DCC-3B88-46F7-B0A7-F6C27A283593}", S,
         {{"Add", 1}, {"Update", 2}, {"Find", 3}, {"Delete", 4}, {"FindClinicId", 5}}},
        {"ChargeClassDict", "{53BAA54E-0AE1-4A7A-9FE0-C845C614EBCB}", "{6F9515C2-390E-4998-B6F8-B8FE593B874E}", S,
         {{"Add", 1}, {"Delete", 2}, {"Update", 3}, {"Find", 4}}},
        {"ClinicPrice", "{7A7155CC-0FB6-403F-8B72-CEF1C4CDF118}", "{A41A5998-FE9B-4600-8F91-D82B43904D46}", S,
         {{"Add", 1}, {"Update", 2}, {"Delete", 3}, {"Find", 4}, {"GetClinicPrice", 5}}},
        {"ClinicOfRegist", "{C781721C-269A-462B-967E-8194759C66F3}", "{0B2F92EC-648D-4F9E-B95D-5445E37E7E2F}",
         TransactionAttribute::Required, {{"Find", 1}, {"Delete", 2}, {"DeleteByDate", 3}, {"Update", 4}, {"Add", 5}}},
        {"ClinicSchedule", "{C5C70D6A-84F4-4719-9EE8-711CBB6DC30E}", "{F5520C04-022E-40F7-B394-78A51544363B}", S,
         {{"Add", 1}, {"Update", 2}, {"Find", 3}, {"Delete", 4}}},
        {"ClinicType", "{34551D3E-2B04-4870-BB75-8CF881E59D49}", "{3A647EC2-5EA9-451A-AD1B-A632AFFCCA59}", S,
         {{"Add", 1}, {"Find", 3}}},
        {"OutpCheckMaster", "{A8CEED7F-CC46-4B48-BF43-9BC76EDA0C0F}", "{649A4117-6279-45C8-964F-D8AE7F358740}", S,
         {{"Add", 1}}},
        {"OutpPatientMaster", "{13A9D64E-7ADF-4E59-AC40-FA87633AF9ED}", "{0478C555-55D7-461C-9449-C0495C3D21CC}", S,
         {{"Add", 1}, {"Update", 2}, {"Find", 3}}},
    };
    // Fatal, because the loop applies the table's index to lib.classes and would read past its end
    // if the library had fewer classes.
    ASSERT_EQ(lib.classes.size(), table.size());
    for (std::size_t k = 0; k < table.size(); ++k) {
        const ClassRow& row = table[k];
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        const QString progId = QStringLiteral("Marvessa.") + name;
        EXPECT_EQ(lib.classes[k]->progId, progId);  // type-library order
        // Lookup must ignore case while the object still reports the registered spelling:
        // "marvessa.clinicmaster" has to yield "Marvessa.ClinicMaster" in the checks below.
        ObjectPtr o = createObject(progId.toLower());
        ASSERT_TRUE(o);
        const ClassInfo& ci = o->classInfo();
        EXPECT_EQ(ci.progId, progId);
        EXPECT_EQ(ci.versionedProgId(), progId + QStringLiteral(".1"));
        // The versioned name leads to the same class, and that class still reports its name
        // without the ".1".
        EXPECT_EQ(createObject(progId + QStringLiteral(".1"))->classInfo().progId, progId);
        EXPECT_EQ(ci.clsid, QUuid::fromString(QLatin1StringView(row.clsid)));
        // Creation by class id has to end at the same class as creation by name, which ties the
        // two keys together.
        EXPECT_EQ(createObject(QUuid::fromString(QLatin1StringView(row.clsid)))->classInfo().progId, progId);
        EXPECT_EQ(ci.iid, QUuid::fromString(QLatin1StringView(row.iid)));
        EXPECT_EQ(ci.interfaceName, QStringLiteral("I") + name);
        EXPECT_EQ(ci.description(), name + QStringLiteral(" Class"));
        EXPECT_EQ(ci.transaction, row.transaction);
        EXPECT_EQ(o->interfaceSupportsErrorInfo(ci.iid), hr::Ok);
        // This is the well-known id of IDispatch. Error information is promised for the class's
        // own interface and denied for the general one, so a caller must ask with ci.iid.
        EXPECT_EQ(o->interfaceSupportsErrorInfo(QUuid::fromString(QLatin1StringView("{00020400-0000-0000-C000-000000000046}"))),
                  hr::False);
        // With equal counts here and a match for each listed name below, an interface cannot hold
        // a member that the table leaves out.
        ASSERT_EQ(ci.iface.members().size(), row.members.size());
        for (const auto& [member, id] : row.members)
            EXPECT_EQ(o->dispId(QString::fromLatin1(member)), id) << member;
        const auto entry = classstore::findProgId(progId);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->versionedProgId, progId + QStringLiteral(".1"));
    }
    // Gaps in the dispatch ids stay unused.
    EXPECT_EQ(make("ClinicMaster")->classInfo().iface.nameOf(5), QString());
    // An id without a member gives an empty name, so a late-bound call cannot reach another method
    // through a gap.
    EXPECT_EQ(make("ClinicType")->classInfo().iface.nameOf(2), QString());
}

TEST(MarvessaLibrary, ConnectionSettingsAreTheServicesOwn)
{
    const platform::service::ConnectionProfile& p = marvessa::classTable().profile();
    EXPECT_STREQ(p.application, "Marvessa");
    // This load has to come before the save below: it expects the defaults, and settings already
    // stored for this profile would replace them.
    const auto fresh = platform::service::ConnectionSettings::load(p);
    EXPECT_EQ(fresh.dataSource, QStringLiteral("MSSQL"));
    EXPECT_EQ(fresh.userName, QString());
    EXPECT_EQ(fresh.commandTimeout, 30);
    // The quote in the password checks that sealing and reading back keep special characters
    // intact.
    platform::service::ConnectionSettings s{QStringLiteral("elsewhere"), QStringLiteral("sa"), QStringLiteral("pw'1"), 30};
    platform::service::ConnectionSettings::save(p, s);
    const auto back = platform::service::ConnectionSettings::load(p);
    EXPECT_EQ(back.dataSource, QStringLiteral("elsewhere"));
    EXPECT_EQ(back.userName, QStringLiteral("sa"));
    EXPECT_EQ(back.password, QStringLiteral("pw'1"));
    QFile file(platform::settings::settingsFilePath(QStringLiteral("Marvessa")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched. Finding the data source name in plain text shows that this is
    // the file just written, which gives the missing password its meaning.
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains("elsewhere"));
    EXPECT_FALSE(stored.contains("pw'1"));  // the password only sealed
}

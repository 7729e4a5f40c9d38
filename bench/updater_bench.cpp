// The updater on a stored program of 30 MB:
//   - installing it (InstallFiles: the row read, "tmp.zip" written, the entry unpacked and
//     checked to a temporary file, flushed and renamed over the program) against the bare
//     road (the row's BLOB read with sqlite3, the entry extracted with libzip, fsync, rename)
//     (goal: at most 1.5 times);
//   - publishing it (UploadFile: packed, then the row written with its body in one
//     transaction) against the bare road (libzip pack, the old body dropped and the new BLOB
//     written with sqlite3 in one transaction, synchronous=FULL) (goal: at most 1.5 times).
//     Each round publishes the same archive again: written over an equal body in place,
//     SQLite would compare the pages and write none, so the bare road drops the old body
//     first, as a publish does and as a new build of another size comes to.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"
#include "updater/actdownload.h"
#include "updater/actuploadfrm.h"
#include "updater/globals.h"
#include "updater/mdlcommon.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zip.h>
#include <unistd.h>

#include <cstdio>

namespace {

QString g_data, g_programs, g_source;

// A program-like file: stretches of random bytes between stretches of repeated code.
void makeProgram(const QString& path, qint64 size)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        for (int i = 0; i < block.size(); ++i)
            block[i] = (i / 4096) % 2 ? char(QRandomGenerator::global()->bounded(256)) : char("\x55\x48\x89\xe5"[i % 4]);
        f.write(block.constData(), std::min<qint64>(block.size(), size - written));
    }
}

void publish()
{
    Act_UploadFrm wizard;
    if (!wizard.UploadFile(g_source, Mdl_common::GetFileProperties(g_source), QStringLiteral("bench")))
        std::fprintf(stderr, "publishing failed\n");
}

void install()
{
    download::gCommandLine = QStringLiteral("ravod");
    Act_Download w;
    w.Timer1->stop();
    if (!w.InstallFiles())
        std::fprintf(stderr, "installing failed\n");
}

QByteArray path8(const QString& p) { return QFile::encodeName(p); }

void bareInstall()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path8(g_data + QStringLiteral("/hiscomm.db")).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // by the row's key: the text columns' collation is not the bare engine's
    sqlite3_prepare_v2(db, "select FileBody from sys_update where iNo = 1", -1, &st, nullptr);
    if (sqlite3_step(st) != SQLITE_ROW)
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
    const QString archive = g_programs + QStringLiteral("/bare.zip");
    {
        QFile out(archive);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    zip_t* z = zip_open(path8(archive).constData(), ZIP_RDONLY, nullptr);
    zip_file_t* entry = zip_fopen_index(z, 0, 0);
    const QString temp = g_programs + QStringLiteral("/bare.new");
    QFile out(temp);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    zip_int64_t n;
    while ((n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
        out.write(buffer.constData(), n);
    zip_fclose(entry);
    zip_close(z);
    out.flush();
    ::fsync(out.handle());
    out.close();
    std::rename(path8(temp).constData(), path8(g_programs + QStringLiteral("/bare")).constData());
    QFile::remove(archive);
}

void barePublish()
{
    const QString archive = g_programs + QStringLiteral("/bare-pub.zip");
    QFile::remove(archive);
    zip_t* z = zip_open(path8(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    zip_file_add(z, "Fennrow", zip_source_file(z, path8(g_source).constData(), 0, -1), 0);
    zip_close(z);
    QFile in(archive);
    in.open(QIODevice::ReadOnly);
    const QByteArray body = in.readAll();
    sqlite3* db = nullptr;
    sqlite3_open(path8(g_data + QStringLiteral("/hiscomm.db")).constData(), &db);
    sqlite3_exec(db, "pragma synchronous=FULL; begin immediate; update sys_update set FileBody = NULL where iNo = 2",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "update sys_update set FileBody = ? where iNo = 2", -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, body.constData(), int(body.size()), SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::remove(archive);
}

void BM_Install(benchmark::State& state)
{
    for (auto _ : state)
        install();
}
void BM_BareInstall(benchmark::State& state)
{
    for (auto _ : state)
        bareInstall();
}
void BM_Publish(benchmark::State& state)
{
    for (auto _ : state)
        publish();
}
void BM_BarePublish(benchmark::State& state)
{
    for (auto _ : state)
        barePublish();
}
BENCHMARK(BM_Install)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareInstall)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Publish)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BarePublish)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    g_data = platform::testing::makeDataFolder(false);
    g_programs = platform::testing::homeDir() + QStringLiteral("/programs");
    QDir().mkpath(g_programs);
    download::SetProgramFolder(g_programs);
    download::gProjectName = QStringLiteral("hiscomm");
    g_source = platform::testing::homeDir() + u'/' + download::MainProgramFile();
    makeProgram(g_source, 30 * 1024 * 1024);
    publish();
    platform::testing::runOn(g_data, QStringLiteral("hiscomm"),
                             QStringLiteral("insert into sys_update (ProjectName, ModelName, Version, CreateTime, FileSize) "
                                            "values ('bare', 'bare', '1', '2024-01-01 00:00:00', 1);"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // interleaved, so that both meet the same disk
    double ins = 0, bareIns = 0, pub = 0, barePub = 0;
    for (int round = 0; round < 3; ++round) {
        ins += benchutil::timedRuns(install, 2);
        bareIns += benchutil::timedRuns(bareInstall, 2);
        pub += benchutil::timedRuns(publish, 2);
        barePub += benchutil::timedRuns(barePublish, 2);
    }
    benchutil::reportRatio("install 30 MB / bare", ins / 3, bareIns / 3, 1.5, 0);
    benchutil::reportRatio("publish 30 MB / bare", pub / 3, barePub / 3, 1.5, 0);
    for (const auto& m : session.messages())
        std::printf("message: %s\n", qPrintable(m.text));
    benchmark::Shutdown();
    return 0;
}

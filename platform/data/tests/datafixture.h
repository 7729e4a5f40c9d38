// A data folder of real SQLite files in a temporary folder, for the data tests.
#pragma once
#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/data/datafolder.h"
#include "platform/data/dialect/dialect.h"
#include "platform/testing/testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

namespace datatest {

inline QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The schema's table script of a database (schema/<db>.sql).
inline QString schemaScript(const QString& db)
{
    return readText(platform::testing::sourceDir() + QStringLiteral("/schema/") + db + QStringLiteral(".sql"));
}

// A data folder of empty databases (made by the schema tool's road, without tables), or one
// made from the project's schema.
class DataFolder {
public:
    explicit DataFolder(bool schema = false)
    {
        for (const QString& db : platform::data::dialect::knownDatabases())
            platform::data::runScript(path(), db,
                                      schema ? readText(platform::testing::sourceDir() + QStringLiteral("/schema/") + db +
                                                        QStringLiteral(".sql"))
                                             : QString());
    }
    QString path() const { return dir_.path(); }
    platform::data::Connection open() const
    {
        platform::data::Connection cn;
        cn.openFolder(path());
        return cn;
    }

private:
    QTemporaryDir dir_;
};

// The error number a call raises (0 when it raises none).
template <class F>
qint32 errorOf(F&& f, QString* description = nullptr)
{
    try {
        f();
    } catch (const platform::automation::Error& e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

// Rows of a result as text ("<null>" for Null), for comparing.
inline std::vector<std::vector<QString>> rows(const platform::data::RecordsetPtr& rs)
{
    std::vector<std::vector<QString>> out;
    if (!rs->isOpen())
        return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        std::vector<QString> row;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            row.push_back(v.isNull() ? QStringLiteral("<null>") : rs->text(i));
        }
        out.push_back(row);
    }
    return out;
}
using Rows = std::vector<std::vector<QString>>;

// With FENNROW_RECORD_STATEMENTS=<file> a test program writes every statement its tests run
// to the file, each test's after a line "\x1dSuite.Name", each statement ending in "\x1e"
// (the statement shapes test replays them). Statements a test records itself are left out.
class StatementLog : public ::testing::EmptyTestEventListener {
public:
    explicit StatementLog(QString path) : path_(std::move(path)) {}
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        text_ += QStringLiteral("\x1d%1.%2\x1e").arg(QString::fromUtf8(info.test_suite_name()),
                                                        QString::fromUtf8(info.name()));
        recording_ = std::make_unique<platform::data::StatementRecording>();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const QString& s : recording_->statements())
            text_ += s + QChar(0x1e);
        recording_.reset();
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        QFile f(path_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text_.toUtf8());
    }

private:
    QString path_;
    QString text_;
    std::unique_ptr<platform::data::StatementRecording> recording_;
};

inline const bool g_statementLog = [] {
    const QString path = qEnvironmentVariable("FENNROW_RECORD_STATEMENTS");
    if (path.isEmpty())
        return false;
    ::testing::UnitTest::GetInstance()->listeners().Append(new StatementLog(path));
    return true;
}();

}  // namespace datatest

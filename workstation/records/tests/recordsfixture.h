// A workstation for one record-window test: the embedded demo data folder, the record windows
// installed, the seams answered and recorded, and the doctor zhangs of the internal-medicine
// department (0101) logged in.
#pragma once
#include "platform/data/connection.h"
#include "platform/desktop/grid.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"
#include "workstation/records/recordfields.h"
#include "workstation/records/recordforms.h"
#include "platform/desktop/focus.h"

#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace recordstest {

using platform::desktop::Grid;

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coretest::noOdbcConfiguration();
        folder = platform::testing::makeDataFolder(true);
        coretest::clearLoginState();
        Records::RegisterForms();
        glbPublic::gLoginId = QStringLiteral("zhangs");
        glbPublic::gUserName = QStringLiteral("张三");
        glbPublic::gUserDeptCode = QStringLiteral("0101");
        glbPublic::LoadDeptCache();
    }
    void TearDown() override
    {
        Records::setTakeOverRecord({});
        coretest::clearLoginState();
    }

    void run(const QString& script) { platform::testing::runOn(folder, QStringLiteral("outpdoctor"), script); }
    static QVariant scalar(const QString& sql) { return coretest::scalar(sql); }
    // Rows of a statement, each as its fields joined by "|" (Null as empty).
    static QStringList rows(const QString& sql)
    {
        platform::data::Connection c;
        c.openFolder(platform::data::defaultDataFolder());
        auto rs = c.execute(sql);
        QStringList out;
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            QStringList f;
            for (int i = 0; i < rs->fieldCount(); ++i)
                f << rs->text(i);
            out << f.join(u'|');
        }
        return out;
    }
    static QStringList column(const Grid& g, int col)
    {
        QStringList out;
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            out << g.textMatrix(r, col);
        return out;
    }
    QStringList messages() const { return coretest::messageTexts(session); }

    // Templates of every kind: own ones (disabled, private, department of another login),
    // shared ones of others, and ones no user here may see.
    void seedTemplates()
    {
        run(QStringLiteral(
            "insert into outp_mr_model (model_id, model_code, model_name, dept_code, creater, login_id, property, "
            "input_code, diagnosis, patiend_talk, jws) values "
            "(1, 'A1', '感冒', '0101', '张三', 'zhangs', 3, 'GM', '上感', '咳嗽', ' 无 '),"
            "(2, 'A2', '停用', '0101', '张三', 'zhangs', 0, 'TY', null, null, null),"
            "(3, 'B1', '全院胃炎', '0102', '李四', 'lis', 1, 'QYWY', '胃炎', '胃痛', null),"
            "(4, 'B2', '内科高血压', '0101', '李四', 'lis', 2, 'NKGXY', '高血压', '头晕', null),"
            "(5, 'B3', '外科骨折', '0102', '李四', 'lis', 2, 'WKGZ', '骨折', null, null),"
            "(6, 'B4', '李四私有', '0101', '李四', 'lis', 3, 'LSSY', null, null, null),"
            "(7, 'B5', '李四停用', '0101', '李四', 'lis', 0, 'LSTY', null, null, null),"
            "(8, 'C1', '外科自己', '0102', '张三', 'zhangs', 2, 'WKZJ', null, null, null),"
            "(9, 'X''Y', '奇怪', '0101', '李四', 'lis', 7, 'O''K', null, null, null);"));
    }

    platform::seams::TestSession session;
    QString folder;
};

}  // namespace recordstest
